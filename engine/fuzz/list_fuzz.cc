// Fuzz target: the list load on arbitrary list files. The run's folder holds
// two sound tables, "a.pct" and "b.pct", that a list may name (the seeds do);
// the list loads with that folder as the working folder, so those names reach
// them. Whatever the list loaded is then read and used, and unloaded again.
// Control byte: bit 0 fixes the checksum (fuzz_table_file.h).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_engine_use.h"
#include "fuzz_table_file.h"

namespace {

void MakeTable(VokHandle stmt, const char* name, const char* text1, const char* text2) {
  VokHandle table = nullptr;
  if (_VokNewPCT(stmt, name, &table) != VOK_OK) std::abort();
  _VokPCTAppendItem(table, text1, text2, 0);
  if (_VokSavePCT(table, name, 0) != VOK_OK) std::abort();
  _VokUnloadPCT(stmt, table);
}

// Runs `work` with the fuzz folder as the working folder: libFuzzer itself
// needs the old one back (its corpus paths are relative).
template <class Work>
void InFuzzFolder(Work work) {
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(vok::fuzz::FuzzFolder()) != 0) std::abort();
  work();
  if (chdir(old) != 0) std::abort();
}

VokHandle ListStatement() {
  static VokHandle stmt = [] {
    VokHandle made = vok::fuzz::TheFuzzEngine().stmt;
    InFuzzFolder([&] {
      // 中國 and 中文; 文體 and 字體.
      MakeTable(made, "a.pct", "\xA4\xA4\xB0\xEA", "\xA4\xA4\xA4\xE5");
      MakeTable(made, "b.pct", "\xA4\xE5\xC5\xE9", "\xA6\x72\xC5\xE9");
    });
    return made;
  }();
  return stmt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  VokHandle stmt = ListStatement();
  const std::string path =
      vok::fuzz::WriteEngineFile("PCTS.LST", vok::fuzz::ClearFile(data, size), data[0] & 1);
  int loaded = VOK_E_ARG;
  InFuzzFolder([&] { loaded = _VokLoadLST(stmt, path.c_str()); });
  if (loaded == VOK_OK) {
    int count = 0;
    _VokGetPCTNum(stmt, &count);
    for (int i = 0; i < count; ++i) {
      VokHandle table = nullptr;
      int status = 0;
      if (_VokGetPCT(stmt, i, &table) == VOK_OK) _VokGetPCTStatus(table, &status);
    }
    vok::fuzz::UseConversions(stmt);
    vok::fuzz::UseSearches(stmt);
  }
  _VokUnloadLST(stmt);
  return 0;
}
