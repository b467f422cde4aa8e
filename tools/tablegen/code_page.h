// A double-byte code page as two flat maps: each two-byte code to its
// character, and each BMP character to its two-byte code.
//
// Only double-byte characters count: single bytes are ASCII in both code
// pages and need no table. User-defined codes (mapped into the Private Use
// Area) are left out: they name different glyphs on every machine.
#ifndef VOK_TOOLS_TABLEGEN_CODE_PAGE_H_
#define VOK_TOOLS_TABLEGEN_CODE_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok::tablegen {

class CodePage {
 public:
  // Builds the maps through iconv (for example "CP950", "CP936"); nothing
  // when iconv does not know the name.
  static std::optional<CodePage> FromIconv(const char* name);
  // Builds the maps from explicit pairs (code, character), for tests. A
  // character listed twice encodes to its first code.
  static CodePage FromPairs(const std::vector<std::pair<uint16_t, char32_t>>& pairs);

  // The character of a two-byte code (lead byte * 256 + trail byte), or 0.
  char32_t Decode(uint16_t code) const { return decode_[code]; }
  // The two-byte code of a character, or 0 when the code page cannot hold it.
  uint16_t Encode(char32_t c) const { return c < encode_.size() ? encode_[c] : 0; }
  bool Holds(char32_t c) const { return c < 0x80 || Encode(c) != 0; }

  // The bytes of a text; nothing unless every character is ASCII or held.
  std::optional<std::string> EncodeText(std::u32string_view text) const;

 private:
  CodePage() : decode_(0x10000, 0), encode_(0x10000, 0) {}
  std::vector<char32_t> decode_;
  std::vector<uint16_t> encode_;
};

bool IsPrivateUse(char32_t c);

}  // namespace vok::tablegen

#endif  // VOK_TOOLS_TABLEGEN_CODE_PAGE_H_
