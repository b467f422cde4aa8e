// PhraseTable: an ordered list of phrase items with its first-character index.
//
// A table is a handle object (tag kTagTable). It owns its items, its index and
// its path. The index always matches the items: every mutation below keeps
// each bucket list in table order, so callers never touch the index directly.
// Item indexes and positions are the caller's to check.
//
// A table may belong to a statement (a user table) or to an environment (the
// master table); that owner holds it in its list or master pointer. The
// table's destructor takes it out of its owner, so releasing a table through
// any path leaves no owner pointing at it.
//
// `generation` grows on every change that can alter conversion output (items,
// flags, status), so conversion caches can tell when to drop what they hold.
#ifndef VOKC_PHRASE_TABLE_H_
#define VOKC_PHRASE_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "engine_string.h"
#include "object.h"
#include "phrase_index.h"
#include "phrase_item.h"
#include "ptr_array.h"
#include "status.h"

namespace vok {

class EngineEnv;
class EngineStmt;

// File kinds of the table-file container.
enum TableKind : int16_t {
  kKindTwoColumns = 0,
  kKindCharTable = 1,
  kKindMaster = 2,
  kKindList = 3,
  kKindSixColumns = 5,
};

// Bit 0 of a table's status word: the table takes part in conversion.
inline constexpr int32_t kStatusInUse = 1;

// The number of a flags or status line of an engine file: a decimal integer
// after optional white space and an optional sign. No digits give 0; values
// beyond int32 saturate.
int32_t ParseDecimalLine(std::string_view line);

class PhraseTable {
 public:
  enum class Role { kUser, kMaster };

  PhraseTable() noexcept = default;
  PhraseTable(const PhraseTable&) = delete;
  PhraseTable& operator=(const PhraseTable&) = delete;
  // Releases the items and the index, and leaves the owner's list or master
  // pointer.
  ~PhraseTable();

  // --- Reading ---
  int32_t item_count() const noexcept { return items_.size(); }
  PhraseItem* item(int32_t i) const noexcept { return items_.At<PhraseItem>(i); }
  const PtrArray& items() const noexcept { return items_; }
  const PhraseIndex& index() const noexcept { return index_; }
  const NarrowStr& path() const noexcept { return path_; }
  int32_t status() const noexcept { return status_; }
  bool in_use() const noexcept { return (status_ & kStatusInUse) != 0; }
  bool is_protected() const noexcept { return protected_; }
  int32_t kind() const noexcept { return kind_; }
  uint64_t generation() const noexcept { return generation_; }

  // --- Plain settings ---
  void set_path(std::string_view path) { path_.Assign(path); }
  void set_status(int32_t status) noexcept;
  // 0 or 5 (the caller checks).
  void set_kind(int32_t kind) noexcept { kind_ = kind; }

  // --- Items (kept in the index) ---
  // New item at the end with flags -1 (enabled).
  void AppendItem(std::string_view column0, std::string_view column1);
  // New item before `position` (0 to count) with flags 1 or 0.
  void InsertItem(int32_t position, std::string_view column0, std::string_view column1,
                  bool enabled);
  // Sets the pair's source column to `source` and its target column to
  // `target`; the pair is valid and its columns differ (the caller checks).
  void ModifyItem(int32_t i, uint32_t pair, std::string_view source, std::string_view target);
  // Flags become exactly 1 or 0.
  void EnableItem(int32_t i, bool enabled) noexcept;
  // Deletes `count` items from `first` (the range lies inside the table).
  void DeleteItems(int32_t first, int32_t count) noexcept;
  // Moves every item of `source` before `position` (0 to count), in order,
  // leaving `source` empty; then rebuilds the index.
  void TakeItemsFrom(PhraseTable& source, int32_t position);
  void RemoveAllItems() noexcept;
  void RebuildIndex();

  // --- Files ---
  // Loads a table file, replacing the items. A user table takes kinds 0 and
  // 5, the master table kind 2. Sets path, kind and the protected mark, not
  // the status. Errors: kOpenFailed; kTableRefused (short header, checksum,
  // protection field not 0 or 1, user kind wrong); kNotMaster. On failure the
  // table is left without items.
  Status Load(const std::string& path, Role role);
  // Writes the table in `kind` (0 or 5, else kBadArgument) to `path`, or to
  // its own path when `path` is null or empty (append is then off). With
  // `append` the items of the existing file come first. The file is replaced
  // in one step, so a failed save leaves the old file as it was.
  // Errors: kBadArgument, kOpenFailed, kTableRefused (append onto a corrupt
  // file).
  Status Save(const char* path, int32_t kind, bool append) const;
  // The file body of the items in `kind` (two or six columns per item).
  std::string EncodeBody(int32_t kind) const;

  // --- Owner (set by the statement or environment that holds the table) ---
  EngineStmt* owner_stmt() const noexcept { return owner_stmt_; }
  EngineEnv* owner_env() const noexcept { return owner_env_; }
  void set_owner(EngineStmt* stmt) noexcept { owner_stmt_ = stmt, owner_env_ = nullptr; }
  void set_owner(EngineEnv* env) noexcept { owner_env_ = env, owner_stmt_ = nullptr; }
  void clear_owner() noexcept { owner_stmt_ = nullptr, owner_env_ = nullptr; }

  // Creates a handle object (status -1, kind 0); null when memory runs out.
  static PhraseTable* NewHandle() noexcept;
  // The table behind `handle`, or null when it fails the handle test.
  static PhraseTable* FromHandle(const void* handle) noexcept;

 private:
  void Touch() noexcept { ++generation_; }

  NarrowStr path_;
  PtrArray items_;
  int32_t status_ = -1;
  bool protected_ = false;
  PhraseIndex index_;
  int32_t kind_ = kKindTwoColumns;
  EngineStmt* owner_stmt_ = nullptr;
  EngineEnv* owner_env_ = nullptr;
  uint64_t generation_ = 0;
};

}  // namespace vok

#endif  // VOKC_PHRASE_TABLE_H_
