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
      item = MakeItem(big5, TaiwanForms(sources, entry.candidates[0]),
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
      auto [it, added] = claimed.try_emplace(column1, word);
      if (!added) {
        it->second = word;
        ++stats->replaced;
      } else {
        wanted.emplace_back(candidate.simplified, column1);
      }
      taiwan.push_back({word, column1});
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
                                           const ScriptSources& sources, const CodePage& big5) {
  std::vector<PhraseItem> items;
  std::unordered_map<std::string, bool> seen;
  for (const DictEntry& entry : tw_phrases) {
    std::optional<PhraseItem> item =
        MakeItem(big5, TaiwanForms(sources, entry.candidates[0]), TaiwanForms(sources, entry.key));
    if (!item || item->traditional == item->simplified) continue;
    if (seen.emplace(item->simplified, true).second) items.push_back(*std::move(item));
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

std::string FirstMatchConverter::Convert(std::string_view text) const {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    const PhraseItem* match = nullptr;
    if (auto bucket = buckets_.find(FirstCharacterKey(rest)); bucket != buckets_.end()) {
      for (std::size_t i : bucket->second) {
        if (rest.starts_with(items_[i].simplified)) {
          match = &items_[i];
          break;
        }
      }
    }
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
