#include "phrase_index.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vok {

PhraseIndex::PhraseIndex() noexcept {
  for (IntKeyMap& map : maps_) map.SetBucketCount(kBucketCount, false);
}

PhraseIndex::~PhraseIndex() {
  Clear();
  tag_ = 0xFFFFFFFFu;
}

void PhraseIndex::Clear() noexcept {
  if (!Valid()) return;
  for (IntKeyMap& map : maps_) {
    for (const IntKeyMap::Node* node = map.First(); node; node = map.Next(node)) {
      delete static_cast<PtrArray*>(node->value);
    }
    map.RemoveAll();
  }
}

PtrArray* PhraseIndex::BucketFor(int column, int32_t key) const noexcept {
  void* bucket = nullptr;
  maps_[column].Lookup(key, &bucket);
  return static_cast<PtrArray*>(bucket);
}

const PtrArray* PhraseIndex::FindBucket(int32_t key, uint32_t pair) const noexcept {
  if (!Valid() || !IsValidPair(pair)) return nullptr;
  const PtrArray* bucket = BucketFor(PairSource(pair), key);
  return bucket && !bucket->empty() ? bucket : nullptr;
}

PtrArray* PhraseIndex::EnsureBucket(int column, int32_t key, bool* existed) {
  PtrArray* bucket = BucketFor(column, key);
  *existed = bucket != nullptr;
  if (bucket) return bucket;
  auto fresh = std::make_unique<PtrArray>();
  maps_[column].AddIfAbsent(key, fresh.get());
  return fresh.release();
}

void PhraseIndex::AddItem(PhraseItem* item) {
  if (!Valid()) return;
  for (int c = 0; c < kPhraseColumns; ++c) {
    int32_t key = item->key(c);
    if (key == 0) continue;
    bool existed;
    EnsureBucket(c, key, &existed)->Add(item);
  }
}

void PhraseIndex::AddItems(const PtrArray& items) {
  if (!Valid()) return;
  try {
    FileAll(items);
  } catch (...) {
    // A list made at full size may not be filled yet: drop the whole index
    // rather than leave empty slots in it.
    Clear();
    throw;
  }
}

// Tables of fewer items than this are filed one item after another.
constexpr std::size_t kFiledOneByOne = 2048;

void PhraseIndex::FileAll(const PtrArray& items) {
  const auto n = static_cast<std::size_t>(items.size());
  // Every key first, in one walk over the items: keys[c * n + i].
  std::vector<uint16_t> keys(kPhraseColumns * n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* item = items.At<PhraseItem>(static_cast<int32_t>(i));
    for (int c = 0; c < kPhraseColumns; ++c) keys[c * n + i] = static_cast<uint16_t>(item->key(c));
  }
  // Keys are 16-bit values, so a column's lists can be found by direct index
  // while they are built; the map gets each key once, in order of first
  // appearance, as filing one item after another would give it.
  std::vector<int32_t> counts;
  std::vector<PtrArray*> lists;
  for (int c = 0; c < kPhraseColumns; ++c) {
    const uint16_t* column_keys = keys.data() + c * n;
    if (std::all_of(column_keys, column_keys + n, [](uint16_t key) { return key == 0; })) {
      continue;
    }
    // A few items are filed one by one: the lists by key below cost more to
    // set up than small tables take to file (the fuzzers load one an input).
    if (maps_[c].size() > 0 || n < kFiledOneByOne) {
      for (std::size_t i = 0; i < n; ++i) {
        if (column_keys[i] == 0) continue;
        bool existed;
        EnsureBucket(c, column_keys[i], &existed)->Add(items.GetAt(static_cast<int32_t>(i)));
      }
      continue;
    }
    counts.assign(0x10000, 0);
    for (std::size_t i = 0; i < n; ++i) ++counts[column_keys[i]];
    // Each list is made at its full size on the key's first item; the count
    // then becomes the place of the key's next item.
    lists.assign(0x10000, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
      const uint16_t key = column_keys[i];
      if (key == 0) continue;
      if (!lists[key]) {
        auto fresh = std::make_unique<PtrArray>();
        fresh->SetSize(counts[key]);
        maps_[c].AddAbsent(key, fresh.get());
        lists[key] = fresh.release();
        counts[key] = 0;
      }
      lists[key]->SetAt(counts[key]++, items.GetAt(static_cast<int32_t>(i)));
    }
  }
}

void PhraseIndex::RemoveItem(const PhraseItem* item) noexcept {
  if (!Valid()) return;
  for (int c = 0; c < kPhraseColumns; ++c) {
    int32_t key = item->key(c);
    if (key == 0) continue;
    PtrArray* bucket = BucketFor(c, key);
    if (!bucket) continue;
    for (int32_t i = 0; i < bucket->size(); ++i) {
      if (bucket->GetAt(i) == item) {
        bucket->RemoveAt(i);
        break;
      }
    }
  }
}

void PhraseIndex::RefileItem(PhraseItem* item, const PtrArray& table_items) {
  if (!Valid()) return;
  for (int c = 0; c < kPhraseColumns; ++c) {
    int32_t key = item->key(c);
    if (key == 0) continue;
    bool existed;
    PtrArray* bucket = EnsureBucket(c, key, &existed);
    if (!existed || bucket->empty()) {
      bucket->Add(item);
      continue;
    }
    // The bucket is in table order already; walk the table until the item
    // turns up, counting the bucket's items met on the way: that count is
    // the item's place in the bucket.
    int32_t place = 0;
    for (void* entry : table_items) {
      if (entry == item) break;
      if (place < bucket->size() && bucket->GetAt(place) == entry) ++place;
    }
    bucket->InsertAt(place, item);
  }
}

}  // namespace vok
