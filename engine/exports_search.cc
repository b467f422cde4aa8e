// Exported entries for phrase search, ambiguity detection and the match pair.
// Each entry checks its arguments in its documented order, returns the code
// of the first failing check before it changes anything, and forwards to the
// engine classes, all inside GuardedExport (export_guard.h). Result codes
// exist only here.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ambiguity.h"
#include "copy_out.h"
#include "env.h"
#include "export_guard.h"
#include "match_pair.h"
#include "phrase_item.h"
#include "phrase_search.h"
#include "statement.h"
#include "status.h"
#include "vokc.h"

namespace {

using vok::AmbiguityEntry;
using vok::AmbiguityQuery;
using vok::AmbiguityResult;
using vok::EngineEnv;
using vok::EngineStmt;
using vok::SearchEntry;
using vok::SearchResult;

// _VokPhraseSearchGetPhrase passes this pair to its Ex form, so the two share all checks and
// copying.
constexpr uint32_t kPlainPair = 0x0001;  // source column 0, target column 1

// The count is a size_t so that container sizes fit without narrowing. The sign is tested first,
// because a negative index must not be cast to a large unsigned number.
bool InRange(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The out pointers and buffers of an entry getter, all required.
bool EntryOutputsValid(VokHandle* table, int* item, int* enabled, char* buf1, int* len1, char* buf2,
                       int* len2) {
  // The order matters: both length pointers are known to be non-null before they are read as
  // buffer sizes.
  return table && item && enabled && buf1 && len1 && buf2 && len2 && *len1 > 0 && *len2 > 0;
}

// Both getters end here, after all their checks, so the outputs are written together or not at
// all. The texts are copied into the caller's buffers, and each length changes from buffer size to
// CopyOutText's result. The const_cast only gives the table pointer the handle type the interface
// uses.
void CopyEntry(const void* table_handle, int32_t item_index, int32_t enabled_value,
               std::string_view text1, std::string_view text2, VokHandle* table, int* item,
               int* enabled, char* buf1, int* len1, char* buf2, int* len2) {
  *table = const_cast<void*>(table_handle);
  *item = item_index;
  *enabled = enabled_value;
  *len1 = vok::CopyOutText(text1, buf1, *len1);
  *len2 = vok::CopyOutText(text2, buf2, *len2);
}

int Detect(VokHandle stmt_handle, const AmbiguityQuery& query, VokHandle* out) {
  if (!out) return VOK_E_ARG;
  EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
  if (!stmt) return VOK_E_HANDLE;
  // This test stands before *out is cleared. A dead statement or a lost environment therefore
  // leaves the caller's variable as it was, while a failed allocation leaves it null.
  if (!stmt->live_env()) return VOK_E_ENV_GONE;
  *out = nullptr;
  AmbiguityResult* result = AmbiguityResult::NewHandle(*stmt, query);
  if (!result) return VOK_E_NOMEM;
  *out = result;
  return VOK_OK;
}

}  // namespace

extern "C" {

// --- Phrase search ---

int _VokPhraseSearch(VokHandle stmt_handle, const char* text, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    // The pointers are judged before the statement. Unlike Detect, this entry makes no environment
    // test of its own.
    if (!text || !out) return VOK_E_ARG;
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    if (!stmt) return VOK_E_HANDLE;
    *out = nullptr;
    // The result is a handle of its own, which the caller closes with _VokCloseHandle. Finding
    // nothing is not treated as an error here; _VokPhraseSearchTotalPhraseNum tells how many
    // entries there are.
    SearchResult* result = SearchResult::NewHandle(*stmt, text);
    if (!result) return VOK_E_NOMEM;
    *out = result;
    return VOK_OK;
  });
}

int _VokPhraseSearchTotalPhraseNum(VokHandle search, int* count) {
  return vok::GuardedExport([&]() -> int {
    if (!count) return VOK_E_ARG;
    SearchResult* result = SearchResult::FromHandle(search);
    if (!result) return VOK_E_HANDLE;
    *count = static_cast<int>(result->entries().size());
    return VOK_OK;
  });
}

int _VokPhraseSearchGetPhraseEx(VokHandle search, int index, int pair, VokHandle* table, int* item,
                                int* enabled, char* src, int* src_len, char* tgt, int* tgt_len) {
  return vok::GuardedExport([&]() -> int {
    // The pair must be valid before it is split, because its two halves index the entry's columns
    // below. As an entry keeps its columns, one search can be read with different pairs without
    // being run again.
    if (!vok::IsValidPair(static_cast<uint32_t>(pair))) return VOK_E_ARG;
    if (!EntryOutputsValid(table, item, enabled, src, src_len, tgt, tgt_len)) return VOK_E_ARG;
    SearchResult* result = SearchResult::FromHandle(search);
    if (!result) return VOK_E_HANDLE;
    if (!InRange(index, result->entries().size())) return VOK_E_ARG;
    const SearchEntry& entry = result->entries()[index];
    CopyEntry(entry.table, entry.item, entry.enabled,
              entry.columns[vok::PairSource(static_cast<uint32_t>(pair))],
              entry.columns[vok::PairTarget(static_cast<uint32_t>(pair))], table, item, enabled,
              src, src_len, tgt, tgt_len);
    return VOK_OK;
  });
}

int _VokPhraseSearchGetPhrase(VokHandle search, int index, VokHandle* table, int* item,
                              int* enabled, char* buf1, int* len1, char* buf2, int* len2) {
  return vok::GuardedExport([&]() -> int {
    return _VokPhraseSearchGetPhraseEx(search, index, kPlainPair, table, item, enabled, buf1, len1,
                                       buf2, len2);
  });
}

// --- Ambiguity detection ---

int _VokAmbiguousDetect(VokHandle stmt, int by_column0, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    // Columns 0 and 1 are the ones kPlainPair names. The flag is the caller's choice here, while
    // the Ex form passes true and lets the pair itself decide which column comes first.
    return Detect(stmt, AmbiguityQuery{0, 1, by_column0 != 0}, out);
  });
}

int _VokAmbiguousDetectEx(VokHandle stmt, int pair, VokHandle* out) {
  return vok::GuardedExport([&]() -> int {
    auto columns = static_cast<uint32_t>(pair);
    if (!vok::IsValidPair(columns)) return VOK_E_ARG;
    return Detect(stmt, AmbiguityQuery{vok::PairSource(columns), vok::PairTarget(columns), true},
                  out);
  });
}

int _VokAmbiguousTotalSetNum(VokHandle handle, int* count) {
  return vok::GuardedExport([&]() -> int {
    // This counts the sets, and _VokAmbiguousTotalPhraseNum counts the entries; neither writes the
    // count on failure.
    if (!count) return VOK_E_ARG;
    AmbiguityResult* result = AmbiguityResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    *count = result->set_count();
    return VOK_OK;
  });
}

int _VokAmbiguousTotalPhraseNum(VokHandle handle, int* count) {
  return vok::GuardedExport([&]() -> int {
    if (!count) return VOK_E_ARG;
    AmbiguityResult* result = AmbiguityResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    *count = result->entry_count();
    return VOK_OK;
  });
}

int _VokAmbiguousGetSetItemCount(VokHandle handle, int set, int* count) {
  return vok::GuardedExport([&]() -> int {
    // The count is zeroed right after this test, so a bad handle or set number leaves 0, unlike in
    // the two totals above.
    if (!count) return VOK_E_ARG;
    *count = 0;
    AmbiguityResult* result = AmbiguityResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    if (!InRange(set, result->set_count())) return VOK_E_ARG;
    *count = result->set_size(set);
    return VOK_OK;
  });
}

int _VokAmbiguousGetPhrase(VokHandle handle, int set, int entry, VokHandle* table, int* item,
                           int* enabled, char* buf1, int* len1, char* buf2, int* len2) {
  return vok::GuardedExport([&]() -> int {
    if (!EntryOutputsValid(table, item, enabled, buf1, len1, buf2, len2)) return VOK_E_ARG;
    AmbiguityResult* result = AmbiguityResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    // The set number has to pass first, since the next line asks for the size of that set. Entry
    // numbers start again at 0 in each set: in a set of two, 0 and 1 are valid.
    if (!InRange(set, result->set_count())) return VOK_E_ARG;
    if (!InRange(entry, result->set_size(set))) return VOK_E_ARG;
    const AmbiguityEntry e = result->entry(set, entry);
    CopyEntry(e.table, e.item, e.enabled, e.first, e.second, table, item, enabled, buf1, len1, buf2,
              len2);
    return VOK_OK;
  });
}

// --- Match pair ---

int _VokGetMatchPhrasePair(VokHandle stmt_handle, const VokWChar* text, int count,
                           int source_switch, VARIANT* pair) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
    // The variant is cleared only after the statement and the pointer have passed, so these two
    // failures leave its content alone. Every later return finds the old content gone. As
    // VariantClear frees what the variant holds, the caller must have initialized it.
    if (!stmt) return VOK_E_HANDLE;
    if (!pair) return VOK_E_ARG;
    // A variant of a type the layer does not know cannot be freed; it is
    // forgotten rather than left looking like a result.
    if (VariantClear(pair) != S_OK) VariantInit(pair);
    // An empty text is a success with an empty variant, even if the text pointer is null or the
    // environment is gone.
    if (count == 0) return VOK_OK;
    if (count < 0 || !text) return VOK_E_ARG;
    const EngineEnv* env = stmt->live_env();
    if (!env) return VOK_E_ENV_GONE;
    std::optional<vok::MatchPair> match =
        vok::FindMatchPair(*stmt, *env, text, count, source_switch != 0);
    // No match is reported as success with the variant left empty, so the caller has to look at
    // the variant's type and not only at the code.
    if (!match) return VOK_OK;
    return vok::ResultCode(vok::StorePairInVariant(*match, pair));
  });
}

}  // extern "C"
