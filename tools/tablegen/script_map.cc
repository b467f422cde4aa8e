#include "script_map.h"

#include <algorithm>

namespace vok::tablegen {
namespace {

const std::u32string* Find(const CharDict& dict, char32_t c) {
  auto it = dict.find(c);
  return it == dict.end() ? nullptr : &it->second;
}

// The first of the candidates that the code page holds, else 0.
char32_t FirstHeld(std::u32string_view candidates, const CodePage& page) {
  for (char32_t c : candidates) {
    if (page.Holds(c)) return c;
  }
  return 0;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

// Characters that OpenCC's Traditional-to-Simplified table turns into each
// Simplified character, in code order.
CharDict ReverseOf(const CharDict& dict) {
  CharDict reverse;
  for (const auto& [from, candidates] : dict) {
    for (char32_t to : candidates) reverse[to].push_back(from);
  }
  for (auto& [to, froms] : reverse) std::sort(froms.begin(), froms.end());
  return reverse;
}

char32_t ChooseTraditional(const ScriptSources& sources, const CharDict& ts_reverse,
                           const CodePage& big5, char32_t c) {
  // OpenCC converts, then puts its whole output through the Taiwan table.
  std::u32string opencc;
  if (const std::u32string* found = Find(sources.st_characters, c)) {
    for (char32_t candidate : *found) opencc.push_back(ScriptMap::TaiwanForm(sources, candidate));
  } else {
    opencc.push_back(ScriptMap::TaiwanForm(sources, c));
  }
  if (char32_t held = FirstHeld(opencc, big5)) return held;
  // Next, a Big5 character that OpenCC simplifies to this one, then Unihan.
  for (const CharDict* more : {&ts_reverse, &sources.unihan.traditional}) {
    if (const std::u32string* found = Find(*more, c)) {
      std::u32string taiwan;
      for (char32_t candidate : *found) taiwan.push_back(ScriptMap::TaiwanForm(sources, candidate));
      if (char32_t held = FirstHeld(taiwan, big5)) return held;
    }
  }
  return big5.Holds(c) ? c : opencc[0];
}

char32_t ChooseSimplified(const ScriptSources& sources, const CodePage& gb, char32_t c) {
  // Taiwan forms go back to OpenCC's standard forms before conversion.
  char32_t standard = c;
  if (const std::u32string* found = Find(sources.tw_variants_rev, c)) standard = (*found)[0];
  std::u32string opencc;
  if (const std::u32string* found = Find(sources.ts_characters, standard)) {
    opencc = *found;
  } else {
    opencc.push_back(standard);
  }
  if (char32_t held = FirstHeld(opencc, gb)) return held;
  if (const std::u32string* unihan = Find(sources.unihan.simplified, c)) {
    if (char32_t held = FirstHeld(*unihan, gb)) return held;
  }
  return gb.Holds(c) ? c : opencc[0];
}

}  // namespace

char32_t ScriptMap::TaiwanForm(const ScriptSources& sources, char32_t c) {
  const std::u32string* found = Find(sources.tw_variants, c);
  return found ? (*found)[0] : c;
}

ScriptMap::ScriptMap(const ScriptSources& sources, const CodePage& big5, const CodePage& gb)
    : traditional_(0x10000), simplified_(0x10000) {
  const CharDict ts_reverse = ReverseOf(sources.ts_characters);
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    traditional_[c] = c;
    simplified_[c] = c;
    if (c < 0x80 || IsSurrogate(c) || IsPrivateUse(c)) continue;
    char32_t traditional = ChooseTraditional(sources, ts_reverse, big5, c);
    char32_t simplified = ChooseSimplified(sources, gb, c);
    // The tables hold UCS-2 units: a choice outside the BMP is no choice.
    if (traditional <= 0xFFFF && !IsPrivateUse(traditional)) traditional_[c] = traditional;
    if (simplified <= 0xFFFF && !IsPrivateUse(simplified)) simplified_[c] = simplified;
  }
  // OpenCC's reverse table misses a few of its own choices (昵 -> 暱 but
  // nothing for 暱); they go back to the character they came from, so that
  // text survives a trip through both scripts. A standard Traditional form
  // that Taiwan writes otherwise (樑 as 梁) is no such choice.
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    char32_t t = traditional_[c];
    if (t == c || simplified_[t] != t || !gb.Holds(c) || sources.tw_variants.contains(c)) continue;
    char32_t standard = t;
    if (const std::u32string* found = Find(sources.tw_variants_rev, t)) standard = (*found)[0];
    if (!sources.ts_characters.contains(standard)) simplified_[t] = c;
  }
}

std::u32string ScriptMap::ToTraditional(std::u32string_view text) const {
  std::u32string out(text);
  for (char32_t& c : out) c = ToTraditional(c);
  return out;
}

}  // namespace vok::tablegen
