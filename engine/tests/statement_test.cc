/*
 * Runs the exported calls that manage statements, phrase tables and list files, and checks the
 * results against the C++ objects behind the handles. The tests start from an environment and a
 * statement in env_ and stmt_, and use small helpers that write table and list files and return
 * their paths. They then look at counts, order, status or stored bytes, or read a saved list into
 * a second statement. A test that closes one of the shared handles has to clear or replace the
 * member before going on.
 */
#include "statement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "core_test_util.h"
#include "env.h"
#include "phrase_table.h"
#include "vokc.h"

namespace vok {
namespace {

// Allocated under kTagPhraseLog, it passes for a phrase log as far as handle checks go, which is
// all the test using it looks at.
struct FakeLog {
  int32_t unused = 0;
};

class StatementTest : public testing::StatementFixture {
 protected:
  // n starts at -1, so a failed call cannot be mistaken for an empty statement. A null argument
  // means stmt_, so null handles cannot be tested through here.
  int Count(VokHandle stmt = nullptr) {
    int n = -1;
    EXPECT_EQ(_VokGetPCTNum(stmt ? stmt : stmt_, &n), VOK_OK);
    return n;
  }
  // Protection 1 makes an ordinary table, which counts towards the limit of 1000; 0 makes one that
  // does not.
  std::string Table(const std::string& name, int16_t protection = 1) {
    return WriteTable(name, protection, 0, "1\r\n" + name + "\r\nB\r\n");
  }
  // Kind 3 with protection 0 is what _VokLoadLST accepts as a list.
  std::string List(const std::string& name, const std::string& body) {
    return WriteTable(name, 0, 3, body);
  }
  // The lookup is dereferenced untested, so stmt_ has to be a live statement.
  EngineStmt& S() { return *EngineStmt::FromHandle(stmt_); }
};

// The values are numbers and addresses the engine did not hand out, a handle already closed, and
// live handles of another kind. The check cannot simply read through the pointer, because a value
// such as 4 need not be mapped memory.
TEST_F(StatementTest, HandleTestRefusesWhatIsNotALiveObjectOfItsKind) {
  VokHandle table = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "t.pct", &table), VOK_OK);
  VokHandle released = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "r.pct", &released), VOK_OK);
  ASSERT_EQ(_VokCloseHandle(released), VOK_OK);
  int on_stack = 0;
  int n = 0;

  struct Case {
    const char* what;
    // The calls run in order and see the locals by reference. The case that passes &released as
    // output has to follow the two that need the closed handle.
    std::function<int()> call;
  } cases[] = {
      {"close 0", [] { return _VokCloseHandle(nullptr); }},
      {"close 4", [] { return _VokCloseHandle(reinterpret_cast<VokHandle>(4)); }},
      {"close a random value",
       [] { return _VokCloseHandle(reinterpret_cast<VokHandle>(uintptr_t{0x5a5a5a5a5a5a})); }},
      {"close a stack address", [&] { return _VokCloseHandle(&on_stack); }},
      {"close a released table", [&] { return _VokCloseHandle(released); }},
      {"released table as a table", [&] { return _VokPCTGetItemNum(released, &n); }},
      {"statement as a table", [&] { return _VokPCTGetItemNum(stmt_, &n); }},
      {"table as a statement", [&] { return _VokGetPCTNum(table, &n); }},
      {"environment as a statement", [&] { return _VokGetPCTNum(env_, &n); }},
      {"table as an environment", [&] { return _VokCreateStmt(table, &released, 1); }},
      {"statement as an environment", [&] { return _VokUnloadCCT(stmt_, 0); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), VOK_E_HANDLE) << c.what;
}

// The refused close must leave the log alive, since it is then handed to the statement, whose own
// close has to release it.
TEST_F(StatementTest, PhraseLogsAreNotClosedDirectlyButGoWithTheirStatement) {
  auto* log = NewHandleObject<FakeLog>(kTagPhraseLog);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(_VokCloseHandle(log), VOK_E_HANDLE);
  S().ReplacePhraseLog(reinterpret_cast<PhraseLog*>(log));
  ASSERT_EQ(_VokCloseHandle(stmt_), VOK_OK);
  // Keeps anything that runs later from using the closed handle.
  stmt_ = nullptr;
  EXPECT_FALSE(IsLiveHandle(log, kTagPhraseLog, 0, HandleTest::kTagOnly));
}

TEST_F(StatementTest, ReleasingObjectsKeepsOwnersConsistent) {
  VokHandle a = nullptr, b = nullptr, c = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "a", &a), VOK_OK);
  ASSERT_EQ(_VokNewPCT(stmt_, "b", &b), VOK_OK);
  ASSERT_EQ(_VokNewPCT(stmt_, "c", &c), VOK_OK);

  // A table closed through its handle leaves the list; the others stay valid.
  VokHandle got = nullptr;
  ASSERT_EQ(_VokGetPCT(stmt_, 1, &got), VOK_OK);
  // Read before the close: removing a table has to raise the generation, so a remembered older
  // value reveals that the list changed.
  uint64_t generation = S().generation();
  ASSERT_EQ(_VokCloseHandle(got), VOK_OK);
  EXPECT_EQ(Count(), 2);
  EXPECT_GT(S().generation(), generation);
  // With a, b and c at 0, 1 and 2, closing b moves c down to 1, so an index kept across a close
  // may name another table.
  ASSERT_EQ(_VokGetPCT(stmt_, 1, &got), VOK_OK);
  EXPECT_EQ(got, c);
  int n = 0;
  EXPECT_EQ(_VokPCTGetItemNum(a, &n), VOK_OK);

  // The master table closed through its handle leaves its environment.
  ASSERT_EQ(env_->LoadMaster(WriteTable("m.cpt", 1, 2, "1\r\nA\r\nB\r\n")), Status::kOk);
  // Index -1 asks for the environment's master table. Without one the call still succeeds and
  // gives null, so the result code alone is not enough.
  ASSERT_EQ(_VokGetPCT(stmt_, -1, &got), VOK_OK);
  ASSERT_EQ(_VokCloseHandle(got), VOK_OK);
  EXPECT_EQ(env_->master(), nullptr);
  ASSERT_EQ(_VokGetPCT(stmt_, -1, &got), VOK_OK);
  EXPECT_EQ(got, nullptr);

  // A statement takes its tables with it, not its environment.
  ASSERT_EQ(_VokCloseHandle(stmt_), VOK_OK);
  EXPECT_EQ(_VokPCTGetItemNum(a, &n), VOK_E_HANDLE);
  EXPECT_EQ(_VokPCTGetItemNum(c, &n), VOK_E_HANDLE);
  ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 5), VOK_OK);

  // A released environment leaves its statements usable but without it.
  ASSERT_EQ(_VokCloseHandle(env_), VOK_OK);
  env_ = nullptr;
  EXPECT_EQ(S().live_env(), nullptr);
  ASSERT_EQ(_VokGetPCT(stmt_, -1, &got), VOK_OK);
  EXPECT_EQ(got, nullptr);
  // Adding a table needs no environment, whereas ConverterForStatement reports kEnvGone in this
  // state.
  EXPECT_EQ(_VokNewPCT(stmt_, "d", &got), VOK_OK);
}

// A missing master table is reported but not fatal: _VokCreateEnv returns VOK_E_OPEN and still
// hands out an environment, which the caller has to close. Whether the file exists depends on the
// folder holding the test binary, so both outcomes are allowed for.
TEST_F(StatementTest, CreatingAnEnvironmentWithoutItsMasterTable) {
  std::string path = MasterTablePath();
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink writes no terminating zero, so the length it returns sets the end of the string.
  std::string exe(self, static_cast<std::size_t>(n));
  EXPECT_EQ(path, exe.substr(0, exe.rfind('/')) + "/master.cpt");

  EXPECT_EQ(_VokCreateEnv(nullptr), VOK_E_ARG);
  VokHandle env = reinterpret_cast<VokHandle>(1);
  int result = _VokCreateEnv(&env);
  if (std::filesystem::exists(path)) {
    EXPECT_NE(result, VOK_E_OPEN);
  } else {
    EXPECT_EQ(result, VOK_E_OPEN);
  }
  ASSERT_NE(env, nullptr);
  VokHandle stmt = nullptr;
  EXPECT_EQ(_VokCreateStmt(env, &stmt, 1), VOK_OK);  // usable all the same
  EXPECT_EQ(_VokCloseHandle(stmt), VOK_OK);
  EXPECT_EQ(_VokCloseHandle(env), VOK_OK);
}

// Where two arguments are bad at once, the result shows which is tested first, and the order
// differs between calls: _VokGetPCT looks at the statement before the output pointer,
// _VokGetPCTNum the other way round. Swapping such checks changes what callers get.
TEST_F(StatementTest, StatementExportsCheckTheirArguments) {
  VokHandle out = nullptr;
  int n = 0;
  VokHandle bad = reinterpret_cast<VokHandle>(16);
  // The statement has no tables here, so index 0 already equals the count and is out of range.
  struct Case {
    const char* what;
    std::function<int()> call;
    int result;
  } cases[] = {
      {"create: bad env before null out", [&] { return _VokCreateStmt(bad, nullptr, 1); },
       VOK_E_HANDLE},
      {"create: null out", [&] { return _VokCreateStmt(env_, nullptr, 1); }, VOK_E_ARG},
      {"new: bad statement before null path", [&] { return _VokNewPCT(bad, nullptr, &out); },
       VOK_E_HANDLE},
      {"new: null path", [&] { return _VokNewPCT(stmt_, nullptr, &out); }, VOK_E_ARG},
      {"load: null path", [&] { return _VokLoadPCT(stmt_, nullptr, &out); }, VOK_E_ARG},
      {"load: missing file", [&] { return _VokLoadPCT(stmt_, "/no/such.pct", &out); }, VOK_E_OPEN},
      {"unload: bad table", [&] { return _VokUnloadPCT(stmt_, bad); }, VOK_E_HANDLE},
      {"get: bad statement before null out", [&] { return _VokGetPCT(bad, 0, nullptr); },
       VOK_E_HANDLE},
      {"get: null out", [&] { return _VokGetPCT(stmt_, 0, nullptr); }, VOK_E_ARG},
      {"get: index at count", [&] { return _VokGetPCT(stmt_, 0, &out); }, VOK_E_ARG},
      {"num: null out before bad statement", [&] { return _VokGetPCTNum(bad, nullptr); },
       VOK_E_ARG},
      {"load list: null path before bad statement", [&] { return _VokLoadLST(bad, nullptr); },
       VOK_E_ARG},
      {"load list: bad statement", [&] { return _VokLoadLST(bad, "x"); }, VOK_E_HANDLE},
      {"save list: bad statement", [&] { return _VokSaveLST(bad, nullptr); }, VOK_E_HANDLE},
      {"save list: no path and none loaded", [&] { return _VokSaveLST(stmt_, nullptr); },
       VOK_E_ARG},
      {"unload list: bad statement", [&] { return _VokUnloadLST(bad); }, VOK_E_HANDLE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.what;
  EXPECT_EQ(Count(), 0);
  (void)n;
}

// With 1000 ordinary tables in place, both a new table and a loaded one with protection 1 are
// refused, yet one with protection 0 still goes in: 1001 listed, 1000 of them ordinary.
TEST_F(StatementTest, OrdinaryTableLimit) {
  for (int i = 0; i < 1000; ++i) {
    VokHandle t = nullptr;
    ASSERT_EQ(_VokNewPCT(stmt_, ("n" + std::to_string(i)).c_str(), &t), VOK_OK);
  }
  VokHandle out = nullptr;
  EXPECT_EQ(_VokNewPCT(stmt_, "one more", &out), VOK_E_LIMIT);
  EXPECT_EQ(_VokLoadPCT(stmt_, Table("ordinary.pct").c_str(), &out), VOK_E_LIMIT);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(_VokLoadPCT(stmt_, Table("protected.pct", 0).c_str(), &out), VOK_OK);
  EXPECT_NE(out, nullptr);
  EXPECT_EQ(Count(), 1001);
  EXPECT_EQ(S().OrdinaryTableCount(), 1000);
}

// Loading a path that is already listed succeeds but leaves the output as it was, which the marker
// 0x77 shows. VOK_OK is therefore no proof that the handle was set.
TEST_F(StatementTest, LoadingAListedPathAddsNothing) {
  std::string path = Table("t.pct");
  VokHandle first = nullptr;
  ASSERT_EQ(_VokLoadPCT(stmt_, path.c_str(), &first), VOK_OK);
  VokHandle second = reinterpret_cast<VokHandle>(0x77);
  EXPECT_EQ(_VokLoadPCT(stmt_, path.c_str(), &second), VOK_OK);
  EXPECT_EQ(second, reinterpret_cast<VokHandle>(0x77));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(_VokUnloadPCT(stmt_, first), VOK_OK);
  EXPECT_EQ(Count(), 0);
}

// A list body is made of line pairs, status then path: 2, a, 3, b gives a with status 2 and b with
// status 3, in that order. A table that cannot be opened drops out while the load succeeds; a
// status without a path fails the load, but the pairs before it stay.
TEST_F(StatementTest, ListFiles) {
  std::string a = Table("a.pct"), b = Table("b.pct"), c = Table("c.pct");
  struct Case {
    const char* what;
    std::string body;
    int result;
    std::vector<std::string> paths;
    std::vector<int> statuses;
  } cases[] = {
      {"pairs", "2\r\n" + a + "\r\n3\r\n" + b + "\r\n", VOK_OK, {a, b}, {2, 3}},
      {"same path twice: first status", "2\r\n" + a + "\r\n5\r\n" + a + "\r\n", VOK_OK, {a}, {2}},
      {"line ends of any kind, blank lines skipped",
       "\n\n2\r\r" + a + "\n\r\n3\n" + b,
       VOK_OK,
       {a, b},
       {2, 3}},
      {"missing table skipped", "1\r\n/no/such.pct\r\n4\r\n" + c + "\r\n", VOK_OK, {c}, {4}},
      {"status line without path", "2\r\n" + a + "\r\n3\r\n", VOK_E_LST_PAIR, {a}, {2}},
  };
  int i = 0;
  for (const Case& cs : cases) {
    // Clears what the previous case loaded, or the path comparison would see it too. It has to
    // succeed on the first pass as well, with no list loaded.
    ASSERT_EQ(_VokUnloadLST(stmt_), VOK_OK);
    std::string list = List("l" + std::to_string(i++) + ".lst", cs.body);
    EXPECT_EQ(_VokLoadLST(stmt_, list.c_str()), cs.result) << cs.what;
    std::vector<std::string> paths;
    std::vector<int> statuses;
    for (int32_t k = 0; k < S().table_count(); ++k) {
      paths.emplace_back(S().table(k)->path().view());
      statuses.push_back(S().table(k)->status());
    }
    EXPECT_EQ(paths, cs.paths) << cs.what;
    EXPECT_EQ(statuses, cs.statuses) << cs.what;
    // The list path is taken over only on success, so a later save without a path cannot overwrite
    // a list that was read in part.
    EXPECT_EQ(S().list_path().view(), cs.result == VOK_OK ? list : "") << cs.what;
  }

  // Loading a list replaces the tables of the list loaded before.
  std::string two = List("two.lst", "1\r\n" + a + "\r\n1\r\n" + b + "\r\n");
  ASSERT_EQ(_VokLoadLST(stmt_, two.c_str()), VOK_OK);
  std::string one = List("one.lst", "1\r\n" + c + "\r\n");
  ASSERT_EQ(_VokLoadLST(stmt_, one.c_str()), VOK_OK);
  EXPECT_EQ(Count(), 1);
  // Tables added while no list is loaded stay, the list's come after them.
  ASSERT_EQ(_VokUnloadLST(stmt_), VOK_OK);
  VokHandle own = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "own", &own), VOK_OK);
  ASSERT_EQ(_VokLoadLST(stmt_, one.c_str()), VOK_OK);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(S().table(0), own);
}

// The error depends on the fault: wrong kind, protection 1 and a short header all mean "not a list
// file", while a bad checksum gives the phrase-table file error.
TEST_F(StatementTest, RefusedListFiles) {
  std::string good = List("good.lst", "");
  std::string damaged = PathOf("damaged.lst");
  std::string bytes = ReadRaw(List("d.lst", "1\r\nx\r\n"));
  // The last byte is the scrambled line feed of the body. Flipping its lowest bit turns the clear
  // value 10 into 11, so the sum no longer matches the stored checksum.
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  WriteRaw(damaged, bytes);
  WriteRaw(PathOf("short.lst"), ReadRaw(good).substr(0, 10));
  struct Case {
    const char* what;
    std::string path;
    int result;
  } cases[] = {
      {"phrase-table file", Table("t.pct"), VOK_E_LST_FILE},
      {"protection 1", WriteTable("p.lst", 1, 3, ""), VOK_E_LST_FILE},
      {"short header", PathOf("short.lst"), VOK_E_LST_FILE},
      {"checksum", damaged, VOK_E_PCT_FILE},
      {"missing", PathOf("none.lst"), VOK_E_OPEN},
  };
  for (const Case& c : cases) EXPECT_EQ(_VokLoadLST(stmt_, c.path.c_str()), c.result) << c.what;
  EXPECT_EQ(S().list_path().view(), "");
}

// Status and kind travel separately: status is written in the list, kind in the header of the
// table's own file. Reading the list back has to join them again.
TEST_F(StatementTest, SavingAListWritesEveryTableThenTheList) {
  VokHandle a = nullptr, b = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, PathOf("a.pct").c_str(), &a), VOK_OK);
  ASSERT_EQ(_VokNewPCT(stmt_, PathOf("b.pct").c_str(), &b), VOK_OK);
  ASSERT_EQ(_VokPCTAppendItem(b, "X", "Y", 0), VOK_OK);
  ASSERT_EQ(_VokSetPCTStatus(b, 2), VOK_OK);
  ASSERT_EQ(_VokSetPCTType(b, 5), VOK_OK);
  std::string list = PathOf("PCTS.LST");
  ASSERT_EQ(_VokSaveLST(stmt_, list.c_str()), VOK_OK);
  // A new table starts with status 1, so a is written with 1 although nothing set it.
  EXPECT_EQ(ClearBody(list), "1\r\n" + PathOf("a.pct") + "\r\n2\r\n" + PathOf("b.pct") + "\r\n");
  std::string clear = Unscramble(ReadRaw(list));
  EXPECT_EQ(Int16At(clear, 28), 0);
  EXPECT_EQ(Int16At(clear, 30), 3);
  // Even a table without items gets its file; otherwise loading the list would skip it as missing
  // and the count below would be 1.
  EXPECT_EQ(ClearBody(PathOf("a.pct")), "");
  EXPECT_EQ(ClearBody(PathOf("b.pct")), "-1\r\nX\r\nY\r\n\r\n\r\n\r\n\r\n");
  EXPECT_TRUE(S().list_path().empty());  // saving does not change the list path

  // Read back in another statement.
  VokHandle stmt2 = nullptr;
  ASSERT_EQ(_VokCreateStmt(env_, &stmt2, 10), VOK_OK);
  ASSERT_EQ(_VokLoadLST(stmt2, list.c_str()), VOK_OK);
  EXPECT_EQ(Count(stmt2), 2);
  VokHandle again = nullptr;
  ASSERT_EQ(_VokGetPCT(stmt2, 1, &again), VOK_OK);
  EXPECT_EQ(PhraseTable::FromHandle(again)->status(), 2);
  EXPECT_EQ(PhraseTable::FromHandle(again)->kind(), 5);
  // A null or empty path then means the loaded list's path.
  EXPECT_EQ(_VokSaveLST(stmt2, ""), VOK_OK);
  ASSERT_EQ(_VokUnloadLST(stmt2), VOK_OK);
  EXPECT_EQ(_VokSaveLST(stmt2, nullptr), VOK_E_ARG);
  _VokCloseHandle(stmt2);
}

// Saving over an existing file keeps that file's kind, so offset 30 stays 0 where a new path would
// get 3. The save succeeds, but the result cannot be loaded as a list.
TEST_F(StatementTest, ListSavedOverAPhraseTableKeepsItsKind) {
  std::string table = Table("t.pct");
  ASSERT_EQ(_VokSaveLST(stmt_, table.c_str()), VOK_OK);
  EXPECT_EQ(Int16At(Unscramble(ReadRaw(table)), 30), 0);
  EXPECT_EQ(_VokLoadLST(stmt_, table.c_str()), VOK_E_LST_FILE);
}

// Tables are saved in order and the list last, so a table that fails stops the save before the
// list is touched.
TEST_F(StatementTest, AFailedTableSaveLeavesTheOldListIntact) {
  std::string list = List("PCTS.LST", "1\r\n" + Table("old.pct") + "\r\n");
  const std::string before = ReadRaw(list);
  VokHandle good = nullptr, unwritable = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, PathOf("good.pct").c_str(), &good), VOK_OK);
  ASSERT_EQ(_VokNewPCT(stmt_, PathOf("no/such/dir/t.pct").c_str(), &unwritable), VOK_OK);
  EXPECT_EQ(_VokSaveLST(stmt_, list.c_str()), VOK_E_OPEN);
  // Comparing raw bytes would reveal even a new modified time in the header.
  EXPECT_EQ(ReadRaw(list), before);
  EXPECT_TRUE(std::filesystem::exists(PathOf("good.pct")));  // saved before the failure
}

}  // namespace
}  // namespace vok
