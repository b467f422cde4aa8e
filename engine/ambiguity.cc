// Ambiguity detection.
#include "ambiguity.h"

#include "object.h"
#include "phrase_table.h"
#include "statement.h"

namespace vok {

namespace {

uint64_t HashKey(std::string_view key) {
  // FNV-1a: keys are short phrases, for which it is fast and spreads well.
  uint64_t h = 0xCBF29CE484222325u;
  for (char c : key) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3u;
  return h ^ (h >> 29);
}

// Numbers distinct keys in order of first occurrence, in an open-addressing
// table of (hash tag, group) slots: one allocation however many keys there
// are. At a million keys the table is far larger than the caches, so the
// caller hashes every key first and has the slot of a later key fetched
// while it files the current one.
class KeyGroups {
 public:
  explicit KeyGroups(std::size_t key_count) {
    std::size_t capacity = 16;
    while (capacity < key_count * 2) capacity *= 2;
    slots_.assign(capacity, Slot{0, 0});
    mask_ = capacity - 1;
  }

  void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

  // The group of `keys[i]` (whose hash is `hash`), new when no earlier key
  // equals it.
  uint32_t GroupOf(const std::vector<std::string_view>& keys, uint32_t i, uint64_t hash) {
    auto tag = static_cast<uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.group_plus_one == 0) {
        slot = Slot{tag, static_cast<uint32_t>(first_key_.size()) + 1};
        first_key_.push_back(i);
        return slot.group_plus_one - 1;
      }
      uint32_t group = slot.group_plus_one - 1;
      if (slot.tag == tag && keys[first_key_[group]] == keys[i]) return group;
    }
  }

 private:
  struct Slot {
    uint32_t tag;             // high half of the key's hash
    uint32_t group_plus_one;  // 0: empty slot
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::vector<uint32_t> first_key_;  // per group, the index of its first key
};

}  // namespace

KeySets GroupEqualKeys(const std::vector<std::string_view>& keys) {
  // Number the distinct keys in order of first occurrence.
  const auto n = static_cast<uint32_t>(keys.size());
  std::vector<uint64_t> hashes(n);
  for (uint32_t i = 0; i < n; ++i) hashes[i] = HashKey(keys[i]);
  constexpr uint32_t kLookAhead = 16;
  KeyGroups groups(n);
  std::vector<uint32_t> group_of(n);
  std::vector<uint32_t> group_size;
  for (uint32_t i = 0; i < n; ++i) {
    if (i + kLookAhead < n) {
      groups.Prefetch(hashes[i + kLookAhead]);
      __builtin_prefetch(keys[i + kLookAhead].data());  // read again when it matches
    }
    uint32_t g = groups.GroupOf(keys, i, hashes[i]);
    if (g == group_size.size()) group_size.push_back(0);
    group_of[i] = g;
    ++group_size[g];
  }

  // Groups of two or more become sets, numbered in the same order, which is
  // the order of their first keys.
  KeySets result;
  std::vector<uint32_t> set_of_group(group_size.size(), KeySets::kNoSet);
  for (uint32_t g = 0; g < group_size.size(); ++g) {
    if (group_size[g] < 2) continue;
    set_of_group[g] = static_cast<uint32_t>(result.set_sizes.size());
    result.set_sizes.push_back(group_size[g]);
  }
  result.set_of = std::move(group_of);
  for (uint32_t& set : result.set_of) set = set_of_group[set];
  return result;
}

namespace {

// An item that takes part in detection, viewing its phrases in the live table
// until the result has made its copies. Everything the copy needs is taken
// here, so each item is read once.
struct Collected {
  const PhraseTable* table;
  int32_t item_index;
  int32_t enabled;
  std::string_view first;
  std::string_view second;
};

}  // namespace

AmbiguityResult::AmbiguityResult(const EngineStmt& stmt, const AmbiguityQuery& query) {
  std::vector<Collected> collected;
  std::vector<std::string_view> keys;
  for (int32_t t = 0; t < stmt.table_count(); ++t) {
    const PhraseTable* table = stmt.table(t);
    if (!table->in_use()) continue;
    for (int32_t i = 0; i < table->item_count(); ++i) {
      const PhraseItem* item = table->item(i);
      if (!item->enabled()) continue;
      std::string_view first = item->text(query.first_column);
      std::string_view second = item->text(query.second_column);
      if (first.empty() || second.empty()) continue;
      collected.push_back({table, i, item->flags() == 1 ? 1 : 0, first, second});
      keys.push_back(query.key_is_first ? first : second);
    }
  }

  KeySets key_sets = GroupEqualKeys(keys);
  keys = {};

  // Each set's place in the entry block; `next` is where its next entry goes.
  std::vector<int32_t> next(key_sets.set_sizes.size());
  set_begin_.resize(key_sets.set_sizes.size() + 1);
  for (std::size_t s = 0; s < next.size(); ++s) {
    next[s] = set_begin_[s];
    set_begin_[s + 1] = set_begin_[s] + static_cast<int32_t>(key_sets.set_sizes[s]);
  }
  entries_.resize(static_cast<std::size_t>(set_begin_.back()));

  std::size_t phrase_bytes = 0;
  for (std::size_t n = 0; n < collected.size(); ++n) {
    if (key_sets.set_of[n] != KeySets::kNoSet) {
      phrase_bytes += collected[n].first.size() + collected[n].second.size();
    }
  }
  phrases_.reserve(phrase_bytes);

  // Copy in collection order, which reads the phrases in the order they lie
  // in memory and gives each set its entries in that order.
  constexpr std::size_t kLookAhead = 8;
  for (std::size_t n = 0; n < collected.size(); ++n) {
    if (n + kLookAhead < collected.size()) {
      __builtin_prefetch(collected[n + kLookAhead].first.data());
      __builtin_prefetch(collected[n + kLookAhead].second.data());
    }
    uint32_t set = key_sets.set_of[n];
    if (set == KeySets::kNoSet) continue;
    const Collected& c = collected[n];
    entries_[next[set]++] = {c.table,
                             c.item_index,
                             c.enabled,
                             phrases_.size(),
                             static_cast<uint32_t>(c.first.size()),
                             static_cast<uint32_t>(c.second.size())};
    phrases_.append(c.first);
    phrases_.append(c.second);
  }
}

AmbiguityEntry AmbiguityResult::entry(int32_t set, int32_t entry) const noexcept {
  const StoredEntry& e = entries_[set_begin_[set] + entry];
  std::string_view phrases = phrases_;
  return {e.table, e.item, e.enabled, phrases.substr(e.phrases_at, e.first_length),
          phrases.substr(e.phrases_at + e.first_length, e.second_length)};
}

AmbiguityResult* AmbiguityResult::NewHandle(const EngineStmt& stmt,
                                            const AmbiguityQuery& query) noexcept {
  return NewHandleObject<AmbiguityResult>(kTagAmbiguityResult, stmt, query);
}

AmbiguityResult* AmbiguityResult::FromHandle(const void* handle) noexcept {
  return AsHandle<AmbiguityResult>(handle, kTagAmbiguityResult, HandleTest::kTagAndSize);
}

}  // namespace vok
