/*
 * Checks phrase tables from creation through editing, indexing, saving, reloading and merging,
 * mostly through the exported calls and partly on PhraseTable directly. The fixture supplies an
 * environment, a statement and a folder for files. Files are either written by the engine and
 * unscrambled for comparison, or built by WriteTable with a chosen protection, kind and body and
 * then loaded. After changes, the expected index is rebuilt from the items and compared with the
 * live one, so an edit that forgets the index shows up at once. Many cases break two rules
 * together to fix the order in which arguments are checked.
 */
#include "phrase_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "env.h"
#include "statement.h"
#include "vokc.h"

namespace vok {
namespace {

// Big5 phrases.
const char kZhongWen[] = "\xA4\xA4\xA4\xE5";  // starts with 0xA4A4
// Shares its first character with kZhongWen, so both belong in one bucket and their order there
// can be checked.
const char kZhongGuo[] = "\xA4\xA4\xB0\xEA";  // starts with 0xA4A4
// Begins with the second character of kZhongGuo; indexing by the wrong character would put the two
// phrases together.
const char kGuoJia[] = "\xB0\xEA\xAE\x61";    // starts with 0xB0EA
// Has the lead byte of kZhongWen but another trail byte. With keys built as lead | trail << 8,
// this is 0x48A4 against 0xA4A4, so a key made from the lead byte alone would mix them up.
const char kRen[] = "\xA4\x48";               // starts with 0xA448

// Every bucket of every column holds exactly the items of that key, in table
// order, and no other bucket holds anything.
void ExpectIndexMatchesTable(const PhraseTable& table) {
  for (int c = 0; c < kPhraseColumns; ++c) {
    std::map<int32_t, std::vector<void*>> expected;
    // Walking the items by position makes each expected list come out in table order, which the
    // comparison below relies on.
    for (int32_t i = 0; i < table.item_count(); ++i) {
      int32_t key = table.item(i)->key(c);
      // Key 0 stands for nothing to index. Such items are left out here, so a filled bucket under
      // key 0 would be reported as stray by the second loop.
      if (key != 0) expected[key].push_back(table.item(i));
    }
    for (const auto& [key, items] : expected) {
      // The column number travels in the second byte of the argument: column 5 is passed as
      // 0x0500.
      const PtrArray* bucket = table.index().FindBucket(key, static_cast<uint32_t>(c) << 8);
      ASSERT_NE(bucket, nullptr) << "column " << c << " key " << key;
      // Compares item addresses, not texts, so two items with equal text in swapped order still
      // count as a mismatch.
      EXPECT_EQ(std::vector<void*>(bucket->begin(), bucket->end()), items)
          << "column " << c << " key " << key;
    }
    // The first loop finds missing or wrong buckets; this one goes the other way and finds buckets
    // that no item accounts for.
    const IntKeyMap& map = table.index().column_map(c);
    for (const IntKeyMap::Node* n = map.First(); n; n = map.Next(n)) {
      // An empty bucket is accepted, so the map may keep a node after the last item of its key has
      // gone.
      if (!static_cast<PtrArray*>(n->value)->empty()) {
        EXPECT_TRUE(expected.count(n->key)) << "stray bucket, column " << c << " key " << n->key;
      }
    }
  }
}

// Copies the texts, so a result stays usable after the table changes or is unloaded.
std::vector<std::string> Column(const PhraseTable& table, int c) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < table.item_count(); ++i) out.emplace_back(table.item(i)->text(c));
  return out;
}

class PhraseTableTest : public testing::StatementFixture {
 protected:
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
  // the handle may be null. The name becomes a path in the fixture's folder, but creating the
  // table writes no file there.
  VokHandle NewTable(const std::string& name) {
    VokHandle table = nullptr;
    EXPECT_EQ(_VokNewPCT(stmt_, PathOf(name).c_str(), &table), VOK_OK);
    return table;
  }
  // Takes a full path, as WriteTable returns it, whereas NewTable takes a bare file name.
  VokHandle LoadTable(const std::string& path) {
    VokHandle table = nullptr;
    EXPECT_EQ(_VokLoadPCT(stmt_, path.c_str(), &table), VOK_OK);
    return table;
  }
  // Dereferences without a check. FromHandle gives null for a handle that is no longer a table,
  // for example the source of a merge, so pass live table handles here.
  static PhraseTable& T(VokHandle h) { return *PhraseTable::FromHandle(h); }
};

TEST_F(PhraseTableTest, SavedFileIsByteExactAndReadsBack) {
  VokHandle table = NewTable("golden.pct");
  ASSERT_EQ(_VokPCTAppendItem(table, kZhongWen, kRen, 0), VOK_OK);
  ASSERT_EQ(_VokPCTAppendItem(table, kGuoJia, "", 0), VOK_OK);
  // Inserting at 1 puts this item between the two appended ones, and its last argument 0 is stored
  // as flags 0. Appended items get flags -1, which is why the saved body reads -1, 0, -1.
  ASSERT_EQ(_VokPCTInsertItem(table, 1, "A", "B", 0), VOK_OK);
  // The clock is read before and after the save because the stored time can fall on either second;
  // the header checks accept the whole range.
  const int32_t before = static_cast<int32_t>(std::time(nullptr));
  ASSERT_EQ(_VokSavePCT(table, nullptr, 0), VOK_OK);
  const int32_t after = static_cast<int32_t>(std::time(nullptr));

  const std::string path = PathOf("golden.pct");
  const std::string clear = Unscramble(ReadRaw(path));
  // An item is a flags line followed by one line per column, each ended by CR LF. The empty second
  // column of kGuoJia still takes a line of its own.
  const std::string body = std::string("-1\r\n") + kZhongWen + "\r\n" + kRen + "\r\n" +
                           "0\r\nA\r\nB\r\n" + "-1\r\n" + kGuoJia + "\r\n\r\n";
  ASSERT_EQ(clear.size(), kTableHeaderSize + body.size());
  EXPECT_EQ(clear.substr(0, 20), std::string(20, '\0'));
  EXPECT_EQ(Int32At(clear, 24), 1);  // format
  EXPECT_EQ(Int16At(clear, 28), 1);  // ordinary table
  EXPECT_EQ(Int16At(clear, 30), 0);  // two columns
  // The text field is 64 bytes wide: nine letters, then 55 zero bytes.
  EXPECT_EQ(clear.substr(32, 64), std::string("Quorlisan") + std::string(64 - 9, '\0'));
  EXPECT_GE(Int32At(clear, 96), before);
  EXPECT_LE(Int32At(clear, 96), after);
  // On a first save there is no older header to take the created time from, so both times are
  // equal.
  EXPECT_EQ(Int32At(clear, 100), Int32At(clear, 96));
  EXPECT_EQ(clear.substr(104, 40), std::string(40, '\0'));
  EXPECT_EQ(Int32At(clear, 144), 24);
  EXPECT_EQ(Int32At(clear, 148), 152);
  EXPECT_EQ(clear.substr(kTableHeaderSize), body);
  int32_t sum = 0;
  // The sum starts at offset 24, behind the field at 20 that stores it, so it does not include
  // itself. Bytes count as signed: 0xA4 adds -92. The addition is done unsigned because signed
  // overflow would be undefined.
  for (std::size_t i = 24; i < clear.size(); ++i) {
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                               static_cast<uint32_t>(static_cast<int8_t>(clear[i])));
  }
  EXPECT_EQ(Int32At(clear, 20), sum);

  // A second statement holds the reloaded table, so the comparisons are between two separate
  // objects and not one table with itself.
  VokHandle stmt2 = nullptr;
  ASSERT_EQ(_VokCreateStmt(env_, &stmt2, 10), VOK_OK);
  VokHandle again = nullptr;
  ASSERT_EQ(_VokLoadPCT(stmt2, path.c_str(), &again), VOK_OK);
  EXPECT_EQ(Column(T(again), 0), Column(T(table), 0));
  EXPECT_EQ(Column(T(again), 1), Column(T(table), 1));
  EXPECT_EQ(T(again).item(1)->flags(), 0);
  EXPECT_EQ(T(again).item(2)->flags(), -1);
  EXPECT_EQ(T(again).status(), 1);
  EXPECT_FALSE(T(again).is_protected());
  ExpectIndexMatchesTable(T(again));

  std::string damaged = ReadRaw(path);
  // Flips one bit in the body and keeps the file size, so the damage can be noticed from the
  // contents alone. The load must fail and leave the out handle null.
  damaged[kTableHeaderSize + 5] = static_cast<char>(damaged[kTableHeaderSize + 5] ^ 0x10);
  WriteRaw(PathOf("damaged.pct"), damaged);
  VokHandle refused = nullptr;
  EXPECT_EQ(_VokLoadPCT(stmt2, PathOf("damaged.pct").c_str(), &refused), VOK_E_PCT_FILE);
  EXPECT_EQ(refused, nullptr);
  // Closed after the last use of the table that was loaded into this statement.
  _VokCloseHandle(stmt2);
}

// Each case gives a raw body and the items it must produce. A file may end in the middle of an
// item: "1\r\nA" still yields one item, with its other column empty. The flags line is read as a
// leading number, so "  +7x" gives 7 and "z" gives 0. In a two-column file, column 5 reads as
// empty.
TEST_F(PhraseTableTest, ReadingTheBodyFormat) {
  struct Case {
    const char* what;
    int16_t kind;
    std::string body;
    std::vector<int32_t> flags;
    std::vector<std::string> column0, column1, column5;
  } cases[] = {
      {"no final CR LF",
       0,
       "1\r\nA\r\nB\r\n-1\r\nC\r\nD",
       {1, -1},
       {"A", "C"},
       {"B", "D"},
       {"", ""}},
      {"missing last column", 0, "1\r\nA", {1}, {"A"}, {""}, {""}},
      {"empty lines are lines", 0, "1\r\n\r\nB\r\n", {1}, {""}, {"B"}, {""}},
      {"final LF of a column dropped", 0, "1\r\nA\n\r\nB\r\n", {1}, {"A"}, {"B"}, {""}},
      {"flags: blanks, sign, junk",
       0,
       "  +7x\r\nA\r\nB\r\nz\r\nC\r\nD\r\n",
       {7, 0},
       {"A", "C"},
       {"B", "D"},
       {"", ""}},
      {"six columns", 5, "1\r\nA\r\nB\r\nc2\r\nc3\r\nc4\r\nc5\r\n", {1}, {"A"}, {"B"}, {"c5"}},
      // Outside the format's limits, still read whole: this engine writes such
      // lines when a caller stores them, and must read its own files back.
      {"long lines",
       0,
       "-2147483648\r\n" + std::string(300, 'x') + "\r\nB\r\n",
       {INT32_MIN},
       {std::string(300, 'x')},
       {"B"},
       {""}},
      {"flags beyond int32 saturate",
       0,
       "99999999999\r\nA\r\nB\r\n",
       {INT32_MAX},
       {"A"},
       {"B"},
       {""}},
  };
  int n = 0;
  for (const Case& c : cases) {
    PhraseTable table;
    // The counter gives each case its own file: r0.pct, r1.pct and so on. A failed load ends the
    // whole test, since the comparisons below need the items.
    ASSERT_EQ(table.Load(WriteTable("r" + std::to_string(n++) + ".pct", 1, c.kind, c.body),
                         PhraseTable::Role::kUser),
              Status::kOk)
        << c.what;
    std::vector<int32_t> flags;
    for (int32_t i = 0; i < table.item_count(); ++i) flags.push_back(table.item(i)->flags());
    EXPECT_EQ(flags, c.flags) << c.what;
    EXPECT_EQ(Column(table, 0), c.column0) << c.what;
    EXPECT_EQ(Column(table, 1), c.column1) << c.what;
    // Column 5 is the last of the six, so finding "c5" there shows that the columns before it took
    // one line each.
    EXPECT_EQ(Column(table, 5), c.column5) << c.what;
    EXPECT_EQ(table.kind(), c.kind) << c.what;
    ExpectIndexMatchesTable(table);
  }
}

// Loading files a whole table's items at once; the index must come out as
// adding the items one by one makes it: the same keys in the same map order
// (keys sharing one of the 31 buckets included) and the same bucket lists.
TEST_F(PhraseTableTest, LoadedIndexIsTheIndexOfItemsAddedOneByOne) {
  // Two-byte characters whose keys (lead | trail << 8) often share a bucket,
  // some plain letters and a lone lead byte.
  auto phrase = [](uint32_t n) {
    // One value in seven gives a single letter a to e, one gives a lone lead byte, and the rest
    // give a two-character phrase whose first character varies.
    switch (n % 7) {
      case 0:
        return std::string(1, static_cast<char>('a' + n % 5));
      case 1:
        return std::string("\xA4");
      default:
        // Leads run from 0xA4 to 0xA6 and trails from 0x40 to 0x99, as n * 31 % 90 is at most 89.
        // For n = 2 the first character is 0xA6 0x7E.
        return std::string{static_cast<char>(0xA4 + n % 3), static_cast<char>(0x40 + n * 31 % 90),
                           '\xA4', '\x40'};
    }
  };
  std::string body;
  PhraseTable appended;
  // A fixed seed makes the same 300 items on each run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245 + 12345;
    // The shifts skip the lowest bits, which repeat with short periods in a generator of this
    // kind, and give the two columns different parts of the state.
    std::string c0 = phrase(seed >> 8), c1 = phrase(seed >> 16);
    body += "-1\r\n" + c0 + "\r\n" + c1 + "\r\n";
    appended.AppendItem(c0, c1);
  }
  PhraseTable loaded;
  ASSERT_EQ(loaded.Load(WriteTable("many.pct", 1, 0, body), PhraseTable::Role::kUser), Status::kOk);
  ASSERT_EQ(loaded.item_count(), appended.item_count());
  ExpectIndexMatchesTable(loaded);

  // Each map as (key, item numbers of its bucket), in iteration order.
  auto layout = [](const PhraseTable& table, int c) {
    // Items of the two tables live at different addresses, so they are replaced by their
    // positions, which can be compared across tables.
    std::map<const void*, int32_t> number;
    for (int32_t i = 0; i < table.item_count(); ++i) number[table.item(i)] = i;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
    const IntKeyMap& map = table.index().column_map(c);
    // Pushing the keys in iteration order makes the comparison sensitive to how colliding keys are
    // chained, not just to which keys exist.
    for (const IntKeyMap::Node* n = map.First(); n; n = map.Next(n)) {
      std::vector<int32_t> items;
      for (void* item : *static_cast<const PtrArray*>(n->value)) items.push_back(number[item]);
      out.emplace_back(n->key, items);
    }
    return out;
  };
  for (int c = 0; c < kPhraseColumns; ++c) {
    EXPECT_EQ(layout(loaded, c), layout(appended, c)) << "column " << c;
    // Equal contents could still come from different node storage; equal block counts show that
    // bulk loading also allocates as one-by-one adding does.
    EXPECT_EQ(loaded.index().column_map(c).block_count(),
              appended.index().column_map(c).block_count())
        << "column " << c;
  }
}

TEST_F(PhraseTableTest, RefusedTableFiles) {
  std::string good = WriteTable("good.pct", 1, 0, "1\r\nA\r\nB\r\n");
  // The file ends inside the header: the byte-exact test reads a header field at offsets 148 to
  // 151, and this copy stops after byte 150.
  WriteRaw(PathOf("short.pct"), ReadRaw(good).substr(0, 151));
  struct Case {
    const char* what;
    std::string path;
    PhraseTable::Role role;
    Status status;
  } cases[] = {
      {"missing", PathOf("none.pct"), PhraseTable::Role::kUser, Status::kOpenFailed},
      {"short header", PathOf("short.pct"), PhraseTable::Role::kUser, Status::kTableRefused},
      {"protection 2", WriteTable("p2.pct", 2, 0, ""), PhraseTable::Role::kUser,
       Status::kTableRefused},
      {"list kind as user table", WriteTable("k3.pct", 0, 3, ""), PhraseTable::Role::kUser,
       Status::kTableRefused},
      {"master kind as user table", WriteTable("k2.pct", 1, 2, ""), PhraseTable::Role::kUser,
       Status::kTableRefused},
      {"user kind as master", good, PhraseTable::Role::kMaster, Status::kNotMaster},
  };
  for (const Case& c : cases) {
    PhraseTable table;
    // Gives the table an item first, so the count of 0 afterwards shows that a failed load also
    // drops what was there before.
    table.AppendItem("x", "y");
    EXPECT_EQ(table.Load(c.path, c.role), c.status) << c.what;
    EXPECT_EQ(table.item_count(), 0) << c.what;
  }
}

TEST_F(PhraseTableTest, IndexFollowsEveryChangeInTableOrder) {
  VokHandle h = NewTable("index.pct");
  PhraseTable& table = T(h);
  // kZhongWen appears twice with kZhongGuo between them, so one bucket of column 0 starts with
  // three items whose order can go wrong.
  for (const char* phrase : {kZhongWen, kGuoJia, kZhongGuo, kRen, kZhongWen}) {
    ASSERT_EQ(_VokPCTAppendItem(h, phrase, kRen, 0), VOK_OK);
  }
  ExpectIndexMatchesTable(table);

  // The steps build on each other and their positions hold just in this order. Five items grow to
  // eight through the inserts, the delete leaves six, and the import makes seven.
  const std::vector<std::function<void()>> steps = {
      [&] { ASSERT_EQ(_VokPCTInsertItem(h, 0, kZhongGuo, "x", 1), VOK_OK); },
      [&] { ASSERT_EQ(_VokPCTInsertItem(h, 3, kZhongWen, kGuoJia, 1), VOK_OK); },
      [&] { ASSERT_EQ(_VokPCTInsertItem(h, table.item_count(), kRen, kRen, 0), VOK_OK); },
      // Column 0 moves from 0xA4A4 to 0xB0EA: the item leaves one bucket and
      // joins the other at its place in table order.
      [&] { ASSERT_EQ(_VokPCTModifyItem(h, 1, kGuoJia, "y"), VOK_OK); },
      [&] { ASSERT_EQ(_VokPCTModifyItemEx(h, 4, 0x0502, kZhongWen, kRen), VOK_OK); },
      [&] { ASSERT_EQ(_VokPCTDelItem(h, 4, 2), VOK_OK); },
      [&] {
        // The file has six columns, with kRen in column 0 and kZhongWen in column 2, so the import
        // must also index a column that two-column files do not fill.
        std::string file =
            WriteTable("import.pct", 1, 5,
                       std::string("1\r\n") + kRen + "\r\nq\r\n" + kZhongWen + "\r\n\r\n\r\n\r\n");
        int count = 0;
        ASSERT_EQ(_VokPCTImport(h, 2, file.c_str(), &count), VOK_OK);
        ASSERT_EQ(count, 1);
      },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Read before the step, since each change must raise the generation; code that remembers the
    // number can then tell that the table has moved on.
    uint64_t generation = table.generation();
    steps[i]();
    // Adds the step number to failures reported from inside the helper, which does not know which
    // step ran.
    SCOPED_TRACE(i);
    ExpectIndexMatchesTable(table);
    EXPECT_GT(table.generation(), generation);
  }

  // The modified item is found by its new first character only.
  const int32_t guo = FirstCharKey(kGuoJia);
  // After the steps, kGuoJia is in column 0 at positions 1 and 3: the modified item and the
  // original one, pushed back by the import. The modified item must come first although it joined
  // the bucket later.
  const PtrArray* bucket = table.index().FindBucketBySwitch(guo, true);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->size(), 2);
  EXPECT_EQ(bucket->GetAt(0), table.item(1));
  EXPECT_EQ(table.item(1)->text(1), "y");
}

TEST_F(PhraseTableTest, ArgumentChecksComeInTheirOrder) {
  VokHandle table = NewTable("args.pct");
  ASSERT_EQ(_VokPCTAppendItem(table, "a", "b", 0), VOK_OK);
  // An address that no call handed out. The exports have to recognise it as unknown and answer
  // VOK_E_HANDLE.
  VokHandle bad = reinterpret_cast<VokHandle>(0x1234);
  char buf[8];
  int len = 8, len2 = 8, zero = 0, enabled = 0, count = 0, status = 0;

  struct Case {
    const char* what;
    // The call is stored and made later in the loop. The lambdas capture by reference, so they see
    // the values reset before each case.
    std::function<int()> call;
    int result;
  } cases[] = {
      // Getters: pair, then pointers and capacities, then table, then index.
      {"get: bad pair before bad table",
       [&] { return _VokPCTGetItemEx(bad, 0, 0x0006, buf, &len, buf, &len2, &enabled); },
       VOK_E_ARG},
      {"get: source column 6",
       [&] { return _VokPCTGetItemEx(table, 0, 0x0600, buf, &len, buf, &len2, &enabled); },
       VOK_E_ARG},
      {"get: null enabled before bad table",
       [&] { return _VokPCTGetItem(bad, 0, buf, &len, buf, &len2, nullptr); }, VOK_E_ARG},
      {"get: capacity 0 before bad table",
       [&] { return _VokPCTGetItem(bad, 0, buf, &zero, buf, &len2, &enabled); }, VOK_E_ARG},
      {"get: bad table before index",
       [&] { return _VokPCTGetItem(bad, 9, buf, &len, buf, &len2, &enabled); }, VOK_E_HANDLE},
      {"get: index past the end",
       [&] { return _VokPCTGetItem(table, 1, buf, &len, buf, &len2, &enabled); }, VOK_E_ARG},
      {"append: bad table", [&] { return _VokPCTAppendItem(bad, "a", "b", 0); }, VOK_E_HANDLE},
      {"insert: bad table before position", [&] { return _VokPCTInsertItem(bad, 9, "a", "b", 1); },
       VOK_E_HANDLE},
      {"insert: position count + 1", [&] { return _VokPCTInsertItem(table, 2, "a", "b", 1); },
       VOK_E_ARG},
      {"modify: bad pair before null text",
       [&] { return _VokPCTModifyItemEx(bad, 0, 0x0700, nullptr, "b"); }, VOK_E_ARG},
      {"modify: null text before bad table",
       [&] { return _VokPCTModifyItem(bad, 0, "a", nullptr); }, VOK_E_ARG},
      {"modify: bad table before index", [&] { return _VokPCTModifyItem(bad, 9, "a", "b"); },
       VOK_E_HANDLE},
      {"modify: same columns", [&] { return _VokPCTModifyItemEx(table, 0, 0x0202, "a", "b"); },
       VOK_E_ARG},
      {"enable: bad table before index", [&] { return _VokPCTEnableItem(bad, 9, 1); },
       VOK_E_HANDLE},
      {"enable: index -1", [&] { return _VokPCTEnableItem(table, -1, 1); }, VOK_E_ARG},
      {"delete: bad table", [&] { return _VokPCTDelItem(bad, -1, 1); }, VOK_E_HANDLE},
      {"delete: first below 0", [&] { return _VokPCTDelItem(table, -1, 1); }, VOK_E_ARG},
      {"delete: past the end", [&] { return _VokPCTDelItem(table, 0, 2); }, VOK_E_ARG},
      {"delete: count 0 deletes nothing", [&] { return _VokPCTDelItem(table, 0, 0); }, VOK_OK},
      {"delete: first past the end with count 0", [&] { return _VokPCTDelItem(table, 5, 0); },
       VOK_E_ARG},
      {"import: null out before bad table", [&] { return _VokPCTImport(bad, 0, "x", nullptr); },
       VOK_E_ARG},
      {"import: empty path before bad table", [&] { return _VokPCTImport(bad, 0, "", &count); },
       VOK_E_ARG},
      {"import: bad table before position", [&] { return _VokPCTImport(bad, 9, "x", &count); },
       VOK_E_HANDLE},
      {"import: position -2", [&] { return _VokPCTImport(table, -2, "x", &count); }, VOK_E_ARG},
      {"import: position past count", [&] { return _VokPCTImport(table, 2, "x", &count); },
       VOK_E_ARG},
      {"import: -1 is the end; missing file",
       [&] { return _VokPCTImport(table, -1, PathOf("none.pct").c_str(), &count); }, VOK_E_OPEN},
      {"path: capacity 0 before bad table", [&] { return _VokPCTGetPath(bad, buf, &zero); },
       VOK_E_ARG},
      {"path: null buffer", [&] { return _VokPCTGetPath(table, nullptr, &len); }, VOK_E_ARG},
      {"path: bad table", [&] { return _VokPCTGetPath(bad, buf, &len); }, VOK_E_HANDLE},
      {"status: bad table before null out", [&] { return _VokGetPCTStatus(bad, nullptr); },
       VOK_E_HANDLE},
      {"status: null out", [&] { return _VokGetPCTStatus(table, nullptr); }, VOK_E_ARG},
      {"status: set on bad table", [&] { return _VokSetPCTStatus(bad, 1); }, VOK_E_HANDLE},
      {"type: bad table before kind", [&] { return _VokSetPCTType(bad, 3); }, VOK_E_HANDLE},
      {"type: kind 2", [&] { return _VokSetPCTType(table, 2); }, VOK_E_ARG},
      {"count: bad table before null out", [&] { return _VokPCTGetItemNum(bad, nullptr); },
       VOK_E_HANDLE},
      {"count: null out", [&] { return _VokPCTGetItemNum(table, nullptr); }, VOK_E_ARG},
      {"save: bad table", [&] { return _VokSavePCT(bad, nullptr, 0); }, VOK_E_HANDLE},
      {"status of a statement handle", [&] { return _VokGetPCTStatus(stmt_, &status); },
       VOK_E_HANDLE},
  };
  for (const Case& c : cases) {
    // The lengths are both capacity and result, so an earlier call may have changed them; a
    // leftover 0 would itself be an argument error and hide the one under test.
    len = len2 = 8;
    count = 7;
    EXPECT_EQ(c.call(), c.result) << c.what;
  }
  count = 7;  // import clears the out count once it knows the pointer
  EXPECT_EQ(_VokPCTImport(bad, 0, nullptr, &count), VOK_E_ARG);
  EXPECT_EQ(count, 0);
  // Still one item: neither the refused edits nor the delete with count 0 changed the table.
  EXPECT_EQ(T(table).item_count(), 1);
}

TEST_F(PhraseTableTest, ItemExportsBehave) {
  VokHandle table = NewTable("items.pct");
  ASSERT_EQ(_VokPCTAppendItem(table, "abc", nullptr, 0), VOK_OK);
  char b1[8], b2[8];
  // On entry a length is the buffer's capacity including the NUL; on return it is the number of
  // bytes copied without it.
  int l1 = 1, l2 = 8, enabled = 0;
  ASSERT_EQ(_VokPCTGetItem(table, 0, b1, &l1, b2, &l2, &enabled), VOK_OK);
  EXPECT_EQ(l1, 0);  // capacity 1: nothing but the NUL
  EXPECT_STREQ(b1, "");
  EXPECT_EQ(l2, 0);       // a null text stored an empty column
  EXPECT_EQ(enabled, 1);  // flags -1 has bit 0 set
  // Capacity 3 leaves room for two bytes and the NUL, so "abc" is cut to "ab" and the call still
  // succeeds.
  l1 = 3;
  l2 = 8;
  ASSERT_EQ(_VokPCTGetItem(table, 0, b1, &l1, b2, &l2, &enabled), VOK_OK);
  EXPECT_EQ(l1, 2);
  EXPECT_STREQ(b1, "ab");

  // The high byte of the pair names the column of the first text and the low byte that of the
  // second: 0x0203 writes "c2" to column 2 and "c3" to column 3. The read below uses 0x0302 and so
  // gets them the other way round.
  ASSERT_EQ(_VokPCTModifyItemEx(table, 0, 0x0203, "c2", "c3"), VOK_OK);
  l1 = l2 = 8;
  ASSERT_EQ(_VokPCTGetItemEx(table, 0, 0x0302, b1, &l1, b2, &l2, &enabled), VOK_OK);
  EXPECT_STREQ(b1, "c3");
  EXPECT_STREQ(b2, "c2");
  // The enable value is reduced to 0 or 1 before it is stored: -1 here and 5 in the insert below
  // both end up as flags 1.
  ASSERT_EQ(_VokPCTEnableItem(table, 0, -1), VOK_OK);
  EXPECT_EQ(T(table).item(0)->flags(), 1);
  ASSERT_EQ(_VokPCTEnableItem(table, 0, 0), VOK_OK);
  EXPECT_EQ(T(table).item(0)->flags(), 0);

  ASSERT_EQ(_VokPCTInsertItem(table, 1, "x", "y", 5), VOK_OK);  // at count: appends
  EXPECT_EQ(T(table).item(1)->flags(), 1);
  ASSERT_EQ(_VokPCTDelItem(table, 0, 2), VOK_OK);  // first 0, count = item count
  EXPECT_EQ(T(table).item_count(), 0);

  char path[256];
  // Passes the capacity in; afterwards plen is the path length without the NUL, which the string
  // constructor below relies on.
  int plen = sizeof path;
  ASSERT_EQ(_VokPCTGetPath(table, path, &plen), VOK_OK);
  EXPECT_EQ(std::string(path, plen), PathOf("items.pct"));

  int status = 0;
  ASSERT_EQ(_VokEnablePCT(table, 2), VOK_OK);  // the whole word is kept
  ASSERT_EQ(_VokGetPCTStatus(table, &status), VOK_OK);
  EXPECT_EQ(status, 2);
}

TEST_F(PhraseTableTest, SavingKindsAppendAndImport) {
  // A six-column file imported into a two-column table keeps six columns in
  // memory; saving in the table's kind writes two, the Ex form six.
  std::string six = WriteTable("six.pct", 1, 5, "-1\r\nA\r\nB\r\nc\r\nd\r\ne\r\nf\r\n");
  VokHandle table = NewTable("two.pct");
  ASSERT_EQ(_VokPCTAppendItem(table, "X", "Y", 0), VOK_OK);
  int count = 0;
  // Position 0 puts the imported item ahead of X. Unlike an insert, the import takes the flags
  // from the file, here -1.
  ASSERT_EQ(_VokPCTImport(table, 0, six.c_str(), &count), VOK_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Column(T(table), 0), (std::vector<std::string>{"A", "X"}));
  EXPECT_EQ(T(table).item(0)->text(5), "f");
  EXPECT_EQ(T(table).item(0)->flags(), -1);

  ASSERT_EQ(_VokSavePCT(table, nullptr, 0), VOK_OK);
  EXPECT_EQ(ClearBody(PathOf("two.pct")), "-1\r\nA\r\nB\r\n-1\r\nX\r\nY\r\n");
  // X has two columns, so the six-column form writes four empty lines after Y. The plain save
  // above wrote "A" and "B" and left c to f out of the file, though they remain in memory.
  ASSERT_EQ(_VokSavePCTEx(table, PathOf("ex.pct").c_str(), 0), VOK_OK);
  EXPECT_EQ(ClearBody(PathOf("ex.pct")),
            "-1\r\nA\r\nB\r\nc\r\nd\r\ne\r\nf\r\n-1\r\nX\r\nY\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Int16At(Unscramble(ReadRaw(PathOf("ex.pct"))), 30), 5);

  // Append: the old items first, then the table's; the table keeps its path.
  std::string old_file = WriteTable("old.pct", 1, 0, "0\r\nO\r\nP\r\n");
  // The last argument 1 asks for appending, which applies when the target is another file.
  ASSERT_EQ(_VokSavePCT(table, old_file.c_str(), 1), VOK_OK);
  EXPECT_EQ(ClearBody(old_file), "0\r\nO\r\nP\r\n-1\r\nA\r\nB\r\n-1\r\nX\r\nY\r\n");
  EXPECT_EQ(T(table).path().view(), PathOf("two.pct"));
  // With the own path, append is off.
  ASSERT_EQ(_VokSavePCT(table, "", 1), VOK_OK);
  // Had append been in effect, A and X would be in the file twice.
  EXPECT_EQ(ClearBody(PathOf("two.pct")), "-1\r\nA\r\nB\r\n-1\r\nX\r\nY\r\n");

  // Changing the table's kind is enough to make the plain save write the six-column format.
  ASSERT_EQ(_VokSetPCTType(table, 5), VOK_OK);
  ASSERT_EQ(_VokSavePCT(table, nullptr, 0), VOK_OK);
  EXPECT_EQ(Int16At(Unscramble(ReadRaw(PathOf("two.pct"))), 30), 5);
}

// A save over an existing file takes over part of its header: the created time 1000 is kept, while
// the time at offset 100 is renewed.
TEST_F(PhraseTableTest, SavingKeepsTheHeaderAndProtection) {
  // A reused header keeps its created time; a protected table is saved with
  // protection field 0 and reloads protected.
  std::string file = WriteTable("prot.pct", 0, 0, "1\r\nA\r\nB\r\n");
  VokHandle table = LoadTable(file);
  ASSERT_TRUE(T(table).is_protected());
  ASSERT_EQ(_VokPCTAppendItem(table, "C", "D", 0), VOK_OK);
  ASSERT_EQ(_VokSavePCT(table, nullptr, 0), VOK_OK);
  std::string clear = Unscramble(ReadRaw(file));
  EXPECT_EQ(Int32At(clear, 96), 1000);  // created, from the old header
  EXPECT_GT(Int32At(clear, 100), 1000);
  EXPECT_EQ(Int16At(clear, 28), 0);
}

TEST_F(PhraseTableTest, FailedSavesLeaveTheOldFile) {
  VokHandle table = NewTable("t.pct");
  ASSERT_EQ(_VokPCTAppendItem(table, "A", "B", 0), VOK_OK);

  // Appending onto a damaged file refuses rather than bless the damage.
  std::string damaged = WriteTable("damaged.pct", 1, 0, "1\r\nO\r\nP\r\n");
  std::string bytes = ReadRaw(damaged);
  // Flips the lowest bit of the last body byte and keeps the size. The append must read the old
  // items first, and that is where it has to stop.
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  WriteRaw(damaged, bytes);
  EXPECT_EQ(_VokSavePCT(table, damaged.c_str(), 1), VOK_E_PCT_FILE);
  // Refusal is not enough; the file must still hold the same bytes, damage included.
  EXPECT_EQ(ReadRaw(damaged), bytes);

  EXPECT_EQ(_VokSavePCT(table, PathOf("no/such/folder/x.pct").c_str(), 0), VOK_E_OPEN);

  // Root is not held back by permission bits, so the save would succeed and the check would say
  // nothing.
  if (::geteuid() != 0) {
    std::string old_file = WriteTable("old.pct", 1, 0, "1\r\nO\r\nP\r\n");
    std::string old_bytes = ReadRaw(old_file);
    // Without write permission on the folder, existing files can be opened but no new one can be
    // created. The expected open error means that a save needs to create a file there before the
    // old one is touched.
    std::filesystem::permissions(
        dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(_VokSavePCT(table, old_file.c_str(), 0), VOK_E_OPEN);
    // Write access is given back right after the call, so later work in the folder is not blocked.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadRaw(old_file), old_bytes);
  }
}

TEST_F(PhraseTableTest, MasterTableIsNeverSaved) {
  std::string master = WriteTable("master.cpt", 1, 2, "1\r\nA\r\nB\r\n1\r\nC\r\nD\r\n");
  ASSERT_EQ(env_->LoadMaster(master), Status::kOk);
  VokHandle handle = nullptr;
  // Index -1 asks for the master table, which belongs to the environment and not to the
  // statement's numbered list.
  ASSERT_EQ(_VokGetPCT(stmt_, -1, &handle), VOK_OK);
  ASSERT_EQ(handle, env_->master());
  int count = 0;
  ASSERT_EQ(_VokPCTGetItemNum(handle, &count), VOK_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(T(handle).status(), 1);
  // A plain save uses the table's own kind, 2 here, and is refused even for a new path. The Ex
  // form writes kind 5 instead and goes through.
  EXPECT_EQ(_VokSavePCT(handle, PathOf("copy.pct").c_str(), 0), VOK_E_ARG);
  EXPECT_EQ(_VokSavePCTEx(handle, PathOf("copy.pct").c_str(), 0), VOK_OK);  // kind 5 is a save

  // A failed load also drops the master loaded before, so the handle fetched above must not be
  // used from here on.
  EXPECT_EQ(env_->LoadMaster(WriteTable("user.pct", 1, 0, "")), Status::kNotMaster);
  EXPECT_EQ(env_->master(), nullptr);
}

TEST_F(PhraseTableTest, MergeMovesItemsAndUnloadsTheSource) {
  VokHandle target = NewTable("a.pct");
  VokHandle source = NewTable("b.pct");
  VokHandle other = NewTable("c.pct");
  ASSERT_EQ(_VokPCTAppendItem(target, kZhongWen, "1", 0), VOK_OK);
  ASSERT_EQ(_VokPCTAppendItem(source, kZhongGuo, "2", 0), VOK_OK);
  ASSERT_EQ(_VokPCTAppendItem(source, kGuoJia, "3", 0), VOK_OK);

  VokHandle stmt2 = nullptr;
  ASSERT_EQ(_VokCreateStmt(env_, &stmt2, 10), VOK_OK);
  // Belongs to stmt2, which makes it a valid table handle that a merge under stmt_ must still
  // refuse.
  VokHandle foreign = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt2, "f.pct", &foreign), VOK_OK);

  EXPECT_EQ(_VokPCTMerge(nullptr, target, source), VOK_E_HANDLE);
  // A statement handle is a live handle but not a table, so it is a handle error; real tables in a
  // wrong combination are argument errors.
  EXPECT_EQ(_VokPCTMerge(stmt_, target, stmt_), VOK_E_HANDLE);
  EXPECT_EQ(_VokPCTMerge(stmt_, target, target), VOK_E_ARG);
  EXPECT_EQ(_VokPCTMerge(stmt_, target, foreign), VOK_E_ARG);
  VokHandle empty_stmt = nullptr;
  ASSERT_EQ(_VokCreateStmt(env_, &empty_stmt, 10), VOK_OK);
  // Both tables are valid and share a statement, but it is not the one passed in.
  EXPECT_EQ(_VokPCTMerge(empty_stmt, target, source), VOK_E_ARG);

  ASSERT_EQ(_VokPCTMerge(stmt_, target, source), VOK_OK);
  // The source items follow the target's own in their old order. The refused merges before left no
  // trace, or there would be more than three.
  EXPECT_EQ(Column(T(target), 1), (std::vector<std::string>{"1", "2", "3"}));
  ExpectIndexMatchesTable(T(target));
  // The merge unloads the source, so its handle is dead and must not be used or closed afterwards.
  EXPECT_EQ(PhraseTable::FromHandle(source), nullptr);
  int n = 0;
  ASSERT_EQ(_VokGetPCTNum(stmt_, &n), VOK_OK);
  EXPECT_EQ(n, 2);
  VokHandle second = nullptr;
  // With the source gone, the table behind it moves up from index 2 to 1; indices are not stable
  // across a merge, handles of the remaining tables are.
  ASSERT_EQ(_VokGetPCT(stmt_, 1, &second), VOK_OK);
  EXPECT_EQ(second, other);
  EXPECT_FALSE(std::filesystem::exists(PathOf("a.pct")));  // neither file is written
  _VokCloseHandle(stmt2);
  _VokCloseHandle(empty_stmt);
}

}  // namespace
}  // namespace vok
