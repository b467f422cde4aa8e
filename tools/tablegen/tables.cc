#include "tables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace vok::tablegen {
namespace {

constexpr std::size_t kMaxColumnBytes = 255;

void AppendUnitLE(std::string* out, uint16_t unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>(unit >> 8));
}

void AppendCode(std::string* out, uint16_t code) {
  out->push_back(static_cast<char>(code >> 8));
  out->push_back(static_cast<char>(code & 0xFF));
}

// Phrase text must not hold control characters: the file format is lines.
bool IsPlainText(std::u32string_view text) {
  return std::none_of(text.begin(), text.end(), [](char32_t c) { return c < 0x20 || c == 0x7F; });
}

std::u32string TaiwanForms(const ScriptSources& sources, std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = ScriptMap::TaiwanForm(sources, c);
  return out;
}

// Traditional characters that only the mainland writes, with the character
// Taiwan writes in every one of their senses: 賬 (账) is 帳 in Taiwan.
struct MainlandOnlyForm {
  char32_t mainland, taiwan;
};
constexpr MainlandOnlyForm kMainlandOnlyForms[] = {{U'賬', U'帳'}};

std::u32string WithoutMainlandOnlyForms(std::u32string text) {
  for (char32_t& c : text) {
    for (const MainlandOnlyForm& form : kMainlandOnlyForms) {
      if (c == form.mainland) c = form.taiwan;
    }
  }
  return text;
}

// Both columns in Big5, within the format's line length; nothing otherwise.
std::optional<PhraseItem> MakeItem(const CodePage& big5, std::u32string_view traditional,
                                   std::u32string_view simplified) {
  if (!IsPlainText(traditional) || !IsPlainText(simplified)) return std::nullopt;
  std::optional<std::string> col0 = big5.EncodeText(traditional);
  std::optional<std::string> col1 = big5.EncodeText(simplified);
  if (!col0 || !col1 || col0->empty() || col1->empty()) return std::nullopt;
  if (col0->size() > kMaxColumnBytes || col1->size() > kMaxColumnBytes) return std::nullopt;
  return PhraseItem{*std::move(col0), *std::move(col1)};
}

// The byte length of a Big5 text's first character.
std::size_t FirstCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  return static_cast<uint8_t>(text[0]) >= 0x80 && text.size() >= 2 ? 2 : 1;
}

// The engine's first-character key: a Big5 character's two bytes, else one byte.
uint16_t FirstCharacterKey(std::string_view text) {
  auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80 || text.size() < 2) return lead;
  return static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(text[1]));
}

}  // namespace

std::array<CharTable, 10> BuildCharTables(const CodePage& big5, const CodePage& gb,
                                          const ScriptMap& script) {
  std::array<CharTable, 10> t;
  for (uint32_t code = 0x8100; code <= 0xFFFF; ++code) {
    auto c = static_cast<uint16_t>(code);
    if (char32_t u = big5.Decode(c)) {
      char32_t simplified = script.ToSimplified(u);
      if (uint16_t target = gb.Encode(simplified)) t[0][c] = target;
      t[2][c] = static_cast<uint16_t>(u);
      t[4][c] = static_cast<uint16_t>(simplified);
    }
    if (char32_t u = gb.Decode(c)) {
      char32_t traditional = script.ToTraditional(u);
      if (uint16_t target = big5.Encode(traditional)) t[1][c] = target;
      t[3][c] = static_cast<uint16_t>(u);
      t[5][c] = static_cast<uint16_t>(traditional);
    }
  }
  for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
    auto unit = static_cast<uint16_t>(u);
    if (char32_t simplified = script.ToSimplified(u); simplified != u) {
      t[6][unit] = static_cast<uint16_t>(simplified);
    }
    if (char32_t traditional = script.ToTraditional(u); traditional != u) {
      t[7][unit] = static_cast<uint16_t>(traditional);
    }
    // Every character a code page holds is written as itself; one it does not
    // hold, as its form in the code page's script (头 in Big5 as 頭), so text
    // of the other script on the way in is converted, never lost.
    if (uint16_t code = big5.Encode(u) ? big5.Encode(u) : big5.Encode(script.ToTraditional(u))) {
      t[8][unit] = code;
    }
    if (uint16_t code = gb.Encode(u) ? gb.Encode(u) : gb.Encode(script.ToSimplified(u))) {
      t[9][unit] = code;
    }
  }
  // A unit whose high byte is CR or LF would read back as a short record.
  for (int slot = 2; slot <= 5; ++slot) {
    std::erase_if(t[slot], [](const auto& cell) {
      return (cell.second >> 8) == '\r' || (cell.second >> 8) == '\n';
    });
  }
  return t;
}

std::string CharTableBody(int slot, const CharTable& table) {
  std::string body;
  body.reserve(table.size() * 6);
  for (auto [source, target] : table) {
    if (HasDoubleByteSource(slot)) {
      AppendCode(&body, source);
    } else {
      AppendUnitLE(&body, source);
    }
    if (HasDoubleByteTarget(slot)) {
      AppendCode(&body, target);
    } else {
      AppendUnitLE(&body, target);
    }
    body += HasDoubleByteSource(slot) ? std::string("\r\n") : std::string(2, '\0');
  }
  return body;
}

namespace {

bool LongerFirst(const PhraseItem& a, const PhraseItem& b) {
  if (a.simplified.size() != b.simplified.size()) return a.simplified.size() > b.simplified.size();
  if (a.simplified != b.simplified) return a.simplified < b.simplified;
  bool a_same = a.traditional == a.simplified, b_same = b.traditional == b.simplified;
  if (a_same != b_same) return b_same;
  return a.traditional < b.traditional;
}

// The byte lengths of the proper prefixes of a Big5 text that end on a
// character boundary.
std::vector<std::size_t> ProperPrefixLengths(std::string_view text) {
  std::vector<std::size_t> lengths;
  std::size_t at = 0;
  while (at < text.size()) {
    at += static_cast<uint8_t>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
    if (at < text.size()) lengths.push_back(at);
  }
  return lengths;
}

}  // namespace

void SortLongestFirst(std::vector<PhraseItem>* items) {
  std::sort(items->begin(), items->end(), LongerFirst);
}

bool SortLongestFirstBothWays(std::vector<PhraseItem>* items) {
  SortLongestFirst(items);
  // Edges from each item to the items whose column is a proper prefix of its
  // own: those must come later. Then a topological order that keeps to the
  // column-1 order wherever it is free to (the smallest position first).
  const std::size_t n = items->size();
  std::vector<std::vector<std::size_t>> later(n);
  std::vector<std::size_t> waiting(n, 0);
  for (std::string PhraseItem::*column : {&PhraseItem::traditional, &PhraseItem::simplified}) {
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_text;
    for (std::size_t i = 0; i < n; ++i) by_text[(*items)[i].*column].push_back(i);
    for (std::size_t i = 0; i < n; ++i) {
      std::string_view text = (*items)[i].*column;
      for (std::size_t length : ProperPrefixLengths(text)) {
        auto found = by_text.find(text.substr(0, length));
        if (found == by_text.end()) continue;
        for (std::size_t j : found->second) {
          later[i].push_back(j);
          ++waiting[j];
        }
      }
    }
  }
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < n; ++i) {
    if (waiting[i] == 0) ready.push(i);
  }
  std::vector<std::size_t> order;
  std::vector<bool> placed(n, false);
  while (!ready.empty()) {
    std::size_t i = ready.top();
    ready.pop();
    order.push_back(i);
    placed[i] = true;
    for (std::size_t j : later[i]) {
      if (--waiting[j] == 0) ready.push(j);
    }
  }
  bool consistent = order.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    if (!placed[i]) order.push_back(i);
  }
  std::vector<PhraseItem> sorted;
  sorted.reserve(n);
  for (std::size_t i : order) sorted.push_back(std::move((*items)[i]));
  *items = std::move(sorted);
  return consistent;
}

namespace {

// Taiwan words of this many characters take part: shorter ones are single
// characters, longer ones are sentences that no text repeats.
constexpr std::size_t kShortestWord = 2, kLongestWord = 12;
// How many times more often Taiwan must write a word than what the table
// gives for it before the word replaces it.
constexpr uint32_t kUsageFactor = 2;
// A word seldom written says too little to replace a dictionary phrase that
// Taiwan does not write at all (雇佣, 6 times, against 僱傭).
constexpr uint32_t kLeastReplacingFrequency = 10;
// Words written at least this often keep their own boundaries against a
// phrase that starts inside them, and (a lower bar) against one that ends
// inside them. Each such item slows the scan a little: the bars keep the
// table to the words that text is full of.
constexpr uint32_t kBoundaryFrequency = 3000;
constexpr uint32_t kOverlapFrequency = 1000;

// Big5 text as characters (a lone byte stands for itself).
std::u32string DecodeBig5(const CodePage& big5, std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<uint8_t>(text[at]);
    if (lead >= 0x80 && at + 1 < text.size()) {
      out += big5.Decode(static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(text[at + 1])));
      at += 2;
    } else {
      out += lead;
      ++at;
    }
  }
  return out;
}

uint32_t FrequencyOf(const WordFrequencies& usage, const std::string& utf8) {
  auto found = usage.find(utf8);
  return found == usage.end() ? 0 : found->second;
}

// Of the Taiwan words that simplify alike, the most frequent: by column 1,
// the character-mapped form of their Simplified text.
struct UsageCandidate {
  std::u32string simplified;
  std::u32string word;
  uint32_t frequency = 0;
};

// Traditional text made Simplified as a Simplified writer has it: the
// longest phrase of `phrases` at each place, else the character.
class Simplifier {
 public:
  Simplifier(const std::vector<DictEntry>& phrases, const ScriptMap& script) : script_(script) {
    for (const DictEntry& entry : phrases) {
      if (phrases_.emplace(entry.key, entry.candidates[0]).second) {
        longest_ = std::max(longest_, entry.key.size());
      }
    }
  }
  std::u32string Simplify(std::u32string_view text) const {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = std::min(longest_, text.size() - at);
      for (; length >= 2; --length) {
        auto found = phrases_.find(std::u32string(text.substr(at, length)));
        if (found != phrases_.end()) {
          out += found->second;
          break;
        }
      }
      if (length < 2) {
        out += script_.ToSimplified(text[at]);
        length = 1;
      }
      at += length;
    }
    return out;
  }

 private:
  const ScriptMap& script_;
  std::unordered_map<std::u32string, std::u32string> phrases_;
  std::size_t longest_ = 0;
};

// The Simplified text of a word as the mainland writes it where the word
// holds a character of kTaiwanVariants (帳戶: 账户); `simplified` otherwise.
std::u32string MainlandForm(std::u32string_view word, std::u32string simplified) {
  if (simplified.size() != word.size()) return simplified;
  for (std::size_t i = 0; i < word.size(); ++i) {
    for (const TaiwanVariant& variant : kTaiwanVariants) {
      if (word[i] == variant.taiwan) simplified[i] = variant.mainland_simplified;
    }
  }
  return simplified;
}

std::map<std::string, UsageCandidate> MostFrequentWords(const TaiwanUsage& usage,
                                                        const CodePage& big5, const CodePage& gb,
                                                        const ScriptMap& script) {
  std::map<std::string, UsageCandidate> best;
  auto consider = [&](std::u32string simplified, const std::u32string& word, uint32_t frequency) {
    if (!gb.EncodeText(simplified)) return;
    std::optional<PhraseItem> item = MakeItem(big5, word, script.ToTraditional(simplified));
    if (!item) return;
    UsageCandidate& candidate = best[item->simplified];
    if (frequency > candidate.frequency ||
        (frequency == candidate.frequency && word < candidate.word)) {
      candidate = {std::move(simplified), word, frequency};
    }
  };
  Simplifier simplifier(usage.ts_phrases, script);
  for (const auto& [utf8, frequency] : usage.words) {
    std::optional<std::u32string> word = DecodeUtf8(utf8);
    if (!word || word->size() < kShortestWord || word->size() > kLongestWord) continue;
    std::u32string simplified = simplifier.Simplify(*word);
    std::u32string mainland = MainlandForm(*word, simplified);
    if (mainland != simplified) consider(std::move(mainland), *word, frequency);
    consider(std::move(simplified), *word, frequency);
  }
  return best;
}

// Characters that keep one Traditional form next to given words, whatever
// the character table chooses for them elsewhere.
struct KeptForm {
  char32_t simplified, kept;
};
struct FormContexts {
  std::span<const KeptForm> characters;
  std::span<const std::u32string_view> before, after;  // the words before and after one
};
// Surnames whose Simplified character is also an ordinary character with
// another Traditional form, before a title or a kinship term and after 姓, 老, 小.
constexpr KeptForm kSurnames[] = {{U'范', U'范'}, {U'于', U'于'}, {U'余', U'余'}, {U'姜', U'姜'},
                                  {U'钟', U'鍾'}, {U'谷', U'谷'}, {U'沈', U'沈'}, {U'涂', U'涂'},
                                  {U'郁', U'郁'}, {U'干', U'干'}};
constexpr std::u32string_view kBeforeSurname[] = {U"姓", U"老", U"小"};
constexpr std::u32string_view kAfterSurname[] = {U"先生",   U"女士", U"小姐", U"老师",
                                                 U"教授",   U"医生", U"经理", U"总",
                                                 U"董事长", U"太太", U"家",   U"氏"};
// 冲 of pouring water, before what is made so.
constexpr KeptForm kPouring[] = {{U'冲', U'沖'}};
constexpr std::u32string_view kPoured[] = {U"咖啡", U"奶粉", U"麦片", U"开水",
                                           U"热水", U"奶茶", U"一杯", U"杯"};
// A context that the Taiwan word list lacks, where the character table's
// choice is the wrong one: 簽 of signing in 自簽 (self-signed; the table
// gives 籤). 註 of a note (注：, 译者注) is left out: an item would also take
// the 注 of 关注： and 译者注意.
constexpr KeptForm kSigning[] = {{U'签', U'簽'}};
constexpr std::u32string_view kSigner[] = {U"自"};
constexpr FormContexts kKeptForms[] = {
    {kSurnames, kBeforeSurname, kAfterSurname}, {kPouring, {}, kPoured}, {kSigning, kSigner, {}}};

// An item for each kept form in each of its contexts where the table gives
// another form today, unless an item already holds the context's text: that
// item comes from a word list (小于 is 小於), which knows better than a pattern.
void AddKeptFormItems(const CodePage& big5, const ScriptMap& script,
                      std::unordered_map<std::string, std::string>* claimed,
                      std::vector<PhraseItem>* items,
                      std::vector<std::pair<std::u32string, std::string>>* wanted,
                      MasterStats* stats) {
  FirstMatchConverter today(*items);
  std::vector<PhraseItem> added;
  auto add = [&](std::u32string_view before, const KeptForm& form, std::u32string_view after) {
    std::u32string text = std::u32string(before) + form.simplified + std::u32string(after);
    std::optional<std::string> column1 = big5.EncodeText(script.ToTraditional(text));
    std::optional<std::string> kept = big5.EncodeText(std::u32string(1, form.kept));
    std::optional<std::string> left = big5.EncodeText(script.ToTraditional(before));
    std::optional<std::string> right = big5.EncodeText(script.ToTraditional(after));
    if (!column1 || !kept || !left || !right) return;
    std::string column0 = today.Convert(*left) + *kept + today.Convert(*right);
    if (today.Convert(*column1) == column0) return;
    if (!claimed->try_emplace(*column1, column0).second) {
      ++stats->kept_forms_taken;
      return;
    }
    added.push_back({column0, *column1});
    stats->usage_guards.push_back({*column1, column0, true});
    wanted->emplace_back(std::move(text), *column1);
  };
  for (const FormContexts& contexts : kKeptForms) {
    for (const KeptForm& form : contexts.characters) {
      for (std::u32string_view after : contexts.after) add(U"", form, after);
      for (std::u32string_view before : contexts.before) add(before, form, U"");
    }
  }
  stats->kept_forms = added.size();
  items->insert(items->end(), added.begin(), added.end());
  SortLongestFirst(items);
}

// A common word that the table already gets right on its own still gets an
// item where a phrase starts inside it and runs past its end, so that the
// scan takes the word whole and that phrase does not decide its last characters.
void AddBoundaryItems(const std::vector<PhraseItem>& common,
                      std::unordered_map<std::string, std::string>* claimed,
                      std::vector<PhraseItem>* items, MasterStats* stats) {
  // Each beginning of a column 1 (whole characters, shorter than the column).
  std::unordered_set<std::string> beginnings;
  for (const PhraseItem& item : *items) {
    for (std::size_t length : ProperPrefixLengths(item.simplified)) {
      beginnings.insert(item.simplified.substr(0, length));
    }
  }
  for (const PhraseItem& word : common) {
    std::vector<std::size_t> starts = ProperPrefixLengths(word.simplified);
    bool crossed = std::any_of(starts.begin(), starts.end(), [&](std::size_t at) {
      return beginnings.contains(word.simplified.substr(at));
    });
    if (crossed && claimed->emplace(word.simplified, word.traditional).second) {
      items->push_back(word);
      ++stats->boundaries;
    }
  }
}

// A phrase that ends inside a common word takes the word's first characters
// at the scan (此系 in 此系统); an item for the phrase's first character and
// the whole word keeps the word, where Taiwan writes the word far more often
// than the phrase.
void AddOverlapItems(const std::map<std::string, UsageCandidate>& words,
                     const WordFrequencies& usage, const CodePage& big5,
                     std::unordered_map<std::string, std::string>* claimed,
                     std::vector<PhraseItem>* items, MasterStats* stats) {
  FirstMatchConverter converter(*items);
  // Items by what follows the first character of their column 1.
  std::unordered_map<std::string, std::vector<std::size_t>> by_rest;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const std::string& column1 = (*items)[i].simplified;
    std::vector<std::size_t> prefixes = ProperPrefixLengths(column1);
    if (!prefixes.empty()) by_rest[column1.substr(prefixes.front())].push_back(i);
  }
  std::vector<PhraseItem> added;
  for (const auto& [column1, candidate] : words) {
    if (candidate.frequency < kOverlapFrequency) continue;
    std::string word = converter.Convert(column1);
    for (std::size_t length : ProperPrefixLengths(column1)) {
      auto found = by_rest.find(column1.substr(0, length));
      if (found == by_rest.end()) continue;
      for (std::size_t i : found->second) {
        const PhraseItem& phrase = (*items)[i];
        if (phrase.traditional.size() != phrase.simplified.size()) continue;
        uint32_t phrase_frequency =
            FrequencyOf(usage, EncodeUtf8(DecodeBig5(big5, phrase.traditional)));
        if (candidate.frequency <= kUsageFactor * phrase_frequency) continue;
        std::string start = phrase.simplified.substr(0, phrase.simplified.size() - length);
        std::string text = start + column1;
        std::string wanted = converter.Convert(start) + word;
        if (converter.Convert(text) == wanted) continue;
        if (claimed->try_emplace(text, wanted).second) added.push_back({wanted, text});
      }
    }
  }
  stats->overlaps = added.size();
  items->insert(items->end(), added.begin(), added.end());
  SortLongestFirst(items);
}

// The mainland's Simplified text of Big5 text in column-1 form.
std::string SimplifiedUtf8(const CodePage& big5, const ScriptMap& script, std::string_view text) {
  std::u32string out = DecodeBig5(big5, text);
  for (char32_t& c : out) c = script.ToSimplified(c);
  return EncodeUtf8(out);
}

// Mainland words written at least this often take part in keeping words
// whole against phrases that start inside them.
constexpr uint32_t kStraddleFrequency = 100;

// A word that a phrase starts inside and runs past (胚胎 under 胎发 in
// 胚胎发育, 早上 under 上冲 in 早上冲咖啡) gets an item converting it as it
// converts on its own, so that the scan takes the word first, where the
// mainland writes the word more often than every phrase that crosses its end.
// The phrase still wins where the text has no such word before it.
void AddStraddleItems(const WordFrequencies& mainland, const CodePage& big5, const CodePage& gb,
                      const ScriptMap& script,
                      std::unordered_map<std::string, std::string>* claimed,
                      std::vector<PhraseItem>* items, MasterStats* stats) {
  // The changing items by each proper beginning of their column 1.
  std::unordered_map<std::string, std::vector<std::size_t>> beginnings;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const PhraseItem& item = (*items)[i];
    if (item.traditional == item.simplified) continue;
    for (std::size_t length : ProperPrefixLengths(item.simplified)) {
      beginnings[item.simplified.substr(0, length)].push_back(i);
    }
  }
  std::map<std::string, uint32_t> words;  // column 1 -> frequency, in a reproducible order
  for (const auto& [utf8, frequency] : mainland) {
    if (frequency < kStraddleFrequency) continue;
    std::optional<std::u32string> word = DecodeUtf8(utf8);
    if (!word || word->size() < kShortestWord || word->size() > kLongestWord) continue;
    if (!gb.EncodeText(*word)) continue;
    std::optional<std::string> column1 = big5.EncodeText(script.ToTraditional(*word));
    if (!column1 || claimed->contains(*column1)) continue;
    uint32_t& kept = words[*column1];
    kept = std::max(kept, frequency);
  }
  // How the items write the first character of their column 1, by that character.
  std::unordered_map<std::string, std::set<std::string>> first_forms;
  for (const PhraseItem& item : *items) {
    std::size_t first = FirstCharacterLength(item.simplified);
    if (FirstCharacterLength(item.traditional) != first) continue;
    first_forms[item.simplified.substr(0, first)].insert(item.traditional.substr(0, first));
  }
  // A phrase crossing the word's end matters where it writes the first
  // character past the word otherwise than the character table does, or than
  // an item that starts with that character may (沖 of 冲咖啡 under 上冲).
  // The rest of the first such phrase past the word, if any.
  auto harmful = [&](const std::string& column1, uint32_t frequency,
                     std::size_t at) -> std::optional<std::string> {
    auto found = beginnings.find(column1.substr(at));
    if (found == beginnings.end()) return std::nullopt;
    for (std::size_t i : found->second) {
      const PhraseItem& phrase = (*items)[i];
      if (FrequencyOf(mainland, SimplifiedUtf8(big5, script, phrase.simplified)) >= frequency) {
        return std::nullopt;
      }
    }
    std::size_t past = column1.size() - at;
    for (std::size_t i : found->second) {
      const PhraseItem& phrase = (*items)[i];
      std::string rest = phrase.simplified.substr(past);
      if (phrase.traditional.size() != phrase.simplified.size()) return rest;
      std::size_t length = FirstCharacterLength(rest);
      std::string character = rest.substr(0, length);
      std::string written = phrase.traditional.substr(past, length);
      if (written != character) return rest;
      auto forms = first_forms.find(character);
      if (forms != first_forms.end() &&
          std::any_of(forms->second.begin(), forms->second.end(),
                      [&](const std::string& form) { return form != written; })) {
        return rest;
      }
    }
    return std::nullopt;
  };
  FirstMatchConverter converter(*items);
  std::vector<PhraseItem> added;
  std::vector<UsageGuard> cases;
  for (const auto& [column1, frequency] : words) {
    std::optional<std::string> rest;
    for (std::size_t at : ProperPrefixLengths(column1)) {
      if ((rest = harmful(column1, frequency, at))) break;
    }
    if (!rest) continue;
    std::string column0 = converter.Convert(column1);
    if (!claimed->emplace(column1, column0).second) continue;
    added.push_back({column0, column1});
    cases.push_back({column1 + *rest, column0 + converter.Convert(*rest)});
  }
  stats->straddles = added.size();
  items->insert(items->end(), added.begin(), added.end());
  SortLongestFirst(items);
  // The cases the new items settle (another item may start where the word
  // does and take the text past it; that case is not the word's to keep).
  FirstMatchConverter now(*items);
  for (UsageGuard& c : cases) {
    if (now.Convert(c.column1) == c.column0) stats->straddle_cases.push_back(std::move(c));
  }
}

// Items that begin with a guard's text and write it otherwise (a longer
// dictionary phrase 冲咖啡机 → 衝咖啡機 over 沖咖啡) take the guard's form
// where the columns are alike in length, and are left out where not.
// Also, since Taiwan writes none of them, no item writes a mainland-only
// form (the 賬 that a character of a longer item brings in).
void KeepGuards(const std::vector<UsageGuard>& guards, const CodePage& big5,
                std::unordered_map<std::string, std::string>* claimed,
                std::vector<PhraseItem>* items, MasterStats* stats) {
  for (PhraseItem& item : *items) {
    std::u32string column0 = DecodeBig5(big5, item.traditional);
    std::u32string taiwan = WithoutMainlandOnlyForms(column0);
    if (taiwan == column0) continue;
    item.traditional = *big5.EncodeText(taiwan);
    (*claimed)[item.simplified] = item.traditional;
    ++stats->usage_rewrites;
  }
  std::map<std::string, std::size_t> by_column1;
  for (std::size_t i = 0; i < items->size(); ++i) by_column1.emplace((*items)[i].simplified, i);
  std::vector<bool> dropped(items->size(), false);
  for (const UsageGuard& guard : guards) {
    for (auto it = by_column1.lower_bound(guard.column1);
         it != by_column1.end() && it->first.starts_with(guard.column1); ++it) {
      PhraseItem& item = (*items)[it->second];
      if (dropped[it->second] || item.traditional.starts_with(guard.column0)) continue;
      ++stats->usage_rewrites;
      if (item.traditional.size() == item.simplified.size() &&
          guard.column0.size() == guard.column1.size()) {
        item.traditional.replace(0, guard.column0.size(), guard.column0);
        (*claimed)[item.simplified] = item.traditional;
      } else {
        dropped[it->second] = true;
      }
    }
  }
  std::size_t at = 0;
  std::erase_if(*items, [&](const PhraseItem&) { return dropped[at++]; });
}

}  // namespace

std::vector<PhraseItem> BuildMasterItems(const std::vector<DictEntry>& phrases,
                                         const TaiwanUsage& usage, const ScriptSources& sources,
                                         const CodePage& big5, const CodePage& gb,
                                         const ScriptMap& script, MasterStats* stats) {
  *stats = MasterStats{};
  std::vector<PhraseItem> items;
  // Every phrase the table holds, as its own test case: Simplified text and column 1.
  std::vector<std::pair<std::u32string, std::string>> wanted;
  std::unordered_map<std::string, std::string> claimed;  // column 1 -> column 0
  for (const DictEntry& entry : phrases) {
    ++stats->phrases;
    std::optional<PhraseItem> item;
    if (gb.EncodeText(entry.key)) {
      item = MakeItem(big5, WithoutMainlandOnlyForms(TaiwanForms(sources, entry.candidates[0])),
                      script.ToTraditional(entry.key));
    }
    if (!item) {
      ++stats->out_of_range;
      continue;
    }
    wanted.emplace_back(entry.key, item->simplified);
    auto [it, added] = claimed.emplace(item->simplified, item->traditional);
    if (!added) {
      // Two phrases that the character tables make alike: the first keeps the
      // item, and the other cannot be told apart after character mapping.
      if (it->second != item->traditional) {
        ++stats->conflicts;
        stats->conflict_report += EncodeUtf8(entry.key) + " -> " + EncodeUtf8(entry.candidates[0]) +
                                  ": the phrase for " +
                                  EncodeUtf8(script.ToTraditional(entry.key)) + " is taken\n";
      }
      continue;
    }
    items.push_back(*std::move(item));
  }
  SortLongestFirst(&items);

  std::vector<PhraseItem> common;
  std::map<std::string, UsageCandidate> words;
  if (!usage.words.empty()) {
    FirstMatchConverter opencc(items);
    std::vector<PhraseItem> taiwan;
    words = MostFrequentWords(usage, big5, gb, script);
    for (auto& [column1, candidate] : words) {
      std::string word = *big5.EncodeText(candidate.word);
      std::string today = opencc.Convert(column1);
      if (today == word) {
        if (candidate.frequency >= kBoundaryFrequency && !claimed.contains(column1)) {
          common.push_back({word, column1});
        }
        continue;
      }
      uint32_t today_frequency = FrequencyOf(usage.words, EncodeUtf8(DecodeBig5(big5, today)));
      if (candidate.frequency <= kUsageFactor * today_frequency) continue;
      if (candidate.frequency < kLeastReplacingFrequency && claimed.contains(column1)) continue;
      auto [it, added] = claimed.try_emplace(column1, word);
      if (!added) {
        it->second = word;
        ++stats->replaced;
      } else {
        wanted.emplace_back(candidate.simplified, column1);
      }
      taiwan.push_back({word, column1});
      if (candidate.word.find_first_of(kGuardedCharacters) != std::u32string::npos) {
        bool regional = candidate.word.find_first_of(U"帳沖") != std::u32string::npos;
        stats->usage_guards.push_back({column1, word, regional});
      }
    }
    stats->taiwan_usage = taiwan.size();
    std::erase_if(items, [&](const PhraseItem& item) {
      return claimed.at(item.simplified) != item.traditional;
    });
    items.insert(items.end(), taiwan.begin(), taiwan.end());
    SortLongestFirst(&items);
  }
  // Before the boundaries, so that a common word ending in a surname's
  // character (对于) keeps its end from a surname item (于先生).
  AddKeptFormItems(big5, script, &claimed, &items, &wanted, stats);
  if (!usage.words.empty()) {
    AddBoundaryItems(common, &claimed, &items, stats);
    SortLongestFirst(&items);
    AddOverlapItems(words, usage.words, big5, &claimed, &items, stats);
  }
  if (!usage.mainland.empty()) {
    AddStraddleItems(usage.mainland, big5, gb, script, &claimed, &items, stats);
  }
  KeepGuards(stats->usage_guards, big5, &claimed, &items, stats);

  for (const PhraseItem& item : items) stats->same_columns += item.traditional == item.simplified;
  stats->items = items.size();
  FirstMatchConverter converter(items);
  stats->self_checked = wanted.size();
  for (const auto& [simplified, column1] : wanted) {
    const std::string& expected = claimed.at(column1);
    stats->phrase_list +=
        EncodeUtf8(simplified) + "\t" + EncodeUtf8(DecodeBig5(big5, expected)) + "\n";
    if (converter.Convert(column1) == expected) ++stats->self_check_ok;
  }
  return items;
}

namespace {

// A line per case that the items convert otherwise, naming the item that
// matched at its start.
std::vector<std::string> ConversionFailures(const FirstMatchConverter& converter,
                                            const std::vector<UsageGuard>& cases,
                                            const CodePage& big5) {
  auto utf8 = [&](std::string_view text) { return EncodeUtf8(DecodeBig5(big5, text)); };
  std::vector<std::string> failures;
  for (const UsageGuard& c : cases) {
    std::string got = converter.Convert(c.column1);
    if (got == c.column0) continue;
    std::string line = utf8(c.column1) + " gives " + utf8(got) + ", not " + utf8(c.column0);
    if (const PhraseItem* item = converter.MatchAt(c.column1)) {
      line += " (item " + utf8(item->simplified) + " -> " + utf8(item->traditional) + ")";
    }
    failures.push_back(std::move(line));
  }
  return failures;
}

}  // namespace

std::vector<std::string> CheckTaiwanUsage(const std::vector<PhraseItem>& items,
                                          const std::vector<UsageGuard>& guards,
                                          const CodePage& big5) {
  auto utf8 = [&](std::string_view text) { return EncodeUtf8(DecodeBig5(big5, text)); };
  std::vector<std::string> failures = ConversionFailures(FirstMatchConverter(items), guards, big5);
  std::map<std::string, const PhraseItem*> by_column1;
  for (const PhraseItem& item : items) by_column1.emplace(item.simplified, &item);
  for (const UsageGuard& guard : guards) {
    for (auto it = by_column1.upper_bound(guard.column1);
         it != by_column1.end() && it->first.starts_with(guard.column1); ++it) {
      if (it->second->traditional.starts_with(guard.column0)) continue;
      failures.push_back("item " + utf8(it->first) + " -> " + utf8(it->second->traditional) +
                         " writes " + utf8(guard.column1) + " otherwise than " +
                         utf8(guard.column0));
    }
  }
  for (const PhraseItem& item : items) {
    std::u32string column0 = DecodeBig5(big5, item.traditional);
    if (WithoutMainlandOnlyForms(column0) != column0) {
      failures.push_back("item " + utf8(item.simplified) + " -> " + utf8(item.traditional) +
                         " writes a form Taiwan does not");
    }
  }
  return failures;
}

std::vector<std::string> CheckStraddles(const std::vector<PhraseItem>& items,
                                        const std::vector<UsageGuard>& cases,
                                        const CodePage& big5) {
  return ConversionFailures(FirstMatchConverter(items), cases, big5);
}

namespace {

// The items of the regional table that change a regional guard's Taiwan
// form, scanning it either way, by position in the table.
std::set<std::size_t> ItemsUndoingTaiwanUsage(const std::vector<PhraseItem>& regional,
                                              const std::vector<UsageGuard>& guards) {
  std::vector<PhraseItem> swapped;
  swapped.reserve(regional.size());
  for (const PhraseItem& item : regional) swapped.push_back({item.simplified, item.traditional});
  FirstMatchConverter to_taiwan(regional), to_mainland(swapped);
  std::set<std::size_t> undoing;
  for (const UsageGuard& guard : guards) {
    if (!guard.regional) continue;
    for (const FirstMatchConverter* converter : {&to_taiwan, &to_mainland}) {
      const std::vector<PhraseItem>& table = converter == &to_taiwan ? regional : swapped;
      std::string_view text = guard.column0;
      for (std::size_t at = 0; at < text.size();) {
        const PhraseItem* match = converter->MatchAt(text.substr(at));
        if (!match) {
          at += static_cast<uint8_t>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
          continue;
        }
        if (match->traditional != match->simplified) {
          undoing.insert(static_cast<std::size_t>(match - table.data()));
        }
        at += match->simplified.size();
      }
    }
  }
  return undoing;
}

}  // namespace

std::vector<std::string> CheckRegionalItems(const std::vector<PhraseItem>& regional,
                                            const std::vector<UsageGuard>& guards,
                                            const CodePage& big5) {
  std::vector<std::string> failures;
  for (std::size_t i : ItemsUndoingTaiwanUsage(regional, guards)) {
    failures.push_back("item " + EncodeUtf8(DecodeBig5(big5, regional[i].traditional)) + " / " +
                       EncodeUtf8(DecodeBig5(big5, regional[i].simplified)) +
                       " changes a Taiwan form");
  }
  return failures;
}

std::size_t DropItemsUndoingTaiwanUsage(const std::vector<UsageGuard>& guards,
                                        std::vector<PhraseItem>* regional) {
  std::size_t dropped = 0;
  // Leaving an item out may let a shorter one match: again until none does.
  for (std::set<std::size_t> undoing = ItemsUndoingTaiwanUsage(*regional, guards); !undoing.empty();
       undoing = ItemsUndoingTaiwanUsage(*regional, guards)) {
    std::size_t at = 0;
    std::erase_if(*regional, [&](const PhraseItem&) { return undoing.contains(at++); });
    dropped += undoing.size();
  }
  return dropped;
}

std::vector<DictEntry> VariantPhrasesToSimplified(const std::vector<DictEntry>& variant_phrases,
                                                  const std::vector<DictEntry>& ts_phrases,
                                                  const ScriptSources& sources) {
  std::unordered_map<std::u32string, std::u32string> phrases;
  std::size_t longest = 0;
  for (const DictEntry& entry : ts_phrases) {
    if (phrases.emplace(entry.key, entry.candidates[0]).second) {
      longest = std::max(longest, entry.key.size());
    }
  }
  std::vector<DictEntry> out;
  for (const DictEntry& entry : variant_phrases) {
    std::u32string_view text = entry.candidates[0];
    std::u32string simplified;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = std::min(longest, text.size() - at);
      for (; length >= 2; --length) {
        auto found = phrases.find(std::u32string(text.substr(at, length)));
        if (found != phrases.end()) {
          simplified += found->second;
          break;
        }
      }
      if (length < 2) {
        auto found = sources.ts_characters.find(text[at]);
        simplified += found == sources.ts_characters.end() ? text[at] : found->second[0];
        length = 1;
      }
      at += length;
    }
    out.push_back({entry.key, {std::move(simplified)}});
  }
  return out;
}

std::vector<DictEntry> MainlandVariantPhrases(const WordFrequencies& taiwan,
                                              const WordFrequencies& mainland,
                                              const ScriptMap& script) {
  std::vector<DictEntry> phrases;
  for (const auto& [utf8, frequency] : taiwan) {
    std::optional<std::u32string> word = DecodeUtf8(utf8);
    if (!word || word->size() < kShortestWord) continue;
    std::u32string simplified(*word);
    for (char32_t& c : simplified) c = script.ToSimplified(c);
    std::u32string mainland_form = MainlandForm(*word, simplified);
    bool plain_decides = std::any_of(word->begin(), word->end(), [](char32_t c) {
      return std::any_of(
          std::begin(kTaiwanVariants), std::end(kTaiwanVariants),
          [c](const TaiwanVariant& v) { return v.taiwan == c && v.plain_form_decides; });
    });
    if (mainland_form != simplified && mainland.contains(EncodeUtf8(mainland_form)) &&
        !(plain_decides && mainland.contains(EncodeUtf8(simplified)))) {
      phrases.push_back({*std::move(word), {std::move(mainland_form)}});
    }
  }
  std::sort(phrases.begin(), phrases.end(),
            [](const DictEntry& a, const DictEntry& b) { return a.key < b.key; });
  return phrases;
}

std::vector<PhraseItem> BuildRegionalItems(const std::vector<DictEntry>& tw_phrases,
                                           const std::vector<DictEntry>& tw_phrases_rev,
                                           const ScriptSources& sources, const CodePage& big5) {
  std::vector<PhraseItem> items;
  std::unordered_set<std::string> seen, seen_taiwan;
  for (const DictEntry& entry : tw_phrases) {
    std::optional<PhraseItem> item =
        MakeItem(big5, TaiwanForms(sources, entry.candidates[0]), TaiwanForms(sources, entry.key));
    if (!item || item->traditional == item->simplified) continue;
    if (seen.insert(item->simplified).second) {
      seen_taiwan.insert(item->traditional);
      items.push_back(*std::move(item));
    }
  }
  for (const DictEntry& entry : tw_phrases_rev) {
    std::optional<PhraseItem> item =
        MakeItem(big5, TaiwanForms(sources, entry.key), TaiwanForms(sources, entry.candidates[0]));
    if (!item || item->traditional == item->simplified) continue;
    if (seen.contains(item->simplified) || seen_taiwan.contains(item->traditional)) continue;
    seen.insert(item->simplified);
    seen_taiwan.insert(item->traditional);
    items.push_back(*std::move(item));
  }
  SortLongestFirstBothWays(&items);
  return items;
}

void AddTraditionalToSimplifiedItems(const std::vector<DictEntry>& ts_phrases,
                                     const std::vector<PhraseItem>& master,
                                     const ScriptSources& sources, const CodePage& big5,
                                     const ScriptMap& script, std::vector<PhraseItem>* regional,
                                     RegionalStats* stats) {
  FirstMatchConverter master_pass(master);
  std::unordered_map<std::string, bool> taken;
  for (const PhraseItem& item : *regional) {
    taken.emplace(item.traditional, true);
    taken.emplace(item.simplified, true);
  }
  for (const DictEntry& entry : ts_phrases) {
    std::u32string phrase = TaiwanForms(sources, entry.key);
    const std::u32string& simplified = entry.candidates[0];
    if (phrase.size() != simplified.size()) continue;
    std::u32string mapped(phrase), target(phrase);
    bool reachable = true;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      mapped[i] = script.ToSimplified(phrase[i]);
      if (mapped[i] == simplified[i]) continue;
      // Another Traditional character that the tables turn into the wanted
      // one: the wanted one itself (借 of 借口), else its Traditional form (賬 of 账户).
      char32_t wanted = simplified[i];
      char32_t traditional = script.ToTraditional(wanted);
      if (big5.Holds(wanted) && script.ToSimplified(wanted) == wanted) {
        target[i] = wanted;
      } else if (big5.Holds(traditional) && script.ToSimplified(traditional) == wanted) {
        target[i] = traditional;
      } else {
        reachable = false;
      }
    }
    if (mapped == simplified) continue;
    std::optional<PhraseItem> item = MakeItem(big5, phrase, target);
    if (!reachable || !item) {
      ++stats->ts_unreachable;
      continue;
    }
    std::optional<std::string> from = big5.EncodeText(script.ToTraditional(simplified));
    if (from && master_pass.Convert(*from) == item->simplified) {
      ++stats->ts_kept_out;
      continue;
    }
    if (taken.contains(item->traditional) || taken.contains(item->simplified)) continue;
    taken.emplace(item->traditional, true);
    taken.emplace(item->simplified, true);
    regional->push_back(*std::move(item));
    ++stats->ts_phrases;
  }
  SortLongestFirstBothWays(regional);
}

namespace {

// Whether `rewritten` (Traditional) differs from the mainland word only where
// the word writes a character that the mainland now writes as its
// kTaiwanVariants character (银行帐户 made 銀行賬戶): the same word in an
// older form, not other vocabulary to keep whole.
bool OnlyMainlandVariants(std::u32string_view word, std::u32string_view rewritten,
                          const ScriptMap& script) {
  if (word.size() != rewritten.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char32_t now = script.ToSimplified(rewritten[i]);
    if (now == word[i]) continue;
    bool variant = std::any_of(
        std::begin(kTaiwanVariants), std::end(kTaiwanVariants), [&](const TaiwanVariant& v) {
          return word[i] == script.ToSimplified(v.taiwan) && now == v.mainland_simplified;
        });
    if (!variant) return false;
  }
  return true;
}

}  // namespace

void AddMainlandWordItems(const WordFrequencies& words, const CodePage& big5, const CodePage& gb,
                          const ScriptMap& script, std::vector<PhraseItem>* regional,
                          RegionalStats* stats) {
  std::vector<PhraseItem> swapped;
  std::unordered_map<std::string, std::string> by_column1;  // column 1 -> column 0
  std::unordered_map<std::string, bool> column0;
  for (const PhraseItem& item : *regional) {
    swapped.push_back({item.simplified, item.traditional});
    by_column1.emplace(item.simplified, item.traditional);
    column0.emplace(item.traditional, true);
  }
  FirstMatchConverter to_mainland(swapped), to_taiwan(*regional);
  std::set<std::pair<std::string, std::string>> added;  // columns 0 and 1, in a reproducible order
  for (const auto& [utf8, frequency] : words) {
    std::optional<std::u32string> word = DecodeUtf8(utf8);
    if (!word || word->size() < 3 || !gb.EncodeText(*word)) continue;
    std::u32string traditional = script.ToTraditional(*word);
    std::u32string back(traditional);
    for (char32_t& c : back) c = script.ToSimplified(c);
    if (back != *word) continue;
    std::optional<std::string> text = big5.EncodeText(traditional);
    if (!text || column0.contains(*text)) continue;
    std::string rewritten = to_mainland.Convert(*text);
    if (rewritten == *text || OnlyMainlandVariants(*word, DecodeBig5(big5, rewritten), script)) {
      continue;
    }
    added.emplace(*text, *text);
    std::string taiwan = to_taiwan.Convert(*text);
    if (taiwan != *text && !by_column1.contains(*text)) added.emplace(taiwan, *text);
  }
  for (const auto& [traditional, simplified] : added) {
    stats->mainland_words += traditional == simplified;
    regional->push_back({traditional, simplified});
  }
  SortLongestFirstBothWays(regional);
}

std::string PhraseTableBody(const std::vector<PhraseItem>& items) {
  std::string body;
  for (const PhraseItem& item : items) {
    body += "1\r\n";
    body += item.traditional + "\r\n";
    body += item.simplified + "\r\n";
  }
  return body;
}

FirstMatchConverter::FirstMatchConverter(const std::vector<PhraseItem>& items) : items_(items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].simplified.empty()) {
      buckets_[FirstCharacterKey(items[i].simplified)].push_back(i);
    }
  }
}

const PhraseItem* FirstMatchConverter::MatchAt(std::string_view text) const {
  if (text.empty()) return nullptr;
  auto bucket = buckets_.find(FirstCharacterKey(text));
  if (bucket == buckets_.end()) return nullptr;
  for (std::size_t i : bucket->second) {
    if (text.starts_with(items_[i].simplified)) return &items_[i];
  }
  return nullptr;
}

std::string FirstMatchConverter::Convert(std::string_view text) const {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    const PhraseItem* match = MatchAt(rest);
    if (match) {
      out += match->traditional;
      at += match->simplified.size();
    } else {
      std::size_t step = static_cast<uint8_t>(rest[0]) >= 0x80 && rest.size() >= 2 ? 2 : 1;
      out += rest.substr(0, step);
      at += step;
    }
  }
  return out;
}

std::string RoundTripReport(const std::array<CharTable, 10>& tables) {
  const CharTable& to_gb = tables[0];
  const CharTable& to_big5 = tables[1];
  const CharTable& big5_unit = tables[2];
  const CharTable& big5_simplified = tables[4];
  std::string report;
  char line[160];
  for (auto [big5, gb] : to_gb) {
    auto back = to_big5.find(gb);
    if (back == to_big5.end() || back->second == big5) continue;
    const char* reason = big5_unit.at(back->second) == big5_unit.at(big5)
                             ? "the same character under two Big5 codes"
                         : big5_simplified.at(back->second) == big5_simplified.at(big5)
                             ? "both share one simplified form"
                             : "UNEXPLAINED";
    std::string from = EncodeUtf8(std::u32string(1, big5_unit.at(big5)));
    std::string to = EncodeUtf8(std::u32string(1, big5_unit.at(back->second)));
    std::snprintf(line, sizeof line, "%04X %s -> GB %04X -> %04X %s: %s\n", big5, from.c_str(), gb,
                  back->second, to.c_str(), reason);
    report += line;
  }
  return report;
}

}  // namespace vok::tablegen
