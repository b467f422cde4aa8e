// Reading the generator's inputs: UTF-8 text, OpenCC dictionaries in their
// text form ("key<TAB>candidate candidate...") and the Unihan variant file.
#ifndef VOK_TOOLS_TABLEGEN_TEXT_DICT_H_
#define VOK_TOOLS_TABLEGEN_TEXT_DICT_H_

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vok::tablegen {

// Decodes UTF-8; nothing when the text is not well formed.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// One entry of a phrase dictionary: the key and its candidates, best first.
struct DictEntry {
  std::u32string key;
  std::vector<std::u32string> candidates;
};

// Reads a dictionary in OpenCC's text form, in file order. Comment lines
// ("#" first) and lines that are empty, malformed or without a candidate
// are skipped.
std::vector<DictEntry> ReadPhraseDict(std::istream& in);

// The dictionary the other way: each candidate becomes a key whose
// candidates are the keys it came from, in file order (TWVariantsRev from
// TWVariants, as OpenCC makes it).
std::vector<DictEntry> ReverseDict(const std::vector<DictEntry>& entries);

// A dictionary of single characters: each key character and its candidate
// characters, best first. Entries whose key or candidates are not single
// characters are left out.
using CharDict = std::unordered_map<char32_t, std::u32string>;
CharDict ToCharDict(const std::vector<DictEntry>& entries);

// Words (UTF-8) with how often each is written.
using WordFrequencies = std::unordered_map<std::string, uint32_t>;

// Reads a word list of lines "word frequency" (a space or a tab between);
// a word listed twice keeps its highest frequency. Other lines are skipped.
WordFrequencies ReadWordList(std::istream& in);

// The kTraditionalVariant and kSimplifiedVariant fields of Unihan_Variants.txt.
struct UnihanVariants {
  CharDict traditional;
  CharDict simplified;
};
UnihanVariants ReadUnihanVariants(std::istream& in);

}  // namespace vok::tablegen

#endif  // VOK_TOOLS_TABLEGEN_TEXT_DICT_H_
