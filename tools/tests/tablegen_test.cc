#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "chewing_dict.h"
#include "code_page.h"
#include "script_map.h"
#include "tables.h"
#include "text_dict.h"

namespace vok::tablegen {
namespace {

TEST(TablegenTextDictTest, Utf8RoundTripAndMalformedInput) {
  const std::u32string text = U"a發\u00E9\U00020000";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  for (std::string bad : {"\x80", "\xE7\x99", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80"}) {
    EXPECT_FALSE(DecodeUtf8(bad)) << bad;
  }
}

TEST(TablegenTextDictTest, ReadsOpenCcTextDictionaries) {
  std::istringstream in(
      "发\t發 髮\r\n"
      "头发\t頭髮\n"
      "\n"
      "no tab here\n"
      "\t發\n"
      "空\t\n"
      "后\t後 后\n");
  std::vector<DictEntry> entries = ReadPhraseDict(in);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, U"发");
  EXPECT_EQ(entries[0].candidates, (std::vector<std::u32string>{U"發", U"髮"}));
  EXPECT_EQ(entries[1].key, U"头发");

  CharDict chars = ToCharDict(entries);
  EXPECT_EQ(chars.size(), 2u);  // the phrase is not a character entry
  EXPECT_EQ(chars.at(U'发'), U"發髮");
  EXPECT_EQ(chars.at(U'后'), U"後后");
}

TEST(TablegenTextDictTest, ReadsUnihanVariantFields) {
  std::istringstream in(
      "# comment\tkTraditionalVariant\tU+1234\n"
      "U+7740\tkSemanticVariant\tU+8457\n"
      "U+7740\tkTraditionalVariant\tU+7740 U+8457\n"
      "U+8457\tkSimplifiedVariant\tU+7740<kFenn U+8457\n"
      "U+4E00\tkTraditionalVariant\tnonsense\n");
  UnihanVariants variants = ReadUnihanVariants(in);
  EXPECT_EQ(variants.traditional.size(), 1u);
  EXPECT_EQ(variants.traditional.at(U'着'), U"着著");
  EXPECT_EQ(variants.simplified.at(U'著'), U"着著");
}

// A word list in libchewing's layout: a root, one inner node and four
// leaves (one word listed under two readings), and the dictionary they point into.
class TablegenChewingTest : public ::testing::Test {
 protected:
  static std::string Record(uint16_t key, uint32_t first, uint32_t second) {
    std::string r;
    r += static_cast<char>(key & 0xFF);
    r += static_cast<char>(key >> 8);
    for (uint32_t n : {first, second}) {
      for (int shift : {0, 8, 16}) r += static_cast<char>(n >> shift & 0xFF);
    }
    return r;
  }
  static std::string Leaf(uint32_t offset, uint32_t frequency) {
    return Record(0, offset, frequency);
  }
  // 頭髮 at 0, 頭發 at 7, 發 at 14; 7 bytes per two-character word with its NUL.
  const std::string dictionary_ = std::string("頭髮") + '\0' + "頭發" + '\0' + "發" + '\0';
  const std::string tree_ = Record(9, 1, 3) + Record(0x2345, 3, 6) + Leaf(14, 70000) +
                            Leaf(0, 946) + Leaf(7, 12) + Leaf(0, 80);
};

TEST_F(TablegenChewingTest, ReadsWordsWithTheirHighestFrequency) {
  ChewingWords read = ReadChewingDict(tree_, dictionary_);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.words, (WordFrequencies{{"頭髮", 946}, {"頭發", 12}, {"發", 70000}}));
}

TEST_F(TablegenChewingTest, RefusesAnotherLayout) {
  struct Case {
    const char* what;
    std::string tree, dictionary;
  };
  const Case cases[] = {
      {"a record cut short", tree_.substr(0, tree_.size() - 2), dictionary_},
      {"six-byte records", std::string(36, '\1'), dictionary_},
      {"a record outside the tree", tree_ + Leaf(0, 5), dictionary_},
      {"children past the end", Record(9, 1, 3) + Record(0x2345, 3, 9) + tree_.substr(16),
       dictionary_},
      {"a child before its parent", Record(9, 1, 3) + Record(0x2345, 0, 6) + tree_.substr(16),
       dictionary_},
      {"a leaf inside a word", Record(9, 1, 2) + Leaf(3, 1), dictionary_},
      {"a leaf past the dictionary", Record(9, 1, 2) + Leaf(400, 1), dictionary_},
      {"a dictionary without a final NUL", tree_, dictionary_.substr(0, dictionary_.size() - 1)},
      {"a leaf as the root", Leaf(0, 1), dictionary_},
  };
  for (const Case& c : cases) {
    ChewingWords read = ReadChewingDict(c.tree, c.dictionary);
    EXPECT_NE(read.error, "") << c.what;
    EXPECT_TRUE(read.words.empty()) << c.what;
  }
}

TEST(TablegenTextDictTest, ReadsWordListsWithFrequencies) {
  std::istringstream in("程序员 524\n文件夹\t69\n程序员 600\nno-frequency\n 12\n词 x\n");
  EXPECT_EQ(ReadWordList(in), (WordFrequencies{{"程序员", 600}, {"文件夹", 69}}));
}

// A small world: a few characters, with made-up codes in each code page.
class TablegenScriptMapTest : public ::testing::Test {
 protected:
  TablegenScriptMapTest()
      : big5_(CodePage::FromPairs({{0xA440, U'發'},
                                   {0xA441, U'髮'},
                                   {0xA442, U'為'},
                                   {0xA443, U'爲'},
                                   {0xA444, U'著'},
                                   {0xA445, U'暱'},
                                   {0xA446, U'昵'},
                                   {0xA447, U'甲'},
                                   {0xA448, U'丙'},
                                   {0xA449, U'後'},
                                   {0xA44A, U'后'},
                                   {0xA44B, U'子'}})),
        gb_(CodePage::FromPairs({{0xB0A1, U'发'},
                                 {0xB0A2, U'为'},
                                 {0xB0A3, U'着'},
                                 {0xB0A4, U'昵'},
                                 {0xB0A5, U'后'},
                                 {0xB0A6, U'乙'},
                                 {0xB0A7, U'丁'},
                                 {0xB0A8, U'發'},
                                 {0xB0A9, U'戌'}})) {
    sources_.st_characters = {{U'发', U"發髮"}, {U'为', U"爲"}, {U'昵', U"暱"}, {U'后', U"後后"},
                              {U'乙', U"戊甲"}, {U'丁', U"己"}, {U'戌', U"亥"}};
    sources_.ts_characters = {
        {U'發', U"发"}, {U'髮', U"发"}, {U'爲', U"为"}, {U'後', U"后"}, {U'子', U"戌"}};
    sources_.tw_variants = {{U'爲', U"為"}, {U'着', U"著"}};
    sources_.tw_variants_rev = {{U'為', U"爲"}, {U'著', U"着"}};
    sources_.unihan.traditional = {{U'丁', U"丙"}, {U'戌', U"丙"}};
  }

  CodePage big5_, gb_;
  ScriptSources sources_;
};

TEST_F(TablegenScriptMapTest, ChoosesTraditionalFormsThatBig5Holds) {
  ScriptMap script(sources_, big5_, gb_);
  struct Case {
    char32_t simplified, traditional;
    const char* why;
  };
  const Case cases[] = {
      {U'发', U'發', "OpenCC's first choice"},
      {U'为', U'為', "the Taiwan form of OpenCC's choice"},
      {U'着', U'著', "the Taiwan table applies to characters OpenCC leaves alone"},
      {U'乙', U'甲', "the first choice Big5 holds"},
      {U'戌', U'子', "a Big5 character that OpenCC simplifies to it, before Unihan"},
      {U'丁', U'丙', "Unihan when no OpenCC choice fits Big5"},
      {U'後', U'後', "Traditional text stays"},
      {U'a', U'a', "ASCII stays"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script.ToTraditional(c.simplified), c.traditional) << c.why;
  }
}

TEST_F(TablegenScriptMapTest, ChoosesSimplifiedForms) {
  ScriptMap script(sources_, big5_, gb_);
  struct Case {
    char32_t traditional, simplified;
    const char* why;
  };
  const Case cases[] = {
      {U'發', U'发', "OpenCC's choice"},
      {U'髮', U'发', "two Traditional characters share one Simplified form"},
      {U'為', U'为', "a Taiwan form goes back to the standard form first"},
      {U'著', U'着', "a Taiwan form with no further conversion"},
      {U'暱', U'昵', "a choice missing from the reverse table goes back where it came from"},
      {U'发', U'发', "Simplified text stays"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script.ToSimplified(c.traditional), c.simplified) << c.why;
  }
}

TEST_F(TablegenScriptMapTest, CharacterTablesFollowTheChoices) {
  ScriptMap script(sources_, big5_, gb_);
  std::array<CharTable, 10> t = BuildCharTables(big5_, gb_, script);
  EXPECT_EQ(t[0].at(0xA441), 0xB0A1);  // 髮 -> 发
  EXPECT_EQ(t[1].at(0xB0A1), 0xA440);  // 发 -> 發
  EXPECT_EQ(t[1].at(0xB0A8), 0xA440);  // 發 in GB -> 發
  EXPECT_EQ(t[2].at(0xA440), U'發');
  EXPECT_EQ(t[3].at(0xB0A1), U'发');
  EXPECT_EQ(t[4].at(0xA441), U'发');
  EXPECT_EQ(t[5].at(0xB0A2), U'為');
  EXPECT_EQ(t[6].at(U'為'), U'为');
  EXPECT_EQ(t[7].at(U'为'), U'為');
  EXPECT_EQ(t[8].at(U'發'), 0xA440);
  EXPECT_EQ(t[9].at(U'发'), 0xB0A1);
  // Unchanged characters have no cell in the UCS-2 tables.
  EXPECT_FALSE(t[7].contains(U'後'));
  EXPECT_FALSE(t[6].contains(U'发'));
  // The fallbacks reach the double-byte tables too: 乙 -> 甲, 丁 -> 丙.
  EXPECT_EQ(t[1].at(0xB0A6), 0xA447);
  EXPECT_EQ(t[1].at(0xB0A7), 0xA448);
}

TEST(TablegenCharTableBodyTest, RecordLayoutPerSlot) {
  const CharTable table = {{0xA440, 0x4E00}, {0xA441, 0xB0A1}};
  struct Case {
    int slot;
    std::string expected;
  };
  const Case cases[] = {
      // double-byte source, two target bytes in output order, CR LF
      {0, std::string("\xA4\x40\x4E\x00\r\n\xA4\x41\xB0\xA1\r\n", 12)},
      // double-byte source, one little-endian UCS-2 unit, CR LF
      {2, std::string("\xA4\x40\x00\x4E\r\n\xA4\x41\xA1\xB0\r\n", 12)},
      // UCS-2 source and target, little-endian, then an unused word
      {6, std::string("\x40\xA4\x00\x4E\0\0\x41\xA4\xA1\xB0\0\0", 12)},
      // UCS-2 source, target bytes in output order
      {8, std::string("\x40\xA4\x4E\x00\0\0\x41\xA4\xB0\xA1\0\0", 12)},
  };
  for (const Case& c : cases) EXPECT_EQ(CharTableBody(c.slot, table), c.expected) << c.slot;
}

TEST(TablegenPhraseTableTest, BodyIsFlagAndTwoColumnsPerItem) {
  EXPECT_EQ(PhraseTableBody({{"\xC0\x59\xBE\x76", "\xC0\x59\xB5\x6F"}, {"b", "a"}}),
            "1\r\n\xC0\x59\xBE\x76\r\n\xC0\x59\xB5\x6F\r\n1\r\nb\r\na\r\n");
}

// With the engine's first-match rule the order of the items decides which of
// two overlapping phrases wins.
TEST(TablegenPhraseTableTest, LongestFirstOrderMakesTheLongestMatchWin) {
  std::vector<PhraseItem> items = {{"x", "ab"}, {"Y", "abc"}, {"z", "bcd"}, {"Q", "b"}};
  SortLongestFirst(&items);
  EXPECT_EQ(items, (std::vector<PhraseItem>{{"Y", "abc"}, {"z", "bcd"}, {"x", "ab"}, {"Q", "b"}}));
  FirstMatchConverter converter(items);
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"abcd", "Yd"}, {"abd", "xd"},   {"bcde", "ze"},
                        {"b", "Q"},     {"ccc", "ccc"},  {"\xA4\x40\x61\x62", "\xA4\x40x"},
                        {"", ""},       {"\xA4", "\xA4"}};
  for (const Case& c : cases) EXPECT_EQ(converter.Convert(c.text), c.expected) << c.text;
}

// A table used in both directions needs the longest-first order in both
// columns; column 1's order gives way where column 0 needs another.
TEST(TablegenPhraseTableTest, BothWaysOrderServesBothColumns) {
  std::vector<PhraseItem> items = {{"X", "ab"}, {"XY", "c"}, {"Z", "a"}, {"W", "abc"}};
  EXPECT_TRUE(SortLongestFirstBothWays(&items));
  EXPECT_EQ(items, (std::vector<PhraseItem>{{"W", "abc"}, {"XY", "c"}, {"X", "ab"}, {"Z", "a"}}));

  // Opposite demands cannot both be met: column 1 decides.
  std::vector<PhraseItem> cycle = {{"P", "qr"}, {"PS", "q"}};
  EXPECT_FALSE(SortLongestFirstBothWays(&cycle));
  EXPECT_EQ(cycle, (std::vector<PhraseItem>{{"P", "qr"}, {"PS", "q"}}));
}

TEST_F(TablegenScriptMapTest, MasterItemsPairTheRightPhraseWithTheCharacterMappedOne) {
  ScriptMap script(sources_, big5_, gb_);
  std::istringstream in(
      "发为\t髮爲\n"    // column 1 from the character tables: 發為
      "后发\t後發\n"    // the same as the character tables: kept as a boundary
      "发後\t髮後\n"    // the Simplified phrase is not all GB2312
      "乙发\t戊發\n"    // the right phrase is not all Big5
      "發为\t發爲\n");  // also maps to 發為, which 发为 took first
  std::vector<DictEntry> phrases = ReadPhraseDict(in);
  MasterStats stats;
  std::vector<PhraseItem> items =
      BuildMasterItems(phrases, TaiwanUsage{}, sources_, big5_, gb_, script, &stats);
  const std::string fa = "\xA4\x40", fa_hair = "\xA4\x41", wei = "\xA4\x42", hou = "\xA4\x49";
  EXPECT_EQ(items, (std::vector<PhraseItem>{{fa_hair + wei, fa + wei}, {hou + fa, hou + fa}}));
  EXPECT_EQ(stats.phrases, 5u);
  EXPECT_EQ(stats.out_of_range, 2u);
  EXPECT_EQ(stats.items, 2u);
  EXPECT_EQ(stats.same_columns, 1u);
  EXPECT_EQ(stats.conflicts, 1u);
  // Each phrase in range converts to the phrase the table chose for it.
  EXPECT_EQ(stats.self_checked, 3u);
  EXPECT_EQ(stats.self_check_ok, 3u);
}

// Taiwan usage replaces OpenCC's phrase, or adds one, only where the word is
// written far more often than what the table gives.
TEST_F(TablegenScriptMapTest, TaiwanUsageDecidesWhereItIsClear) {
  ScriptMap script(sources_, big5_, gb_);
  std::istringstream in("发为\t髮爲\n");
  TaiwanUsage usage;
  usage.words = {{"發為", 500},
                 {"髮為", 100},  // 5 times as often: replaces OpenCC's 髮為
                 {"髮後", 30},
                 {"發後", 20},  // not clear enough: 發後 stays
                 {"後髮", 5}};  // the table's 後發 is no word at all
  MasterStats stats;
  std::vector<PhraseItem> items =
      BuildMasterItems(ReadPhraseDict(in), usage, sources_, big5_, gb_, script, &stats);
  const std::string fa = "\xA4\x40", fa_hair = "\xA4\x41", wei = "\xA4\x42", hou = "\xA4\x49";
  EXPECT_EQ(items, (std::vector<PhraseItem>{{fa + wei, fa + wei}, {hou + fa_hair, hou + fa}}));
  EXPECT_EQ(stats.taiwan_usage, 2u);
  EXPECT_EQ(stats.replaced, 1u);
  EXPECT_EQ(stats.self_check_ok, stats.self_checked);
}

// A common word gets an item of its own where a phrase starting inside it
// runs past its end, and an item that keeps it whole where a phrase ending
// inside it would take its first character.
TEST_F(TablegenScriptMapTest, CommonWordsStayWhole) {
  ScriptMap script(sources_, big5_, gb_);
  std::istringstream in(
      "后发\t後髮\n"    // ends inside 發為
      "为发\t為髮\n");  // starts inside 發為
  TaiwanUsage usage;
  usage.words = {{"發為", 5000}};
  MasterStats stats;
  std::vector<PhraseItem> items =
      BuildMasterItems(ReadPhraseDict(in), usage, sources_, big5_, gb_, script, &stats);
  const std::string fa = "\xA4\x40", fa_hair = "\xA4\x41", wei = "\xA4\x42", hou = "\xA4\x49";
  EXPECT_EQ(stats.boundaries, 1u);
  EXPECT_EQ(stats.overlaps, 2u);
  FirstMatchConverter converter(items);
  const struct {
    std::string text, expected;
  } cases[] = {
      {hou + fa, hou + fa_hair},        {wei + fa, wei + fa_hair},
      {fa + wei + fa, fa + wei + fa},   {hou + fa + wei, hou + fa + wei},
      {wei + fa + wei, wei + fa + wei},
  };
  for (const auto& c : cases) EXPECT_EQ(converter.Convert(c.text), c.expected);
}

// A phrase that starts inside a word the mainland writes more often (为发
// inside 后为 of 后为发) does not take the word's end: an item keeps the word
// whole, and the check finds a table where the phrase wins again.
TEST_F(TablegenScriptMapTest, WordsStayWholeAgainstStraddlingPhrases) {
  ScriptMap script(sources_, big5_, gb_);
  const std::string fa = "\xA4\x40", fa_hair = "\xA4\x41", wei = "\xA4\x42", hou = "\xA4\x49";
  struct Case {
    uint32_t word_frequency;
    std::string expected;  // 后为发
  };
  for (const Case& c : {Case{500, hou + wei + fa}, Case{5, hou + wei + fa_hair}}) {
    std::istringstream in("为发\t爲髮\n");
    TaiwanUsage usage;
    usage.mainland = {{"后为", c.word_frequency}, {"为发", 10}};
    MasterStats stats;
    std::vector<PhraseItem> items =
        BuildMasterItems(ReadPhraseDict(in), usage, sources_, big5_, gb_, script, &stats);
    FirstMatchConverter converter(items);
    EXPECT_EQ(converter.Convert(hou + wei + fa), c.expected) << c.word_frequency;
    EXPECT_EQ(converter.Convert(wei + fa), wei + fa_hair) << "the phrase where no word precedes";
    EXPECT_TRUE(CheckStraddles(items, stats.straddle_cases, big5_).empty());
    if (c.word_frequency == 500) {
      ASSERT_EQ(stats.straddle_cases.size(), 1u);
      std::erase(items, PhraseItem{hou + wei, hou + wei});
      EXPECT_EQ(CheckStraddles(items, stats.straddle_cases, big5_).size(), 1u);
    }
  }
}

TEST_F(TablegenScriptMapTest, RegionalItemsUseTaiwanFormsAndDropNoOps) {
  std::istringstream in(
      "爲發\t為發\n"  // Taiwan usage equals mainland usage once in Taiwan forms
      "后爲\t發爲 後\n"
      "后爲\t後\n");  // a second entry for the same mainland phrase
  std::vector<PhraseItem> items = BuildRegionalItems(ReadPhraseDict(in), {}, sources_, big5_);
  // 后爲 -> 發爲 in Taiwan forms: column 0 發為, column 1 后為.
  EXPECT_EQ(items, (std::vector<PhraseItem>{{"\xA4\x40\xA4\x42", "\xA4\x4A\xA4\x42"}}));
}

// The dictionaries' own comment lines are no entries; TWVariantsRev is
// TWVariants turned round.
TEST(TablegenTextDictTest, SkipsCommentsAndReversesDictionaries) {
  std::istringstream in(
      "# Format: key\tvalue(s)\n"
      "梁\t梁\n"
      "樑\t梁 樑\n"
      "着\t著\n");
  std::vector<DictEntry> entries = ReadPhraseDict(in);
  ASSERT_EQ(entries.size(), 3u);
  CharDict reverse = ToCharDict(ReverseDict(entries));
  EXPECT_EQ(reverse.at(U'梁'), U"梁樑");  // in file order: the standard form first
  EXPECT_EQ(reverse.at(U'樑'), U"樑");
  EXPECT_EQ(reverse.at(U'著'), U"着");
}

// Taiwan usage checked on small tables, Big5 text of a code page of its own.
class TablegenUsageCheckTest : public ::testing::Test {
 protected:
  TablegenUsageCheckTest()
      : big5_(CodePage::FromPairs({{0xA440, U'帳'},
                                   {0xA441, U'賬'},
                                   {0xA442, U'戶'},
                                   {0xA443, U'沖'},
                                   {0xA444, U'衝'},
                                   {0xA445, U'咖'},
                                   {0xA446, U'啡'},
                                   {0xA447, U'廳'},
                                   {0xA448, U'軟'},
                                   {0xA449, U'體'},
                                   {0xA44A, U'件'}})) {}
  std::string Big5(std::u32string_view text) const { return *big5_.EncodeText(text); }
  PhraseItem Item(std::u32string_view column0, std::u32string_view column1) const {
    return {Big5(column0), Big5(column1)};
  }
  CodePage big5_;
};

TEST_F(TablegenUsageCheckTest, MasterTableKeepsGuardedForms) {
  const std::vector<UsageGuard> guards = {{Big5(U"賬戶"), Big5(U"帳戶"), true},
                                          {Big5(U"衝咖啡"), Big5(U"沖咖啡"), true}};
  const std::vector<PhraseItem> kept = {Item(U"沖咖啡", U"衝咖啡"), Item(U"帳戶", U"賬戶")};
  EXPECT_TRUE(CheckTaiwanUsage(kept, guards, big5_).empty());
  struct Case {
    const char* what;
    std::vector<PhraseItem> items;
  };
  const Case broken[] = {
      {"a guard's item is missing", {Item(U"帳戶", U"賬戶")}},
      {"a guard's text written otherwise", {Item(U"衝咖啡", U"衝咖啡"), Item(U"帳戶", U"賬戶")}},
      {"a longer phrase begins with a guard's text and writes it otherwise",
       {Item(U"衝咖啡廳", U"衝咖啡廳"), Item(U"沖咖啡", U"衝咖啡"), Item(U"帳戶", U"賬戶")}},
      {"an item writes 賬",
       {Item(U"沖咖啡", U"衝咖啡"), Item(U"帳戶", U"賬戶"), Item(U"賬", U"賬")}},
  };
  for (const Case& c : broken) {
    std::vector<std::string> failures = CheckTaiwanUsage(c.items, guards, big5_);
    EXPECT_EQ(failures.size(), 1u) << c.what;
  }
}

// The regional table rewrites Traditional text both ways; neither may turn
// a Taiwan form into another. A vocabulary item stays.
TEST_F(TablegenUsageCheckTest, RegionalItemsThatChangeTaiwanFormsAreFoundAndLeftOut) {
  const std::vector<UsageGuard> guards = {
      {Big5(U"賬戶"), Big5(U"帳戶"), true},
      {Big5(U"衝咖啡"), Big5(U"沖咖啡"), true},
      {Big5(U"衝"), Big5(U"衝"), false},  // a master guard only
  };
  const PhraseItem vocabulary = Item(U"軟體", U"軟件");
  std::vector<PhraseItem> regional = {
      Item(U"帳戶", U"賬戶"),  // column 0 to 1 makes 帳戶 賬戶
      Item(U"衝咖", U"沖咖"),  // column 1 to 0 makes 沖咖啡 衝咖啡
      Item(U"衝", U"沖"),      // hidden behind 沖咖 until that goes
      vocabulary,
  };
  SortLongestFirstBothWays(&regional);
  EXPECT_EQ(CheckRegionalItems(regional, guards, big5_).size(), 2u);
  EXPECT_EQ(DropItemsUndoingTaiwanUsage(guards, &regional), 3u);
  EXPECT_EQ(regional, std::vector<PhraseItem>{vocabulary});
  EXPECT_TRUE(CheckRegionalItems(regional, guards, big5_).empty());
}

}  // namespace
}  // namespace vok::tablegen
