// The string conversions through the exports, case by case: the slots each
// pipeline needs, the order of the entry checks, first-match phrase rules,
// the master pass, results and their getters, and the phrase log.
#include "pipeline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conv_result.h"
#include "pipeline_test_util.h"
#include "statement.h"
#include "vokc.h"

namespace {

namespace fs = std::filesystem;
using vok::ConvResult;
using vokt::Character;
using vokt::kDian;
using vokt::kGuo;
using vokt::kNao;
using vokt::kWen;
using vokt::kZhong;

using Chars = std::vector<Character>;
using LogEntry = vokref::LogEntry;

std::string Big5(const Chars& cs) {
  std::string s;
  for (const Character& c : cs) s += c.big5;
  return s;
}
std::string Gb(const Chars& cs) {
  std::string s;
  for (const Character& c : cs) s += c.gb;
  return s;
}
std::u16string Trad(const Chars& cs) {
  std::u16string s;
  for (const Character& c : cs) s += c.trad;
  return s;
}
std::u16string Simp(const Chars& cs) {
  std::u16string s;
  for (const Character& c : cs) s += c.simp;
  return s;
}

std::vector<VokWChar> Units(const std::u16string& s) { return {s.begin(), s.end()}; }

enum Families { kDD, kDU, kUD, kUU };

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pipeline_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    env_ = vokt::NewEnvWithMaster(dir_);
    ASSERT_NE(env_, nullptr);
    for (int slot = 0; slot < 10; ++slot) ASSERT_EQ(vokt::LoadCharTable(env_, dir_, slot), 0);
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), 0);
    ASSERT_EQ(_VokGetPCT(stmt_, -1, &master_), 0);
    ASSERT_NE(master_, nullptr);
  }
  void TearDown() override {
    if (stmt_) _VokCloseHandle(stmt_);
    if (env_) _VokCloseHandle(env_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  VokHandle NewTable(const std::vector<std::pair<std::string, std::string>>& items) {
    VokHandle table = nullptr;
    std::string path = (dir_ / ("t" + std::to_string(++tables_) + ".pct")).string();
    EXPECT_EQ(_VokNewPCT(stmt_, path.c_str(), &table), 0);
    for (const auto& [col0, col1] : items) {
      EXPECT_EQ(_VokPCTAppendItem(table, col0.c_str(), col1.c_str(), 0), 0);
    }
    return table;
  }

  // Converts through one of the Ex exports; *result is 0 unless a result was made.
  int Convert(Families f, const std::string& db, const std::u16string& uni, int direction, int pair,
              VokHandle* result) {
    std::vector<VokWChar> units = Units(uni);
    const int n = static_cast<int>(f == kDD || f == kDU ? db.size() : units.size());
    switch (f) {
      case kDD:
        return _VokConvertStringDDEx(stmt_, db.data(), n, direction, pair, result);
      case kDU:
        return _VokConvertStringDUEx(stmt_, db.data(), n, direction, pair, result);
      case kUD:
        return _VokConvertStringUDEx(stmt_, units.data(), n, direction, pair, result);
      default:
        return _VokConvertStringUUEx(stmt_, units.data(), n, direction, pair, result);
    }
  }

  // The result's double-byte text through _VokGetDBStr; the result is closed.
  static std::string TakeDB(VokHandle result) {
    std::string buf(4096, '\0');
    int n = static_cast<int>(buf.size());
    EXPECT_EQ(_VokGetDBStr(result, buf.data(), &n), 0);
    EXPECT_EQ(_VokCloseHandle(result), 0);
    return buf.substr(0, static_cast<std::size_t>(n));
  }
  static std::u16string TakeUni(VokHandle result) {
    std::vector<VokWChar> buf(4096);
    int n = static_cast<int>(buf.size());
    EXPECT_EQ(_VokGetUniStr(result, buf.data(), &n), 0);
    EXPECT_EQ(_VokCloseHandle(result), 0);
    return std::u16string(buf.begin(), buf.begin() + n);
  }

  std::string DD(const std::string& text, int direction, int phrase) {
    VokHandle r = nullptr;
    int code = _VokConvertStringDD(stmt_, text.data(), static_cast<int>(text.size()), direction,
                                   phrase, &r);
    EXPECT_EQ(code, 0);
    return r ? TakeDB(r) : "<no result>";
  }
  std::string DDEx(const std::string& text, int direction, int pair) {
    VokHandle r = nullptr;
    EXPECT_EQ(Convert(kDD, text, u"", direction, pair, &r), 0);
    return r ? TakeDB(r) : "<no result>";
  }
  std::u16string UU(const std::u16string& text, int direction, int phrase) {
    VokHandle r = nullptr;
    std::vector<VokWChar> units = Units(text);
    EXPECT_EQ(_VokConvertStringUU(stmt_, units.data(), static_cast<int>(units.size()), direction,
                                  phrase, &r),
              0);
    return r ? TakeUni(r) : u"<no result>";
  }

  std::vector<LogEntry> Log() const { return vokt::ReadPhraseLog(stmt_); }

  fs::path dir_;
  VokHandle env_ = nullptr;
  VokHandle stmt_ = nullptr;
  VokHandle master_ = nullptr;
  int tables_ = 0;
};

// --- Slots ---

struct SlotCase {
  const char* name;
  Families families;
  int direction;
  std::vector<int> needs;           // always
  std::vector<int> needs_for_user;  // only with a user pass
};

const SlotCase kSlotCases[] = {
    {"DD0", kDD, 0, {1}, {}},    {"DD1", kDD, 1, {0}, {}},    {"DD2", kDD, 2, {}, {}},
    {"DD3", kDD, 3, {0}, {}},    {"DU0", kDU, 0, {5, 2}, {}}, {"DU1", kDU, 1, {4}, {}},
    {"DU2", kDU, 2, {2}, {}},    {"DU3", kDU, 3, {3}, {0}},   {"UD0", kUD, 0, {9, 1}, {}},
    {"UD1", kUD, 1, {8, 0}, {}}, {"UD2", kUD, 2, {8}, {}},    {"UD3", kUD, 3, {9}, {0}},
    {"UU0", kUU, 0, {7, 2}, {}}, {"UU1", kUU, 1, {6}, {2}},   {"UU2", kUU, 2, {2}, {}},
    {"UU3", kUU, 3, {4}, {}},
};

bool Contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Each pipeline refuses with -3 exactly when a slot it needs is empty, and
// then makes no result and leaves the phrase log as it was.
TEST_F(ConversionTest, EachEmptySlotThatAPipelineNeedsGivesMinus3AndChangesNothing) {
  NewTable({{Big5({kZhong, kGuo}), Big5({kZhong, kWen})}});
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 1), 0);
  ASSERT_EQ(DDEx(Big5({kZhong, kGuo}), 2, 0x0001), Big5({kZhong, kWen}));
  const std::vector<LogEntry> log_before = Log();
  ASSERT_EQ(log_before.size(), 1u);

  for (const SlotCase& c : kSlotCases) {
    for (int pair : {0x0000, 0x0001}) {
      for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE(std::string(c.name) + " pair " + std::to_string(pair) + " slot " +
                     std::to_string(slot));
        ASSERT_EQ(_VokUnloadCCT(env_, slot), 0);
        const bool needed = Contains(c.needs, slot) || (pair && Contains(c.needs_for_user, slot));
        VokHandle result = reinterpret_cast<VokHandle>(8);
        int code = Convert(c.families, Big5({kZhong, kGuo}), Trad({kZhong, kGuo}), c.direction,
                           pair, &result);
        if (needed) {
          EXPECT_EQ(code, -3);
          EXPECT_EQ(result, nullptr);
          EXPECT_EQ(Log(), log_before);
        } else {
          EXPECT_EQ(code, 0);
          EXPECT_NE(result, nullptr);
          _VokCloseHandle(result);
          // Restore the log for the next case.
          ASSERT_EQ(vokt::LoadCharTable(env_, dir_, slot), 0);
          ASSERT_EQ(DDEx(Big5({kZhong, kGuo}), 2, 0x0001), Big5({kZhong, kWen}));
        }
        ASSERT_EQ(vokt::LoadCharTable(env_, dir_, slot), 0);
      }
    }
  }
}

// --- Entry checks ---

TEST_F(ConversionTest, EntryChecksComeInTheirOrder) {
  const std::string text = Big5({kZhong});
  const std::vector<VokWChar> units = Units(Trad({kZhong}));
  VokHandle* const kNoOut = nullptr;
  VokHandle untouched = reinterpret_cast<VokHandle>(8);
  struct Case {
    const char* what;
    std::function<int(VokHandle*)> call;
    int code;
    bool out_cleared;  // *out set to 0 (else left as it was)
  };
  const Case cases[] = {
      {"bad pair before a null out",
       [&](VokHandle*) { return _VokConvertStringDDEx(stmt_, text.data(), 2, 2, 0x0600, kNoOut); },
       -5, false},
      {"bad target column",
       [&](VokHandle* out) { return _VokConvertStringDDEx(stmt_, text.data(), 2, 2, 0x0006, out); },
       -5, false},
      {"null out",
       [&](VokHandle*) { return _VokConvertStringDD(stmt_, text.data(), 2, 2, 1, kNoOut); }, -5,
       false},
      {"bad statement",
       [&](VokHandle* out) { return _VokConvertStringDDEx(env_, text.data(), 2, 2, 1, out); }, -4,
       true},
      {"count 0 before the direction",
       [&](VokHandle* out) { return _VokConvertStringDDEx(stmt_, text.data(), 0, 9, 1, out); }, 0,
       true},
      {"bad direction of an Ex form",
       [&](VokHandle* out) { return _VokConvertStringUUEx(stmt_, units.data(), 1, 4, 1, out); }, -5,
       true},
      {"bad direction of a plain form before anything else",
       [&](VokHandle* out) { return _VokConvertStringUU(nullptr, units.data(), 1, -1, 1, out); },
       -5, false},
      {"negative count",
       [&](VokHandle* out) { return _VokConvertStringDU(stmt_, text.data(), -2, 2, 1, out); }, -5,
       true},
      {"null text",
       [&](VokHandle* out) { return _VokConvertStringUD(stmt_, nullptr, 3, 2, 1, out); }, -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VokHandle out = untouched;
    EXPECT_EQ(c.call(&out), c.code);
    EXPECT_EQ(out, c.out_cleared ? nullptr : untouched);
  }
}

// UCS-2 input has its environment checked before its count; double-byte
// input after.
TEST_F(ConversionTest, ReleasedEnvironmentGivesMinus1) {
  ASSERT_EQ(_VokCloseHandle(env_), 0);
  env_ = nullptr;
  const std::string db = Big5({kZhong});
  const std::vector<VokWChar> units = Units(Trad({kZhong}));
  VokHandle out = nullptr;
  EXPECT_EQ(_VokConvertStringDD(stmt_, db.data(), 0, 1, 0, &out), 0);
  EXPECT_EQ(_VokConvertStringDUEx(stmt_, db.data(), 0, 1, 0, &out), 0);
  EXPECT_EQ(_VokConvertStringDD(stmt_, db.data(), 2, 1, 0, &out), -1);
  EXPECT_EQ(_VokConvertStringDU(stmt_, db.data(), 2, 1, 0, &out), -1);
  EXPECT_EQ(_VokConvertStringUD(stmt_, units.data(), 0, 1, 0, &out), -1);
  EXPECT_EQ(_VokConvertStringUUEx(stmt_, units.data(), 0, 1, 0, &out), -1);
  EXPECT_EQ(_VokConvertStringUU(stmt_, units.data(), 1, 1, 0, &out), -1);
  EXPECT_EQ(out, nullptr);
}

// --- Phrase rules ---

TEST_F(ConversionTest, FirstMatchWinsOverALongerOne) {
  const std::string text = Big5({kZhong, kGuo, kWen});
  VokHandle short_first =
      NewTable({{Big5({kZhong, kGuo}), Big5({kDian})}, {Big5({kZhong, kGuo, kWen}), Big5({kNao})}});
  EXPECT_EQ(DD(text, 2, 1), Big5({kDian, kWen}));

  ASSERT_EQ(_VokUnloadPCT(stmt_, short_first), 0);
  NewTable({{Big5({kZhong, kGuo, kWen}), Big5({kNao})}, {Big5({kZhong, kGuo}), Big5({kDian})}});
  EXPECT_EQ(DD(text, 2, 1), Big5({kNao}));
}

TEST_F(ConversionTest, EarlierTableWinsOverALongerMatchInALaterTable) {
  VokHandle first = NewTable({{Big5({kZhong}), Big5({kDian})}});
  NewTable({{Big5({kZhong, kGuo}), Big5({kNao})}});
  EXPECT_EQ(DD(Big5({kZhong, kGuo}), 2, 1), Big5({kDian, kGuo}));
  ASSERT_EQ(_VokUnloadPCT(stmt_, first), 0);
  EXPECT_EQ(DD(Big5({kZhong, kGuo}), 2, 1), Big5({kNao}));
}

TEST_F(ConversionTest, DisabledItemsAndTablesDoNotApply) {
  VokHandle t = NewTable({{Big5({kZhong}), Big5({kDian})}, {Big5({kZhong}), Big5({kNao})}});
  const std::string text = Big5({kZhong});
  EXPECT_EQ(DD(text, 2, 1), Big5({kDian}));
  ASSERT_EQ(_VokPCTEnableItem(t, 0, 0), 0);
  EXPECT_EQ(DD(text, 2, 1), Big5({kNao}));
  ASSERT_EQ(_VokSetPCTStatus(t, 2), 0);
  EXPECT_EQ(DD(text, 2, 1), text);
  ASSERT_EQ(_VokSetPCTStatus(t, 3), 0);
  EXPECT_EQ(DD(text, 2, 1), Big5({kNao}));
  ASSERT_EQ(_VokPCTEnableItem(t, 1, 0), 0);
  EXPECT_EQ(DD(text, 2, 1), text);
}

// DD and UU with direction 2 or 3 always run the user pass: the switch picks
// its sense. The mixed families run none with the switch clear.
TEST_F(ConversionTest, PhraseSwitchChoosesThePair) {
  NewTable({{Big5({kGuo}), Big5({kWen})}});
  const std::string trad = Big5({kGuo}), simp_usage = Big5({kWen});
  struct Case {
    int direction, phrase;
    std::string in, out;
  };
  const Case cases[] = {
      {2, 1, trad, simp_usage},  // column 0 to column 1
      {2, 0, simp_usage, trad},  // column 1 to column 0
      {3, 1, Gb({kWen}), Gb({kGuo})},
      {3, 0, Gb({kGuo}), Gb({kWen})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction * 10 + c.phrase);
    EXPECT_EQ(DD(c.in, c.direction, c.phrase), c.out);
  }
  EXPECT_EQ(UU(Trad({kWen}), 2, 0), Trad({kGuo}));
  VokHandle r = nullptr;
  ASSERT_EQ(_VokConvertStringDU(stmt_, trad.data(), 2, 2, 0, &r), 0);
  EXPECT_EQ(TakeUni(r), Trad({kGuo}));
}

TEST_F(ConversionTest, UnchangedCopyWhenNoStepRuns) {
  const std::string text = std::string("a\0\xFF", 3) + Big5({kZhong}) + "\xB0";
  NewTable({{Big5({kZhong}), Big5({kWen})}});
  EXPECT_EQ(DDEx(text, 2, 0x0101), text);
  EXPECT_EQ(DDEx(text, 3, 0x0505), text);
}

// Over Simplified text the index is searched with the key of the character
// converted back to Big5 (with the master pass), not with the key of the
// phrase as converted: when two Big5 characters share one GB2312 form, an
// item of the other one is no candidate while slot 1 is loaded.
TEST_F(ConversionTest, IndexKeysOfSimplifiedTextComeFromTheirConversion) {
  // 文 and 國 both become 国; 国 goes back to 國.
  std::string slot0 = std::string(kGuo.big5) + kGuo.gb + "\r\n" + kWen.big5 + kGuo.gb + "\r\n" +
                      kDian.big5 + kDian.gb + "\r\n";
  std::string path = (dir_ / "many-to-one.cct").string();
  vokt::WriteEngineFile(path, 0, 1, slot0);
  ASSERT_EQ(_VokLoadCCT(env_, 0, path.c_str(), 0, 0), 0);
  NewTable({{Big5({kWen}), Big5({kDian})}});

  EXPECT_EQ(DD(Gb({kGuo}), 3, 0), Gb({kGuo}));  // key 國: the item of 文 is not tried
  // A master item that turns 國 into 文 turns the key too.
  ASSERT_EQ(_VokPCTAppendItem(master_, Big5({kWen}).c_str(), Big5({kGuo}).c_str(), 0), 0);
  EXPECT_EQ(DD(Gb({kGuo}), 3, 0), Gb({kDian}));
  ASSERT_EQ(_VokPCTDelItem(master_, 0, 1), 0);
  // Without slot 1 every item is a candidate.
  ASSERT_EQ(_VokUnloadCCT(env_, 1), 0);
  EXPECT_EQ(DD(Gb({kGuo}), 3, 0), Gb({kDian}));
}

// --- The master pass ---

TEST_F(ConversionTest, MasterPassRunsInDirection0WithItsOwnPair) {
  // Column 1 holds the Simplified-usage phrase that becomes column 0.
  ASSERT_EQ(
      _VokPCTAppendItem(master_, Big5({kZhong, kGuo}).c_str(), Big5({kZhong, kWen}).c_str(), 0), 0);
  VokHandle r = nullptr;
  const std::vector<VokWChar> su = Units(Simp({kZhong, kWen}));
  ASSERT_EQ(_VokConvertStringUD(stmt_, su.data(), 2, 0, 0, &r), 0);
  EXPECT_EQ(TakeDB(r), Big5({kZhong, kGuo}));
  EXPECT_EQ(UU(Simp({kZhong, kWen}), 0, 0), Trad({kZhong, kGuo}));
  EXPECT_EQ(DD(Gb({kZhong, kWen}), 0, 0), Big5({kZhong, kGuo}));

  // Whatever the caller's pair: the user pass runs after the master pass.
  NewTable({{Big5({kZhong, kGuo}), Big5({kDian})}});
  EXPECT_EQ(DDEx(Gb({kZhong, kWen}), 0, 0x0001), Big5({kDian}));
  // Only in direction 0.
  EXPECT_EQ(DDEx(Big5({kZhong, kWen}), 2, 0x0000), Big5({kZhong, kWen}));

  // Not with its status bit 0 clear, nor without a master table.
  ASSERT_EQ(_VokSetPCTStatus(master_, 2), 0);
  EXPECT_EQ(DD(Gb({kZhong, kWen}), 0, 0), Big5({kZhong, kWen}));
  ASSERT_EQ(_VokSetPCTStatus(master_, 1), 0);
  EXPECT_EQ(DD(Gb({kZhong, kWen}), 0, 0), Big5({kZhong, kGuo}));
  ASSERT_EQ(_VokCloseHandle(master_), 0);
  EXPECT_EQ(DD(Gb({kZhong, kWen}), 0, 0), Big5({kZhong, kWen}));
}

// --- Results ---

TEST_F(ConversionTest, ResultGettersConvertOnceAndCopyWithoutTerminator) {
  VokHandle r = nullptr;
  const std::string gb = Gb({kZhong, kGuo});
  ASSERT_EQ(_VokConvertStringDUEx(stmt_, gb.data(), 4, 0, 0x0000, &r), 0);
  // A UCS-2 result of kind 1: its double-byte form is Big5.
  EXPECT_EQ(_VokGetUniLen(r), 2);
  EXPECT_EQ(_VokGetDBLen(r), 2);
  EXPECT_EQ(_VokGetByteLen(r), 4);
  EXPECT_EQ(_VokGetInnerDBStr(r), nullptr);
  ASSERT_NE(_VokGetInnerUniStr(r), nullptr);
  EXPECT_EQ(std::u16string(_VokGetInnerUniStr(r), _VokGetInnerUniStr(r) + 2), Trad({kZhong, kGuo}));

  char buf[8] = "ZZZZZZZ";
  int n = 3;
  ASSERT_EQ(_VokGetDBStr(r, buf, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(buf, 4), Big5({kZhong, kGuo}).substr(0, 3) + "Z");
  // The result now holds the double-byte text.
  EXPECT_EQ(_VokGetDBLen(r), 4);
  EXPECT_EQ(_VokGetByteLen(r), 4);
  EXPECT_EQ(_VokGetInnerUniStr(r), nullptr);
  EXPECT_EQ(std::string(_VokGetInnerDBStr(r)), Big5({kZhong, kGuo}));

  VokWChar units[4] = {9, 9, 9, 9};
  n = 4;
  ASSERT_EQ(_VokGetUniStr(r, units, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::u16string(units, units + 3), Trad({kZhong, kGuo}) + u'\x09');
  EXPECT_EQ(_VokGetInnerDBStr(r), nullptr);
  EXPECT_EQ(_VokCloseHandle(r), 0);
  EXPECT_EQ(_VokCloseHandle(r), -4);
}

TEST_F(ConversionTest, FailedGetterConversionLeavesTheResult) {
  VokHandle r = nullptr;
  const std::vector<VokWChar> su = Units(Simp({kGuo}));
  ASSERT_EQ(_VokConvertStringUU(stmt_, su.data(), 1, 3, 0, &r), 0);  // kind 0
  ASSERT_EQ(_VokUnloadCCT(env_, 9), 0);
  char buf[8];
  int n = sizeof buf;
  EXPECT_EQ(_VokGetDBStr(r, buf, &n), -3);
  EXPECT_EQ(n, 8);
  ASSERT_NE(_VokGetInnerUniStr(r), nullptr);
  ASSERT_EQ(vokt::LoadCharTable(env_, dir_, 9), 0);
  EXPECT_EQ(TakeDB(r), Gb({kGuo}));
}

// Lengths the interface's ints cannot count are refused, never wrapped or cut.
// UCS-2 input over 2^31-1 bytes is refused before it is read (the counts here
// are only claimed: the engine must not touch the text); results go through
// the result's byte limit, here made small.
TEST_F(ConversionTest, LengthsBeyondTheInterfaceAreRefused) {
  const VokWChar unit = 'a';
  const int too_many = INT32_MAX / 2 + 1;
  for (Families f : {kUD, kUU}) {
    SCOPED_TRACE(f);
    VokHandle r = reinterpret_cast<VokHandle>(1);
    const int code = f == kUD ? _VokConvertStringUD(stmt_, &unit, too_many, 2, 0, &r)
                              : _VokConvertStringUU(stmt_, &unit, too_many, 2, 0, &r);
    EXPECT_EQ(code, VOK_E_ARG);
    EXPECT_EQ(r, nullptr);
  }

  // A result's text over its limit is refused whole; so is a getter's
  // conversion that would grow past it (6 bytes become 6 units, 12 bytes).
  ConvResult* result = ConvResult::NewHandle(1, stmt_, 10);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->set_text(std::string(11, 'x')), vok::Status::kBadArgument);
  EXPECT_EQ(result->set_text(std::u16string(6, u'x')), vok::Status::kBadArgument);
  EXPECT_FALSE(result->has_text());
  ASSERT_EQ(result->set_text(std::string("abcdef")), vok::Status::kOk);
  VokWChar units[8];
  int n = 8;
  EXPECT_EQ(_VokGetUniStr(result, units, &n), VOK_E_ARG);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(_VokGetDBLen(result), 6);
  EXPECT_EQ(_VokGetByteLen(result), 6);
  EXPECT_STREQ(_VokGetInnerDBStr(result), "abcdef");
  // At the limit it goes through.
  ASSERT_EQ(result->set_text(std::string("abcde")), vok::Status::kOk);
  EXPECT_EQ(_VokGetUniStr(result, units, &n), VOK_OK);
  EXPECT_EQ(_VokGetByteLen(result), 10);
  EXPECT_EQ(_VokCloseHandle(result), VOK_OK);
}

TEST_F(ConversionTest, GettersAfterTheStatementOrEnvironmentIsGone) {
  VokHandle uni = nullptr, db = nullptr, other_stmt = nullptr;
  const std::string text = Big5({kZhong});
  ASSERT_EQ(_VokConvertStringDU(stmt_, text.data(), 2, 2, 0, &uni), 0);
  ASSERT_EQ(_VokConvertStringDD(stmt_, text.data(), 2, 2, 0, &db), 0);
  ASSERT_EQ(_VokCreateStmt(env_, &other_stmt, 10), 0);
  ASSERT_EQ(_VokCloseHandle(stmt_), 0);
  stmt_ = other_stmt;
  char buf[8];
  VokWChar units[8];
  int n = 8;
  EXPECT_EQ(_VokGetDBStr(uni, buf, &n), -4);
  EXPECT_EQ(_VokGetUniStr(db, units, &n), -4);
  // Reading the family a result holds needs no statement.
  EXPECT_EQ(_VokGetDBStr(db, buf, &n), 0);
  EXPECT_EQ(std::string(buf, n), text);
  _VokCloseHandle(uni);
  _VokCloseHandle(db);

  ASSERT_EQ(_VokConvertStringDU(stmt_, text.data(), 2, 2, 0, &uni), 0);
  ASSERT_EQ(_VokCloseHandle(env_), 0);
  env_ = nullptr;
  n = 8;
  EXPECT_EQ(_VokGetDBStr(uni, buf, &n), -1);
  _VokCloseHandle(uni);
}

TEST_F(ConversionTest, ResultExportsRefuseBadArguments) {
  VokHandle r = nullptr;
  const std::string text = Big5({kZhong, kGuo});
  ASSERT_EQ(_VokConvertStringDD(stmt_, text.data(), 4, 2, 0, &r), 0);
  char buf[8];
  VokWChar units[8];
  int n = 8, negative = -1;
  EXPECT_EQ(_VokGetDBStr(r, nullptr, &n), -5);
  EXPECT_EQ(_VokGetDBStr(r, buf, nullptr), -5);
  EXPECT_EQ(_VokGetDBStr(stmt_, buf, &n), -4);
  EXPECT_EQ(_VokGetDBStr(r, buf, &negative), -5);
  EXPECT_EQ(_VokGetUniStr(r, nullptr, &n), -5);
  EXPECT_EQ(_VokGetUniStr(env_, units, &n), -4);
  EXPECT_EQ(_VokGetUniStr(r, units, &negative), -5);
  for (VokHandle bad : {VokHandle{}, VokHandle(stmt_), reinterpret_cast<VokHandle>(4)}) {
    EXPECT_EQ(_VokGetDBLen(bad), 0);
    EXPECT_EQ(_VokGetUniLen(bad), 0);
    EXPECT_EQ(_VokGetByteLen(bad), 0);
    EXPECT_EQ(_VokGetInnerDBStr(bad), nullptr);
    EXPECT_EQ(_VokGetInnerUniStr(bad), nullptr);
  }
  n = 0;
  EXPECT_EQ(_VokGetDBStr(r, buf, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(_VokGetDBLen(r), 4);
  _VokCloseHandle(r);
}

TEST_F(ConversionTest, DumpUnicodeWritesEachByteInHex) {
  const VokWChar data[] = {0x0041, 0x4E2D};
  ::testing::internal::CaptureStderr();
  _VokDumpUnicode(data, 2);
  _VokDumpUnicode(nullptr, 5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\r\n41  0 2D 4E \r\n\r\n\r\n");
}

// --- Text in pieces ---

// A text given in pieces converts exactly as the whole text, phrase log
// included, however the pieces cut it: phrases of the master and the user
// tables straddle the cuts, characters are cut in two, and a UCS-2 unit
// below 0x100 becomes a byte that pairs with the next character's.
TEST_F(ConversionTest, TextInPiecesConvertsAsTheWholeText) {
  for (const Character& c : {kGuo, kDian}) {
    ASSERT_EQ(_VokPCTAppendItem(master_, (std::string(c.big5) + kNao.big5).c_str(),
                                (std::string(c.big5) + kWen.big5).c_str(), 0),
              0);
  }
  NewTable({{Big5({kZhong, kGuo, kWen}), Big5({kDian})},
            {Big5({kWen}) + "ab", Big5({kNao, kNao})},
            {Big5({kDian}), "x"},
            {"a" + Big5({kZhong}), Big5({kGuo, kGuo, kGuo, kWen})}});
  NewTable({{Big5({kNao, kZhong}), Big5({kZhong, kNao})}, {"\xA4", "z"}});
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 1), 0);
  vok::EngineStmt& stmt = *vok::EngineStmt::FromHandle(stmt_);

  std::mt19937 random(7);
  std::string db;
  std::u16string uni;
  for (int i = 0; i < 400; ++i) {
    const Character& c = vokt::kCharacters[random() % 5];
    switch (random() % 6) {
      case 0:
        db += "ab\n"[random() % 3];
        uni += u"ab\n\u00E9"[random() % 4];
        break;
      case 1:
        db += c.gb;
        uni += c.simp;
        break;
      default:
        db += c.big5;
        uni += c.trad;
        break;
    }
  }
  db += "\xA4";  // a lead byte that ends the text

  for (const SlotCase& pipeline : kSlotCases) {
    for (uint32_t pair : {0x0000u, 0x0001u, 0x0100u}) {
      SCOPED_TRACE(std::string(pipeline.name) + " pair " + std::to_string(pair));
      const bool uni_in = pipeline.families == kUD || pipeline.families == kUU;
      const bool uni_out = pipeline.families == kDU || pipeline.families == kUU;
      vok::FamilyText whole;
      vok::Status status;
      switch (pipeline.families) {
        case kDD:
          status = vok::ConvertDBToDB(stmt, db, pipeline.direction, pair, &whole.db);
          break;
        case kDU:
          status = vok::ConvertDBToUni(stmt, db, pipeline.direction, pair, &whole.uni);
          break;
        case kUD:
          status = vok::ConvertUniToDB(stmt, uni, pipeline.direction, pair, &whole.db);
          break;
        default:
          status = vok::ConvertUniToUni(stmt, std::u16string_view(uni), pipeline.direction, pair,
                                        &whole.uni);
          break;
      }
      ASSERT_EQ(status, vok::Status::kOk);
      const std::vector<LogEntry> whole_log = Log();
      const std::size_t size = uni_in ? uni.size() : db.size();
      for (std::size_t piece_size : {1, 2, 3, 5, 16, 1000}) {
        SCOPED_TRACE(piece_size);
        std::unique_ptr<vok::TextStream> stream;
        ASSERT_EQ(vok::OpenPipelineStream(stmt, uni_in, uni_out, pipeline.direction, pair, &stream),
                  vok::Status::kOk);
        vok::FamilyText out;
        for (std::size_t at = 0; at < size; at += piece_size) {
          vok::FamilyText piece;
          if (uni_in) {
            piece.uni = uni.substr(at, piece_size);
          } else {
            piece.db = db.substr(at, piece_size);
          }
          ASSERT_EQ(stream->Feed(piece, false, &out), vok::Status::kOk);
        }
        vok::FamilyText none;
        ASSERT_EQ(stream->Feed(none, true, &out), vok::Status::kOk);
        EXPECT_EQ(out.db, whole.db);
        EXPECT_EQ(out.uni, whole.uni);
        EXPECT_EQ(Log(), whole_log);
      }
    }
  }
}

// --- The phrase log ---

TEST_F(ConversionTest, PhraseLogRecordsTheLastUserPass) {
  NewTable({{Big5({kZhong, kGuo}), Big5({kWen, kWen, kWen})}, {Big5({kDian}), Big5({kNao})}});
  VokHandle log = reinterpret_cast<VokHandle>(8);
  ASSERT_EQ(_VokGetPhraseLog(stmt_, &log), 0);
  EXPECT_EQ(log, nullptr);
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, -1), 0);
  ASSERT_EQ(_VokGetPhraseLog(stmt_, &log), 0);
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 1), 0);
  VokHandle same = nullptr;
  ASSERT_EQ(_VokGetPhraseLog(stmt_, &same), 0);
  EXPECT_EQ(same, log);
  EXPECT_TRUE(Log().empty());

  // Double-byte passes count bytes and log the phrases as matched.
  const std::string a = "x" + Big5({kZhong, kGuo}) + "y" + Big5({kDian});
  EXPECT_EQ(DD(a, 2, 1), "x" + Big5({kWen, kWen, kWen}) + "y" + Big5({kNao}));
  EXPECT_EQ(Log(), (std::vector<LogEntry>{{1, Big5({kZhong, kGuo}), 1, Big5({kWen, kWen, kWen})},
                                          {6, Big5({kDian}), 8, Big5({kNao})}}));
  // A pass over Simplified double-byte text logs them in GB2312.
  EXPECT_EQ(DD(Gb({kDian}), 3, 0), Gb({kNao}));
  EXPECT_EQ(Log(), (std::vector<LogEntry>{{0, Gb({kDian}), 0, Gb({kNao})}}));
  // UCS-2 passes count units and log the phrases as stored.
  EXPECT_EQ(UU(u"ab" + Trad({kDian, kZhong, kGuo}), 2, 1), u"ab" + Trad({kNao, kWen, kWen, kWen}));
  EXPECT_EQ(Log(), (std::vector<LogEntry>{{2, Big5({kDian}), 2, Big5({kNao})},
                                          {3, Big5({kZhong, kGuo}), 3, Big5({kWen, kWen, kWen})}}));

  // Conversions without a user pass leave it; a user pass without a match
  // empties it.
  ASSERT_EQ(_VokPCTAppendItem(master_, Big5({kGuo}).c_str(), Big5({kWen}).c_str(), 0), 0);
  const std::vector<LogEntry> before = Log();
  EXPECT_EQ(DD(Gb({kWen}), 0, 0), Big5({kGuo}));  // master pass only
  EXPECT_EQ(DD(Big5({kDian}), 1, 0), Gb({kDian}));
  VokHandle r = nullptr;
  ASSERT_EQ(_VokConvertStringDD(stmt_, "", 0, 2, 1, &r), 0);
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(DD("abc", 2, 1), "abc");
  EXPECT_TRUE(Log().empty());

  // The log goes with the switch, not with the generic release.
  EXPECT_EQ(_VokCloseHandle(log), -4);
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 0), 0);
  ASSERT_EQ(_VokGetPhraseLog(stmt_, &log), 0);
  EXPECT_EQ(log, nullptr);
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 1), 0);  // released again with the statement
}

TEST_F(ConversionTest, PhraseLogExportsCheckTheirArguments) {
  NewTable({{Big5({kZhong, kGuo}), Big5({kWen})}});
  ASSERT_EQ(_VokEnablePhraseLog(stmt_, 1), 0);
  ASSERT_EQ(DD(Big5({kZhong, kGuo}), 2, 1), Big5({kWen}));
  VokHandle log = nullptr;
  ASSERT_EQ(_VokGetPhraseLog(stmt_, &log), 0);

  EXPECT_EQ(_VokEnablePhraseLog(env_, 1), -4);
  EXPECT_EQ(_VokGetPhraseLog(env_, &log), -4);
  EXPECT_EQ(_VokGetPhraseLog(stmt_, nullptr), -5);
  int count = 0;
  EXPECT_EQ(_VokPhraseLogGetItemCount(stmt_, &count), -4);
  EXPECT_EQ(_VokPhraseLogGetItemCount(log, nullptr), -5);
  ASSERT_EQ(_VokPhraseLogGetItemCount(log, &count), 0);
  EXPECT_EQ(count, 1);

  int sp = 0, tp = 0;
  char s[8], t[8];
  int sl = sizeof s, tl = sizeof t, zero = 0;
  EXPECT_EQ(_VokPhraseLogGetItem(stmt_, 0, &sp, s, &sl, &tp, t, &tl), -4);
  EXPECT_EQ(_VokPhraseLogGetItem(log, 1, &sp, s, &sl, &tp, t, &tl), -5);
  EXPECT_EQ(_VokPhraseLogGetItem(log, -1, &sp, s, &sl, &tp, t, &tl), -5);
  EXPECT_EQ(_VokPhraseLogGetItem(log, 0, nullptr, s, &sl, &tp, t, &tl), -5);
  EXPECT_EQ(_VokPhraseLogGetItem(log, 0, &sp, s, &sl, &tp, nullptr, &tl), -5);
  EXPECT_EQ(_VokPhraseLogGetItem(log, 0, &sp, s, &zero, &tp, t, &tl), -5);
  // Copies are cut to the capacity less one byte and end with a NUL.
  sl = 3;
  ASSERT_EQ(_VokPhraseLogGetItem(log, 0, &sp, s, &sl, &tp, t, &tl), 0);
  EXPECT_EQ(sl, 2);
  EXPECT_EQ(std::string(s, 3), std::string(Big5({kZhong}), 0, 2) + '\0');
  EXPECT_EQ(tl, 2);
  EXPECT_EQ(std::string(t), Big5({kWen}));
}

}  // namespace
