#include "phrase_index.h"

#include <memory>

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
