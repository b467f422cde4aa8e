// Character conversion tables: the ten slots of an environment, loading their
// files, and the five code mappings every conversion pipeline is built on.
//
// Slots and what they map (the switch of each mapping picks one of two):
//   0 Big5 -> GB2312            1 GB2312 -> Big5             (MapDBToDB)
//   2 Big5 -> Traditional UCS-2 3 GB2312 -> Simplified UCS-2 (MapDBToUni)
//   4 Big5 -> Simplified UCS-2  5 GB2312 -> Traditional UCS-2 (MapDBToUniCross)
//   6 Trad. UCS-2 -> Simp.      7 Simp. UCS-2 -> Trad.       (MapUniToUni)
//   8 Trad. UCS-2 -> Big5       9 Simp. UCS-2 -> GB2312      (MapUniToDB)
//
// Slots 0 to 5 index a flat cell array by double-byte code (lead * 256 +
// trail) minus the slot's low code; slots 6 to 9 index 65,536 cells by the
// unit itself. Every lookup is one array read.
//
// The mappings never fail. Callers check that the slot they need is loaded
// (a pipeline reports an empty slot itself); an empty slot maps like a table
// with no entries, never reading out of bounds.
#ifndef VOKC_CHAR_TABLE_H_
#define VOKC_CHAR_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "status.h"

namespace vok {

class EngineEnv;

inline constexpr int kCharSlotCount = 10;

enum CharSlot : int {
  kSlotBig5ToGb = 0,
  kSlotGbToBig5 = 1,
  kSlotBig5ToTradUni = 2,
  kSlotGbToSimpUni = 3,
  kSlotBig5ToSimpUni = 4,
  kSlotGbToTradUni = 5,
  kSlotTradUniToSimpUni = 6,
  kSlotSimpUniToTradUni = 7,
  kSlotTradUniToBig5 = 8,
  kSlotSimpUniToGb = 9,
};

// Slots 0 to 5 take a double-byte code, slots 6 to 9 a UCS-2 unit.
inline bool IsDoubleByteSourceSlot(int slot) { return slot >= 0 && slot <= 5; }
// Slots 0, 1, 8 and 9 produce double-byte text, the others UCS-2 units.
inline bool IsDoubleByteTargetSlot(int slot) { return slot <= 1 || slot >= 8; }

// Low and high code given as 0 and 0 to a double-byte-source slot.
inline constexpr int32_t kDefaultLowCode = 0x8001;
inline constexpr int32_t kDefaultHighCode = 66000;
// Unfilled cells: "??" (double-byte source) or 0 (UCS-2 source).
inline constexpr uint16_t kUnfilledDoubleByteCell = 0x3F3F;

// One slot. A cell of a double-byte-target slot holds its two output bytes as
// lead << 8 | trail; a cell of a UCS-2-target slot holds the unit.
struct CharTableSlot {
  int32_t low = 0;
  int32_t high = 0;
  std::unique_ptr<uint16_t[]> cells;
  int32_t cell_count = 0;

  bool loaded() const noexcept { return cells != nullptr; }

  // Cell of a double-byte code (slots 0 to 5): 0x3F3F when the code lies
  // outside low..high or the slot is empty.
  uint16_t DoubleByteCell(uint32_t code) const noexcept {
    uint32_t at = code - static_cast<uint32_t>(low);
    if (code < static_cast<uint32_t>(low) || code > static_cast<uint32_t>(high) ||
        at >= static_cast<uint32_t>(cell_count)) {
      return kUnfilledDoubleByteCell;
    }
    return cells[at];
  }
  // Cell of a UCS-2 unit (slots 6 to 9): 0 when unfilled or the slot is empty.
  uint16_t UnitCell(char16_t unit) const noexcept {
    return cell_count == 0x10000 ? cells[unit] : 0;
  }
};

// Loads a character-table file into `slot` (0 to 9, checked by the caller).
// For slots 0 to 5, low and high both 0 mean 0x8001 and 66000; a range with
// low above high or a negative low is refused with kBadArgument before
// anything changes. Otherwise the slot's old table is released first, so a
// failed load leaves the slot empty. Errors:
// kOpenFailed, kCharTableRefused (short header, checksum, protection field
// not 0, kind not 1), kOutOfMemory via std::bad_alloc.
Status LoadCharTable(EngineEnv& env, int slot, const std::string& path, int32_t low, int32_t high);
// Releases the slot's cells; its low and high codes stay.
void UnloadCharTable(EngineEnv& env, int slot) noexcept;
bool IsSlotLoaded(const EngineEnv& env, int slot) noexcept;

// Fills `out` (whose low, high and cells are set up for `slot`) from a clear
// character-table body. A trailing partial record is ignored.
void ApplyCharTableRecords(int slot, std::string_view body, CharTableSlot* out) noexcept;

// Characters that the middle code page of a pipeline cannot hold but its
// output code page can: UCS-2 to Big5 by way of GB2312 (slots 9 then 1), and
// to GB2312 by way of Big5 (slots 8 then 0). MapUniToDB with a carrier gives
// such a character a stand-in, a double-byte code that no character of the
// middle code page has, which passes the phrase passes unmatched; MapDBToDB
// with the same carrier writes the output code page's own code in its place.
// Stand-ins are given per distinct character, a few hundred at most (Big5
// has room for thousands); a character beyond them stays "?".
class CodeCarrier {
 public:
  explicit CodeCarrier(bool big5_middle) : big5_middle_(big5_middle) {}

  // The stand-in for a code of the output code page; 0 when none is left.
  uint16_t Carry(uint16_t output_code);
  // The output code a stand-in stands for; 0 for any other code.
  uint16_t OutputOf(uint16_t code) const {
    const auto found = outputs_.find(code);
    return found == outputs_.end() ? 0 : found->second;
  }
  bool empty() const { return outputs_.empty(); }

 private:
  bool big5_middle_;
  std::unordered_map<uint16_t, uint16_t> stand_ins_;  // output code -> stand-in
  std::unordered_map<uint16_t, uint16_t> outputs_;    // stand-in -> output code
};

// The mappings append to `out`. Each also has a form returning a new string.
//
// MapDBToDB: slot 0 (switch set) or 1. Bytes below 0x80 are copied; a lead
// byte and the byte after it give the cell's two bytes, or "??" for a code
// outside the slot's range or a cell whose first byte is 0. A lead byte that
// ends the text pairs with a 0 byte. A stand-in of `carrier` gives the code it
// stands for.
void MapDBToDB(const EngineEnv& env, bool big5_to_gb, std::string_view in, std::string* out,
               const CodeCarrier* carrier = nullptr);
std::string MapDBToDB(const EngineEnv& env, bool big5_to_gb, std::string_view in,
                      const CodeCarrier* carrier = nullptr);
// MapDBToUni: slot 2 (switch set) or 3; MapDBToUniCross: slot 4 (set) or 5.
// Bytes 1 to 0x7F give the same unit; a lead byte and the byte after it give
// the cell's unit, 0x3F3F for a cell of 0 or a code outside the range; a 0
// byte gives the unit 0 and swallows the byte after it. A lead byte that ends
// the text pairs with a 0 byte.
void MapDBToUni(const EngineEnv& env, bool from_big5, std::string_view in, std::u16string* out);
std::u16string MapDBToUni(const EngineEnv& env, bool from_big5, std::string_view in);
void MapDBToUniCross(const EngineEnv& env, bool from_big5, std::string_view in,
                     std::u16string* out);
std::u16string MapDBToUniCross(const EngineEnv& env, bool from_big5, std::string_view in);
// MapUniToUni: slot 6 (switch set: Traditional to Simplified) or 7. Each unit
// becomes its cell; a cell of 0 keeps the unit.
void MapUniToUni(const EngineEnv& env, bool trad_to_simp, std::u16string_view in,
                 std::u16string* out);
std::u16string MapUniToUni(const EngineEnv& env, bool trad_to_simp, std::u16string_view in);
// MapUniToDB: slot 8 (switch set: Traditional to Big5) or 9. A unit below
// 0x80 gives its byte; any other unit its cell's two bytes, or the single byte
// "?" for a cell of 0. A Latin-1 unit goes through the table too: as a byte of
// its own it would be a lead byte of the code page and take the next
// character's first byte with it. With a carrier, a unit without a cell that
// the other of slots 8 and 9 has a cell for gives a stand-in of that cell.
void MapUniToDB(const EngineEnv& env, bool from_traditional, std::u16string_view in,
                std::string* out, CodeCarrier* carrier = nullptr);
std::string MapUniToDB(const EngineEnv& env, bool from_traditional, std::u16string_view in,
                       CodeCarrier* carrier = nullptr);

}  // namespace vok

#endif  // VOKC_CHAR_TABLE_H_
