// The match pair.
#include "match_pair.h"

#include "char_table.h"
#include "env.h"
#include "phrase_table.h"
#include "statement.h"

namespace vok {

namespace {

// An empty phrase is refused because it would match every text, and the length test keeps the loop
// from reading past `count` units.
bool BeginsWith(const uint16_t* text, int32_t count, const std::u16string& phrase) {
  if (phrase.empty() || phrase.size() > static_cast<std::size_t>(count)) return false;
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    if (text[i] != phrase[i]) return false;
  }
  return true;
}

// The key of the text's first unit, as the index files items by: the unit
// mapped to Big5.
int32_t FirstUnitKey(const EngineEnv& env, const uint16_t* text) {
  std::u16string first(1, static_cast<char16_t>(text[0]));
  return FirstCharKey(MapUniToDB(env, /*from_traditional=*/true, first));
}

}  // namespace

std::optional<MatchPair> FindMatchPair(const EngineStmt& stmt, const EngineEnv& env,
                                       const uint16_t* text, int32_t count, bool column0_source) {
  // FirstUnitKey reads text[0], so an empty text has to leave here.
  if (count <= 0) return std::nullopt;
  const int source_column = column0_source ? 0 : 1;
  const int target_column = column0_source ? 1 : 0;
  // Without all three slots the key is not computed, and every item of each table in use is tried
  // instead.
  const bool use_index = IsSlotLoaded(env, kSlotTradUniToBig5) &&
                         IsSlotLoaded(env, kSlotSimpUniToGb) && IsSlotLoaded(env, kSlotGbToBig5);
  const int32_t key = use_index ? FirstUnitKey(env, text) : 0;

  for (int32_t t = 0; t < stmt.table_count(); ++t) {
    const PhraseTable* table = stmt.table(t);
    if (!table->in_use()) continue;
    const PtrArray* candidates = &table->items();
    if (use_index) {
      // The bucket only narrows the candidates; BeginsWith still compares the whole phrase below.
      candidates = table->index().FindBucketBySwitch(key, column0_source);
      if (!candidates) continue;
    }
    // The first match wins, not the longest: for text ABC, an enabled item AB listed before ABC is
    // the one returned.
    for (void* p : *candidates) {
      const auto* item = static_cast<const PhraseItem*>(p);
      if (!item->enabled()) continue;
      std::u16string source = MapDBToUni(env, /*from_big5=*/true, item->text(source_column));
      if (!BeginsWith(text, count, source)) continue;
      return MatchPair{std::move(source),
                       MapDBToUni(env, /*from_big5=*/true, item->text(target_column))};
    }
  }
  return std::nullopt;
}

// The variant is written only after both strings are stored, so each failure path leaves it as it
// came.
Status StorePairInVariant(const MatchPair& pair, VARIANT* variant) noexcept {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
  if (!array) return Status::kOutOfMemory;
  const std::u16string* texts[2] = {&pair.source, &pair.target};
  for (int32_t index = 0; index < 2; ++index) {
    const std::u16string& text = *texts[index];
    // The length is passed explicitly, so a zero unit inside the text does not cut the string
    // short.
    BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                  static_cast<uint32_t>(text.size()));
    // The array keeps its own copy; ours is freed either way.
    HRESULT put = bstr ? SafeArrayPutElement(array, &index, bstr) : E_OUTOFMEMORY;
    // Freeing a null BSTR does nothing, so a failed allocation can pass through here too.
    SysFreeString(bstr);
    if (put != S_OK) {
      // Destroying the array also frees a string already stored, as when index 1 fails after index
      // 0 succeeded.
      SafeArrayDestroy(array);
      return Status::kOutOfMemory;
    }
  }
  // From here the variant owns the array, and clearing it releases both strings.
  variant->vt = VT_ARRAY | VT_BSTR;
  variant->parray = array;
  return Status::kOk;
}

}  // namespace vok
