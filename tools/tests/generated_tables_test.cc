// Checks the table files that the build wrote into the program folder (the
// tests run there), reading them as the engine does. The regional table and
// the list become the user's once written, so their contents are checked in
// the generator's own copies.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "table_file.h"
#include "table_files.h"

namespace vok {
namespace {

// One slot's cells, indexed by double-byte code or UCS-2 unit; 0 is "no cell".
// Targets are double-byte codes (lead byte high) or UCS-2 units.
using Cells = std::vector<uint16_t>;

Cells ReadSlot(int slot) {
  TableFileContents file;
  EXPECT_EQ(ReadTableFile(kCharTableFiles[slot], &file), TableReadStatus::kOk)
      << kCharTableFiles[slot];
  Cells cells(0x10000, 0);
  const auto* b = reinterpret_cast<const uint8_t*>(file.body.data());
  std::size_t size = file.body.size();
  bool double_byte_target = slot <= 1 || slot >= 8;
  if (slot <= 5) {
    for (std::size_t at = 0; at + 5 <= size;) {
      // Every record we write is the six-byte form; a short one would mean a
      // target that the engine reads as a single byte.
      EXPECT_FALSE(b[at + 3] == '\r' || b[at + 3] == '\n') << kCharTableFiles[slot] << " at " << at;
      if (at + 6 > size) break;
      uint16_t target =
          double_byte_target ? b[at + 2] << 8 | b[at + 3] : b[at + 2] | b[at + 3] << 8;
      cells[b[at] << 8 | b[at + 1]] = target;
      EXPECT_EQ(b[at + 4], '\r');
      EXPECT_EQ(b[at + 5], '\n');
      at += 6;
    }
  } else {
    EXPECT_EQ(size % 6, 0u) << kCharTableFiles[slot];
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
      uint16_t target =
          double_byte_target ? b[at + 2] << 8 | b[at + 3] : b[at + 2] | b[at + 3] << 8;
      cells[b[at] | b[at + 1] << 8] = target;
    }
  }
  return cells;
}

class GeneratedTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    slots_ = new std::array<Cells, 10>;
    for (int slot = 0; slot < 10; ++slot) (*slots_)[slot] = ReadSlot(slot);
  }
  static void TearDownTestSuite() {
    delete slots_;
    slots_ = nullptr;
  }
  static const Cells& Slot(int slot) { return (*slots_)[slot]; }
  // A UCS-2 table leaves a unit without a cell unchanged.
  static uint16_t MapUnit(int slot, uint16_t unit) {
    return Slot(slot)[unit] ? Slot(slot)[unit] : unit;
  }

  static std::array<Cells, 10>* slots_;
};
std::array<Cells, 10>* GeneratedTablesTest::slots_ = nullptr;

TEST_F(GeneratedTablesTest, EveryFileIsAnEngineFileOfItsKind) {
  struct Case {
    const char* name;
    int16_t kind, protection;
  };
  std::vector<Case> cases = {{"master.cpt", 2, 0},
                             {VOK_DEFAULTS_DIR "/regional.pct", 0, 1},
                             {VOK_DEFAULTS_DIR "/PCTS.LST", 3, 0}};
  for (const char* name : kCharTableFiles) cases.push_back({name, 1, 0});
  for (const Case& c : cases) {
    TableFileContents file;
    ASSERT_EQ(ReadTableFile(c.name, &file), TableReadStatus::kOk) << c.name;
    EXPECT_EQ(file.header.kind(), c.kind) << c.name;
    EXPECT_EQ(file.header.protection(), c.protection) << c.name;
    EXPECT_FALSE(file.body.empty()) << c.name;
  }
}

TEST_F(GeneratedTablesTest, KnownCharacterCells) {
  struct Case {
    int slot;
    uint16_t source, target;
    const char* what;
  };
  const Case cases[] = {
      {0, 0xB56F, 0xB7A2, "發 -> 发"},
      {0, 0xBE76, 0xB7A2, "髮 -> 发"},
      {0, 0xABE1, 0xBAF3, "後 -> 后"},
      {0, 0xA440, 0xD2BB, "一 -> 一"},
      {1, 0xB7A2, 0xB56F, "发 -> 發"},
      {1, 0xBAF3, 0xABE1, "后 -> 後"},
      {1, 0xCEAA, 0xACB0, "为 -> 為 (Taiwan)"},
      {1, 0xD7C5, 0xB5DB, "着 -> 著 (Taiwan)"},
      {1, 0xC0EF, 0xB8CC, "里 -> 裡 (Taiwan)"},
      {2, 0xB56F, 0x767C, "發"},
      {3, 0xB7A2, 0x53D1, "发"},
      {4, 0xBE76, 0x53D1, "髮 -> 发"},
      {5, 0xCEAA, 0x70BA, "为 -> 為"},
      {6, 0x767C, 0x53D1, "發 -> 发"},
      {6, 0x88E1, 0x91CC, "裡 -> 里"},
      {7, 0x53D1, 0x767C, "发 -> 發"},
      {7, 0x540E, 0x5F8C, "后 -> 後"},
      {8, 0x767C, 0xB56F, "發"},
      {9, 0x53D1, 0xB7A2, "发"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Slot(c.slot)[c.source], c.target) << kCharTableFiles[c.slot] << " " << c.what;
  }
  EXPECT_EQ(Slot(7)[0x4E00], 0) << "一 is the same in both scripts: no cell";
}

// Slots 2, 3, 8 and 9 are the code pages themselves: a character the code
// page holds is written as itself (Big5 has two characters under two codes
// each). Slots 8 and 9 write every other character whose form in the code
// page's script the code page holds as that form (头 in Big5 as 頭), and
// only the rest not at all.
TEST_F(GeneratedTablesTest, CodePageTablesHoldTheWholeCodePage) {
  struct Pages {
    int to_unit, to_code, script;
  };
  for (auto [to_unit, to_code, script] : {Pages{2, 8, 7}, Pages{3, 9, 6}}) {
    std::vector<std::string> faults;
    std::vector<bool> held(0x10000, false);
    for (uint32_t code = 0x8100; code <= 0xFFFF; ++code) {
      uint16_t unit = Slot(to_unit)[code];
      if (unit == 0) continue;
      held[unit] = true;
      uint16_t back = Slot(to_code)[unit];
      if (back == 0 || Slot(to_unit)[back] != unit) {
        faults.push_back(std::to_string(code));
      }
    }
    for (uint32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
      const uint16_t code = Slot(to_code)[unit];
      const uint16_t form = MapUnit(script, static_cast<uint16_t>(unit));
      if (code == 0 ? held[unit] || held[form]
                    : Slot(to_unit)[code] != unit && Slot(to_unit)[code] != form)
        faults.push_back("U+" + std::to_string(unit));
    }
    EXPECT_TRUE(faults.empty()) << kCharTableFiles[to_code] << ": " << faults.size()
                                << " faults, first " << faults.front();
  }
}

// Whichever route a conversion takes (double-byte or UCS-2), it makes the same
// character choice, as far as the target code page can hold it.
TEST_F(GeneratedTablesTest, RoutesAgree) {
  struct Route {
    int to_unit, cross, unit_map, to_code, direct;
    const char* what;
  };
  const Route routes[] = {
      {3, 5, 7, 8, 1, "GB2312 to Big5"},
      {2, 4, 6, 9, 0, "Big5 to GB2312"},
  };
  for (const Route& r : routes) {
    std::vector<uint32_t> faults;
    for (uint32_t code = 0x8100; code <= 0xFFFF; ++code) {
      uint16_t unit = Slot(r.to_unit)[code];
      if (unit == 0) continue;
      uint16_t mapped = MapUnit(r.unit_map, unit);
      if (Slot(r.cross)[code] != mapped) faults.push_back(code);
      // Below 0x80 the UCS-2 route writes one byte and consults no table.
      if (mapped >= 0x80 && Slot(r.direct)[code] != Slot(r.to_code)[mapped]) {
        faults.push_back(code);
      }
    }
    EXPECT_TRUE(faults.empty()) << r.what << ": " << faults.size() << " codes disagree, first "
                                << std::hex << faults.front();
  }
}

// Big5 -> GB2312 -> Big5 gives the character back, unless the Simplified
// script has one character for several (發 and 髮 are both 发), or Big5 has
// the character under two codes.
TEST_F(GeneratedTablesTest, Big5RoundTripThroughGb2312) {
  std::size_t round_trips = 0, variants = 0;
  std::vector<uint32_t> faults;
  for (uint32_t big5 = 0x8100; big5 <= 0xFFFF; ++big5) {
    uint16_t gb = Slot(0)[big5];
    if (gb == 0) continue;
    uint16_t back = Slot(1)[gb];
    if (back == big5) {
      ++round_trips;
    } else if (back != 0 && (Slot(2)[back] == Slot(2)[big5] || Slot(4)[back] == Slot(4)[big5])) {
      ++variants;
    } else {
      faults.push_back(big5);
    }
  }
  std::printf("Big5 -> GB2312 -> Big5: %zu return, %zu come back as a variant\n", round_trips,
              variants);
  EXPECT_TRUE(faults.empty()) << faults.size() << " characters lost, first " << std::hex
                              << faults.front();
}

struct Item {
  std::string flags, traditional, simplified;
};

std::vector<Item> ReadItems(const char* name) {
  TableFileContents file;
  EXPECT_EQ(ReadTableFile(name, &file), TableReadStatus::kOk) << name;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.body.size();) {
    std::size_t end = file.body.find("\r\n", at);
    if (end == std::string::npos) end = file.body.size();
    lines.push_back(file.body.substr(at, end - at));
    at = end + 2;
  }
  std::vector<Item> items;
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    items.push_back({lines[i], lines[i + 1], lines[i + 2]});
  }
  return items;
}

// Every byte pair is a Big5 character (the table gives it a cell); ASCII passes.
bool IsBig5Text(const std::string& text, const Cells& big5_to_unit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) continue;
    if (i + 1 >= text.size() || big5_to_unit[lead << 8 | static_cast<uint8_t>(text[i + 1])] == 0) {
      return false;
    }
    ++i;
  }
  return true;
}

bool Contains(const std::vector<Item>& items, const std::string& col0, const std::string& col1) {
  for (const Item& item : items) {
    if (item.traditional == col0 && item.simplified == col1) return true;
  }
  return false;
}

TEST_F(GeneratedTablesTest, MasterTableIsLongestFirstBig5Pairs) {
  std::vector<Item> items = ReadItems("master.cpt");
  ASSERT_FALSE(items.empty());
  std::size_t previous = items.front().simplified.size();
  for (const Item& item : items) {
    ASSERT_EQ(item.flags, "1");
    ASSERT_TRUE(IsBig5Text(item.traditional, Slot(2)) && IsBig5Text(item.simplified, Slot(2)))
        << item.traditional;
    ASSERT_LE(item.simplified.size(), previous) << "not longest first at " << item.traditional;
    previous = item.simplified.size();
  }
  EXPECT_TRUE(Contains(items, "\xC0\x59\xBE\x76", "\xC0\x59\xB5\x6F"));  // 頭髮 for 頭發
  EXPECT_TRUE(Contains(items, "\xAC\xD3\xA6\x5A", "\xAC\xD3\xAB\xE1"));  // 皇后 for 皇後
  EXPECT_TRUE(Contains(items, "\xAB\xE1\xA8\xD3", "\xAB\xE1\xA8\xD3"));  // 後來, a boundary
}

TEST_F(GeneratedTablesTest, DefaultListEnablesTheRegionalTable) {
  TableFileContents list;
  ASSERT_EQ(ReadTableFile(VOK_DEFAULTS_DIR "/PCTS.LST", &list), TableReadStatus::kOk);
  EXPECT_EQ(list.body, "1\r\nregional.pct\r\n");
  std::vector<Item> items = ReadItems(VOK_DEFAULTS_DIR "/regional.pct");
  EXPECT_TRUE(Contains(items, "\xB3\x6E\xC5\xE9", "\xB3\x6E\xA5\xF3"));  // 軟體 for 軟件
}

// The regional table is used both ways, so in both columns a phrase comes
// before every shorter phrase that it begins with.
TEST_F(GeneratedTablesTest, RegionalTableIsLongestFirstInBothColumns) {
  std::vector<Item> items = ReadItems(VOK_DEFAULTS_DIR "/regional.pct");
  ASSERT_FALSE(items.empty());
  for (std::string Item::*column : {&Item::traditional, &Item::simplified}) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string& shorter = items[i].*column;
      ASSERT_TRUE(IsBig5Text(shorter, Slot(2)));
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        const std::string& longer = items[j].*column;
        EXPECT_FALSE(longer.size() > shorter.size() && longer.starts_with(shorter) &&
                     IsBig5Text(longer.substr(0, shorter.size()), Slot(2)))
            << "item " << j << " should come before item " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vok
