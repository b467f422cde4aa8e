// StrKeyMap: a hash map from text keys to int32 values, with nodes from blocks.
//
// The hash of a key starts at 0 and becomes h * 33 + byte for each byte taken
// as a signed 8-bit value (wrapping); the bucket is the hash modulo the bucket
// count. Keys compare byte for byte up to their terminator. Each node owns a
// private copy of its key. Otherwise as IntKeyMap: bucket array at the first
// insertion, new nodes at the head of their bucket, the map emptied completely
// when its last key goes. Running out of memory throws std::bad_alloc.
#ifndef VOKC_STR_KEY_MAP_H_
#define VOKC_STR_KEY_MAP_H_

#include <cstdint>

#include "engine_string.h"
#include "object.h"

namespace vok {

class StrKeyMap {
 public:
  struct Node {
    Node* next;
    uint32_t bucket;
    alignas(NarrowStr) unsigned char key_storage[sizeof(NarrowStr)];
    int32_t value;

    NarrowStr& key() noexcept { return *reinterpret_cast<NarrowStr*>(key_storage); }
    const NarrowStr& key() const noexcept {
      return *reinterpret_cast<const NarrowStr*>(key_storage);
    }
  };

  static constexpr int32_t kDefaultBucketCount = 17;

  explicit StrKeyMap(int32_t block_size) noexcept : block_size_(block_size) {}
  StrKeyMap(const StrKeyMap&) = delete;
  StrKeyMap& operator=(const StrKeyMap&) = delete;
  ~StrKeyMap();

  // As IntKeyMap::SetBucketCount.
  void SetBucketCount(int32_t n, bool allocate);
  // A null key is the empty text.
  bool Lookup(const char* key, int32_t* value) const noexcept;
  bool AddIfAbsent(const char* key, int32_t value);
  bool Remove(const char* key) noexcept;
  void RemoveAll() noexcept;

  const Node* First() const noexcept;
  const Node* Next(const Node* node) const noexcept;

  int32_t size() const noexcept { return count_; }
  int32_t bucket_count() const noexcept { return bucket_count_; }
  bool has_bucket_array() const noexcept { return buckets_ != nullptr; }
  int32_t block_count() const noexcept;
  static uint32_t Hash(const char* key) noexcept;

 private:
  bool Valid() const noexcept { return tag_ == kTagStrKeyMap; }
  uint32_t BucketOf(const char* key) const noexcept {
    return Hash(key) % static_cast<uint32_t>(bucket_count_);
  }
  const Node* FirstFrom(uint32_t bucket) const noexcept;

  uint32_t tag_ = kTagStrKeyMap;
  Node** buckets_ = nullptr;
  int32_t bucket_count_ = kDefaultBucketCount;
  int32_t count_ = 0;
  Node* free_ = nullptr;
  void* blocks_ = nullptr;
  int32_t block_size_;
};

}  // namespace vok

#endif  // VOKC_STR_KEY_MAP_H_
