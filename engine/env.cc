/*
 * Owns the master phrase table's lifetime and works out the path of its file. LoadMaster drops the
 * old table first, then attaches the new one only after it has loaded. DropMaster and ForgetMaster
 * are the two ways to detach a table, and both raise the generation so that caches notice.
 */
#include "env.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "phrase_table.h"
#include "table_files.h"

namespace vok {

EngineEnv::~EngineEnv() { DropMaster(); }

EngineEnv* EngineEnv::NewHandle() noexcept { return NewHandleObject<EngineEnv>(kTagEnv); }

EngineEnv* EngineEnv::FromHandle(const void* handle) noexcept {
  return AsHandle<EngineEnv>(handle, kTagEnv, HandleTest::kTagAndSize);
}

void EngineEnv::DropMaster() noexcept {
  if (!master_) return;
  PhraseTable* master = master_;
  // Cleared before the release, so a ForgetMaster call for this table during it finds no match and
  // does not raise the generation again.
  master_ = nullptr;
  master->clear_owner();
  ReleaseHandleObject(master);
  Touch();
}

void EngineEnv::ForgetMaster(const PhraseTable* table) noexcept {
  if (master_ != table) return;
  master_ = nullptr;
  Touch();
}

Status EngineEnv::LoadMaster(const std::string& path) {
  DropMaster();
  PhraseTable* table = PhraseTable::NewHandle();
  if (!table) return Status::kOutOfMemory;
  Status loaded;
  // Catching here lets the failure path below release the half-loaded table.
  try {
    loaded = table->Load(path, PhraseTable::Role::kMaster);
  } catch (const std::bad_alloc&) {
    loaded = Status::kOutOfMemory;
  }
  if (loaded != Status::kOk) {
    ReleaseHandleObject(table);
    return loaded;
  }
  table->set_status(1);
  table->set_owner(this);
  master_ = table;
  Touch();
  return Status::kOk;
}

std::string MasterTablePath() {
  std::string library;
  Dl_info info{};
  // The address of this very function identifies the library file that contains it.
  if (dladdr(reinterpret_cast<void*>(&MasterTablePath), &info) && info.dli_fname &&
      info.dli_fname[0]) {
    char resolved[PATH_MAX];
    library = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  }
  if (library.find('/') == std::string::npos) {
    // Code linked into the program itself: the program's own file.
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink writes no terminator, so the length must come from n.
    if (n > 0) library.assign(self, static_cast<std::size_t>(n));
  }
  std::string::size_type slash = library.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : library.substr(0, slash);
  std::string beside = folder + "/" + kMasterTableFile;
  // An installed library (PREFIX/lib) finds the tables in PREFIX/share/vokline.
  std::string installed = folder + "/../share/vokline/" + kMasterTableFile;
  struct stat st {};
  // The installed path wins only when it exists and the one beside the library does not; with
  // neither present, the path beside is returned.
  if (::stat(beside.c_str(), &st) != 0 && ::stat(installed.c_str(), &st) == 0) return installed;
  return beside;
}

}  // namespace vok
