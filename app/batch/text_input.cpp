/*
 * Loads an input file whole, checks its bytes against the encoding chosen for the run, and hands
 * back the bytes with a refusal flag and a note ready to show. Plain text goes straight from the
 * read to the check. An HTML page first has its declared charset looked up, which can switch the
 * check to the other code page or refuse the page. The functions at the end turn the notes into
 * failures and add the characters that the output code page cannot hold.
 */
#include "batch/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cerrno>

#include "batch/staged_output.h"
#include "frame/conversions.h"
#include "frame/state_files.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// Unicode is returned after the switch, so a value outside the enum also gets a name.
QString EncodingName(InputEncoding encoding) {
  switch (encoding) {
    case InputEncoding::kBig5:
      return QStringLiteral("Big5");
    case InputEncoding::kGb2312:
      return QStringLiteral("GB2312");
    case InputEncoding::kUcs2:
      break;
  }
  return QStringLiteral("Unicode");
}

// How many characters are outside the code page and where the first is.
QString Strays(const InputCheck& check, const QString& chosen) {
  // The first stray's position is counted from zero and shown from one, so 0 reads as 1; the line
  // number is shown as it comes.
  return ResString(kStraysNote)
      .arg(check.strays)
      .arg(chosen)
      .arg(check.firstStrayLine)
      .arg(check.firstStray + 1);
}

// looksLike has three states: unset means the text passes as the chosen encoding, empty means it
// does not but no other can be named, and otherwise it holds the other's name. Text that passes
// with 3 strays still gets a note, so a note alone does not mean refusal.
QString NoteOf(const InputCheck& check, InputEncoding encoding) {
  const QString chosen = EncodingName(encoding);
  if (!check.looksLike) {
    if (check.strays == 0) return {};
    return ResString(kStraysConvertedNote).arg(Strays(check, chosen));
  }
  if (!check.looksLike->isEmpty())
    return ResString(kOtherEncodingNote).arg(*check.looksLike, chosen);
  if (check.strays == 0) return ResString(kNotChosenEncodingNote).arg(chosen);
  return ResString(kNotChosenStraysNote).arg(chosen, Strays(check, chosen));
}

// The whole file; nullopt when it cannot be read through (a folder, a read error).
std::optional<QByteArray> ReadWhole(const QString& path) {
  // Opening a FIFO would wait for a writer.
  Failure failure;
  const OpenedFile file = OpenRegularFile(path, O_RDONLY, &failure, LastName::kFollow);
  if (!file.valid()) return std::nullopt;
  const int fd = file.fd();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  // The file as large as it is now: what is checked is what the engine is
  // about to read.
  QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  // One read may return less than asked, so the loop goes on until the size from fstat is reached.
  // Bytes appended meanwhile are left out.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  // The buffer starts uninitialized. If the file shrank from 10 bytes to 6, this drops the 4 that
  // were never filled.
  bytes.truncate(got);
  return bytes;
}

TextInput CheckedText(QByteArray bytes, InputEncoding chosen) {
  TextInput input;
  // The check below must use input.bytes, since the parameter is moved from here.
  input.bytes = std::move(bytes);
  const InputCheck check = CheckInputEncoding(input.bytes, chosen);
  input.refused = check.looksLike.has_value();
  input.note = NoteOf(check, chosen);
  input.utf8 = check.utf8;
  return input;
}

// The code page a declared charset names: nullopt for UTF-8 (`utf8` set) or
// for any other charset.
std::optional<InputEncoding> DeclaredCodePage(const QString& charset, bool* utf8) {
  // The names must be lower case, because the charset is lowered before the lookup.
  static const QStringList kBig5{"big5", "big5-hkscs", "cp950", "x-x-big5", "csbig5", "big-5"};
  static const QStringList kGb{"gb2312", "gbk",      "gb18030",    "cp936",   "x-gbk",
                               "euc-cn", "csgb2312", "gb_2312-80", "gb_2312", "chinese"};
  const QString name = charset.toLower();
  *utf8 = name == QLatin1String("utf-8") || name == QLatin1String("utf8");
  if (kBig5.contains(name)) return InputEncoding::kBig5;
  if (kGb.contains(name)) return InputEncoding::kGb2312;
  return std::nullopt;
}

}  // namespace

TextInput ReadTextInput(const QString& path, InputEncoding chosen) {
  std::optional<QByteArray> bytes = ReadWhole(path);
  // An unreadable file skips the check, while an empty one goes through it.
  if (!bytes) return {};
  return CheckedText(std::move(*bytes), chosen);
}

QString DeclaredCharset(const QByteArray& page) {
  // A page declares its charset in its first 1,024 bytes, where browsers
  // look for it before they read the page.
  constexpr qsizetype kHead = 1024;
  // The optional quote lets this match both charset="gbk" and content="text/html; charset=gbk";
  // [^>] keeps the search inside one meta tag.
  static const QRegularExpression kMetaCharset(
      QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // Latin-1 maps every byte to one character, so the search works before the encoding is known.
  const QString head = QString::fromLatin1(page.left(kHead));
  const QRegularExpressionMatch match = kMetaCharset.match(head);
  return match.hasMatch() ? match.captured(1) : QString();
}

TextInput ReadHtmlInput(const QString& path, bool bB52GB, bool* otherPage) {
  *otherPage = false;
  const InputEncoding run = DoubleByteInput(bB52GB);
  std::optional<QByteArray> bytes = ReadWhole(path);
  if (!bytes) return {};
  const QString declared = DeclaredCharset(*bytes);
  bool utf8 = false;
  const std::optional<InputEncoding> page = DeclaredCodePage(declared, &utf8);
  // A page with no charset, or one in neither list such as iso-8859-1, is checked as the run's
  // code page.
  if (!utf8 && (!page || *page == run)) return CheckedText(std::move(*bytes), run);
  // ASCII reads the same in every one of them.
  if (std::all_of(bytes->begin(), bytes->end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return CheckedText(std::move(*bytes), run);
  if (page) {
    // The bytes are copied, not moved, because the refusal below still needs them if this check
    // fails. With a Big5 run and a page declaring gbk, the page is taken as GB2312 only when it
    // has no strays at all.
    TextInput other = CheckedText(*bytes, *page);
    if (!other.refused && other.note.isEmpty()) {
      *otherPage = true;
      return other;
    }
  }
  TextInput refused = CheckedText(std::move(*bytes), run);
  // The declaration outweighs the check: the page is refused even if its bytes pass as the run's
  // code page.
  refused.refused = true;
  refused.note = ResString(kDeclaredCharsetNote).arg(declared, EncodingName(run));
  return refused;
}

Failure TextInputFailure(const QString& shown, const TextInput& input) {
  return InputFailure(kWrongEncoding, shown + QLatin1Char(' ') + input.note);
}

std::optional<Failure> StraysFailure(const QString& input, const TextInput& text) {
  // The note decides, not the refused flag, so text that passes but has strays is a failure here
  // too.
  if (text.note.isEmpty()) return std::nullopt;
  return TextInputFailure(input, text);
}

InputEncoding FileInputEncoding(int type) {
  // Types 4 to 7 and 12 upwards read Unicode, 0, 1, 8 and 10 read Big5, and what remains, such as
  // 2, 3, 9 and 11, reads GB2312.
  if ((type >= 4 && type <= 7) || type >= 12) return InputEncoding::kUcs2;
  return type == 0 || type == 1 || type == 8 || type == 10 ? InputEncoding::kBig5
                                                           : InputEncoding::kGb2312;
}

QString UnheldNote(const TextInput& text, int type) {
  const std::optional<CodePage> output = FileOutputCodePage(type);
  // Without an output code page there is nothing a character could fall outside of.
  if (!output) return {};
  const UnheldCharacters unheld = UnheldByFileConversion(text.bytes, text.utf8, type);
  if (unheld.count == 0) return {};
  return ResString(kUnheldNote)
      .arg(unheld.count)
      .arg(EncodingName(*output == CodePage::kBig5 ? InputEncoding::kBig5 : InputEncoding::kGb2312))
      .arg(unheld.line)
      .arg(unheld.column);
}

// Strays alone, or together with unheld characters, are reported against the input path; unheld
// characters alone against the output path. With neither, the result is nullopt.
std::optional<Failure> ConvertedTextFailure(const QString& input, const QString& output,
                                            const TextInput& text, int type) {
  const QString unheld = UnheldNote(text, type);
  if (unheld.isEmpty()) return StraysFailure(input, text);
  if (text.note.isEmpty()) return OutputFailure(kWrongEncoding, output + QLatin1Char(' ') + unheld);
  return InputFailure(kWrongEncoding,
                      input + QLatin1Char(' ') + text.note + QLatin1Char(' ') + unheld);
}

}  // namespace vok
