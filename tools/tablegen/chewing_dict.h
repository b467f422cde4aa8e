// Reading libchewing's word list: about 150 thousand Taiwan words with how
// often each is used, in two binary files of libchewing 0.5's layout.
//
// "index_tree.dat" is a tree of 8-byte records from record 0, the root. A
// record whose 16-bit little-endian key is not 0 is an inner node: its next
// two 3-byte little-endian numbers are the first and the end (exclusive) of
// its children's records, which come after it. A record whose key is 0 is a
// leaf: a 3-byte offset into "dictionary.dat", where the word stands as UTF-8
// ended by NUL, and the word's 3-byte frequency. Every record belongs to the
// tree exactly once; a file where that does not hold has another layout.
#ifndef VOK_TOOLS_TABLEGEN_CHEWING_DICT_H_
#define VOK_TOOLS_TABLEGEN_CHEWING_DICT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text_dict.h"

namespace vok::tablegen {

// Each word (UTF-8) once, with the highest frequency it is listed with (a
// word is listed once per reading).
struct ChewingWords {
  WordFrequencies words;
  std::string error;  // why the files do not have the expected layout; "" when they do
};

ChewingWords ReadChewingDict(std::string_view index_tree, std::string_view dictionary);

}  // namespace vok::tablegen

#endif  // VOK_TOOLS_TABLEGEN_CHEWING_DICT_H_
