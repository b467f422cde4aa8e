// Ambiguity detection: enabled items of enabled user tables that share the
// same key phrase, gathered into sets.
//
// An AmbiguityResult is a handle object (tag kTagAmbiguityResult, tested with
// its size word). Like a search result it is a snapshot owning copies of the
// phrases and naming tables by handle only.
#ifndef VOKC_AMBIGUITY_H_
#define VOKC_AMBIGUITY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

class EngineStmt;
class PhraseTable;

// The sets of equal keys: every key that occurs more than once belongs to
// one set, and sets are numbered in the order of their first keys. Taking the
// keys in order and appending each to its set gives exactly what comparing
// each key with every later key not yet grouped gives, at linear cost.
struct KeySets {
  static constexpr uint32_t kNoSet = UINT32_MAX;
  std::vector<uint32_t> set_of;     // per key: its set, or kNoSet for a key that occurs once
  std::vector<uint32_t> set_sizes;  // per set: its number of keys (two or more)
};

// Keys are compared byte for byte.
KeySets GroupEqualKeys(const std::vector<std::string_view>& keys);

struct AmbiguityEntry {
  const PhraseTable* table;  // a plain handle value, not owned
  int32_t item;              // the item's index in its table at detection time
  int32_t enabled;           // 1 when the item's flags are exactly 1
  std::string_view first;    // the phrase of the first column
  std::string_view second;   // the phrase of the second column
};

// What the entries are collected from and grouped by.
struct AmbiguityQuery {
  int first_column;   // 0 to 5
  int second_column;  // 0 to 5
  bool key_is_first;  // group by the first phrase, else by the second
};

class AmbiguityResult {
 public:
  // Collects, in list and item order, every item with flags bit 0 set of every
  // user table with status bit 0 set whose two phrases are both non-empty,
  // and keeps the sets of two or more entries with equal keys (compared byte
  // for byte): sets in the order of their first entry, entries in collection
  // order. Throws std::bad_alloc.
  AmbiguityResult(const EngineStmt& stmt, const AmbiguityQuery& query);

  int32_t set_count() const noexcept { return static_cast<int32_t>(set_begin_.size()) - 1; }
  // `set` is 0 to set_count() - 1; the caller checks.
  int32_t set_size(int32_t set) const noexcept { return set_begin_[set + 1] - set_begin_[set]; }
  // `set` and `entry` lie inside the result; the caller checks. The phrases
  // view the result's own copies and live as long as the result.
  AmbiguityEntry entry(int32_t set, int32_t entry) const noexcept;
  // Entries over all sets.
  int32_t entry_count() const noexcept { return static_cast<int32_t>(entries_.size()); }

  // Creates the handle object; null when memory runs out.
  static AmbiguityResult* NewHandle(const EngineStmt& stmt, const AmbiguityQuery& query) noexcept;
  // The result behind `handle`, or null when it fails the handle test.
  static AmbiguityResult* FromHandle(const void* handle) noexcept;

 private:
  // An entry as stored: its two phrases lie one after the other in
  // `phrases_`, from `phrases_at`.
  struct StoredEntry {
    const PhraseTable* table;
    int32_t item;
    int32_t enabled;
    std::size_t phrases_at;
    uint32_t first_length;
    uint32_t second_length;
  };

  // The entries of every set, set after set; set s is
  // entries_[set_begin_[s] .. set_begin_[s + 1]). One block for all entries
  // and one for all phrase bytes keep a million entries cheap to make and free.
  std::vector<StoredEntry> entries_;
  std::vector<int32_t> set_begin_{0};
  std::string phrases_;
};

}  // namespace vok

#endif  // VOKC_AMBIGUITY_H_
