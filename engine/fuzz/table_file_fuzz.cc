// Fuzz target: the table-file container and the character-table loader on
// arbitrary files. Control byte: bit 0 fixes the checksum (fuzz_table_file.h),
// bits 1 to 4 choose the slot, bit 5 loads slots 0 to 5 with the Big5 range
// instead of the default one. The loaded table then serves every conversion.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "char_table.h"
#include "fuzz_engine_use.h"
#include "fuzz_table_file.h"
#include "table_file.h"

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
  // The test characters wait aside while the file is in their slot, and
  // come back after it: nothing is copied per input.
  vok::CharTableSlot test_characters = std::move(engine.env->slot(slot));
  engine.env->slot(slot) = vok::CharTableSlot{};
  vok::Status loaded = vok::Status::kOutOfMemory;
  try {
    loaded = vok::LoadCharTable(*engine.env, slot, path, big5_range ? 0xA140 : 0,
                                big5_range ? 0xF9FE : 0);
  } catch (const std::bad_alloc&) {
  }
  if (loaded == vok::Status::kOk) vok::fuzz::UseConversions(engine.stmt);
  // The next input starts from the test characters again.
  engine.env->slot(slot) = std::move(test_characters);
  return 0;
}
