// EngineStmt: a statement, binding an environment to an ordered list of user
// phrase tables (the order in which conversion tries them).
//
// A handle object (tag kTagStmt). It owns its user tables, its list path and
// its phrase log; it does not own its environment, which may be released
// first: live_env() tells.
//
// Ordinary tables (not protected) count against the statement's limit;
// protected tables never do.
//
// `generation` grows whenever the list's contents or order change, so
// conversion caches can tell when to drop what they hold (each table and the
// environment carry their own generation for their own changes).
#ifndef VOKC_STATEMENT_H_
#define VOKC_STATEMENT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine_string.h"
#include "object.h"
#include "phrase_pass.h"
#include "ptr_array.h"
#include "status.h"

namespace vok {

class EngineEnv;
class PhraseLog;
class PhraseTable;

class EngineStmt {
 public:
  EngineStmt(EngineEnv* env, int32_t limit) noexcept : env_(env), limit_(limit) {}
  EngineStmt(const EngineStmt&) = delete;
  EngineStmt& operator=(const EngineStmt&) = delete;
  // Releases the phrase log and every user table; not the environment.
  ~EngineStmt();

  // The environment the statement was created on, or null when it has been
  // released since.
  EngineEnv* live_env() const noexcept;
  EngineEnv* env_pointer() const noexcept { return env_; }

  int32_t table_count() const noexcept { return tables_.size(); }
  PhraseTable* table(int32_t i) const noexcept { return tables_.At<PhraseTable>(i); }
  const PtrArray& tables() const noexcept { return tables_; }
  // List position of `table`, or -1 when it is not listed.
  int32_t IndexOf(const PhraseTable* table) const noexcept;
  int32_t limit() const noexcept { return limit_; }
  int32_t OrdinaryTableCount() const noexcept;
  const NarrowStr& list_path() const noexcept { return list_path_; }

  // The phrase log (owned, a handle object); null while logging is off.
  PhraseLog* phrase_log() const noexcept { return phrase_log_; }
  // Releases the current log, if any, and keeps `log` (may be null).
  void ReplacePhraseLog(PhraseLog* log) noexcept;

  // A new empty user table named `path` (status 1, kind 0), appended.
  // Errors: kLimitReached, kOutOfMemory.
  Status NewTable(std::string_view path, PhraseTable** out);
  // Loads a table file and appends it (status 1). When a listed table has
  // exactly this path, succeeds without loading and leaves *out untouched.
  // Errors: kOpenFailed, kTableRefused, kLimitReached, kOutOfMemory.
  Status LoadTable(const std::string& path, PhraseTable** out);
  // Removes `table` from the list and releases it; a table not listed here is
  // left alone.
  void UnloadTable(PhraseTable* table) noexcept;
  // Releases every user table and forgets the list path.
  void UnloadAll() noexcept;
  // Moves the source's items to the end of the target and unloads the source.
  // Errors: kBadArgument unless both are listed here and differ.
  Status MergeTables(PhraseTable* target, PhraseTable* source);

  // Loads the tables named by a list file (see statement.cc for the format).
  // Errors: kOpenFailed, kListRefused, kTableRefused (checksum),
  // kUnpairedStatusLine, kOutOfMemory.
  Status LoadList(const std::string& path);
  // Saves every user table to its own path, then the list file at `path`
  // (null or empty: the list path; kBadArgument when that is empty too).
  // Errors: a table's save error, kOpenFailed.
  Status SaveList(const char* path) const;

  // Called by a listed table that is being released.
  void ForgetTable(const PhraseTable* table) noexcept;

  uint64_t generation() const noexcept { return generation_; }
  void Touch() noexcept { ++generation_; }

  // What conversions on this statement prepare once and reuse (phrase_pass.h);
  // owned, made on first use.
  std::unique_ptr<PhrasePassCache, PhrasePassCacheDeleter>& pass_cache() noexcept {
    return pass_cache_;
  }

  // Creates a handle object; null when memory runs out.
  static EngineStmt* NewHandle(EngineEnv* env, int32_t limit) noexcept;
  // The statement behind `handle`, or null when it fails the handle test.
  static EngineStmt* FromHandle(const void* handle) noexcept;

 private:
  bool Lists(std::string_view path) const noexcept;
  // Appends a table that this statement now owns.
  void Adopt(PhraseTable* table);

  EngineEnv* env_;
  NarrowStr list_path_;
  PtrArray tables_;
  int32_t limit_;
  PhraseLog* phrase_log_ = nullptr;
  uint64_t generation_ = 0;
  std::unique_ptr<PhrasePassCache, PhrasePassCacheDeleter> pass_cache_;
};

}  // namespace vok

#endif  // VOKC_STATEMENT_H_
