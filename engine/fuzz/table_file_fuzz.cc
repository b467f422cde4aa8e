// Fuzz target: the table-file container and the character-table loader on
// arbitrary files. Control byte: bit 0 fixes the checksum (fuzz_table_file.h),
// bits 1 to 4 choose the slot, bit 5 loads slots 0 to 5 with the Big5 range
// instead of the default one. The loaded table then serves every conversion.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "char_table.h"
#include "fuzz_engine_use.h"
#include "fuzz_table_file.h"
#include "table_file.h"

namespace {

// Puts the test characters back into one slot, from an environment that keeps them.
void RestoreSlot(vok::EngineEnv& env, int slot) {
  static vok::EngineEnv* pristine = [] {
    auto* made = new vok::EngineEnv;
    vok::testing::FillTestSlots(*made);
    return made;
  }();
  const vok::CharTableSlot& from = pristine->slot(slot);
  vok::CharTableSlot& to = env.slot(slot);
  to.low = from.low;
  to.high = from.high;
  to.cell_count = from.cell_count;
  to.cells = std::make_unique<uint16_t[]>(from.cell_count);
  std::copy_n(from.cells.get(), from.cell_count, to.cells.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string path =
      vok::fuzz::WriteEngineFile("table.cct", vok::fuzz::ClearFile(data, size), control & 1);

  vok::TableFileContents contents;
  vok::ReadTableFile(path, &contents);
  vok::TableFileHeader header;
  vok::ReadTableFileHeader(path, &header);

  vok::fuzz::FuzzEngine& engine = vok::fuzz::TheFuzzEngine();
  const int slot = ((control >> 1) & 15) % vok::kCharSlotCount;
  const bool big5_range = control & 0x20;
  vok::Status loaded = vok::Status::kOutOfMemory;
  try {
    loaded = vok::LoadCharTable(*engine.env, slot, path, big5_range ? 0xA140 : 0,
                                big5_range ? 0xF9FE : 0);
  } catch (const std::bad_alloc&) {
  }
  if (loaded == vok::Status::kOk) vok::fuzz::UseConversions(engine.stmt);
  // The next input starts from the test characters again.
  RestoreSlot(*engine.env, slot);
  return 0;
}
