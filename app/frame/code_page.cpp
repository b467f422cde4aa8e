#include "frame/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace vok {

namespace {

const char* IconvName(CodePage page) { return page == CodePage::kBig5 ? "CP950" : "CP936"; }

constexpr char kUtf16[] = "UTF-16LE";

// One conversion descriptor, opened at first use and kept: opening one costs
// far more than converting a line. Only the user-interface thread converts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of [in, in + size) into `out`, calling `onBad` at each
  // input position iconv refuses; onBad returns how many input bytes to skip
  // and may append to the output.
  template <class OnBad>
  void run(const char* in, size_t size, QByteArray& out, OnBad onBad) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    qsizetype used = 0;
    char* src = const_cast<char*>(in);
    size_t left = size;
    while (left > 0) {
      if (out.size() - used < 16) out.resize(out.size() + qMax<qsizetype>(64, out.size() / 2));
      char* dst = out.data() + used;
      size_t room = static_cast<size_t>(out.size() - used);
      const size_t rc = iconv(cd_, &src, &left, &dst, &room);
      used = dst - out.data();
      if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
      out.resize(used);
      const size_t skip = qMin(left, onBad(src, left, errno == EINVAL, out));
      used = out.size();
      src += skip;
      left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
  }

 private:
  iconv_t cd_;
};

Converter& Encoder(CodePage page) {
  static Converter big5(IconvName(CodePage::kBig5), kUtf16);
  static Converter gb(IconvName(CodePage::kGb), kUtf16);
  return page == CodePage::kBig5 ? big5 : gb;
}

Converter& Decoder(CodePage page) {
  static Converter big5(kUtf16, IconvName(CodePage::kBig5));
  static Converter gb(kUtf16, IconvName(CodePage::kGb));
  return page == CodePage::kBig5 ? big5 : gb;
}

char16_t UnitAt(const char* at) {
  return static_cast<char16_t>(static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1])
                                                                       << 8);
}

}  // namespace

QByteArray EncodeDoubleByte(const QString& text, CodePage page) {
  // Every character takes at most two bytes.
  QByteArray out(text.size() * 2 + 16, Qt::Uninitialized);
  Encoder(page).run(reinterpret_cast<const char*>(text.utf16()), text.size() * 2, out,
                    [](const char* at, size_t left, bool, QByteArray& sink) -> size_t {
                      sink.append('?');
                      // A character beyond the first plane is one "?", not two.
                      const bool pair = left >= 4 && QChar::isHighSurrogate(UnitAt(at)) &&
                                        QChar::isLowSurrogate(UnitAt(at + 2));
                      return pair ? 4 : 2;
                    });
  return out;
}

namespace {

// Calls `visit` with each character of the text, a surrogate pair as one.
template <class Visit>
void ForEachCharacter(const QString& text, Visit visit) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[++i].unicode());
    visit(c);
  }
}

}  // namespace

QList<char32_t> DistinctCharacters(const QString& text) {
  QList<char32_t> distinct;
  std::vector<bool> seen(0x110000, false);
  ForEachCharacter(text, [&](char32_t c) {
    if (c < 0x80 || c == 0xFFFD || seen[c]) return;
    seen[c] = true;
    distinct << c;
  });
  return distinct;
}

UnheldCharacters FindCharacters(const QString& text, const QSet<char32_t>& unheld) {
  UnheldCharacters found;
  if (unheld.isEmpty()) return found;
  qsizetype line = 1;
  qsizetype column = 0;
  ForEachCharacter(text, [&](char32_t c) {
    if (c == '\n') {
      ++line;
      column = 0;
      return;
    }
    ++column;
    if (c < 0x80 || !unheld.contains(c)) return;
    if (found.count++ == 0) {
      found.line = line;
      found.column = column;
    }
  });
  return found;
}

UnheldCharacters CharactersNotIn(const QString& text, CodePage page) {
  QSet<char32_t> unheld;
  for (const char32_t c : DistinctCharacters(text)) {
    const QString one = QString::fromUcs4(&c, 1);
    if (EncodeDoubleByte(one, page) == "?") unheld.insert(c);
  }
  return FindCharacters(text, unheld);
}

QString DecodeDoubleByte(const QByteArray& bytes, CodePage page) {
  // Every byte gives at most one UTF-16 code unit.
  QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
  Decoder(page).run(bytes.constData(), bytes.size(), out,
                    [](const char*, size_t left, bool cutOff, QByteArray& sink) -> size_t {
                      sink.append("\xFD\xFF", 2);  // U+FFFD, little-endian
                      return cutOff ? left : 1;
                    });
  return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

}  // namespace vok
