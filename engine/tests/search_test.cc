// Phrase search, ambiguity detection and the match pair, through the exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_util.h"
#include "vokc.h"

namespace {

// Big5 characters: 中 文 字 一.
const std::string kZhong = "\xA4\xA4";
// The lead byte A4 is shared with two of the other characters, so a search that compares raw bytes
// can find false matches across a character boundary.
const std::string kWen = "\xA4\xE5";
const std::string kZi = "\xA6\x72";
// The trail byte 40 is also the ASCII "@", which the whole-character test relies on.
const std::string kYi = "\xA4\x40";

// A column pair: the high byte is the source column, read as the first phrase, and the low byte is
// the target column, read as the second. 0x0001 is therefore columns 0 and 1, and 0x0504 is
// columns 5 and 4. Valid columns are 0 to 5.
constexpr int kPlainPair = 0x0001;

// One row as a getter reports it. The initial values are ones no successful getter should leave,
// so a field that was not written shows up as a mismatch.
struct Entry {
  VokHandle table = nullptr;
  int item = -1;
  int enabled = -1;
  std::string first;
  std::string second;

  // Compares member by member. The table is compared as a handle value, which still works after
  // the table itself has been unloaded.
  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it must stay in
// the namespace of Entry. The phrases go through PrintToString because raw Big5 bytes would be
// unreadable in the log.
void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{table " << e.table << ", item " << e.item << ", enabled " << e.enabled << ", "
      << ::testing::PrintToString(e.first) << ", " << ::testing::PrintToString(e.second) << "}";
}

// Owns an environment, a statement on it and the result handles that the helpers collect. Tables
// are created through the statement, and the order in which a test creates them is the list order
// that its expectations use.
class SearchTest : public vok::testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    _VokCreateEnv(&env_);  // no master table beside the tests: the code is of no interest
    // Fatal checks, because the statement is created from the environment and nothing after this
    // works without both.
    ASSERT_NE(env_, nullptr);
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), VOK_OK);
  }
  // Closes in reverse order of creation: results, then the statement, then the environment. A test
  // that closes the environment itself must set env_ to null, or it would be closed again here.
  void TearDown() override {
    for (VokHandle h : results_) _VokCloseHandle(h);
    if (stmt_) _VokCloseHandle(stmt_);
    if (env_) _VokCloseHandle(env_);
    ScratchDirTest::TearDown();
  }

  // The serial number gives each table its own file name, t1.pct, t2.pct and so on. The check is
  // not a fatal one because ASSERT macros cannot be used in a function that returns a value.
  VokHandle NewTable() {
    std::string path = PathOf("t" + std::to_string(++serial_) + ".pct");
    VokHandle table = nullptr;
    EXPECT_EQ(_VokNewPCT(stmt_, path.c_str(), &table), VOK_OK);
    return table;
  }
  // Appends an item (flags -1: converts, but is not "exactly 1").
  static void Append(VokHandle table, const std::string& c0, const std::string& c1) {
    // A fatal failure here leaves just this helper; the calling test goes on. The same holds for
    // Add.
    ASSERT_EQ(_VokPCTAppendItem(table, c0.c_str(), c1.c_str(), 0), VOK_OK);
  }
  // Adds an item at the end with flags exactly 1 or 0.
  static void Add(VokHandle table, const std::string& c0, const std::string& c1, bool on = true) {
    // Inserting at the current count puts the item last. The insert call is used because it takes
    // the flags, which the append call above does not set to exactly 1 or 0.
    int count = 0;
    ASSERT_EQ(_VokPCTGetItemNum(table, &count), VOK_OK);
    ASSERT_EQ(_VokPCTInsertItem(table, count, c0.c_str(), c1.c_str(), on ? 1 : 0), VOK_OK);
  }

  // The result is handed to TearDown for closing, so callers must not close it. A test that needs
  // to close a result itself calls the export directly.
  VokHandle Search(const std::string& text) {
    VokHandle result = nullptr;
    EXPECT_EQ(_VokPhraseSearch(stmt_, text.c_str(), &result), VOK_OK);
    results_.push_back(result);
    return result;
  }
  // Reads a whole result into values that can be compared in one step. The pair chooses the
  // columns at reading time, so one result can be read several times with different pairs.
  static std::vector<Entry> SearchEntries(VokHandle result, int pair = kPlainPair) {
    int count = -1;
    EXPECT_EQ(_VokPhraseSearchTotalPhraseNum(result, &count), VOK_OK);
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
      Entry e;
      char a[64], b[64];
      // The lengths go in as buffer capacities and come back as text lengths, so they must be set
      // again on each pass.
      int la = sizeof a, lb = sizeof b;
      EXPECT_EQ(_VokPhraseSearchGetPhraseEx(result, i, pair, &e.table, &e.item, &e.enabled, a, &la,
                                            b, &lb),
                VOK_OK);
      // Takes the reported length rather than stopping at a terminator, so a wrong length makes
      // the comparison fail.
      e.first.assign(a, la);
      e.second.assign(b, lb);
      entries.push_back(e);
    }
    return entries;
  }

  // Any non-zero value groups by column 0, and zero groups by column 1. In both cases the getter
  // still reports column 0 first.
  VokHandle Detect(int by_column0) {
    VokHandle result = nullptr;
    EXPECT_EQ(_VokAmbiguousDetect(stmt_, by_column0, &result), VOK_OK);
    results_.push_back(result);
    return result;
  }
  // Here the high byte of the pair is the column to group by, and it is also the phrase reported
  // first. With 0x0100 the sets share column 1 and list it before column 0.
  VokHandle DetectEx(int pair) {
    VokHandle result = nullptr;
    EXPECT_EQ(_VokAmbiguousDetectEx(stmt_, pair, &result), VOK_OK);
    results_.push_back(result);
    return result;
  }
  // The sets of an ambiguity result, checked against its totals.
  static std::vector<std::vector<Entry>> Sets(VokHandle result) {
    int sets = -1, total = -1;
    EXPECT_EQ(_VokAmbiguousTotalSetNum(result, &sets), VOK_OK);
    EXPECT_EQ(_VokAmbiguousTotalPhraseNum(result, &total), VOK_OK);
    std::vector<std::vector<Entry>> out(sets);
    // Adds up the sizes of the sets, so that the separately reported phrase total is checked
    // against what can really be read.
    int seen = 0;
    for (int s = 0; s < sets; ++s) {
      int count = -1;
      EXPECT_EQ(_VokAmbiguousGetSetItemCount(result, s, &count), VOK_OK);
      for (int i = 0; i < count; ++i) {
        Entry e;
        char a[64], b[64];
        int la = sizeof a, lb = sizeof b;
        // This getter takes no pair: the columns were settled when the detection ran.
        EXPECT_EQ(
            _VokAmbiguousGetPhrase(result, s, i, &e.table, &e.item, &e.enabled, a, &la, b, &lb),
            VOK_OK);
        e.first.assign(a, la);
        e.second.assign(b, lb);
        out[s].push_back(e);
      }
      seen += count;
    }
    EXPECT_EQ(seen, total);
    return out;
  }

  VokHandle env_ = nullptr;
  VokHandle stmt_ = nullptr;
  // Results opened by Search, Detect and DetectEx, or added by a test, that TearDown closes.
  std::vector<VokHandle> results_;
  int serial_ = 0;
};

// --- Phrase search ---

TEST_F(SearchTest, SearchGivesOneEntryPerItemInListOrderWhateverItsState) {
  VokHandle t1 = NewTable();
  VokHandle t2 = NewTable();
  Add(t1, kZhong + kWen, kZhong + kWen);       // in both columns: one entry
  Add(t1, kYi, kYi);                           // no match
  Add(t1, kZi, kZhong + kWen + kZi, false);    // disabled item, match in column 1
  Append(t2, kWen, kWen);                      // flags -1: found, reported not enabled
  ASSERT_EQ(_VokSetPCTStatus(t2, 2), VOK_OK);  // a table out of use is searched too

  // Item 1 matches in neither column, yet item 2 keeps its number, so the numbers are positions in
  // the table and not in the result. The disabled item and the appended one both come back with
  // enabled 0.
  std::vector<Entry> expected = {
      {t1, 0, 1, kZhong + kWen, kZhong + kWen},
      {t1, 2, 0, kZi, kZhong + kWen + kZi},
      {t2, 0, 0, kWen, kWen},
  };
  EXPECT_EQ(SearchEntries(Search(kWen)), expected);
}

TEST_F(SearchTest, SearchMatchesWholeCharactersOnly) {
  VokHandle t = NewTable();
  Add(t, kYi, "x");               // 一 is A4 40: "@" is its trail byte
  Add(t, "a" + kWen + "@", "y");  // a real "@" after a character
  Add(t, kZhong + kWen, "z");     // "A4 A4 A4 E5": "A4 A4" only at the start
  Add(t, kWen + kZhong, "w");     // "A4 E5 A4 A4": "E5 A4" straddles two characters

  // Keeps just the item numbers, which is enough because this test has a single table.
  auto items_found = [&](const std::string& text) {
    std::vector<int> items;
    for (const Entry& e : SearchEntries(Search(text))) items.push_back(e.item);
    return items;
  };
  // In item 1 the characters begin at bytes 0, 1 and 3, and byte 3 is a real "@". In item 0 the
  // only "@" is at byte 1, inside a character, so it does not count.
  EXPECT_EQ(items_found("@"), (std::vector<int>{1}));
  // Item 2 matches at byte 0 and item 3 at byte 2, the start of its second character.
  EXPECT_EQ(items_found(kZhong), (std::vector<int>{2, 3}));
  EXPECT_EQ(items_found("\xE5\xA4"), (std::vector<int>{}));
  // The empty text is in every item with a non-empty column.
  EXPECT_EQ(items_found(""), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SearchTest, SearchLooksAtAllSixColumnsAndReadsAnyPair) {
  VokHandle t = NewTable();
  Add(t, kZhong, kWen);
  Add(t, kYi, kZi);
  // The pair works for writing too: the first string goes to column 4 and the second to column 5,
  // while columns 0 and 1 of the item keep their text.
  ASSERT_EQ(_VokPCTModifyItemEx(t, 1, 0x0405, "needle", "col5"), VOK_OK);  // columns 4 and 5

  VokHandle result = Search("needle");
  // The pair is turned round from the one used for writing, so column 5 comes first. This shows
  // that the getter follows the pair and not the column that matched.
  std::vector<Entry> expected = {{t, 1, 1, "col5", "needle"}};
  EXPECT_EQ(SearchEntries(result, 0x0504), expected);
  std::vector<Entry> plain = {{t, 1, 1, kYi, kZi}};
  EXPECT_EQ(SearchEntries(result), plain);
  // The plain getter reads columns 0 and 1.
  Entry e;
  char a[8], b[8];
  int la = sizeof a, lb = sizeof b;
  ASSERT_EQ(_VokPhraseSearchGetPhrase(result, 0, &e.table, &e.item, &e.enabled, a, &la, b, &lb),
            VOK_OK);
  EXPECT_EQ(std::string(a, la), kYi);
  EXPECT_EQ(std::string(b, lb), kZi);
}

TEST_F(SearchTest, SearchResultIsASnapshot) {
  VokHandle t = NewTable();
  Add(t, kZhong, kWen);
  VokHandle result = Search(kZhong);
  // Changes the item and then unloads its table. The result must still report the phrases as they
  // were when the search ran.
  ASSERT_EQ(_VokPCTModifyItem(t, 0, "x", "y"), VOK_OK);
  ASSERT_EQ(_VokUnloadPCT(stmt_, t), VOK_OK);

  // The handle value is still reported, but it no longer names a live table, so a caller may
  // compare it and not use it.
  std::vector<Entry> expected = {{t, 0, 1, kZhong, kWen}};
  EXPECT_EQ(SearchEntries(result), expected);
  int count = 0;
  EXPECT_EQ(_VokPCTGetItemNum(expected[0].table, &count), VOK_E_HANDLE);  // the table is gone
}

TEST_F(SearchTest, SearchArgumentChecks) {
  VokHandle t = NewTable();
  Add(t, kZhong, kWen);
  // A recognizable value that is never used as a handle. Finding it unchanged after the failed
  // calls shows that they do not write to the output.
  VokHandle out = reinterpret_cast<VokHandle>(0x1234);
  EXPECT_EQ(_VokPhraseSearch(stmt_, nullptr, &out), VOK_E_ARG);
  EXPECT_EQ(_VokPhraseSearch(stmt_, "x", nullptr), VOK_E_ARG);
  EXPECT_EQ(_VokPhraseSearch(nullptr, nullptr, &out), VOK_E_ARG);  // the text is checked first
  // A live handle of the wrong kind is refused in the same way as a null one.
  EXPECT_EQ(_VokPhraseSearch(t, "x", &out), VOK_E_HANDLE);
  EXPECT_EQ(out, reinterpret_cast<VokHandle>(0x1234));

  VokHandle result = Search(kZhong);
  int count = 0;
  EXPECT_EQ(_VokPhraseSearchTotalPhraseNum(result, nullptr), VOK_E_ARG);
  EXPECT_EQ(_VokPhraseSearchTotalPhraseNum(stmt_, &count), VOK_E_HANDLE);

  // Left without values on purpose: the cases check just the returned code.
  VokHandle table;
  int item, enabled;
  char a[8], b[8];
  struct Case {
    const char* what;
    VokHandle result;
    int index;
    int pair;
    int len_a;
    int len_b;
    char* buf_b;
    int expected;
  };
  // The result holds one entry, so index 0 is the last valid one and index 1 is past the end. The
  // row with a bad pair and a wrong handle fixes the order of the checks: the pair is looked at
  // first, so the code is the argument error.
  const Case cases[] = {
      {"fine", result, 0, kPlainPair, 8, 8, b, VOK_OK},
      {"target column 6", result, 0, 0x0006, 8, 8, b, VOK_E_ARG},
      {"source column 6", result, 0, 0x0600, 8, 8, b, VOK_E_ARG},
      {"negative pair", result, 0, -1, 8, 8, b, VOK_E_ARG},
      {"capacity 0", result, 0, kPlainPair, 0, 8, b, VOK_E_ARG},
      {"negative capacity", result, 0, kPlainPair, 8, -1, b, VOK_E_ARG},
      {"null buffer", result, 0, kPlainPair, 8, 8, nullptr, VOK_E_ARG},
      {"pair before handle", stmt_, 0, 0x0600, 8, 8, b, VOK_E_ARG},
      {"statement handle", stmt_, 0, kPlainPair, 8, 8, b, VOK_E_HANDLE},
      {"null handle", nullptr, 0, kPlainPair, 8, 8, b, VOK_E_HANDLE},
      {"index past the end", result, 1, kPlainPair, 8, 8, b, VOK_E_ARG},
      {"negative index", result, -1, kPlainPair, 8, 8, b, VOK_E_ARG},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, because the getter writes lengths back through these pointers.
    int la = c.len_a, lb = c.len_b;
    EXPECT_EQ(_VokPhraseSearchGetPhraseEx(c.result, c.index, c.pair, &table, &item, &enabled, a,
                                          &la, c.buf_b, &lb),
              c.expected)
        << c.what;
  }
  int la = 8, lb = 8;
  // The table and enabled outputs are required, not optional. They are tested apart from the cases
  // above, which pass the same valid pointers in every row.
  EXPECT_EQ(
      _VokPhraseSearchGetPhraseEx(result, 0, kPlainPair, nullptr, &item, &enabled, a, &la, b, &lb),
      VOK_E_ARG);
  EXPECT_EQ(
      _VokPhraseSearchGetPhraseEx(result, 0, kPlainPair, &table, &item, nullptr, a, &la, b, &lb),
      VOK_E_ARG);
}

TEST_F(SearchTest, GettersCutToTheCapacity) {
  VokHandle t = NewTable();
  Add(t, kZhong + kWen + kZi, "abc");
  VokHandle result = Search("abc");
  VokHandle table;
  int item, enabled;
  // The filler makes it visible that a terminator was written: without one, b[0] would still be
  // "#".
  char a[8] = "#######", b[8] = "#######";
  // A capacity counts the terminator. With 3 bytes for a six-byte phrase, 2 are left for text,
  // which is exactly the first character. With 1 byte there is room for the terminator alone, so
  // the length is 0.
  int la = 3, lb = 1;
  ASSERT_EQ(_VokPhraseSearchGetPhrase(result, 0, &table, &item, &enabled, a, &la, b, &lb), VOK_OK);
  EXPECT_EQ(la, 2);
  EXPECT_EQ(std::string(a), kZhong);
  EXPECT_EQ(lb, 0);
  EXPECT_EQ(b[0], '\0');
}

TEST_F(SearchTest, ResultsAreReleasedByCloseHandle) {
  VokHandle t = NewTable();
  Add(t, kZhong, kWen);
  Add(t, kZhong, kZi);
  // Opened through the exports and not through the helpers, since this test closes the handles
  // itself and TearDown would otherwise close them again.
  VokHandle search = nullptr;
  VokHandle ambiguity = nullptr;
  ASSERT_EQ(_VokPhraseSearch(stmt_, kZhong.c_str(), &search), VOK_OK);
  ASSERT_EQ(_VokAmbiguousDetect(stmt_, 1, &ambiguity), VOK_OK);
  // Each result passes only its own kind's test.
  int count = 0;
  EXPECT_EQ(_VokAmbiguousTotalSetNum(search, &count), VOK_E_HANDLE);
  EXPECT_EQ(_VokPhraseSearchTotalPhraseNum(ambiguity, &count), VOK_E_HANDLE);
  EXPECT_EQ(_VokCloseHandle(search), VOK_OK);
  EXPECT_EQ(_VokCloseHandle(ambiguity), VOK_OK);
  // A closed handle is refused by a second close and by the getters of its kind, instead of being
  // followed.
  EXPECT_EQ(_VokCloseHandle(search), VOK_E_HANDLE);
  EXPECT_EQ(_VokPhraseSearchTotalPhraseNum(search, &count), VOK_E_HANDLE);
  EXPECT_EQ(_VokAmbiguousTotalSetNum(ambiguity, &count), VOK_E_HANDLE);
}

// --- Ambiguity detection ---

TEST_F(SearchTest, SetsGatherEqualKeysAcrossTablesInListOrder) {
  VokHandle t1 = NewTable();
  VokHandle t2 = NewTable();
  Add(t1, kZhong, "a");
  Add(t1, kWen, "b");
  Append(t1, kZhong, "c");  // flags -1: collected, reported not enabled
  Add(t2, kWen, "d");
  Add(t2, kZi, "e");
  Add(t2, kZhong, "f");

  // The first set is the one for 中 because that key is met first, at item 0 of the first table.
  // Within a set the entries follow table order and then item order. 字 occurs once and so forms no
  // set.
  std::vector<std::vector<Entry>> expected = {
      {{t1, 0, 1, kZhong, "a"}, {t1, 2, 0, kZhong, "c"}, {t2, 2, 1, kZhong, "f"}},
      {{t1, 1, 1, kWen, "b"}, {t2, 0, 1, kWen, "d"}},
  };
  EXPECT_EQ(Sets(Detect(1)), expected);
  EXPECT_EQ(Sets(DetectEx(0x0001)), expected);
}

TEST_F(SearchTest, DetectionSkipsDisabledItemsTablesAndEmptyPhrases) {
  VokHandle t1 = NewTable();
  VokHandle t2 = NewTable();
  Add(t1, kZhong, "a");
  Add(t1, kZhong, "b", false);  // disabled item
  Add(t1, kZhong, "");          // empty second column
  Add(t1, "", "a");             // empty first column
  Add(t2, kZhong, "c");         // a table out of use
  ASSERT_EQ(_VokSetPCTStatus(t2, 2), VOK_OK);
  // Just one item is left that counts, the first, so neither column can have an equal partner. The
  // skipped items would have formed a set by either column.
  EXPECT_TRUE(Sets(Detect(1)).empty());
  EXPECT_TRUE(Sets(Detect(0)).empty());

  // Gives the phrase "a" in column 1 a second usable item. Its number is 4 because the skipped
  // items still hold their positions.
  Add(t1, kWen, "a");
  std::vector<std::vector<Entry>> by_column1 = {{{t1, 0, 1, kZhong, "a"}, {t1, 4, 1, kWen, "a"}}};
  EXPECT_EQ(Sets(Detect(0)), by_column1);
  // Pair 0x0100 groups by column 1 and reads it as the first phrase.
  std::vector<std::vector<Entry>> by_pair = {{{t1, 0, 1, "a", kZhong}, {t1, 4, 1, "a", kWen}}};
  EXPECT_EQ(Sets(DetectEx(0x0100)), by_pair);

  ASSERT_EQ(_VokSetPCTStatus(t2, 3), VOK_OK);  // bit 0 set: in use again
  std::vector<std::vector<Entry>> with_t2 = {{{t1, 0, 1, kZhong, "a"}, {t2, 0, 1, kZhong, "c"}}};
  // Detects again by column 0, with -1 as another non-zero value. The set now takes its second
  // entry from the table that is back in use.
  EXPECT_EQ(Sets(Detect(-1)), with_t2);
}

TEST_F(SearchTest, DetectionComparesWholePhrasesByteForByte) {
  VokHandle t = NewTable();
  Add(t, kZhong, "a");
  // Begins with the whole of the first key but is longer, so the two must not be grouped. The next
  // two items differ only in letter case.
  Add(t, kZhong + kWen, "b");
  Add(t, "AB", "c");
  Add(t, "ab", "d");
  EXPECT_TRUE(Sets(Detect(1)).empty());
}

TEST_F(SearchTest, DetectionArgumentChecks) {
  VokHandle out = reinterpret_cast<VokHandle>(0x1234);
  EXPECT_EQ(_VokAmbiguousDetectEx(stmt_, 0x0006, &out), VOK_E_ARG);
  EXPECT_EQ(_VokAmbiguousDetectEx(stmt_, 0x0600, &out), VOK_E_ARG);
  // Both the handle and the pair are bad here. The argument error shows that the pair is checked
  // first.
  EXPECT_EQ(_VokAmbiguousDetectEx(nullptr, 0x0600, &out), VOK_E_ARG);
  EXPECT_EQ(_VokAmbiguousDetect(stmt_, 1, nullptr), VOK_E_ARG);
  EXPECT_EQ(_VokAmbiguousDetect(env_, 1, &out), VOK_E_HANDLE);
  EXPECT_EQ(out, reinterpret_cast<VokHandle>(0x1234));

  // Two items with equal keys give one set with two entries, so set 0 and entries 0 and 1 are the
  // valid positions below.
  VokHandle t = NewTable();
  Add(t, kZhong, "a");
  Add(t, kZhong, "b");
  VokHandle result = Detect(1);
  // A non-zero start makes it visible that a failed count call still writes 0. It is set to 7
  // again before the second failing call for the same reason.
  int count = 7;
  EXPECT_EQ(_VokAmbiguousTotalSetNum(result, nullptr), VOK_E_ARG);
  EXPECT_EQ(_VokAmbiguousTotalPhraseNum(nullptr, &count), VOK_E_HANDLE);
  EXPECT_EQ(_VokAmbiguousGetSetItemCount(result, 1, &count), VOK_E_ARG);
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_EQ(_VokAmbiguousGetSetItemCount(stmt_, 0, &count), VOK_E_HANDLE);
  EXPECT_EQ(count, 0);

  VokHandle table;
  int item, enabled;
  char a[8], b[8];
  struct Case {
    const char* what;
    VokHandle result;
    int set;
    int entry;
    int len_a;
    int expected;
  };
  // As in the search getter, a bad capacity is reported before a bad handle. Sets and entries are
  // both counted from 0.
  const Case cases[] = {
      {"fine", result, 0, 1, 8, VOK_OK},
      {"capacity 0", result, 0, 0, 0, VOK_E_ARG},
      {"capacity before handle", stmt_, 0, 0, 0, VOK_E_ARG},
      {"bad handle", stmt_, 0, 0, 8, VOK_E_HANDLE},
      {"set past the end", result, 1, 0, 8, VOK_E_ARG},
      {"negative set", result, -1, 0, 8, VOK_E_ARG},
      {"entry past the end", result, 0, 2, 8, VOK_E_ARG},
  };
  for (const Case& c : cases) {
    int la = c.len_a, lb = 8;
    EXPECT_EQ(
        _VokAmbiguousGetPhrase(c.result, c.set, c.entry, &table, &item, &enabled, a, &la, b, &lb),
        c.expected)
        << c.what;
  }
}

TEST_F(SearchTest, DetectionRefusesAStatementWhoseEnvironmentIsGone) {
  // The statement stays open after its environment is closed. Clearing env_ keeps TearDown from
  // closing the environment twice, while the statement is still closed there.
  ASSERT_EQ(_VokCloseHandle(env_), VOK_OK);
  env_ = nullptr;
  VokHandle out = nullptr;
  EXPECT_EQ(_VokAmbiguousDetect(stmt_, 1, &out), VOK_E_ENV_GONE);
  EXPECT_EQ(_VokAmbiguousDetectEx(stmt_, 0x0001, &out), VOK_E_ENV_GONE);
  // Search needs no environment.
  EXPECT_EQ(_VokPhraseSearch(stmt_, "", &out), VOK_OK);
  // This result did not come through Search, so it has to be added by hand to be closed.
  results_.push_back(out);
}

// --- Match pair ---

// Traditional UCS-2 units of the characters above.
constexpr VokWChar kZhongU = 0x4E2D;
constexpr VokWChar kWenU = 0x6587;
constexpr VokWChar kZiU = 0x5B57;
constexpr VokWChar kYiU = 0x4E00;

// Adds the character tables that phrase matching needs. The statement, environment and item
// helpers are those of the search tests.
class MatchPairTest : public SearchTest {
 protected:
  // Loads slot 2 (Big5 to Traditional UCS-2), which the match compares in,
  // and with `indexed` the slots 1, 8 and 9 that let the index be used.
  void LoadCharTables(bool indexed) {
    const struct {
      std::string big5;
      VokWChar unit;
    } chars[] = {{kZhong, kZhongU}, {kWen, kWenU}, {kZi, kZiU}, {kYi, kYiU}};
    std::string slot2, slot8;
    for (const auto& c : chars) {
      // A record is the Big5 pair, the unit with its low byte first, and a line end. For 中 that is
      // A4 A4 2D 4E 0D 0A.
      slot2 += c.big5 + static_cast<char>(c.unit & 0xFF) + static_cast<char>(c.unit >> 8) + "\r\n";
      // The opposite direction starts with the unit, low byte first, followed by the Big5 pair and
      // two zero bytes: 2D 4E A4 A4 00 00 for 中.
      slot8 += std::string{static_cast<char>(c.unit & 0xFF), static_cast<char>(c.unit >> 8)} +
               c.big5 + std::string(2, '\0');
    }
    Load(2, slot2);
    if (!indexed) return;
    Load(8, slot8);
    // These two slots are loaded without any records: the test needs them present, not filled.
    Load(9, "");
    Load(1, "");
  }

  // Writes the body to a file named after the slot and loads it into the environment, so a slot
  // affects every statement call that follows in the test.
  void Load(int slot, const std::string& body) {
    std::string path = WriteTable("slot" + std::to_string(slot) + ".cct", 0, 1, body);
    ASSERT_EQ(_VokLoadCCT(env_, slot, path.c_str(), 0, 0), VOK_OK);
  }

  // The pair found for `text`, empty when none; checks the variant's shape.
  static std::vector<std::u16string> Match(VokHandle stmt, const std::u16string& text,
                                           int source_switch) {
    VARIANT v;
    // Must come before the call, which frees whatever the variant holds; without it, random stack
    // bytes could be taken for something to free.
    VariantInit(&v);
    int code = _VokGetMatchPhrasePair(stmt, reinterpret_cast<const VokWChar*>(text.data()),
                                      static_cast<int>(text.size()), source_switch, &v);
    EXPECT_EQ(code, VOK_OK);
    std::vector<std::u16string> pair;
    // No match leaves the variant empty, so there is nothing to release on this path.
    if (v.vt == VT_EMPTY) return pair;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    int32_t lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(v.parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    for (int32_t i = 0; i <= 1; ++i) {
      BSTR element = nullptr;
      // SafeArrayGetElement hands out a copy of the string, so it is freed here, apart from the
      // array, which VariantClear frees below.
      EXPECT_EQ(SafeArrayGetElement(v.parray, &i, &element), S_OK);
      // The length comes from the string's own header, so the text does not depend on a
      // terminator.
      pair.emplace_back(reinterpret_cast<const char16_t*>(element), SysStringLen(element));
      SysFreeString(element);
    }
    EXPECT_EQ(VariantClear(&v), S_OK);
    return pair;
  }
};

const std::u16string kText = {kZhongU, kWenU, kZiU};  // 中文字

TEST_F(MatchPairTest, FindsThePhraseThatBeginsTheText) {
  // The same expectations must hold with and without the index. The pass without it has to come
  // first, because slots once loaded stay loaded for the rest of the test.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "every item");
    VokHandle t = NewTable();
    Add(t, kWen + kZi, kYi);                 // the last two characters: not a match
    Add(t, kZhong + kWen + kZi + kYi, kYi);  // longer than the text
    Add(t, kZhong + kWen, kYi + kZi);        // the first two: the match
    Add(t, kZhong, kYi);                     // shorter, but later in the table
    LoadCharTables(indexed);

    // The third item is chosen: the first does not begin the text, the second is too long, and the
    // fourth comes later. The matched phrase is the first element and its partner the second.
    std::vector<std::u16string> expected = {{kZhongU, kWenU}, {kYiU, kZiU}};
    EXPECT_EQ(Match(stmt_, kText, -1), expected);
    EXPECT_EQ(Match(stmt_, kText, 1), expected);  // any non-zero switch means column 0
    // With the text turned to 文字中, the first item now begins it and its partner 一 is returned.
    std::vector<std::u16string> last_two = {{kWenU, kZiU}, {kYiU}};
    EXPECT_EQ(Match(stmt_, {kWenU, kZiU, kZhongU}, -1), last_two);
    EXPECT_TRUE(Match(stmt_, {kYiU, kZhongU}, -1).empty());
    // Leaves the next pass with just its own table, so a result cannot come from the table of this
    // pass.
    ASSERT_EQ(_VokUnloadPCT(stmt_, t), VOK_OK);
  }
}

TEST_F(MatchPairTest, SwitchZeroMatchesOnColumnOne) {
  LoadCharTables(true);
  VokHandle t = NewTable();
  Add(t, kYi, kZhong);
  Add(t, kZhong, kWen);
  // The matched phrase always comes first in these pairs. By column 1 the first item matches and
  // its column 0 follows; by column 0 the second item matches and its column 1 follows.
  std::vector<std::u16string> by_column1 = {{kZhongU}, {kYiU}};
  std::vector<std::u16string> by_column0 = {{kZhongU}, {kWenU}};
  EXPECT_EQ(Match(stmt_, kText, 0), by_column1);
  EXPECT_EQ(Match(stmt_, kText, -1), by_column0);
}

TEST_F(MatchPairTest, OnlyEnabledItemsOfTablesInUseInListOrder) {
  LoadCharTables(true);
  VokHandle off_table = NewTable();
  VokHandle t1 = NewTable();
  VokHandle t2 = NewTable();
  Add(off_table, kZhong, kZi);
  ASSERT_EQ(_VokSetPCTStatus(off_table, 2), VOK_OK);
  Add(t1, kZhong + kWen, kZi, false);  // disabled item
  Append(t1, kZhong, kYi);             // flags -1: bit 0 set, takes part
  Add(t2, kZhong + kWen, kWen);        // longer, but in a later table
  // The first table would win by order but is out of use, and the first item of t1 is disabled.
  // The appended item comes next, so list order beats the longer phrase in t2.
  std::vector<std::u16string> expected = {{kZhongU}, {kYiU}};
  EXPECT_EQ(Match(stmt_, kText, -1), expected);
}

TEST_F(MatchPairTest, EmptyVariantWhenNothingMatchesOrNoText) {
  LoadCharTables(true);
  VokHandle t = NewTable();
  Add(t, kZhong, kWen);
  const VokWChar* text = reinterpret_cast<const VokWChar*>(kText.data());

  // Whatever the variant held is freed first (the sanitizers see any leak).
  const OLECHAR old_text[] = {'o', 'l', 'd', 0};
  VARIANT v;
  VariantInit(&v);
  // The variant is filled by hand to stand for one that a caller reuses. A text length of 0 must
  // still free the string and leave the variant empty.
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(old_text);
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, 0, -1, &v), VOK_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  // The same check with an array in place of a string, and with a text that has no match instead
  // of no text.
  v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  v.vt = VT_ARRAY | VT_BSTR;
  const VokWChar no_match[] = {kYiU};
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, no_match, 1, -1, &v), VOK_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  // A found pair replaces an earlier one without leaking it.
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, 3, -1, &v), VOK_OK);
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, 3, -1, &v), VOK_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
  // The last pair belongs to the caller, so the test releases it itself.
  VariantClear(&v);
}

TEST_F(MatchPairTest, ArgumentChecks) {
  LoadCharTables(true);
  const VokWChar* text = reinterpret_cast<const VokWChar*>(kText.data());
  VARIANT v;
  VariantInit(&v);
  // Both the handle and the variant are null, and the handle error wins. This is the reverse of
  // the search and ambiguity getters, which check their arguments before the handle.
  EXPECT_EQ(_VokGetMatchPhrasePair(nullptr, text, 3, -1, nullptr), VOK_E_HANDLE);
  EXPECT_EQ(_VokGetMatchPhrasePair(env_, text, 3, -1, &v), VOK_E_HANDLE);
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, 3, -1, nullptr), VOK_E_ARG);
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, -1, -1, &v), VOK_E_ARG);
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, nullptr, 3, -1, &v), VOK_E_ARG);
  // A null text is accepted when the length is 0, though the same pointer with length 3 is refused
  // just above.
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, nullptr, 0, -1, &v), VOK_OK);

  // Closed last, since the checks above need a live environment to get past that test.
  ASSERT_EQ(_VokCloseHandle(env_), VOK_OK);
  env_ = nullptr;
  EXPECT_EQ(_VokGetMatchPhrasePair(stmt_, text, 3, -1, &v), VOK_E_ENV_GONE);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

}  // namespace
