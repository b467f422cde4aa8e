// Differential test of the string conversions: random character tables,
// random user and master phrase tables and random texts, driven through the
// public exports and compared byte for byte with the plain reference model.
// Between conversions the tables change at random, so every cache the engine
// keeps must follow them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pipeline_test_util.h"
#include "reference_model.h"
#include "vokc.h"

namespace {

namespace fs = std::filesystem;
using vokref::Family;

// Small alphabets, so that random texts meet random phrases often.
constexpr int kAlphabet = 8;
// With eight characters, indices 0 to 5 share the lead byte 0xA4 (0xA440 to 0xA445), while 6 and 7
// fall under 0xA5 (0xA540 and 0xA541). Phrases therefore meet both shared and differing lead
// bytes.
int Big5Code(int i) { return (0xA4 + i / 6) << 8 | (0x40 + i % 6); }
int GbCode(int i) { return (0xB0 + i / 6) << 8 | (0xA1 + i % 6); }
// The two UCS-2 alphabets do not overlap, so a unit in a failure message shows which side it came
// from: 0x6003 is Traditional, 0x5003 Simplified.
char16_t TradUnit(int i) { return static_cast<char16_t>(0x6000 + i); }
char16_t SimpUnit(int i) { return static_cast<char16_t>(0x5000 + i); }

// A double-byte code as a cell of a byte-target slot: lead byte first.
uint16_t BytesCell(int code) { return static_cast<uint16_t>((code >> 8) | (code & 0xFF) << 8); }

std::string CodeBytes(int code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The single source of randomness for a world, so a seed replays the same tables, changes and
// texts with a given standard library. Adding, removing or reordering a draw changes everything
// that follows it for every seed.
class Random {
 public:
  explicit Random(uint32_t seed) : gen_(seed) {}
  // Uniform over 0 to n - 1. n must be at least 1, so callers test for empty lists before they
  // draw an index.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::mt19937 gen_;
};

// Keeps an engine environment and a reference model in step. Every change is made to both, and
// handles_[k] must stay the engine's side of model_.tables[k]; otherwise later differences say
// nothing about the conversions.
class PipelineDiff {
 public:
  PipelineDiff(uint32_t seed, const fs::path& dir) : rnd_(seed), dir_(dir) {}
  // The statement was created on the environment, so it is closed first. Either handle may still
  // be null when Build stopped early.
  ~PipelineDiff() {
    if (stmt_) _VokCloseHandle(stmt_);
    if (env_) _VokCloseHandle(env_);
  }

  const vokref::Stats& stats() const { return model_.stats; }

  // A failed ASSERT returns only from the helper that holds it, so the loop tests for failure
  // itself. Once the engine and the model have diverged, further steps would only add follow-on
  // errors.
  void Run(int steps) {
    Build();
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      if (rnd_.Chance(25)) {
        Mutate();
      } else {
        ConvertOnce();
      }
    }
  }

 private:
  // --- Building the two worlds ---

  void Build() {
    env_ = vokt::NewEnvWithMaster(dir_);
    ASSERT_NE(env_, nullptr);
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), 0);
    for (int slot = 0; slot < 10; ++slot) {
      // About one slot in eight stays empty, so conversions that need it have to fail with the
      // code the model gives.
      if (rnd_.Chance(88)) LoadSlot(slot);
    }
    VokHandle master = nullptr;
    ASSERT_EQ(_VokGetPCT(stmt_, -1, &master), 0);
    // Either the master table is kept and refilled at random, or it is closed and master_ stays
    // null. PickTable relies on that null to leave the master out of later changes.
    if (master && rnd_.Chance(85)) {
      master_ = master;
      // The engine's table is emptied before the model gets a fresh one, so both start from no
      // items whatever the master file held.
      ClearTable(master_);
      model_.master = vokref::Table{};
      int items = rnd_.Below(14);
      for (int i = 0; i < items; ++i) AppendItem(master_, *model_.master);
      // Status 2 has bit 0 clear, which turns the master pass off, so about one kept master table
      // in five starts out inactive.
      SetStatus(master_, *model_.master, rnd_.Chance(80) ? 1 : 2);
    } else if (master) {
      // Take the master table away: conversions then run no master pass.
      ASSERT_EQ(_VokCloseHandle(master), 0);
    }
    int tables = rnd_.Below(5);
    for (int t = 0; t < tables; ++t) NewTable();
    if (rnd_.Chance(60)) SetLog(true);
  }

  // Builds one random table twice: as cells for the model and as a file body for the engine. Slots
  // 0 to 5 are keyed by double-byte code and use records ending in CR LF; slots 6 to 9 are keyed
  // by UCS-2 unit and use three 16-bit words per record.
  void LoadSlot(int slot) {
    vokref::CharSlot s;
    s.filled = true;
    std::string body;
    if (slot < 6) {
      int low = 0, high = 0;
      if (rnd_.Chance(25)) {
        // A narrow range that leaves part of the alphabet outside.
        bool b5_source = slot == 0 || slot == 2 || slot == 4;
        // For a Big5 source this gives 0xA442 to 0xA641, so the characters 0xA440 and 0xA441 fall
        // below the range.
        low = b5_source ? Big5Code(2) : GbCode(2);
        high = b5_source ? Big5Code(kAlphabet - 1) + 0x100 : GbCode(kAlphabet - 1) + 0x100;
      }
      // Bounds of 0 and 0 are passed to the engine as they are, and the model then covers 0x8001
      // to 66000. Both ends are inclusive, hence the extra cell in the allocation.
      s.low = low == 0 && high == 0 ? 0x8001 : low;
      s.high = low == 0 && high == 0 ? 66000 : high;
      s.cells.assign(s.high - s.low + 1, 0x3F3F);
      for (int i = 0; i < kAlphabet; ++i) {
        // A skipped character gets no record, so its cell keeps the fill value 0x3F3F and the
        // engine must come to the same default.
        if (!rnd_.Chance(85)) continue;
        bool b5_source = slot == 0 || slot == 2 || slot == 4;
        int source = b5_source ? Big5Code(i) : GbCode(i);
        uint16_t cell = RandomCell(slot);
        // A source outside the range is left out of the model but its record is still written to
        // the file, so the engine has to ignore it to agree.
        if (source >= s.low && source <= s.high) s.cells[source - s.low] = cell;
        body += CodeBytes(source);
        // A cell whose high byte is 0x3F may be written without that byte. The cell 0x3F7A becomes
        // either "z" or "z?" before the line end, and both spellings must load as the same cell.
        if ((slot == 0 || slot == 1) && (cell >> 8) == 0x3F && rnd_.Chance(50)) {
          body += static_cast<char>(cell & 0xFF);  // a one-byte target record
        } else {
          // The low byte goes first. BytesCell keeps the lead byte there, so code 0xB0A1 is cell
          // 0xA1B0 and reaches the file as B0 A1; a UCS-2 cell comes out little-endian.
          body += static_cast<char>(cell & 0xFF);
          body += static_cast<char>(cell >> 8);
        }
        body += "\r\n";
      }
      WriteAndLoad(slot, body, low, high);
    } else {
      s.cells.assign(65536, 0);
      // Two sources beyond the alphabet, 0x7000 and 'a', are given records too, so that units
      // outside the usual ranges can also be mapped. RandomUniText produces both.
      for (int i = 0; i < kAlphabet + 2; ++i) {
        if (!rnd_.Chance(85)) continue;
        bool trad_source = slot == 6 || slot == 8;
        char16_t source = i < kAlphabet ? (trad_source ? TradUnit(i) : SimpUnit(i))
                                        : static_cast<char16_t>(i == kAlphabet ? 0x7000 : 'a');
        uint16_t cell = RandomCell(slot);
        s.cells[source] = cell;
        // Each record is source, cell and a zero word, low byte first: source 0x6001 is written as
        // 01 60.
        for (uint16_t word : {static_cast<uint16_t>(source), cell, uint16_t{0}}) {
          body += static_cast<char>(word & 0xFF);
          body += static_cast<char>(word >> 8);
        }
      }
      WriteAndLoad(slot, body, 0, 0);
    }
    model_.slots[slot] = std::move(s);
  }

  // A random cell for a slot: mostly a character of the target alphabet,
  // sometimes one of the oddities the mappings must survive.
  uint16_t RandomCell(int slot) {
    int i = rnd_.Below(kAlphabet);
    int odd = rnd_.Below(100);
    // The target decides the form of the cell: slots 0, 1, 8 and 9 give double-byte cells, slots
    // 2, 5 and 7 Traditional units, and the others Simplified units. A cell of 0 is an oddity of
    // the unit slots.
    switch (slot) {
      case 0:
      case 8:
        if (odd < 6) return 0x2000;            // first byte 0
        if (odd < 10) return 'x' | 'y' << 8;   // two plain bytes
        if (odd < 14) return 'z' | 0x3F << 8;  // one-byte target
        return BytesCell(Big5Code(i) == 0 ? 0 : (slot == 0 ? GbCode(i) : Big5Code(i)));
      case 1:
      case 9:
        if (odd < 6) return 0x2000;
        if (odd < 10) return 'q' | 0x3F << 8;
        return BytesCell(slot == 1 ? Big5Code(i) : GbCode(i));
      case 2:
      case 5:
      case 7:
        return odd < 5 ? 0 : TradUnit(i);
      default:
        return odd < 5 ? 0 : SimpUnit(i);
    }
  }

  void WriteAndLoad(int slot, const std::string& body, int low, int high) {
    // A new file each time: rewriting one in place is slow on some file systems.
    std::string path = (dir_ / ("slot" + std::to_string(++file_serial_) + ".cct")).string();
    vokt::WriteEngineFile(path, 0, 1, body);
    ASSERT_EQ(_VokLoadCCT(env_, slot, path.c_str(), low, high), 0) << "slot " << slot;
  }

  // A random phrase in Big5: one to three characters of the alphabet, with
  // now and then a plain letter or a lone lead byte.
  std::string RandomPhrase() {
    // Phrases are handed to the exports as C strings, so no branch may produce a NUL byte; one
    // would cut the engine's copy short while the model kept the whole phrase.
    int r = rnd_.Below(100);
    if (r < 8) return "";
    if (r < 11) return rnd_.Chance(50) ? "\xA4" : "\xA5";  // a lone lead byte alone
    std::string s;
    int n = 1 + rnd_.Below(3);
    for (int i = 0; i < n; ++i) {
      if (rnd_.Chance(8)) {
        s += static_cast<char>('a' + rnd_.Below(2));
      } else {
        s += CodeBytes(Big5Code(rnd_.Below(kAlphabet)));
      }
    }
    // A phrase ending in a lead byte can line up with the first half of a two-byte character in
    // the text.
    if (rnd_.Chance(4)) s += '\xA4';
    return s;
  }

  void NewTable() {
    std::string path = (dir_ / ("t" + std::to_string(++table_serial_) + ".pct")).string();
    VokHandle h = nullptr;
    ASSERT_EQ(_VokNewPCT(stmt_, path.c_str(), &h), 0);
    handles_.push_back(h);
    model_.tables.emplace_back();
    // This reference holds only while model_.tables does not grow. AppendItem and SetStatus change
    // the table itself and never the list.
    vokref::Table& t = model_.tables.back();
    int items = rnd_.Below(12);
    for (int i = 0; i < items; ++i) AppendItem(h, t);
    // Both 0 and 2 have bit 0 clear, so about one new table in five starts disabled; the others
    // keep the status a new table is given.
    if (rnd_.Chance(20)) SetStatus(h, t, rnd_.Chance(50) ? 0 : 2);
  }

  void AppendItem(VokHandle h, vokref::Table& t) {
    vokref::Item item;
    item.columns[0] = RandomPhrase();
    item.columns[1] = RandomPhrase();
    int r = rnd_.Below(100);
    // Of the items, 60% are appended, 30% inserted enabled and 10% inserted disabled. The append
    // export is passed 0, yet the item is active, and the model records that as -1; for inserted
    // items the model keeps only on or off, so 7 becomes 1.
    if (r < 60) {
      ASSERT_EQ(_VokPCTAppendItem(h, item.columns[0].c_str(), item.columns[1].c_str(), 0), 0);
      item.flags = -1;
    } else {
      bool on = r < 90;
      // Inserting at the current item count puts the item at the end. The count is read before the
      // model's push_back, so both sides use the same position.
      ASSERT_EQ(_VokPCTInsertItem(h, static_cast<int>(t.items.size()), item.columns[0].c_str(),
                                  item.columns[1].c_str(), on ? 7 : 0),
                0);
      item.flags = on ? 1 : 0;
    }
    t.items.push_back(item);
    int index = static_cast<int>(t.items.size()) - 1;
    if (rnd_.Chance(30)) {
      // The high byte of a pair is the source column and the low byte the target, so these two
      // pairs fill columns 2 to 5, which otherwise stay as the item was created.
      for (int pair : {0x0203, 0x0405}) ModifyItem(h, t, index, pair);
    }
  }

  void ModifyItem(VokHandle h, vokref::Table& t, int index, int pair) {
    std::string src = RandomPhrase(), tgt = RandomPhrase();
    ASSERT_EQ(_VokPCTModifyItemEx(h, index, pair, src.c_str(), tgt.c_str()), 0);
    t.items[index].columns[pair >> 8] = src;
    t.items[index].columns[pair & 0xFF] = tgt;
  }

  void SetStatus(VokHandle h, vokref::Table& t, int status) {
    ASSERT_EQ(_VokSetPCTStatus(h, status), 0);
    t.status = status;
  }

  // Empties only the engine's table; the caller resets the model. An already empty table makes
  // this a deletion of 0 items at index 0, which must succeed.
  void ClearTable(VokHandle h) {
    int n = 0;
    ASSERT_EQ(_VokPCTGetItemNum(h, &n), 0);
    ASSERT_EQ(_VokPCTDelItem(h, 0, n), 0);
  }

  void SetLog(bool on) {
    ASSERT_EQ(_VokEnablePhraseLog(stmt_, on ? 1 : 0), 0);
    // Only a change from off to on starts an empty log. Enabling a log that is already on keeps
    // its entries.
    if (on && !model_.log_enabled) model_.log.clear();
    model_.log_enabled = on;
  }

  // --- Changes between conversions ---

  // A random table of the world (user or master) and its model.
  bool PickTable(VokHandle* h, vokref::Table** t) {
    int n = static_cast<int>(handles_.size()) + (master_ ? 1 : 0);
    if (n == 0) return false;
    // The master table takes the index just past the user tables: with three user tables and a
    // master, k runs from 0 to 3 and 3 is the master. The pointers handed back are valid until the
    // lists next change.
    int k = rnd_.Below(n);
    if (k == static_cast<int>(handles_.size())) {
      *h = master_;
      *t = &*model_.master;
    } else {
      *h = handles_[k];
      *t = &model_.tables[k];
    }
    return true;
  }

  // Draws one of twelve changes. Cases 2 to 7 work on an existing table, so when there is none the
  // draw falls back to creating one.
  void Mutate() {
    VokHandle h = nullptr;
    vokref::Table* t = nullptr;
    int what = rnd_.Below(12);
    if (what >= 2 && what <= 7 && !PickTable(&h, &t)) what = 0;
    switch (what) {
      case 0:
        NewTable();
        break;
      case 1:
        if (!handles_.empty()) {
          int k = rnd_.Below(static_cast<int>(handles_.size()));
          ASSERT_EQ(_VokUnloadPCT(stmt_, handles_[k]), 0);
          // Both lists lose the same index, which keeps the later handles paired with their
          // models.
          handles_.erase(handles_.begin() + k);
          model_.tables.erase(model_.tables.begin() + k);
        }
        break;
      case 2:
        AppendItem(h, *t);
        break;
      case 3: {
        // 1, 3 and -1 have bit 0 set and enable the table; 0 and 2 do not. The model stores the
        // raw value, so it has to interpret the bits as the engine does.
        static const int kStatuses[] = {0, 1, 2, 3, -1};
        SetStatus(h, *t, kStatuses[rnd_.Below(5)]);
        break;
      }
      case 4:
      case 5:
        if (!t->items.empty()) {
          int i = rnd_.Below(static_cast<int>(t->items.size()));
          if (what == 4) {
            bool on = rnd_.Chance(50);
            ASSERT_EQ(_VokPCTEnableItem(h, i, on ? -1 : 0), 0);
            t->items[i].flags = on ? 1 : 0;
          } else {
            // The offset of 1 to 5 modulo 6 makes the target differ from the source: source 5 with
            // a draw of 0 gives 0, with a draw of 4 gives 4. Equal columns would have the two new
            // phrases compete for one place.
            int src = rnd_.Below(6), tgt = (src + 1 + rnd_.Below(5)) % 6;
            ModifyItem(h, *t, i, src << 8 | tgt);
          }
        }
        break;
      case 6:
        if (!t->items.empty()) {
          int first = rnd_.Below(static_cast<int>(t->items.size()));
          // The range stays inside the table: with five items and first 3, count is 1 or 2.
          int count = 1 + rnd_.Below(static_cast<int>(t->items.size()) - first);
          ASSERT_EQ(_VokPCTDelItem(h, first, count), 0);
          t->items.erase(t->items.begin() + first, t->items.begin() + first + count);
        }
        break;
      case 7: {
        // The extra 1 allows a position equal to the item count, so insertions happen at the
        // front, in the middle and at the end.
        int pos = rnd_.Below(static_cast<int>(t->items.size()) + 1);
        vokref::Item item;
        item.columns[0] = RandomPhrase();
        item.columns[1] = RandomPhrase();
        bool on = rnd_.Chance(80);
        item.flags = on ? 1 : 0;
        ASSERT_EQ(
            _VokPCTInsertItem(h, pos, item.columns[0].c_str(), item.columns[1].c_str(), on ? 1 : 0),
            0);
        t->items.insert(t->items.begin() + pos, item);
        break;
      }
      case 8:
      case 9: {
        int slot = rnd_.Below(10);
        // Case 8 unloads a filled slot. Case 8 on an empty slot and case 9 on any slot load a new
        // table, so tables are also replaced without an unload in between.
        if (what == 8 && model_.slots[slot].filled) {
          ASSERT_EQ(_VokUnloadCCT(env_, slot), 0);
          // The old cells stay in the model, so filled alone says whether they count.
          model_.slots[slot].filled = false;
        } else {
          LoadSlot(slot);
        }
        break;
      }
      default:
        SetLog(!model_.log_enabled);
        break;
    }
  }

  // --- One conversion and its comparison ---

  std::string RandomDBText() {
    // Mixes both double-byte alphabets with bytes that upset character boundaries. The text is
    // passed with its length, so embedded NULs are ordinary content.
    std::string s;
    int n = rnd_.Chance(5) ? 1 : 1 + rnd_.Below(30);
    for (int i = 0; i < n; ++i) {
      int r = rnd_.Below(100);
      if (r < 38) {
        s += CodeBytes(Big5Code(rnd_.Below(kAlphabet)));
      } else if (r < 76) {
        s += CodeBytes(GbCode(rnd_.Below(kAlphabet)));
      } else if (r < 86) {
        s += static_cast<char>('a' + rnd_.Below(3));
      } else if (r < 90) {
        s += '\0';
      } else if (r < 92) {
        // Any lead byte from 0x81 to 0xFE with any second byte, including NUL and values that form
        // no character of the alphabets.
        s += static_cast<char>(0x81 + rnd_.Below(0x7E));
        s += static_cast<char>(rnd_.Below(256));
      } else if (r < 94) {
        s += rnd_.Chance(50) ? "\xA4\xFF" : "\xA5\xFF";  // the key of a lone \xA4 or \xA5
      } else {
        // A lone lead byte pairs with whatever follows, for example 0xA4 with the 0xB0 of a GB2312
        // character, and so shifts the pairing of the bytes after it.
        s += static_cast<char>(rnd_.Chance(50) ? 0xA4 : 0xB0);  // a lone lead byte
      }
    }
    return s;
  }

  std::u16string RandomUniText() {
    std::u16string s;
    int n = rnd_.Chance(5) ? 1 : 1 + rnd_.Below(30);
    for (int i = 0; i < n; ++i) {
      int r = rnd_.Below(100);
      if (r < 38) {
        s += TradUnit(rnd_.Below(kAlphabet));
      } else if (r < 76) {
        s += SimpUnit(rnd_.Below(kAlphabet));
      } else if (r < 86) {
        s += static_cast<char16_t>('a' + rnd_.Below(3));
      } else if (r < 90) {
        s += u'\0';
      } else if (r < 95) {
        // Units from 0x80 to 0xFF are outside both alphabets and get no record in slots 6 to 9,
        // yet each fits in one byte.
        s += static_cast<char16_t>(0x80 + rnd_.Below(0x80));
      } else {
        // 0x7000 may have a record in slots 6 to 9, while 0x7001 never has one, so mapped and
        // unmapped strangers both occur.
        s += static_cast<char16_t>(rnd_.Chance(50) ? 0x7000 : 0x7001);
      }
    }
    return s;
  }

  // Columns run from 0 to 5, so 0x0006 and 0x0600 each name one column past the end. About a third
  // of the pairs are the common 0x0001 and 0x0100; the rest are arbitrary and include equal
  // columns.
  int RandomPair() {
    int r = rnd_.Below(100);
    if (r < 3) return 0x0006;
    if (r < 5) return 0x0600;
    if (r < 6) return -1;
    if (r < 40) return rnd_.Chance(50) ? 0x0001 : 0x0100;
    return rnd_.Below(6) << 8 | rnd_.Below(6);
  }

  void ConvertOnce() {
    Family from = rnd_.Chance(50) ? Family::kDB : Family::kUni;
    Family to = rnd_.Chance(50) ? Family::kDB : Family::kUni;
    // A few directions are 4 or -1, just outside the valid 0 to 3, so that the argument checks are
    // compared as well.
    int direction = rnd_.Chance(3) ? (rnd_.Chance(50) ? 4 : -1) : rnd_.Below(4);
    bool ex = rnd_.Chance(50);
    int arg = ex ? RandomPair() : (rnd_.Chance(50) ? 0 : (rnd_.Chance(50) ? 1 : -1));
    std::string db;
    std::u16string uni;
    if (from == Family::kDB) {
      db = rnd_.Chance(3) ? "" : RandomDBText();
    } else {
      uni = rnd_.Chance(3) ? u"" : RandomUniText();
    }

    // The model's call also brings its phrase log up to date, so it has to run exactly once for
    // each engine call, with the same arguments.
    vokref::Outcome want = ex ? vokref::Convert(model_, from, to, db, uni, direction, arg)
                              : vokref::ConvertBySwitch(model_, from, to, db, uni, direction, arg);

    std::vector<VokWChar> units(uni.begin(), uni.end());
    VokHandle result = nullptr;
    int code = Call(from, to, ex, db, units, direction, arg, &result);

    ::testing::ScopedTrace trace(__FILE__, __LINE__,
                                 Describe(from, to, ex, db, uni, direction, arg));
    ASSERT_EQ(code, want.code);
    // Compared apart from the code because success does not imply a result: a text of length 0
    // gives code 0 and no handle.
    ASSERT_EQ(result != nullptr, want.has_result);
    if (result) {
      CheckResult(result, to, want);
      EXPECT_EQ(_VokCloseHandle(result), 0);
    }
    // Checked after refused conversions too, since those must leave the log as it was.
    CheckLog();
  }

  // Chooses among the eight exports by source family, target family and form. The count is in
  // bytes for double-byte text and in units for UCS-2 text.
  int Call(Family from, Family to, bool ex, const std::string& db, const std::vector<VokWChar>& uni,
           int direction, int arg, VokHandle* out) {
    const int db_count = static_cast<int>(db.size());
    const int uni_count = static_cast<int>(uni.size());
    const char* bytes = db.data();
    const VokWChar* units = uni.data();
    if (from == Family::kDB) {
      if (to == Family::kDB) {
        return ex ? _VokConvertStringDDEx(stmt_, bytes, db_count, direction, arg, out)
                  : _VokConvertStringDD(stmt_, bytes, db_count, direction, arg, out);
      }
      return ex ? _VokConvertStringDUEx(stmt_, bytes, db_count, direction, arg, out)
                : _VokConvertStringDU(stmt_, bytes, db_count, direction, arg, out);
    }
    if (to == Family::kDB) {
      return ex ? _VokConvertStringUDEx(stmt_, units, uni_count, direction, arg, out)
                : _VokConvertStringUD(stmt_, units, uni_count, direction, arg, out);
    }
    return ex ? _VokConvertStringUUEx(stmt_, units, uni_count, direction, arg, out)
              : _VokConvertStringUU(stmt_, units, uni_count, direction, arg, out);
  }

  // The result as held, then through each getter: every getter converts
  // between the families as the reference says, and the result keeps what
  // it converted to.
  void CheckResult(VokHandle result, Family family, const vokref::Outcome& want) {
    // The kind stays fixed through both trips and tells the model which double-byte character set
    // belongs to the result. db and uni follow the text the result should hold at each point.
    int kind = want.kind;
    std::string db = want.db;
    std::u16string uni = want.uni;
    ExpectHolds(result, family, db, uni);
    // Into the other family and back again.
    for (int round = 0; round < 2 && !::testing::Test::HasFailure(); ++round) {
      if (family == Family::kDB) {
        vokref::Outcome other = vokref::UniOfDB(model_, db, kind);
        // A byte yields at most one unit, so the buffer holds the whole conversion with at least
        // four cells to spare. The filler value in buf[n] then shows whether anything was written
        // past the text.
        std::vector<VokWChar> buf(uni.size() + db.size() + 4, 0xEEEE);
        int n = static_cast<int>(buf.size());
        ASSERT_EQ(_VokGetUniStr(result, buf.data(), &n), other.code);
        // A failed conversion, for instance through an empty slot, must leave the result holding
        // its former family and text.
        if (other.code != 0) {
          ExpectHolds(result, family, db, uni);
          return;
        }
        uni = other.uni;
        ASSERT_EQ(n, static_cast<int>(uni.size()));
        EXPECT_EQ(std::u16string(buf.begin(), buf.begin() + n), uni);
        EXPECT_EQ(buf[n], 0xEEEE) << "no terminator is written";
        family = Family::kUni;
      } else {
        vokref::Outcome other = vokref::DBOfUni(model_, uni, kind);
        // A unit becomes at most two bytes, so this buffer also leaves room for the filler byte
        // checked after the text.
        std::string buf(uni.size() * 2 + db.size() + 4, '\x5A');
        int n = static_cast<int>(buf.size());
        ASSERT_EQ(_VokGetDBStr(result, buf.data(), &n), other.code);
        if (other.code != 0) {
          ExpectHolds(result, family, db, uni);
          return;
        }
        // The next trip starts from the converted text and not the original, because characters
        // without a mapping do not survive the way back.
        db = other.db;
        ASSERT_EQ(n, static_cast<int>(db.size()));
        EXPECT_EQ(buf.substr(0, n), db);
        EXPECT_EQ(buf[n], '\x5A') << "no terminator is written";
        family = Family::kDB;
      }
      ExpectHolds(result, family, db, uni);
    }
  }

  // A result holds one family at a time, so the inner pointer of the other family must be null.
  // The held text ends with a terminator, although the copying getters write none.
  static void ExpectHolds(VokHandle result, Family family, const std::string& db,
                          const std::u16string& uni) {
    if (family == Family::kDB) {
      EXPECT_EQ(_VokGetDBLen(result), static_cast<int>(db.size()));
      EXPECT_EQ(_VokGetByteLen(result), static_cast<int>(db.size()));
      EXPECT_EQ(_VokGetInnerUniStr(result), nullptr);
      const char* inner = _VokGetInnerDBStr(result);
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(std::string(inner, db.size()), db);
      EXPECT_EQ(inner[db.size()], '\0');
    } else {
      EXPECT_EQ(_VokGetUniLen(result), static_cast<int>(uni.size()));
      EXPECT_EQ(_VokGetByteLen(result), static_cast<int>(uni.size() * 2));
      EXPECT_EQ(_VokGetInnerDBStr(result), nullptr);
      const VokWChar* inner = _VokGetInnerUniStr(result);
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(std::u16string(inner, inner + uni.size()), uni);
      EXPECT_EQ(inner[uni.size()], 0);
    }
  }

  void CheckLog() {
    // Starts as a non-null dummy, so a null afterwards proves that the export wrote to it.
    VokHandle log = reinterpret_cast<VokHandle>(1);
    ASSERT_EQ(_VokGetPhraseLog(stmt_, &log), 0);
    if (!model_.log_enabled) {
      EXPECT_EQ(log, nullptr);
      return;
    }
    ASSERT_NE(log, nullptr);
    std::vector<vokref::LogEntry> got = vokt::ReadPhraseLog(stmt_);
    ASSERT_EQ(got.size(), model_.log.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], model_.log[i])
          << "log entry " << i << ": " << Hex(got[i].src) << " -> " << Hex(got[i].tgt) << " at "
          << got[i].src_pos << "/" << got[i].tgt_pos << ", expected " << Hex(model_.log[i].src)
          << " -> " << Hex(model_.log[i].tgt) << " at " << model_.log[i].src_pos << "/"
          << model_.log[i].tgt_pos;
    }
  }

  static std::string Hex(std::string_view s) {
    std::string out;
    char buf[4];
    // Reading the characters as unsigned keeps bytes from 0x80 up at two digits; sign extension
    // would give FFFFFFA4 for 0xA4 and be cut by the small buffer.
    for (unsigned char c : s) {
      std::snprintf(buf, sizeof buf, "%02X", c);
      out += buf;
    }
    return out;
  }

  static std::string Hex(std::u16string_view s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
      std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
      out += buf;
    }
    return out;
  }

  // The text is shown in hex because it may contain NULs and broken characters. Only the source
  // family is printed; the other string is empty.
  static std::string Describe(Family from, Family to, bool ex, const std::string& db,
                              const std::u16string& uni, int direction, int arg) {
    std::string s = from == Family::kDB ? "D" : "U";
    s += to == Family::kDB ? "D" : "U";
    s += ex ? "Ex pair " : " switch ";
    s += std::to_string(arg) + " direction " + std::to_string(direction) + " text ";
    s += from == Family::kDB ? Hex(db) : Hex(uni);
    return s;
  }

  Random rnd_;
  fs::path dir_;
  vokref::Model model_;
  VokHandle env_ = nullptr;
  VokHandle stmt_ = nullptr;
  VokHandle master_ = nullptr;
  // Parallel to model_.tables: same length, same order. The master table is kept out of both.
  std::vector<VokHandle> handles_;
  // The serial numbers only grow, so no file name is used twice within one world's directory.
  int table_serial_ = 0;
  int file_serial_ = 0;
};

class PipelineDiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pipeline_diff.XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so the directory name can be
    // taken from pattern only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed cleanup cannot fail a test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

// Runs up to 300 worlds of 120 steps, 36000 in all. About a quarter are table changes, which
// leaves some 27000 compared conversions.
TEST_F(PipelineDiffTest, MatchesTheReferenceOverRandomWorlds) {
  vokref::Stats total;
  for (uint32_t seed = 1; seed <= 300 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::path dir = dir_ / std::to_string(seed);
    // Each world has its own directory because its file serial numbers start again at 1.
    fs::create_directory(dir);
    PipelineDiff diff(seed, dir);
    diff.Run(120);
    total.master_replacements += diff.stats().master_replacements;
    total.user_replacements += diff.stats().user_replacements;
    total.indexed_positions += diff.stats().indexed_positions;
    total.unindexed_positions += diff.stats().unindexed_positions;
  }
  // The random worlds must keep reaching the paths that matter.
  EXPECT_GT(total.master_replacements, 1000);
  // These floors catch a change to the generators that makes phrases match too rarely to test
  // anything. After a failure the loop ends early, so they may then fail as a consequence.
  EXPECT_GT(total.user_replacements, 3000);
  EXPECT_GT(total.indexed_positions, 10000);
  EXPECT_GT(total.unindexed_positions, 10000);
}

}  // namespace
