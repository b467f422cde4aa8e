// IntKeyMap: a hash map from int32 keys to pointers, with nodes from blocks.
//
// The bucket of a key is (key as uint32 >> 4) modulo the bucket count; the
// bucket array is allocated at the first insertion and a new node goes to the
// head of its bucket. Removing the last key empties the map completely (bucket
// array, free list and every block released). Values are never freed by the
// map. Running out of memory throws std::bad_alloc.
#ifndef VOKC_INT_KEY_MAP_H_
#define VOKC_INT_KEY_MAP_H_

#include <cstdint>

#include "object.h"

namespace vok {

class IntKeyMap {
 public:
  struct Node {
    Node* next;
    int32_t key;
    void* value;
  };

  static constexpr int32_t kDefaultBucketCount = 17;

  explicit IntKeyMap(int32_t block_size) noexcept : block_size_(block_size) {}
  IntKeyMap(const IntKeyMap&) = delete;
  IntKeyMap& operator=(const IntKeyMap&) = delete;
  ~IntKeyMap();

  // Frees the bucket array, allocates `n` empty heads when `allocate` is set,
  // and stores `n`. Meant for an empty map; entries present are removed first.
  void SetBucketCount(int32_t n, bool allocate);
  // True when `key` is present; its value goes to *value (when not null).
  bool Lookup(int32_t key, void** value) const noexcept;
  // Adds the entry when `key` is absent; a present key keeps its value.
  // Returns true when the entry was added.
  bool AddIfAbsent(int32_t key, void* value);
  // Adds an entry for a key the caller knows to be absent, without looking
  // for it first.
  void AddAbsent(int32_t key, void* value);
  // Returns true when the key was present.
  bool Remove(int32_t key) noexcept;
  void RemoveAll() noexcept;

  // Iteration: buckets in order, each bucket from its head; null at the end.
  const Node* First() const noexcept;
  const Node* Next(const Node* node) const noexcept;

  int32_t size() const noexcept { return count_; }
  int32_t bucket_count() const noexcept { return bucket_count_; }
  bool has_bucket_array() const noexcept { return buckets_ != nullptr; }
  int32_t block_count() const noexcept;
  int32_t BucketOf(int32_t key) const noexcept {
    return static_cast<int32_t>((static_cast<uint32_t>(key) >> 4) %
                                static_cast<uint32_t>(bucket_count_));
  }

 private:
  bool Valid() const noexcept { return tag_ == kTagIntKeyMap; }
  const Node* FirstFrom(int32_t bucket) const noexcept;

  uint32_t tag_ = kTagIntKeyMap;
  Node** buckets_ = nullptr;
  int32_t bucket_count_ = kDefaultBucketCount;
  int32_t count_ = 0;
  Node* free_ = nullptr;
  void* blocks_ = nullptr;
  int32_t block_size_;
};

}  // namespace vok

#endif  // VOKC_INT_KEY_MAP_H_
