// Exported entries for the environment, character tables, statements, the
// phrase-table list and phrase tables. Each entry checks its arguments in its
// documented order, returns the code of the first failing check before it
// changes anything, and forwards to the engine classes, all inside
// GuardedExport (export_guard.h). Result codes exist only here.
#include <cstdint>
#include <string>

#include "char_table.h"
#include "copy_out.h"
#include "env.h"
#include "export_guard.h"
#include "object.h"
#include "phrase_table.h"
#include "statement.h"
#include "status.h"
#include "vokc.h"

namespace {

using vok::EngineEnv;
using vok::EngineStmt;
using vok::PhraseTable;
using vok::Status;

// Both plain item entries, _VokPCTGetItem and _VokPCTModifyItem, pass this pair to the helpers
// that serve their Ex forms, so a change to a helper reaches both forms.
constexpr uint32_t kPlainPair = 0x0001;  // source column 0, target column 1

int Code(Status status) { return vok::ResultCode(status); }

// Handle test for kinds whose objects other modules define. Every live object
// carrying one of their tags was made by NewHandleObject for that tag's one
// type, so its size word is that type's and the tag decides.
bool IsLiveOfKind(const void* value, uint32_t tag) {
  return vok::IsLiveHandle(value, tag, 0, vok::HandleTest::kTagOnly);
}

// With three items, 0 to 2 pass and 3 does not; with none, nothing passes. Insert positions are
// tested separately, because there the count itself is a valid place.
bool InRange(int index, int count) { return index >= 0 && index < count; }

// Getters of two item columns: column pair, pointers, table, index.
int GetItemColumns(VokHandle handle, int index, uint32_t pair, char* source, int* source_len,
                   char* target, int* target_len, int* enabled) {
  // The pair is tested before PairSource and PairTarget split it. Both lengths are read as buffer
  // sizes and later overwritten with what CopyOutText returns, so a caller must set them again
  // before each call. As nothing is written until all checks have passed, a refused call leaves
  // them as they were.
  if (!vok::IsValidPair(pair)) return VOK_E_ARG;
  if (!enabled || !source || !source_len || !target || !target_len) return VOK_E_ARG;
  if (*source_len <= 0 || *target_len <= 0) return VOK_E_ARG;
  PhraseTable* table = PhraseTable::FromHandle(handle);
  if (!table) return VOK_E_HANDLE;
  if (!InRange(index, table->item_count())) return VOK_E_ARG;
  const vok::PhraseItem* item = table->item(index);
  *source_len = vok::CopyOutText(item->text(vok::PairSource(pair)), source, *source_len);
  *target_len = vok::CopyOutText(item->text(vok::PairTarget(pair)), target, *target_len);
  *enabled = item->enabled() ? 1 : 0;
  return VOK_OK;
}

int ModifyItemColumns(VokHandle handle, int index, uint32_t pair, const char* source,
                      const char* target) {
  if (!vok::IsValidPair(pair)) return VOK_E_ARG;
  if (!source || !target) return VOK_E_ARG;
  PhraseTable* table = PhraseTable::FromHandle(handle);
  if (!table) return VOK_E_HANDLE;
  if (!InRange(index, table->item_count())) return VOK_E_ARG;
  // One column cannot take two texts, so equal columns are refused here, although GetItemColumns
  // allows reading the same column twice. The test comes last: a dead handle or a bad index is
  // reported first.
  if (vok::PairSource(pair) == vok::PairTarget(pair)) return VOK_E_ARG;
  table->ModifyItem(index, pair, source, target);
  return VOK_OK;
}

int SaveTable(VokHandle handle, const char* path, int append, bool six_columns) {
  PhraseTable* table = PhraseTable::FromHandle(handle);
  if (!table) return VOK_E_HANDLE;
  // The six-column kind is passed to this one save as an argument and not stored with set_kind, so
  // a later _VokSavePCT still uses the kind the table had.
  int32_t kind = six_columns ? vok::kKindSixColumns : table->kind();
  return Code(table->Save(path, kind, append != 0));
}

}  // namespace

extern "C" {

// --- Environment, handles and character tables ---

int _VokCreateEnv(VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    if (!out) return VOK_E_ARG;
    *out = nullptr;
    // The handle reaches the caller before the master table is loaded. A call can therefore return
    // a load error and still deliver an environment, which the caller has to close with
    // _VokCloseHandle. Only a null out pointer or a failed allocation leaves the caller without
    // one.
    EngineEnv* env = EngineEnv::NewHandle();
    if (!env) return VOK_E_NOMEM;
    *out = env;
    // The environment stays usable without its master table.
    return Code(env->LoadMaster(vok::MasterTablePath()));
  });
}

// This is the one release entry for results, phrase tables, statements, environments, ambiguity
// results and search results. A phrase log is not among the kinds tested, so its handle gets
// VOK_E_HANDLE; it is held by its statement and dropped through _VokEnablePhraseLog. A new kind of
// handle has to be added to this condition before callers can close it.
int _VokCloseHandle(VokHandle handle) {
  return vok::GuardedExport([&]() -> int {
    if (IsLiveOfKind(handle, vok::kTagResult) || PhraseTable::FromHandle(handle) ||
        EngineStmt::FromHandle(handle) || EngineEnv::FromHandle(handle) ||
        IsLiveOfKind(handle, vok::kTagAmbiguityResult) ||
        IsLiveOfKind(handle, vok::kTagSearchResult)) {
      // A table leaves its statement's list or its environment as it goes.
      vok::ReleaseHandleObject(handle);
      return VOK_OK;
    }
    return VOK_E_HANDLE;
  });
}

int _VokLoadCCT(VokHandle handle, int slot, const char* path, int low, int high) {
  return vok::GuardedExport([&]() -> int {
    EngineEnv* env = EngineEnv::FromHandle(handle);
    if (!env) return VOK_E_HANDLE;
    if (!InRange(slot, vok::kCharSlotCount)) return VOK_E_ARG;
    // An empty path is refused like a null one, before LoadCharTable is reached. The low and high
    // bounds are passed on as given, and the returned status covers them.
    if (!path || !*path) return VOK_E_ARG;
    return Code(vok::LoadCharTable(*env, slot, path, low, high));
  });
}

int _VokUnloadCCT(VokHandle handle, int slot) {
  return vok::GuardedExport([&]() -> int {
    EngineEnv* env = EngineEnv::FromHandle(handle);
    if (!env) return VOK_E_HANDLE;
    if (!InRange(slot, vok::kCharSlotCount)) return VOK_E_ARG;
    // The call yields no status here, so VOK_OK says only that the environment and the slot number
    // were valid.
    vok::UnloadCharTable(*env, slot);
    return VOK_OK;
  });
}

// --- Statement and phrase-table list ---

int _VokCreateStmt(VokHandle env_handle, VokHandle* out, int limit) {
  return vok::GuardedExport([&]() -> int {
    EngineEnv* env = EngineEnv::FromHandle(env_handle);
    if (!env) return VOK_E_HANDLE;
    // The environment is tested before the out pointer, so a dead environment leaves *out
    // untouched, while a failed allocation leaves it null.
    if (!out) return VOK_E_ARG;
    *out = nullptr;
    EngineStmt* stmt = EngineStmt::NewHandle(env, limit);
    if (!stmt) return VOK_E_NOMEM;
    *out = stmt;
    return VOK_OK;
  });
}

int _VokNewPCT(VokHandle stmt_handle, const char* path, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    if (!path || !out) return VOK_E_ARG;
    // The new table is received in a local, and *out is written only on success. On failure the
    // caller's variable keeps its old value, so the code has to be tested and not the handle.
    PhraseTable* table = nullptr;
    Status status = stmt->NewTable(path, &table);
    if (status == Status::kOk) *out = table;
    return Code(status);
  });
}

int _VokLoadPCT(VokHandle stmt_handle, const char* path, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    if (!path || !out) return VOK_E_ARG;
    // The local starts as null so that a successful load which made no table can be told from one
    // that did. A caller who needs the same distinction should set *out to null before the call.
    PhraseTable* table = nullptr;
    Status status = stmt->LoadTable(path, &table);
    // A path already listed succeeds without a new table: *out stays.
    if (status == Status::kOk && table) *out = table;
    return Code(status);
  });
}

int _VokUnloadPCT(VokHandle stmt_handle, VokHandle table_handle) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    PhraseTable* table = PhraseTable::FromHandle(table_handle);
    // Both handles are looked up before either is judged, and one code covers both, so the caller
    // cannot tell from it which was wrong.
    if (!stmt || !table) return VOK_E_HANDLE;
    stmt->UnloadTable(table);
    return VOK_OK;
  });
}

int _VokGetPCT(VokHandle stmt_handle, int index, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    if (!out) return VOK_E_ARG;
    // A negative index asks for the environment's master table instead of a listed one. If the
    // environment is gone, the answer is null with VOK_OK, so success does not promise a handle.
    // With two listed tables, 0 and 1 return them and 2 is refused.
    if (index < 0) {
      EngineEnv* env = stmt->live_env();
      *out = env ? env->master() : nullptr;
      return VOK_OK;
    }
    if (index >= stmt->table_count()) return VOK_E_ARG;
    *out = stmt->table(index);
    return VOK_OK;
  });
}

int _VokGetPCTNum(VokHandle stmt_handle, int* count) {
  return vok::GuardedExport([&]() -> int {
    // The pointer is tested before the handle here, the reverse of _VokPCTGetItemNum. With both
    // wrong, this entry returns VOK_E_ARG and that one VOK_E_HANDLE.
    if (!count) return VOK_E_ARG;
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    *count = stmt->table_count();
    return VOK_OK;
  });
}

int _VokPCTMerge(VokHandle stmt_handle, VokHandle target_handle, VokHandle source_handle) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    PhraseTable* target = PhraseTable::FromHandle(target_handle);
    PhraseTable* source = PhraseTable::FromHandle(source_handle);
    if (!stmt || !target || !source) return VOK_E_HANDLE;
    // Only the three handles are checked here; any further condition on the two tables is left to
    // MergeTables, whose status becomes the result.
    return Code(stmt->MergeTables(target, source));
  });
}

int _VokLoadLST(VokHandle stmt_handle, const char* path) {
  return vok::GuardedExport([&]() -> int {
    // The path is judged before the statement, so an empty path with a dead handle gives
    // VOK_E_ARG.
    if (!path || !*path) return VOK_E_ARG;
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    return Code(stmt->LoadList(path));
  });
}

int _VokSaveLST(VokHandle stmt_handle, const char* path) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    return Code(stmt->SaveList(path));
  });
}

int _VokUnloadLST(VokHandle stmt_handle) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    stmt->UnloadAll();
    return VOK_OK;
  });
}

// --- Phrase tables and items ---

int _VokPCTGetItemNum(VokHandle handle, int* count) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    if (!count) return VOK_E_ARG;
    *count = table->item_count();
    return VOK_OK;
  });
}

int _VokPCTGetItem(VokHandle handle, int index, char* buf1, int* len1, char* buf2, int* len2,
                   int* enabled) {
  return vok::GuardedExport([&]() -> int {
    return GetItemColumns(handle, index, kPlainPair, buf1, len1, buf2, len2, enabled);
  });
}

int _VokPCTGetItemEx(VokHandle handle, int index, int pair, char* src, int* src_len, char* tgt,
                     int* tgt_len, int* enabled) {
  return vok::GuardedExport([&]() -> int {
    // The cast lets IsValidPair judge the whole bit pattern: a pair of -1 arrives there as
    // 0xFFFFFFFF and not as a negative number.
    return GetItemColumns(handle, index, static_cast<uint32_t>(pair), src, src_len, tgt, tgt_len,
                          enabled);
  });
}

int _VokPCTAppendItem(VokHandle handle, const char* text1, const char* text2, int /*unused*/) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // A null text is stored as an empty one, so a caller may fill just one column. The modify
    // entries differ: they refuse null.
    table->AppendItem(text1 ? text1 : "", text2 ? text2 : "");
    return VOK_OK;
  });
}

int _VokPCTInsertItem(VokHandle handle, int position, const char* text1, const char* text2,
                      int enabled) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // The position equal to the count is allowed and inserts after the last item. With three
    // items, 0 to 3 are valid; with none, only 0 is.
    if (position < 0 || position > table->item_count()) return VOK_E_ARG;
    table->InsertItem(position, text1 ? text1 : "", text2 ? text2 : "", enabled != 0);
    return VOK_OK;
  });
}

int _VokPCTModifyItem(VokHandle handle, int index, const char* text1, const char* text2) {
  return vok::GuardedExport(
      [&]() -> int { return ModifyItemColumns(handle, index, kPlainPair, text1, text2); });
}

int _VokPCTModifyItemEx(VokHandle handle, int index, int pair, const char* src, const char* tgt) {
  return vok::GuardedExport([&]() -> int {
    return ModifyItemColumns(handle, index, static_cast<uint32_t>(pair), src, tgt);
  });
}

int _VokPCTEnableItem(VokHandle handle, int index, int on) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    if (!InRange(index, table->item_count())) return VOK_E_ARG;
    table->EnableItem(index, on != 0);
    return VOK_OK;
  });
}

int _VokPCTDelItem(VokHandle handle, int first, int count) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // The sum is formed in 64 bits because first + count can exceed an int. With ten items, first
    // 8 and count 2 end at 9 and pass, while count 3 ends at 10 and is refused.
    if (first < 0 || int64_t{first} + count - 1 >= table->item_count()) return VOK_E_ARG;
    // A count of zero or less succeeds without deleting, but only after the range test above. With
    // ten items and count 0, first 10 passes and first 11 is refused.
    if (count <= 0) return VOK_OK;
    table->DeleteItems(first, count);
    return VOK_OK;
  });
}

int _VokPCTImport(VokHandle handle, int position, const char* path, int* count) {
  return vok::GuardedExport([&]() -> int {
    // Once the pointer is known to be good, the count is zeroed before any other check, so every
    // later failure leaves the caller with 0 imported items.
    if (!count) return VOK_E_ARG;
    *count = 0;
    if (!path || !*path) return VOK_E_ARG;
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // A position of -1 means the end and is replaced by the current count before the range test;
    // other negative positions are refused.
    if (position == -1) position = table->item_count();
    if (position < 0 || position > table->item_count()) return VOK_E_ARG;
    // The file is read into a table of its own, so a failed load returns before the target has
    // been touched. The table is a plain local, not a handle, and goes away with this call.
    PhraseTable imported;
    Status loaded = imported.Load(path, PhraseTable::Role::kUser);
    if (loaded != Status::kOk) return Code(loaded);
    *count = imported.item_count();
    // The number of items is read before this step, while the local table is sure to hold them
    // all.
    table->TakeItemsFrom(imported, position);
    return VOK_OK;
  });
}

int _VokPCTGetPath(VokHandle handle, char* buf, int* len) {
  return vok::GuardedExport([&]() -> int {
    // The length serves as buffer size on entry and as CopyOutText's result on return, so it must
    // be positive.
    if (!len || !buf || *len <= 0) return VOK_E_ARG;
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    *len = vok::CopyOutText(table->path().view(), buf, *len);
    return VOK_OK;
  });
}

int _VokGetPCTStatus(VokHandle handle, int* status) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    if (!status) return VOK_E_ARG;
    *status = table->status();
    return VOK_OK;
  });
}

int _VokSetPCTStatus(VokHandle handle, int status) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // The value is stored as given, with no range test. _VokEnablePCT is the same operation under
    // another name and forwards here.
    table->set_status(status);
    return VOK_OK;
  });
}

int _VokEnablePCT(VokHandle handle, int status) {
  return vok::GuardedExport([&]() -> int { return _VokSetPCTStatus(handle, status); });
}

int _VokSetPCTType(VokHandle handle, int kind) {
  return vok::GuardedExport([&]() -> int {
    PhraseTable* table = PhraseTable::FromHandle(handle);
    if (!table) return VOK_E_HANDLE;
    // Only the two known kinds are accepted, because _VokSavePCT later hands the stored kind to
    // Save.
    if (kind != vok::kKindTwoColumns && kind != vok::kKindSixColumns) return VOK_E_ARG;
    table->set_kind(kind);
    return VOK_OK;
  });
}

int _VokSavePCT(VokHandle handle, const char* path, int append) {
  return vok::GuardedExport([&]() -> int { return SaveTable(handle, path, append, false); });
}

int _VokSavePCTEx(VokHandle handle, const char* path, int append) {
  return vok::GuardedExport([&]() -> int { return SaveTable(handle, path, append, true); });
}

}  // extern "C"
