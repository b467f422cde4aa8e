// The contents of the generated files: the ten character tables, the master
// phrase table, the regional phrase table and the phrase-table list, and the
// bodies that carry them.
#ifndef VOK_TOOLS_TABLEGEN_TABLES_H_
#define VOK_TOOLS_TABLEGEN_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chewing_dict.h"
#include "code_page.h"
#include "script_map.h"
#include "table_files.h"
#include "text_dict.h"

namespace vok::tablegen {

// One slot's cells: source (double-byte code or UCS-2 unit) to target
// (double-byte code, lead byte high, or UCS-2 unit), in source order.
using CharTable = std::map<uint16_t, uint16_t>;

// Slots 0 to 5 take a double-byte source; 0 and 1 (and 8, 9) a double-byte target.
inline bool HasDoubleByteSource(int slot) { return slot <= 5; }
inline bool HasDoubleByteTarget(int slot) { return slot <= 1 || slot >= 8; }

std::array<CharTable, 10> BuildCharTables(const CodePage& big5, const CodePage& gb,
                                          const ScriptMap& script);

// The body of a character-table file for a slot.
std::string CharTableBody(int slot, const CharTable& table);

// A two-column phrase item, both columns in Big5.
struct PhraseItem {
  std::string traditional;  // column 0
  std::string simplified;   // column 1
  bool operator==(const PhraseItem&) const = default;
};

// A text whose Taiwan form the generator keeps whatever the dictionaries say
// (both in Big5): column 1 is the Simplified text as the character tables
// make it, column 0 the Taiwan form (范先生, 沖咖啡, 帳戶).
struct UsageGuard {
  std::string column1;
  std::string column0;
  // Also kept by the regional table, both ways: the kept forms and the words of 帳 and 沖.
  bool regional = false;
  bool operator==(const UsageGuard&) const = default;
};

struct MasterStats {
  std::size_t phrases = 0;           // phrases in the dictionary
  std::size_t out_of_range = 0;      // left out: a code page cannot hold them
  std::size_t items = 0;             // items written
  std::size_t same_columns = 0;      // items whose columns agree (kept as boundaries)
  std::size_t conflicts = 0;         // phrases whose mapped form another phrase claims
  std::size_t taiwan_usage = 0;      // items taken from Taiwan word frequencies
  std::size_t replaced = 0;          // OpenCC phrases whose item a Taiwan-usage item replaced
  std::size_t boundaries = 0;        // Taiwan-usage items that only keep a common word whole
  std::size_t overlaps = 0;          // items that keep a common word from a phrase ending inside it
  std::size_t kept_forms = 0;        // items that keep a character's form in a listed context
  std::size_t kept_forms_taken = 0;  // such contexts left out: a word list's item holds them
  std::size_t usage_rewrites = 0;    // dictionary items rewritten or left out to keep a guard
  std::size_t straddles = 0;         // items that keep a word from a phrase that starts inside it
  std::size_t self_checked = 0;      // phrases in range, each with the phrase the table chose
  std::size_t self_check_ok = 0;     // phrases the table converts to that phrase
  std::string conflict_report;       // one line per conflicting phrase (UTF-8)
  // "Simplified<TAB>Traditional" (UTF-8) per phrase in range, with the
  // Traditional phrase the table chose for it: the self-check's cases.
  std::string phrase_list;
  // The Taiwan usage the table keeps: the kept forms and the Taiwan words
  // that hold a character of kGuardedCharacters.
  std::vector<UsageGuard> usage_guards;
  // Per item that keeps a word whole against a straddling phrase: the word
  // with the rest of the phrase, and how it converts (胚胎发 as 胚胎發).
  std::vector<UsageGuard> straddle_cases;
};

// Characters whose Taiwan form goes by sense (帳 of every account, 沖 of
// pouring, 覆/復, 簽/籤, 註/注): a Taiwan word holding one is guarded.
inline constexpr std::u32string_view kGuardedCharacters = U"帳覆復簽籤註注沖衝";

// Taiwan words with how often each is written, and the Traditional phrases
// whose Simplified form is not their characters' (OpenCC's TSPhrases): the
// words are grouped by the Simplified text they come from. A word that holds
// a character of kTaiwanVariants is also grouped under the text the mainland
// writes for it (帳戶 under 账户 as well as under 帐户).
struct TaiwanUsage {
  WordFrequencies words;
  std::vector<DictEntry> ts_phrases;
  // Simplified words with how often the mainland writes each: where a phrase
  // would start inside a word and run past its end, the more frequent of the
  // two is taken to be what the text means.
  WordFrequencies mainland;
};

// A Traditional character that Taiwan writes in every sense where the
// mainland writes one of two Simplified characters by sense: 帳 (帐篷 and
// 账户 alike), 覆 (覆盖 and 答复 alike).
struct TaiwanVariant {
  char32_t taiwan;               // Taiwan's character, 帳
  char32_t mainland_simplified;  // the mainland's character for some of its senses, 账
  // The mainland word list also holds spellings from before the mainland took
  // the Taiwan character back for some senses (复盖 beside 覆盖): a word is
  // the mainland's only where the list lacks it in the Taiwan character.
  bool plain_form_decides;
};
inline constexpr TaiwanVariant kTaiwanVariants[] = {{U'帳', U'账', false}, {U'覆', U'复', true}};

// The master table from OpenCC's Simplified-to-Traditional phrases: column 0
// the Taiwan form of the phrase, column 1 what the character tables make of
// the Simplified phrase. Longest first, so the first match is the longest.
//
// `usage` (Taiwan words and how often each is written) corrects the table
// where Taiwan writes a word otherwise: of the words that simplify alike, the
// most frequent replaces what the table would give, when it is used far more
// often than that. Without words OpenCC's phrases stay as they are.
//
// A surname whose Simplified character is also an ordinary word with another
// Traditional form (范, 于, 余) keeps its own form before a title or a kinship
// term (范先生, 于太太) and after 姓, 老 and 小; 冲 of pouring water is 沖
// before a drink (冲咖啡); and a few contexts that the word list lacks keep
// their form (自簽); except where an item from a word list already
// holds that text (小于 is 小於).
std::vector<PhraseItem> BuildMasterItems(const std::vector<DictEntry>& phrases,
                                         const TaiwanUsage& usage, const ScriptSources& sources,
                                         const CodePage& big5, const CodePage& gb,
                                         const ScriptMap& script, MasterStats* stats);

// Where the items give another form than a guard's (each guard converted on
// its own), a line per guard naming the item that decided; a line per item
// that begins with a guard's text and writes it otherwise (冲咖啡厅 as
// 衝咖啡廳 under 沖咖啡); and a line per item whose column 0 writes a
// character Taiwan never writes (賬 for 帳). Empty when the table keeps
// Taiwan usage.
std::vector<std::string> CheckTaiwanUsage(const std::vector<PhraseItem>& items,
                                          const std::vector<UsageGuard>& guards,
                                          const CodePage& big5);

// A line per straddle case that the items convert otherwise (a phrase that
// starts inside the word wins again); empty when none does.
std::vector<std::string> CheckStraddles(const std::vector<PhraseItem>& items,
                                        const std::vector<UsageGuard>& cases, const CodePage& big5);

// A line per item of the regional table that changes the Taiwan form of a
// regional guard (帳戶 into 賬戶), in either direction (column 1 to 0,
// column 0 to 1); empty when none does.
std::vector<std::string> CheckRegionalItems(const std::vector<PhraseItem>& regional,
                                            const std::vector<UsageGuard>& guards,
                                            const CodePage& big5);

// Leaves out the items that CheckRegionalItems names; returns how many.
std::size_t DropItemsUndoingTaiwanUsage(const std::vector<UsageGuard>& guards,
                                        std::vector<PhraseItem>* regional);

// OpenCC's Taiwan-variant phrases (TWVariantsRevPhrases: a Taiwan phrase and
// its standard form), as Traditional-to-Simplified phrases: the standard form
// made Simplified by TSPhrases and TSCharacters.
std::vector<DictEntry> VariantPhrasesToSimplified(const std::vector<DictEntry>& variant_phrases,
                                                  const std::vector<DictEntry>& ts_phrases,
                                                  const ScriptSources& sources);

// The Taiwan words of kTaiwanVariants that the mainland writes with its own
// character (`mainland` holds the word that way: 账户 for 帳戶, but no 账篷 for
// 帳篷; 复核 for 覆核, but 覆盖 for 覆蓋, whatever older 复盖 it also holds), as
// Traditional-to-Simplified phrases: key 帳戶, candidate 账户.
std::vector<DictEntry> MainlandVariantPhrases(const WordFrequencies& taiwan,
                                              const WordFrequencies& mainland,
                                              const ScriptMap& script);

// The regional table from OpenCC's Taiwan phrases: column 0 Taiwan usage,
// column 1 mainland usage, both in Taiwan forms. Longest first both ways.
// OpenCC's reverse Taiwan phrases (TWPhrasesRev: Taiwan usage to mainland
// usage) add the pairs whose columns neither list holds yet.
std::vector<PhraseItem> BuildRegionalItems(const std::vector<DictEntry>& tw_phrases,
                                           const std::vector<DictEntry>& tw_phrases_rev,
                                           const ScriptSources& sources, const CodePage& big5);

struct RegionalStats {
  std::size_t ts_phrases = 0;      // Traditional-to-Simplified phrase items added
  std::size_t ts_unreachable = 0;  // phrases whose Simplified form no Big5 text maps to
  std::size_t ts_kept_out = 0;     // phrases that would undo the master table's choice
  std::size_t mainland_words = 0;  // mainland words kept whole by an item of their own
};

// Adds items for OpenCC's Traditional-to-Simplified phrases (TSPhrases) that
// the character tables get wrong: column 0 the Taiwan phrase, column 1 Big5
// text that the character tables turn into the Simplified phrase. A phrase
// is left out when no Big5 text does (the tables map every Traditional
// character one way), and when its column 1 is what the master table makes
// of the Simplified phrase, which the item would then turn back.
void AddTraditionalToSimplifiedItems(const std::vector<DictEntry>& ts_phrases,
                                     const std::vector<PhraseItem>& master,
                                     const ScriptSources& sources, const CodePage& big5,
                                     const ScriptMap& script, std::vector<PhraseItem>* regional,
                                     RegionalStats* stats);

// Adds an item mapping a mainland word to itself wherever the rewrite from
// Taiwan usage to mainland usage would change the word (程序员 holds the
// Taiwan phrase 程序), so that the longer item keeps it whole. Where the
// other rewrite changes the word too, an item keeps that outcome ahead of it.
// `words` are Simplified words; those the character tables cannot bring back
// from their Traditional form, the regional phrases themselves, and words
// that the rewrite changes only into the mainland's character of a
// kTaiwanVariants pair (银行帐户, an older form of 银行账户), stay out.
void AddMainlandWordItems(const WordFrequencies& words, const CodePage& big5, const CodePage& gb,
                          const ScriptMap& script, std::vector<PhraseItem>* regional,
                          RegionalStats* stats);

// Orders items so that of two items where one's column 1 begins with the
// other's, the longer comes first; ties by bytes, for a reproducible file,
// except that an item whose columns agree follows the others with its column 1.
void SortLongestFirst(std::vector<PhraseItem>* items);

// The same for both columns at once, for a table used in both directions:
// of two items where one's column 0 (or 1) begins with the other's column 0
// (or 1), the longer comes first. Otherwise the order of SortLongestFirst.
// Returns false when the columns ask for opposite orders somewhere; those
// items then follow column 1.
bool SortLongestFirstBothWays(std::vector<PhraseItem>* items);

// A two-column phrase-table body: "1", column 0, column 1, each CR LF.
std::string PhraseTableBody(const std::vector<PhraseItem>& items);

// Converts Big5 text column 1 to column 0 the way the engine's phrase pass
// does: at each position the first item in table order whose column 1 matches.
class FirstMatchConverter {
 public:
  explicit FirstMatchConverter(const std::vector<PhraseItem>& items);
  std::string Convert(std::string_view big5_text) const;
  // The item that matches at the start of the text; null when none does.
  const PhraseItem* MatchAt(std::string_view big5_text) const;

 private:
  const std::vector<PhraseItem>& items_;
  std::unordered_map<uint16_t, std::vector<std::size_t>> buckets_;  // by first character
};

// One line per Big5 character that does not come back to itself through the
// GB2312 tables, with the reason; "" when all do.
std::string RoundTripReport(const std::array<CharTable, 10>& tables);

}  // namespace vok::tablegen

#endif  // VOK_TOOLS_TABLEGEN_TABLES_H_
