// Phrase search.
#include "phrase_search.h"

#include <cstring>

namespace vok {

bool ContainsAtCharacter(std::string_view column, std::string_view text) {
  if (column.empty()) return false;
  if (text.empty()) return true;
  for (std::size_t pos = 0; pos < column.size();
       pos += static_cast<unsigned char>(column[pos]) >= 0x80 ? 2 : 1) {
    if (column.size() - pos >= text.size() &&
        std::memcmp(column.data() + pos, text.data(), text.size()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace vok
