// Small byte-level helpers shared by the two RTF converters.
#ifndef VOKC_RTF_ESCAPE_H_
#define VOKC_RTF_ESCAPE_H_

#include <cstdint>
#include <string>

namespace vok::rtf {

inline bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1.
inline int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends \'hh with two lower-case digits. Always two: a single digit would
// swallow the character after it.
inline void AppendEscape(uint8_t byte, std::string* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out->append("\\'");
  out->push_back(kDigits[byte >> 4]);
  out->push_back(kDigits[byte & 0xF]);
}

// Cells that hold no character. Double-byte-source slots fill the cells the
// table leaves out with "??" (0x3F3F); a byte-pair cell whose first byte is 0
// is no character either.
inline bool IsNoBytePair(uint16_t cell) { return cell == 0x3F3F || (cell >> 8) == 0; }
inline bool IsNoUnit(uint16_t cell) { return cell == 0 || cell == 0x3F3F; }

}  // namespace vok::rtf

#endif  // VOKC_RTF_ESCAPE_H_
