/*
 * Fills the two maps of a code page, either by probing iconv with candidate two-byte codes and
 * then with BMP characters, or from given pairs, and encodes text through them. The decode map
 * must be filled first, since the encode pass checks each code against it.
 */
#include "code_page.h"

#include <iconv.h>

#include <cstring>

namespace vok::tablegen {
namespace {

// One iconv conversion of a short input; nothing unless all of it converts.
std::optional<std::string> Convert(iconv_t cd, const char* in, std::size_t in_size) {
  // Returns the descriptor to its initial state, so an earlier input that failed can't affect this
  // one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  if (iconv(cd, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // With no input, iconv writes out whatever the converter still holds back; without this call
  // such output would be missing.
  if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(buffer, out_ptr);
}

}  // namespace

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

std::optional<CodePage> CodePage::FromIconv(const char* name) {
  iconv_t to_unicode = iconv_open("UTF-32LE", name);
  if (to_unicode == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv_t from_unicode = iconv_open(name, "UTF-32LE");
  if (from_unicode == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(to_unicode);
    return std::nullopt;
  }
  CodePage page;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::optional<std::string> unit = Convert(to_unicode, bytes, 2);
      // One UTF-32 character is 4 bytes, so a pair that reads as two separate characters gives 8
      // and is skipped.
      if (!unit || unit->size() != 4) continue;
      char32_t c;
      std::memcpy(&c, unit->data(), 4);
      if (c < 0x80 || c > 0xFFFF || IsPrivateUse(c)) continue;
      // Lead 0xA4 and trail 0x40 make index 0xA440.
      page.decode_[lead << 8 | trail] = c;
    }
  }
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    // Surrogates are not characters, so they are passed over along with private use.
    if (IsPrivateUse(c) || (c >= 0xD800 && c < 0xE000)) continue;
    char unit[4];
    std::memcpy(unit, &c, 4);
    std::optional<std::string> bytes = Convert(from_unicode, unit, 4);
    if (!bytes || bytes->size() != 2) continue;
    auto code = static_cast<uint16_t>(static_cast<uint8_t>((*bytes)[0]) << 8 |
                                      static_cast<uint8_t>((*bytes)[1]));
    // Only codes that read back as the same character: the maps stay inverse.
    if (page.decode_[code] == c) page.encode_[c] = code;
  }
  iconv_close(to_unicode);
  iconv_close(from_unicode);
  return page;
}

// A code listed twice decodes to its last character. Characters beyond the BMP enter the decode
// map only, as the encode map ends at 0xFFFF.
CodePage CodePage::FromPairs(const std::vector<std::pair<uint16_t, char32_t>>& pairs) {
  CodePage page;
  for (auto [code, c] : pairs) {
    page.decode_[code] = c;
    if (c < page.encode_.size() && page.encode_[c] == 0) page.encode_[c] = code;
  }
  return page;
}

std::optional<std::string> CodePage::EncodeText(std::u32string_view text) const {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    uint16_t code = Encode(c);
    // One character without a code discards the whole text, so no partial encoding is returned.
    if (code == 0) return std::nullopt;
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return out;
}

}  // namespace vok::tablegen
