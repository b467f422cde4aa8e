#include "char_table.h"

#include <algorithm>
#include <new>

#include "env.h"
#include "table_file.h"

namespace vok {
namespace {

constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
constexpr uint32_t kUnitCells = 0x10000;
constexpr uint16_t kQuestionCell = 0x3F3F;  // "??" or the unit 0x3F3F
constexpr int16_t kCharTableProtection = 0;
constexpr int16_t kCharTableKind = 1;

uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

void SetDoubleByteCell(CharTableSlot* slot, uint32_t code, uint16_t cell) {
  if (code < static_cast<uint32_t>(slot->low) || code > static_cast<uint32_t>(slot->high)) return;
  uint32_t at = code - static_cast<uint32_t>(slot->low);
  if (at < static_cast<uint32_t>(slot->cell_count)) slot->cells[at] = cell;
}

// Records of slots 0 to 5: lead, trail, two target bytes, CR LF; or, when the
// fourth byte is CR or LF, lead, trail, one target byte, CR LF.
void ApplyDoubleByteRecords(int slot, std::string_view body, CharTableSlot* out) {
  const bool unit_target = !IsDoubleByteTargetSlot(slot);
  std::size_t at = 0;
  while (body.size() - at >= 5) {
    uint8_t lead = Byte(body, at), trail = Byte(body, at + 1), first = Byte(body, at + 2);
    uint8_t fourth = Byte(body, at + 3);
    bool one_byte = fourth == kCr || fourth == kLf;
    std::size_t length = one_byte ? 5 : 6;
    if (body.size() - at < length) break;
    uint8_t second = one_byte ? '?' : fourth;
    if (lead != '?') {
      // Cells keep bytes in output order; a unit target is stored little-endian.
      uint16_t cell = unit_target ? static_cast<uint16_t>(first | second << 8)
                                  : static_cast<uint16_t>(first << 8 | second);
      SetDoubleByteCell(out, static_cast<uint32_t>(lead) << 8 | trail, cell);
    }
    at += length;
  }
}

// Records of slots 6 to 9: source unit, target cell, an ignored word, each a
// little-endian 16-bit word; a double-byte target's bytes are in output order.
void ApplyUnitRecords(int slot, std::string_view body, CharTableSlot* out) {
  const bool byte_target = IsDoubleByteTargetSlot(slot);
  for (std::size_t at = 0; body.size() - at >= 6; at += 6) {
    uint16_t source = static_cast<uint16_t>(Byte(body, at) | Byte(body, at + 1) << 8);
    uint8_t b0 = Byte(body, at + 2), b1 = Byte(body, at + 3);
    out->cells[source] =
        byte_target ? static_cast<uint16_t>(b0 << 8 | b1) : static_cast<uint16_t>(b0 | b1 << 8);
  }
}

const CharTableSlot& SlotOf(const EngineEnv& env, int slot) { return env.slot(slot); }

// The mappings write through a pointer into output made large enough
// beforehand, then cut it to what was written.
template <class Str>
typename Str::value_type* Grow(Str* out, std::size_t most) {
  const std::size_t start = out->size();
  out->resize(start + most);
  return out->data() + start;
}

template <class Str>
void CutAt(Str* out, const typename Str::value_type* end) {
  out->resize(static_cast<std::size_t>(end - out->data()));
}

// The cell of a double-byte code in a slot of double-byte sources; codes
// outside the slot (or an empty slot) give 0x3F3F. `at` below the cell count
// covers low <= code <= min(high, 0xFFFF) in one test.
inline uint16_t CellOf(const CharTableSlot& table, uint32_t code) {
  const uint32_t at = code - static_cast<uint32_t>(table.low);
  return at < static_cast<uint32_t>(table.cell_count) ? table.cells[at] : kQuestionCell;
}

void MapDoubleByteToUnits(const CharTableSlot& table, std::string_view in, std::u16string* out) {
  char16_t* w = Grow(out, in.size());
  const std::size_t size = in.size();
  for (std::size_t i = 0; i < size;) {
    const uint8_t byte = Byte(in, i);
    if (byte >= 1 && byte < 0x80) {
      *w++ = byte;
      ++i;
      continue;
    }
    const uint8_t next = i + 1 < size ? Byte(in, i + 1) : 0;
    i += 2;
    if (byte == 0) {
      *w++ = 0;
      continue;
    }
    const uint16_t cell = CellOf(table, static_cast<uint32_t>(byte) << 8 | next);
    *w++ = static_cast<char16_t>(cell | (kQuestionCell & -static_cast<int>(cell == 0)));
  }
  CutAt(out, w);
}

}  // namespace

Status LoadCharTable(EngineEnv& env, int slot, const std::string& path, int32_t low, int32_t high) {
  const bool double_byte_source = IsDoubleByteSourceSlot(slot);
  if (double_byte_source) {
    if (low == 0 && high == 0) {
      low = kDefaultLowCode;
      high = kDefaultHighCode;
    }
    if (low < 0 || high < low) return Status::kBadArgument;
  }
  UnloadCharTable(env, slot);
  CharTableSlot& target = env.slot(slot);

  TableFileContents file;
  const Status read =
      ReadTableFileStatus(path, Status::kCharTableRefused, Status::kCharTableRefused, &file);
  if (read != Status::kOk) return read;
  if (file.header.protection() != kCharTableProtection || file.header.kind() != kCharTableKind) {
    return Status::kCharTableRefused;
  }

  CharTableSlot loaded;
  if (double_byte_source) {
    loaded.low = low;
    loaded.high = high;
    // Codes never exceed 0xFFFF, so no cell is needed past it.
    int64_t last = std::min<int64_t>(high, 0xFFFF);
    loaded.cell_count = last >= low ? static_cast<int32_t>(last - low + 1) : 0;
  } else {
    loaded.low = target.low;
    loaded.high = target.high;
    loaded.cell_count = static_cast<int32_t>(kUnitCells);
  }
  // At least one cell, so that a loaded slot always holds a cell array.
  std::size_t cells = static_cast<std::size_t>(std::max(loaded.cell_count, 1));
  loaded.cells.reset(new uint16_t[cells]);
  std::fill_n(loaded.cells.get(), cells, double_byte_source ? kQuestionCell : 0);
  ApplyCharTableRecords(slot, file.body, &loaded);
  target = std::move(loaded);
  env.Touch();
  return Status::kOk;
}

void UnloadCharTable(EngineEnv& env, int slot) noexcept {
  CharTableSlot& target = env.slot(slot);
  if (!target.cells) return;
  target.cells.reset();
  target.cell_count = 0;
  env.Touch();
}

bool IsSlotLoaded(const EngineEnv& env, int slot) noexcept {
  return slot >= 0 && slot < kCharSlotCount && env.slot(slot).loaded();
}

void ApplyCharTableRecords(int slot, std::string_view body, CharTableSlot* out) noexcept {
  if (!out->cells) return;
  if (IsDoubleByteSourceSlot(slot)) {
    ApplyDoubleByteRecords(slot, body, out);
  } else if (out->cell_count == static_cast<int32_t>(kUnitCells)) {
    ApplyUnitRecords(slot, body, out);
  }
}

uint16_t CodeCarrier::Carry(uint16_t output_code) {
  if (const auto known = stand_ins_.find(output_code); known != stand_ins_.end())
    return known->second;
  const std::size_t index = outputs_.size();
  uint16_t stand_in = 0;
  if (big5_middle_) {
    // Trail bytes 0x80 to 0xA0 follow no Big5 lead byte.
    if (index < 126 * 33)
      stand_in = static_cast<uint16_t>((0x81 + index / 33) << 8 | (0x80 + index % 33));
  } else if (index < 127) {
    stand_in = static_cast<uint16_t>(0xFF80 + index);  // no GBK code starts with 0xFF
  } else if (index < 127 + 126) {
    stand_in = static_cast<uint16_t>((0x81 + index - 127) << 8 | 0xFF);  // nor ends with it
  }
  if (stand_in == 0) return 0;
  stand_ins_.emplace(output_code, stand_in);
  outputs_.emplace(stand_in, output_code);
  return stand_in;
}

void MapDBToDB(const EngineEnv& env, bool big5_to_gb, std::string_view in, std::string* out,
               const CodeCarrier* carrier) {
  const CharTableSlot& table = SlotOf(env, big5_to_gb ? kSlotBig5ToGb : kSlotGbToBig5);
  if (carrier && carrier->empty()) carrier = nullptr;
  // A lead byte that ends the text gives two bytes: one more than it read.
  char* w = Grow(out, in.size() + 1);
  const std::size_t size = in.size();
  for (std::size_t i = 0; i < size;) {
    const uint8_t byte = Byte(in, i);
    if (byte < 0x80) {
      *w++ = static_cast<char>(byte);
      ++i;
      continue;
    }
    const uint8_t next = i + 1 < size ? Byte(in, i + 1) : 0;
    i += 2;
    const uint32_t code = static_cast<uint32_t>(byte) << 8 | next;
    uint16_t cell = CellOf(table, code);
    if (carrier) {
      if (const uint16_t carried = carrier->OutputOf(static_cast<uint16_t>(code))) cell = carried;
    }
    if ((cell >> 8) == 0) cell = kQuestionCell;
    w[0] = static_cast<char>(cell >> 8);
    w[1] = static_cast<char>(cell & 0xFF);
    w += 2;
  }
  CutAt(out, w);
}

std::string MapDBToDB(const EngineEnv& env, bool big5_to_gb, std::string_view in,
                      const CodeCarrier* carrier) {
  std::string out;
  MapDBToDB(env, big5_to_gb, in, &out, carrier);
  return out;
}

void MapDBToUni(const EngineEnv& env, bool from_big5, std::string_view in, std::u16string* out) {
  MapDoubleByteToUnits(SlotOf(env, from_big5 ? kSlotBig5ToTradUni : kSlotGbToSimpUni), in, out);
}

std::u16string MapDBToUni(const EngineEnv& env, bool from_big5, std::string_view in) {
  std::u16string out;
  MapDBToUni(env, from_big5, in, &out);
  return out;
}

void MapDBToUniCross(const EngineEnv& env, bool from_big5, std::string_view in,
                     std::u16string* out) {
  MapDoubleByteToUnits(SlotOf(env, from_big5 ? kSlotBig5ToSimpUni : kSlotGbToTradUni), in, out);
}

std::u16string MapDBToUniCross(const EngineEnv& env, bool from_big5, std::string_view in) {
  std::u16string out;
  MapDBToUniCross(env, from_big5, in, &out);
  return out;
}

void MapUniToUni(const EngineEnv& env, bool trad_to_simp, std::u16string_view in,
                 std::u16string* out) {
  const CharTableSlot& table =
      SlotOf(env, trad_to_simp ? kSlotTradUniToSimpUni : kSlotSimpUniToTradUni);
  if (table.cell_count != static_cast<int32_t>(kUnitCells)) {
    out->append(in);  // no cells: every unit stays
    return;
  }
  char16_t* w = Grow(out, in.size());
  const uint16_t* cells = table.cells.get();
  for (char16_t unit : in) {
    // Without a branch: which units have cells follows the text, and a
    // mispredicted branch per character costs more than the lookup.
    const uint16_t cell = cells[unit];
    const uint16_t keep = static_cast<uint16_t>(-static_cast<int>(cell == 0));
    *w++ = static_cast<char16_t>(cell | (unit & keep));
  }
}

std::u16string MapUniToUni(const EngineEnv& env, bool trad_to_simp, std::u16string_view in) {
  std::u16string out;
  MapUniToUni(env, trad_to_simp, in, &out);
  return out;
}

void MapUniToDB(const EngineEnv& env, bool from_traditional, std::u16string_view in,
                std::string* out, CodeCarrier* carrier) {
  const auto cells_of = [&](int slot) -> const uint16_t* {
    const CharTableSlot& table = SlotOf(env, slot);
    return table.cell_count == static_cast<int32_t>(kUnitCells) ? table.cells.get() : nullptr;
  };
  const uint16_t* cells = cells_of(from_traditional ? kSlotTradUniToBig5 : kSlotSimpUniToGb);
  const uint16_t* output_cells =
      carrier ? cells_of(from_traditional ? kSlotSimpUniToGb : kSlotTradUniToBig5) : nullptr;
  char* w = Grow(out, 2 * in.size());
  for (char16_t unit : in) {
    if (unit < 0x80) {
      *w++ = static_cast<char>(unit);
      continue;
    }
    uint16_t cell = cells ? cells[unit] : 0;
    if (cell == 0 && output_cells && output_cells[unit] != 0)
      cell = carrier->Carry(output_cells[unit]);
    if (cell == 0) {
      *w++ = '?';
    } else {
      w[0] = static_cast<char>(cell >> 8);
      w[1] = static_cast<char>(cell & 0xFF);
      w += 2;
    }
  }
  CutAt(out, w);
}

std::string MapUniToDB(const EngineEnv& env, bool from_traditional, std::u16string_view in,
                       CodeCarrier* carrier) {
  std::string out;
  MapUniToDB(env, from_traditional, in, &out, carrier);
  return out;
}

}  // namespace vok
