#include "frame/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vok {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16Mark[] = "\xFF\xFE";

bool HasNonAscii(const QByteArray& bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

bool IsPrivateUse(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// Which code pages hold each double-byte code (lead << 8 | trail).
enum CodeBits : std::uint8_t { kInBig5 = 1, kInGb2312 = 2 };

// The codes iconv reads as one character of the first plane outside the
// private-use area: the same rule the engine's table generator follows.
void MarkCodes(std::array<std::uint8_t, 0x10000>& codes, const char* page, std::uint8_t bit) {
  const iconv_t cd = iconv_open("UTF-16LE", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      char* from = in;
      char* to = out;
      size_t inLeft = sizeof in, outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &from, &inLeft, &to, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
          to - out != 2)
        continue;
      const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                              static_cast<unsigned char>(out[1]) << 8);
      if (unit < 0x80 || IsPrivateUse(unit) || QChar::isSurrogate(unit)) continue;
      codes[lead << 8 | trail] |= bit;
    }
  }
  iconv_close(cd);
}

const std::array<std::uint8_t, 0x10000>& CodeTable() {
  static const std::array<std::uint8_t, 0x10000> codes = [] {
    std::array<std::uint8_t, 0x10000> table{};
    MarkCodes(table, "CP950", kInBig5);
    MarkCodes(table, "GB2312", kInGb2312);
    return table;
  }();
  return codes;
}

// Double-byte text taken in pairs, as the engine takes it.
struct PairScan {
  qsizetype pairs = 0;
  qsizetype strays = 0;  // pairs that are no character of the code page
  qsizetype firstStray = -1;
  qsizetype lowTrails = 0;  // pairs whose trail byte is below A1 (when counted)
};

// lowTrails is counted only when asked for: the common check goes without.
template <bool kCountLowTrails = true>
PairScan ScanPairs(const QByteArray& bytes, std::uint8_t bit) {
  const std::array<std::uint8_t, 0x10000>& codes = CodeTable();
  const auto* const data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const unsigned char* const end = data + bytes.size();
  // Where a pair can still start with its trail byte inside the text.
  const unsigned char* const lastLead = bytes.isEmpty() ? data : end - 1;
  PairScan scan;
  const unsigned char* at = data;
  while (at != end) {
    // ASCII (markup, most of a page) eight bytes at a time.
    for (std::uint64_t word; end - at >= 8; at += 8) {
      std::memcpy(&word, at, sizeof word);
      if (word & 0x8080808080808080u) break;
    }
    while (at != end && *at < 0x80) ++at;
    if (at == end) break;
    // A run of pairs, the common case of Chinese text.
    const unsigned char* const run = at;
    const auto pair = [&](const unsigned char* lead) {
      if constexpr (kCountLowTrails) scan.lowTrails += lead[1] < 0xA1;
      if (!(codes[lead[0] << 8 | lead[1]] & bit)) [[unlikely]] {
        if (scan.strays++ == 0) scan.firstStray = lead - data;
      }
    };
    while (at < lastLead && *at >= 0x80) {
      // Four pairs at a time while all their bytes are high, one otherwise.
      std::uint64_t word;
      if (end - at >= 8 && (std::memcpy(&word, at, sizeof word),
                            (word & 0x8080808080808080u) == 0x8080808080808080u)) {
        if (codes[at[0] << 8 | at[1]] & codes[at[2] << 8 | at[3]] & codes[at[4] << 8 | at[5]] &
            codes[at[6] << 8 | at[7]] & bit) [[likely]] {
          if constexpr (kCountLowTrails)
            scan.lowTrails += (at[1] < 0xA1) + (at[3] < 0xA1) + (at[5] < 0xA1) + (at[7] < 0xA1);
        } else {
          for (int i = 0; i < 8; i += 2) pair(at + i);
        }
        at += 8;
      } else {
        pair(at);
        at += 2;
      }
    }
    scan.pairs += (at - run) / 2;
    // A lead byte at the very end pairs with nothing and is no character.
    if (at == lastLead && *at >= 0x80) {
      ++scan.pairs;
      ++scan.lowTrails;
      if (scan.strays++ == 0) scan.firstStray = at - data;
      ++at;
    }
  }
  return scan;
}

// Up to one pair in ten outside the code page: text of it with strays.
bool FewStrays(const PairScan& scan) { return scan.strays * 10 <= scan.pairs; }

// UTF-16 without its mark, told by the zero bytes of its ASCII characters:
// their high halves come at odd offsets little-endian, at even offsets
// big-endian. A stray zero byte in double-byte text is no sign of it.
std::optional<bool> Utf16LittleEndianByZeros(const QByteArray& bytes) {
  const char* data = bytes.constData();
  if (!std::memchr(data, 0, static_cast<size_t>(bytes.size()))) return std::nullopt;
  qsizetype zeros[2] = {0, 0};
  for (qsizetype i = 0; i < bytes.size(); ++i) zeros[i & 1] += data[i] == 0;
  if (zeros[1] >= 2 && zeros[1] >= 4 * zeros[0]) return true;
  if (zeros[0] >= 2 && zeros[0] >= 4 * zeros[1]) return false;
  return std::nullopt;
}

// Every unit pairs up into text: no surrogate without its partner, nothing
// of the private-use area.
bool PairsIntoUnits(const QByteArray& bytes) {
  if (bytes.size() % 2) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype units = bytes.size() / 2;
  for (qsizetype i = 0; i < units; ++i) {
    const auto unit = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (QChar::isLowSurrogate(unit) || IsPrivateUse(unit)) return false;
    if (!QChar::isHighSurrogate(unit)) continue;
    if (++i == units) return false;
    if (!QChar::isLowSurrogate(static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8)))
      return false;
  }
  return true;
}

QString PageName(std::uint8_t bit) {
  return bit == kInBig5 ? QStringLiteral("Big5") : QStringLiteral("GB2312");
}

// Below this many pairs, GB2312 text read as Big5 may by chance have no
// pair outside Big5; Big5 text this long without a single trail byte below
// A1 is GB2312.
constexpr qsizetype kTellingPairs = 32;

// The code page the bytes are text of, judged by their strays alone: the
// page with fewer, when they are few.
std::optional<QString> DoubleByteGuess(const QByteArray& bytes) {
  const PairScan big5 = ScanPairs(bytes, kInBig5);
  const PairScan gb = ScanPairs(bytes, kInGb2312);
  const bool big5First =
      big5.strays < gb.strays || (big5.strays == gb.strays && big5.lowTrails > 0);
  const PairScan& best = big5First ? big5 : gb;
  if (best.pairs == 0 || !FewStrays(best)) return std::nullopt;
  return PageName(big5First ? kInBig5 : kInGb2312);
}

InputCheck CheckUcs2(const QByteArray& bytes) {
  InputCheck check;
  if (bytes.isEmpty() || bytes.startsWith(kUtf16Mark)) return check;
  if (bytes.startsWith("\xFE\xFF")) {
    check.looksLike = QStringLiteral("UTF-16BE");
    return check;
  }
  if (const auto littleEndian = Utf16LittleEndianByZeros(bytes)) {
    if (!*littleEndian) check.looksLike = QStringLiteral("UTF-16BE");
    return check;
  }
  if (bytes.isValidUtf8()) {
    check.utf8 = true;
    return check;
  }
  check.looksLike = DoubleByteGuess(bytes);
  if (!check.looksLike && !PairsIntoUnits(bytes)) check.looksLike = QString();
  return check;
}

}  // namespace

bool IsUtf8Text(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Mark)) return true;
  if (bytes.startsWith(kUtf16Mark)) return false;
  // Well-formed (no overlong forms, surrogates or code points above 10FFFF)
  // with at least one multi-byte character.
  return HasNonAscii(bytes) && bytes.isValidUtf8();
}

QString DecodeUtf8Text(const QByteArray& bytes) {
  const QByteArray body = bytes.startsWith(kUtf8Mark) ? bytes.sliced(3) : bytes;
  return QString::fromUtf8(body);
}

QString DecodeUtf16Text(const QByteArray& bytes) {
  const qsizetype start = bytes.startsWith(kUtf16Mark) ? 2 : 0;
  const qsizetype units = (bytes.size() - start) / 2;
  QString text(units, Qt::Uninitialized);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
  for (qsizetype i = 0; i < units; ++i)
    text[i] = QChar(static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8));
  return text;
}

std::optional<QString> DecodeCodePageText(const QByteArray& bytes, CodePage page) {
  // Neither code page has a character that maps to U+FFFD, so every U+FFFD
  // stands for bytes the code page refused.
  QString text = DecodeDoubleByte(bytes, page);
  if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
  return text;
}

InputCheck CheckInputEncoding(const QByteArray& bytes, InputEncoding chosen) {
  if (chosen == InputEncoding::kUcs2) return CheckUcs2(bytes);
  InputCheck check;
  if (bytes.startsWith(kUtf16Mark) || bytes.startsWith("\xFE\xFF") ||
      Utf16LittleEndianByZeros(bytes)) {
    check.looksLike = QStringLiteral("UTF-16");
    return check;
  }
  if (bytes.startsWith(kUtf8Mark)) {
    check.looksLike = QStringLiteral("UTF-8");
    return check;
  }
  const std::uint8_t own = chosen == InputEncoding::kBig5 ? kInBig5 : kInGb2312;
  const std::uint8_t other = own == kInBig5 ? kInGb2312 : kInBig5;
  const PairScan scan =
      own == kInBig5 ? ScanPairs(bytes, own) : ScanPairs</*kCountLowTrails=*/false>(bytes, own);
  if (scan.strays == 0) {
    // Every pair of GB2312 text is a Big5 code too.
    if (own == kInBig5 && scan.lowTrails == 0 && scan.pairs >= kTellingPairs &&
        ScanPairs(bytes, kInGb2312).strays == 0)
      check.looksLike = PageName(kInGb2312);
    return check;
  }
  check.strays = scan.strays;
  check.firstStray = scan.firstStray;
  check.firstStrayLine = 1 + std::count(bytes.cbegin(), bytes.cbegin() + scan.firstStray, '\n');
  if (bytes.isValidUtf8()) {
    check.looksLike = QStringLiteral("UTF-8");
  } else if (ScanPairs(bytes, other).strays * 4 < scan.strays) {
    check.looksLike = PageName(other);
  } else if (!FewStrays(scan)) {
    check.looksLike = QString();
  }
  return check;
}

}  // namespace vok
