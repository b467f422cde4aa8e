#include "frame/text_encoding.h"

namespace vok {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16Mark[] = "\xFF\xFE";

// True for well-formed UTF-8 with at least one multi-byte character: no
// overlong forms, surrogates or code points above 10FFFF. Stops at the first
// byte that does not fit, which for double-byte text comes within a few bytes.
bool IsMultiByteUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* end = p + bytes.size();
  bool multiByte = false;
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int trailing;
    unsigned char low = 0x80, high = 0xBF;  // the range of the first trailing byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trailing = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trailing = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= trailing || p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= trailing; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += trailing + 1;
    multiByte = true;
  }
  return multiByte;
}

}  // namespace

bool IsUtf8Text(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Mark)) return true;
  if (bytes.startsWith(kUtf16Mark)) return false;
  return IsMultiByteUtf8(bytes);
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

}  // namespace vok
