/*
 * Converts in one pass each way, writing through a raw pointer into a buffer sized beforehand for
 * the longest possible result, so the loops need no bounds check on output. The returned view
 * points into the caller's buffer and covers just the units or bytes written, so it is good only
 * until that buffer is next changed. Utf8ToUnits decodes ASCII and three-byte sequences itself and
 * leaves other leads to OtherSequence.
 */
#include "dbconv/utf8_units.h"

namespace vok {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The character of the well-formed sequence of two or four bytes at `p`, with
// its length; 0 when the bytes there are not one. (Three-byte sequences are
// read where they are met: they are the Chinese text.)
char32_t OtherSequence(const unsigned char* p, std::size_t left, std::size_t* length) {
  const unsigned char lead = p[0];
  // Leads C0 and C1 are left out because they could only spell ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && IsTrail(p[1])) {
    *length = 2;
    return char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
  }
  if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && IsTrail(p[1]) && IsTrail(p[2]) &&
      IsTrail(p[3])) {
    const char32_t c = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                       char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    *length = 4;
    // The lead byte does not settle the range: F0 80 80 80 would be an overlong zero, and F4 90 80
    // 80 gives 0x110000.
    return c >= 0x10000 && c <= 0x10FFFF ? c : 0;
  }
  return 0;
}

}  // namespace

std::u16string_view Utf8ToUnits(std::string_view utf8, std::u16string& buffer) {
  if (buffer.size() < utf8.size()) buffer.resize(utf8.size());  // never more units than bytes
  char16_t* const start = buffer.data();
  char16_t* out = start;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      *out++ = lead;
      ++p;
      continue;
    }
    const std::size_t left = std::size_t(end - p);
    if ((lead & 0xF0) == 0xE0 && left >= 3 && IsTrail(p[1]) && IsTrail(p[2])) {
      const char32_t c = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
      // Turns away overlong forms (E0 80 80) and encoded surrogates (ED A0 80). They fall through
      // to OtherSequence, which returns 0 for such a lead, so each of the three bytes ends as its
      // own replacement.
      if (c >= 0x800 && !IsSurrogate(c)) {
        *out++ = char16_t(c);
        p += 3;
        continue;
      }
    }
    std::size_t length = 0;
    const char32_t c = OtherSequence(p, left, &length);
    // Zero can stand for failure because a real NUL took the ASCII branch. Only one byte is
    // skipped, so a good character right after a broken lead is still read.
    if (c == 0) {
      *out++ = kReplacement;
      ++p;
    } else if (c < 0x10000) {
      *out++ = char16_t(c);
      p += length;
    } else {
      *out++ = char16_t(0xD7C0 + (c >> 10));
      *out++ = char16_t(0xDC00 | (c & 0x3FF));
      // The pair above folds the subtraction of 0x10000 into 0xD7C0: U+1F600 gives 0xD7C0 + 0x7D =
      // 0xD83D, then 0xDC00 | 0x200 = 0xDE00.
      p += length;
    }
  }
  return {start, std::size_t(out - start)};
}

std::string_view UnitsToUtf8(std::u16string_view units, std::string& buffer) {
  // A unit takes 3 bytes at most, a pair 4.
  if (buffer.size() < units.size() * 3) buffer.resize(units.size() * 3);
  char* const start = buffer.data();
  char* out = start;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c < 0x80) {
      *out++ = char(c);
      continue;
    }
    if (c < 0x800) {
      *out++ = char(0xC0 | c >> 6);
      *out++ = char(0x80 | (c & 0x3F));
      continue;
    }
    if (IsSurrogate(c)) {
      if (c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // The increment consumes the low half too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        *out++ = char(0xF0 | c >> 18);
        *out++ = char(0x80 | (c >> 12 & 0x3F));
        *out++ = char(0x80 | (c >> 6 & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
        continue;
      }
      c = kReplacement;
    }
    *out++ = char(0xE0 | c >> 12);
    *out++ = char(0x80 | (c >> 6 & 0x3F));
    *out++ = char(0x80 | (c & 0x3F));
  }
  return {start, std::size_t(out - start)};
}

}  // namespace vok
