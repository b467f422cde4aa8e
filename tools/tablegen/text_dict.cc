/*
 * Turns the generator's text inputs into in-memory dictionaries. The readers go through a stream
 * line by line and pass over lines they cannot parse instead of failing, so an unsuitable file
 * gives a small or empty result and no error. What ReadPhraseDict returns is the form that
 * ReverseDict and ToCharDict take. Phrases are held as UTF-32, so one element is one character and
 * a length test finds single characters; word lists keep their UTF-8 bytes as keys.
 */
#include "text_dict.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vok::tablegen {

// Takes one sequence at a time: the lead byte gives the count of trail bytes and the top bits, and
// each trail byte adds six bits. E5 B8 B3 gives 5, then 0x178, then 0x5E33 (帳). Empty text decodes
// to an empty string, not to nullopt.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<uint8_t>(text[i]);
    int extra;
    char32_t c;
    if (lead < 0x80) {
      extra = 0;
      c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
      c = lead & 0x07;
    } else {
      // A stray trail byte, C0 or C1 (which could only start overlong ASCII), or F5 and up (past
      // U+10FFFF).
      return std::nullopt;
    }
    // i + extra is the last byte the loop below reads, so a sequence cut off at the end is refused
    // before any read past it.
    if (i + extra >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      auto trail = static_cast<uint8_t>(text[i + k]);
      if ((trail & 0xC0) != 0x80) return std::nullopt;
      c = c << 6 | (trail & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 AF yields 0x2F,
    // below the 0x800 that three bytes must reach.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

// Does not check its input: a surrogate would come out as three bytes that DecodeUtf8 refuses.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// Splits at single spaces, dropping empty pieces.
std::vector<std::u32string> SplitCandidates(std::u32string_view text) {
  std::vector<std::u32string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(U' ', start);
    if (end == std::u32string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    // Steps past the space; after the last piece start is size + 1, which ends the loop even for
    // empty text.
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<DictEntry> ReadPhraseDict(std::istream& in) {
  std::vector<DictEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the CR of a CR LF line, which would otherwise become part of the last
    // candidate.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with('#')) continue;
    std::optional<std::u32string> text = DecodeUtf8(line);
    if (!text) continue;
    std::size_t tab = text->find(U'\t');
    if (tab == 0 || tab == std::u32string::npos) continue;
    DictEntry entry{text->substr(0, tab),
                    SplitCandidates(std::u32string_view(*text).substr(tab + 1))};
    if (!entry.candidates.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<DictEntry> ReverseDict(const std::vector<DictEntry>& entries) {
  std::vector<DictEntry> reverse;
  // Holds positions, not pointers, because reverse may reallocate as it grows.
  std::unordered_map<std::u32string, std::size_t> at;
  for (const DictEntry& entry : entries) {
    for (const std::u32string& candidate : entry.candidates) {
      auto [it, added] = at.emplace(candidate, reverse.size());
      if (added) reverse.push_back({candidate, {}});
      std::vector<std::u32string>& keys = reverse[it->second].candidates;
      if (std::find(keys.begin(), keys.end(), entry.key) == keys.end()) keys.push_back(entry.key);
    }
  }
  return reverse;
}

// When a key character occurs twice, the first entry wins, since emplace does not overwrite.
CharDict ToCharDict(const std::vector<DictEntry>& entries) {
  CharDict dict;
  for (const DictEntry& entry : entries) {
    if (entry.key.size() != 1) continue;
    std::u32string chars;
    for (const std::u32string& candidate : entry.candidates) {
      if (candidate.size() == 1) chars.push_back(candidate[0]);
    }
    if (!chars.empty()) dict.emplace(entry.key[0], chars);
  }
  return dict;
}

namespace {

// "U+8457" or "U+7740<kFenn": the code point, or 0.
char32_t ParseUnihanCode(std::string_view field) {
  if (field.size() < 3 || field.substr(0, 2) != "U+") return 0;
  // For "U+7740<kFenn" the '<' is at 6, so four digits are taken. The copy gives strtoul the
  // terminating NUL that a view lacks.
  std::string hex(field.substr(
      2, field.find('<') == std::string_view::npos ? std::string_view::npos : field.find('<') - 2));
  char* end = nullptr;
  unsigned long value = std::strtoul(hex.c_str(), &end, 16);
  if (hex.empty() || *end != '\0' || value > 0x10FFFF) return 0;
  return static_cast<char32_t>(value);
}

}  // namespace

UnihanVariants ReadUnihanVariants(std::istream& in) {
  UnihanVariants variants;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab1 = line.find('\t');
    // A missing first tab carries npos over, so one test below covers both tabs.
    std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    std::string_view field = std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1);
    CharDict* dict = field == "kTraditionalVariant"  ? &variants.traditional
                     : field == "kSimplifiedVariant" ? &variants.simplified
                                                     : nullptr;
    char32_t key = ParseUnihanCode(std::string_view(line).substr(0, tab1));
    if (!dict || key == 0) continue;
    std::u32string values;
    std::string_view rest = std::string_view(line).substr(tab2 + 1);
    while (!rest.empty()) {
      std::size_t space = rest.find(' ');
      char32_t value = ParseUnihanCode(rest.substr(0, space));
      if (value != 0) values.push_back(value);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    // Assignment, so a later line for the same character and field replaces the earlier one.
    if (!values.empty()) (*dict)[key] = values;
  }
  return variants;
}

WordFrequencies ReadWordList(std::istream& in) {
  WordFrequencies words;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t gap = line.find_first_of(" \t");
    if (gap == 0 || gap == std::string::npos || !DecodeUtf8(line.substr(0, gap))) continue;
    char* end = nullptr;
    unsigned long frequency = std::strtoul(line.c_str() + gap + 1, &end, 10);
    // No digits were read, so the line has no frequency.
    if (end == line.c_str() + gap + 1) continue;
    // A new word starts at 0, so the maximum also serves its first line; 12 and then 7 leaves 12.
    uint32_t& kept = words[line.substr(0, gap)];
    kept = std::max<uint32_t>(kept, static_cast<uint32_t>(frequency));
  }
  return words;
}

}  // namespace vok::tablegen
