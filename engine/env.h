// EngineEnv: the environment, holding the ten character-table slots and the
// read-only master phrase table.
//
// A handle object (tag kTagEnv, tested with its size word). It owns the
// master table and the slots' cells. Statements created on it hold a plain
// pointer and check that the environment is still live before using it
// (EngineStmt::live_env).
//
// `generation` grows when a slot is loaded or emptied or the master table is
// replaced, so conversion caches can tell when to drop what they hold (the
// master table's own changes bump the table's generation).
#ifndef VOKC_ENV_H_
#define VOKC_ENV_H_

#include <array>
#include <cstdint>
#include <string>

#include "char_table.h"
#include "object.h"
#include "status.h"

namespace vok {

class PhraseTable;

class EngineEnv {
 public:
  EngineEnv() noexcept = default;
  EngineEnv(const EngineEnv&) = delete;
  EngineEnv& operator=(const EngineEnv&) = delete;
  // Releases the master table and every slot's cells.
  ~EngineEnv();

  // Null when no master table is loaded.
  PhraseTable* master() const noexcept { return master_; }
  // Loads `path` as the master table (kind 2), replacing the current one; on
  // success its status word is 1. On failure the environment has no master
  // table. Errors: kOpenFailed, kTableRefused, kNotMaster, kOutOfMemory.
  Status LoadMaster(const std::string& path);
  // Called by a master table that is being released.
  void ForgetMaster(const PhraseTable* table) noexcept;

  const CharTableSlot& slot(int i) const noexcept { return slots_[i]; }
  CharTableSlot& slot(int i) noexcept { return slots_[i]; }

  uint64_t generation() const noexcept { return generation_; }
  void Touch() noexcept { ++generation_; }

  // Creates a handle object; null when memory runs out.
  static EngineEnv* NewHandle() noexcept;
  // The environment behind `handle`, or null when it fails the handle test.
  static EngineEnv* FromHandle(const void* handle) noexcept;

 private:
  void DropMaster() noexcept;

  PhraseTable* master_ = nullptr;
  std::array<CharTableSlot, kCharSlotCount> slots_;
  uint64_t generation_ = 0;
};

// "master.cpt" in the folder of the library file that holds this code, or,
// where that folder has none and PREFIX/share/vokline has one, that one (the
// library installed as PREFIX/lib/libVokC.so).
std::string MasterTablePath();

}  // namespace vok

#endif  // VOKC_ENV_H_
