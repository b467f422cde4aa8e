// Fuzz target: the phrase-table load on arbitrary files, as a user table or
// as the master table, and then everything that reads a table's items: the
// phrase passes of the conversions, the phrase search, the ambiguity
// detection and the item getters. Control byte: bit 0 fixes the checksum
// (fuzz_table_file.h), bit 1 loads the file as the master table.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine_use.h"
#include "fuzz_table_file.h"

namespace {

void ReadEveryItem(VokHandle table) {
  int count = 0;
  if (_VokPCTGetItemNum(table, &count) != VOK_OK) return;
  char source[64], target[64];
  for (int i = 0; i < count; ++i) {
    for (int pair : {0x0001, 0x0203, 0x0405}) {
      int source_len = sizeof source, target_len = sizeof target, enabled = 0;
      _VokPCTGetItemEx(table, i, pair, source, &source_len, target, &target_len, &enabled);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string path =
      vok::fuzz::WriteEngineFile("phrases.pct", vok::fuzz::ClearFile(data, size), control & 1);

  vok::fuzz::FuzzEngine& engine = vok::fuzz::TheFuzzEngine();
  if (control & 2) {
    if (engine.env->LoadMaster(path) != vok::Status::kOk) return 0;
    ReadEveryItem(engine.env->master());
    vok::fuzz::UseConversions(engine.stmt);
    vok::fuzz::UseSearches(engine.stmt);
    _VokCloseHandle(engine.env->master());
    return 0;
  }
  VokHandle table = nullptr;
  if (_VokLoadPCT(engine.stmt, path.c_str(), &table) != VOK_OK || !table) return 0;
  ReadEveryItem(table);
  vok::fuzz::UseConversions(engine.stmt);
  vok::fuzz::UseSearches(engine.stmt);
  _VokUnloadPCT(engine.stmt, table);
  return 0;
}
