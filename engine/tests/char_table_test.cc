/*
 * These tests build small character tables as scrambled, checksummed files, load them into slots
 * of a fresh environment through the C entry points, and check the text mapped through the
 * resulting cells. The record builders give the clear file body, the fixture's loader writes and
 * loads it, and the mapping functions then read the slots from the shared environment. Slots keep
 * their contents between calls within a test, so later checks depend on which tables were loaded
 * before them.
 */
#include "char_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core_test_util.h"
#include "env.h"
#include "vokc.h"

namespace vok {
namespace {

using Bytes = std::string;

// A double-byte-source record: lead, trail, target bytes, CR LF.
Bytes Record(uint8_t lead, uint8_t trail, Bytes target) {
  // Braces make a two-byte string; parentheses would select the count-and-character constructor.
  // The casts are needed because braces refuse the narrowing from uint8_t to char.
  return Bytes{static_cast<char>(lead), static_cast<char>(trail)} + target + "\r\n";
}

// A UCS-2-source record: three little-endian words; `cell` gives the two cell
// bytes as they stand in the file.
Bytes UnitRecord(char16_t source, Bytes cell) {
  // The low byte goes first, so 0x9AD4 is stored as D4 9A. The closing zero word needs its
  // explicit length, since a plain literal would end at its first zero byte.
  Bytes r{static_cast<char>(source & 0xFF), static_cast<char>(source >> 8)};
  return r + cell + Bytes("\0\0", 2);
}

// Each test gets its own folder and environment, so no slot filled by one test is seen by another.
class CharTableTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    env_ = EngineEnv::NewHandle();
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(_VokCloseHandle(env_), VOK_OK);
    ScratchDirTest::TearDown();
  }

  // Returns the load's result code, so refusals can be tested as well. Kind 1 and protection 0 are
  // values the loader accepts, and low = high = 0 asks for the full range in a double-byte slot.
  // Loading a slot again overwrites its file.
  int Load(int slot, const Bytes& body, int low = 0, int high = 0, int16_t kind = 1,
           int16_t protection = 0) {
    // WriteTable takes protection before kind, the reverse of this function's own order.
    std::string path = WriteTable("t" + std::to_string(slot) + ".cct", protection, kind, body);
    return _VokLoadCCT(env_, slot, path.c_str(), low, high);
  }

  EngineEnv* env_ = nullptr;
};

TEST_F(CharTableTest, DoubleByteMappingsAndTheirSubstitutes) {
  ASSERT_EQ(Load(kSlotBig5ToGb, Record(0xA4, 0x40, "\xD2\xBB") +           // full record
                                    Record(0xA4, 0x41, "X") +              // one target byte
                                    Record(0xA4, 0x42, Bytes("\0A", 2)) +  // first byte 0
                                    Record('?', 0x43, "\xB0\xA1") +        // "?" source: skipped
                                    Bytes("\xA4\x44\xB0")),                // partial: ignored
            VOK_OK);
  // Cell bytes are read as a little-endian unit: 00 4E is U+4E00, and the lone X, filled up with
  // "?", is 58 3F, or U+3F58.
  ASSERT_EQ(
      Load(kSlotBig5ToTradUni, Record(0xA4, 0x40, Bytes("\x00\x4E", 2)) + Record(0xA4, 0x41, "X")),
      VOK_OK);
  // A code without a usable cell becomes two "?" bytes, or the single unit U+3F3F. Output can
  // therefore outgrow the input: "A" and a lone lead byte are two bytes in and three out. The byte
  // after a zero survives in double-byte output but vanishes in UCS-2, where the pair gives one
  // zero unit.
  struct Case {
    const char* what;
    Bytes in;
    Bytes db_out;        // MapDBToDB, slot 0
    std::u16string uni;  // MapDBToUni, slot 2
  } cases[] = {
      {"ascii", "Ab", "Ab", u"Ab"},
      {"mapped", "\xA4\x40", "\xD2\xBB", u"\u4E00"},
      {"one-byte target", "\xA4\x41", "X?", u"\u3F58"},
      {"unmapped", "A\xA4\x45", "A??", u"A\u3F3F"},
      {"cell starting with 0", "\xA4\x42", "??", u"\u3F3F"},
      {"partial record", "\xA4\x44", "??", u"\u3F3F"},
      {"lead byte at the end", "A\xA4", "A??", u"A\u3F3F"},
      {"code below the range", Bytes("\x80\x00", 2), "??", u"\u3F3F"},
      {"zero byte swallows the next", Bytes("\0B", 2), Bytes("\0B", 2), std::u16string(1, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapDBToDB(*env_, true, c.in), c.db_out) << c.what;
    EXPECT_EQ(MapDBToUni(*env_, true, c.in), c.uni) << c.what;
  }
}

TEST_F(CharTableTest, UnitMappingsAndTheirSubstitutes) {
  ASSERT_EQ(Load(kSlotTradUniToSimpUni, UnitRecord(0x9AD4, Bytes("\x53\x4F"))), VOK_OK);
  // The two trailing bytes repeat the source 0x4E00 without a cell. The "mapped" case below still
  // expects A4 40, so a cut record must not disturb the cell already set.
  ASSERT_EQ(Load(kSlotTradUniToBig5, UnitRecord(0x4E00, "\xA4\x40") + Bytes("\x00\x4E", 2)),
            VOK_OK);
  EXPECT_EQ(MapUniToUni(*env_, true, u"\u9AD4\u4E00a"), u"\u4F53\u4E00a");  // 0 cell: kept
  // Here a missing cell costs one "?" byte, not two. ASCII passes without a cell, but the Latin-1
  // unit 0xE9 does not.
  struct Case {
    const char* what;
    std::u16string in;
    Bytes out;
  } cases[] = {
      {"mapped", u"\u4E00", "\xA4\x40"},
      {"latin-1 unit without a cell", u"\u00E9", "?"},
      {"ascii", u"Az", "Az"},
      {"unmapped Chinese unit", u"\u9AD4", "?"},
      {"mixed", u"a\u4E00\u9AD4", "a\xA4\x40?"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapUniToDB(*env_, true, c.in), c.out) << c.what;
}

// UCS-2 to GB2312 by way of Big5: a unit Big5 lacks and GB2312 holds (the
// katakana ア) passes the Big5 text as a stand-in that no Big5 code is, and
// comes out as its GB2312 code; one neither holds is "?".
TEST_F(CharTableTest, CarrierTakesWhatTheMiddleCodePageLacks) {
  ASSERT_EQ(Load(kSlotTradUniToBig5, UnitRecord(0x4E00, "\xA4\x40")), VOK_OK);
  ASSERT_EQ(Load(kSlotSimpUniToGb, UnitRecord(0x4E00, "\xD2\xBB") + UnitRecord(0x30A2, "\xA5\xA2")),
            VOK_OK);
  ASSERT_EQ(Load(kSlotBig5ToGb, Record(0xA4, 0x40, "\xD2\xBB")), VOK_OK);
  CodeCarrier carrier(/*big5_middle=*/true);
  const Bytes big5 = MapUniToDB(*env_, true, u"\u4E00\u30A2a\u30A2\u9AD4", &carrier);
  // The literal is split because "a" is a hex digit and would otherwise extend the \x80 escape.
  EXPECT_EQ(big5,
            "\xA4\x40\x81\x80"
            "a\x81\x80?");
  EXPECT_EQ(MapDBToDB(*env_, true, big5, &carrier),
            "\xD2\xBB\xA5\xA2"
            "a\xA5\xA2?");
  EXPECT_EQ(MapUniToDB(*env_, true, u"\u30A2"), "?");  // no carrier: "?"
}

TEST_F(CharTableTest, SlotRangeRules) {
  const Bytes body = Record(0xA4, 0x40, "\xD2\xBB") + Record(0xA5, 0x40, "\xB0\xA1");
  struct Case {
    int slot, low, high;
    int result;
    int32_t stored_low, stored_high;
  } cases[] = {
      {kSlotGbToSimpUni, 0, 0, VOK_OK, 0x8001, 66000},          // 0 and 0: the full range
      {kSlotBig5ToGb, 0xA440, 0xA4FF, VOK_OK, 0xA440, 0xA4FF},  // as given
      {kSlotSimpUniToTradUni, 0, 0, VOK_OK, 0, 0},              // UCS-2 source: not stored
      {kSlotGbToBig5, 0xA500, 0xA400, VOK_E_ARG, 0, 0},         // low above high
  };
  // Each row uses a different slot, so the refused row's zeros are the initial values and not
  // leftovers.
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.slot, body, c.low, c.high), c.result) << c.slot;
    EXPECT_EQ(env_->slot(c.slot).low, c.stored_low) << c.slot;
    EXPECT_EQ(env_->slot(c.slot).high, c.stored_high) << c.slot;
  }
  // The record outside 0xA440..0xA4FF was skipped, and codes outside map to "??".
  EXPECT_EQ(MapDBToDB(*env_, true, "\xA4\x40\xA5\x40"), "\xD2\xBB??");

  // A record whose source starts with "?" is skipped even inside the range.
  ASSERT_EQ(Load(kSlotBig5ToTradUni, Record('?', 'A', "\x01\x4E") + Record('@', 'A', "\x02\x4E"),
                 0x3000, 0xFFFF),
            VOK_OK);
  // 0x3F41 lies inside 0x3000..0xFFFF, so only the "?" rule can have left it unmapped. The
  // neighbouring lead byte 0x40 loads normally.
  EXPECT_EQ(env_->slot(kSlotBig5ToTradUni).DoubleByteCell(0x3F41), 0x3F3F);
  EXPECT_EQ(env_->slot(kSlotBig5ToTradUni).DoubleByteCell(0x4041), 0x4E02);

  // Valid slots are 0 to 9. Bad arguments are reported as such, before the file name matters.
  EXPECT_EQ(_VokLoadCCT(env_, 10, "x", 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokLoadCCT(env_, -1, "x", 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokLoadCCT(env_, 0, nullptr, 0, 0), VOK_E_ARG);
  // A non-null value that was never issued as a handle must be refused without being dereferenced.
  EXPECT_EQ(_VokLoadCCT(reinterpret_cast<VokHandle>(4), 0, "x", 0, 0), VOK_E_HANDLE);
  EXPECT_EQ(_VokUnloadCCT(env_, 10), VOK_E_ARG);
  EXPECT_EQ(_VokUnloadCCT(nullptr, 0), VOK_E_HANDLE);

  EXPECT_EQ(_VokUnloadCCT(env_, kSlotBig5ToGb), VOK_OK);
  EXPECT_FALSE(IsSlotLoaded(*env_, kSlotBig5ToGb));
  EXPECT_EQ(env_->slot(kSlotBig5ToGb).low, 0xA440);  // the codes stay
}

TEST_F(CharTableTest, RefusedFilesLeaveTheSlotEmpty) {
  const Bytes body = Record(0xA4, 0x40, "\xD2\xBB");
  std::string good = WriteTable("good.cct", 0, 1, body);
  std::string damaged = PathOf("damaged.cct");
  Bytes bytes = ReadRaw(good);
  // The last clear byte is the record's LF. Scrambling is an XOR, so this flip turns 0x0A into
  // 0x0B and moves the checksum by one.
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  WriteRaw(damaged, bytes);
  std::string short_file = PathOf("short.cct");
  // 100 bytes is less than the 152-byte header.
  WriteRaw(short_file, ReadRaw(good).substr(0, 100));

  struct Case {
    const char* what;
    std::string path;
    int result;
  } cases[] = {
      {"phrase-table kind", WriteTable("kind0.cct", 0, 0, body), VOK_E_CCT_FILE},
      {"protection 1", WriteTable("prot1.cct", 1, 1, body), VOK_E_CCT_FILE},
      {"one body byte changed", damaged, VOK_E_CCT_FILE},
      {"short header", short_file, VOK_E_CCT_FILE},
      {"missing file", PathOf("none.cct"), VOK_E_OPEN},
  };
  for (const Case& c : cases) {
    // The good table is loaded again each round, so that the refused load has something to empty.
    // Even a missing file drops the old table.
    ASSERT_EQ(_VokLoadCCT(env_, 0, good.c_str(), 0, 0), VOK_OK);
    uint64_t before = env_->generation();
    EXPECT_EQ(_VokLoadCCT(env_, 0, c.path.c_str(), 0, 0), c.result) << c.what;
    EXPECT_FALSE(IsSlotLoaded(*env_, 0)) << c.what;
    // The generation must rise on a refusal too, since the slot's contents have changed.
    EXPECT_GT(env_->generation(), before) << c.what;
    EXPECT_EQ(MapDBToDB(*env_, true, "\xA4\x40"), "??") << c.what;  // empty slot is safe
  }
}

}  // namespace
}  // namespace vok
