/*
 * Implements a chained hash table whose nodes come from a pool of blocks. Lookup, insertion and
 * removal hash the key to a bucket and walk that bucket's chain, while iteration goes through the
 * buckets in index order. Node memory is raw, so the key objects in it are built and destroyed by
 * hand, and a node must hold a built key for as long as it is linked.
 */
#include "str_key_map.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "node_blocks.h"

namespace vok {
namespace {

using Blocks = detail::NodeBlocks<StrKeyMap::Node>;

const char* OrEmpty(const char* key) { return key ? key : ""; }

}  // namespace

StrKeyMap::~StrKeyMap() {
  // RemoveAll does nothing once the tag is changed, so it has to run first.
  RemoveAll();
  tag_ = 0xFFFFFFFFu;
}

uint32_t StrKeyMap::Hash(const char* key) noexcept {
  uint32_t h = 0;
  // "ab" gives 97 * 33 + 98 = 3299, which is bucket 1 of the default 17. A byte 0x80 adds -128
  // whether or not plain char is signed.
  for (const char* p = OrEmpty(key); *p; ++p) {
    h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  }
  return h;
}

void StrKeyMap::SetBucketCount(int32_t n, bool allocate) {
  if (!Valid() || n <= 0) return;
  // Nothing is rehashed: setting the bucket count drops the contents.
  if (count_ > 0) RemoveAll();
  std::free(buckets_);
  buckets_ = nullptr;
  if (allocate) {
    buckets_ = static_cast<Node**>(std::calloc(static_cast<std::size_t>(n), sizeof(Node*)));
    if (!buckets_) throw std::bad_alloc();
  }
  bucket_count_ = n;
}

bool StrKeyMap::Lookup(const char* key, int32_t* value) const noexcept {
  if (!Valid() || !buckets_) return false;
  key = OrEmpty(key);
  for (const Node* node = buckets_[BucketOf(key)]; node; node = node->next) {
    if (std::strcmp(node->key().c_str(), key) == 0) {
      if (value) *value = node->value;
      return true;
    }
  }
  return false;
}

bool StrKeyMap::AddIfAbsent(const char* key, int32_t value) {
  if (!Valid() || Lookup(key, nullptr)) return false;
  key = OrEmpty(key);
  if (!buckets_) SetBucketCount(bucket_count_, true);
  Node* node = Blocks::Take(free_, blocks_, block_size_);
  try {
    // If copying the key throws, the node returns to the free list before it is linked, so no
    // chain holds a node without a key.
    new (node->key_storage) NarrowStr(key);
  } catch (...) {
    Blocks::Give(free_, node);
    throw;
  }
  node->bucket = BucketOf(key);
  node->value = value;
  node->next = buckets_[node->bucket];
  buckets_[node->bucket] = node;
  ++count_;
  return true;
}

bool StrKeyMap::Remove(const char* key) noexcept {
  if (!Valid() || !buckets_) return false;
  key = OrEmpty(key);
  for (Node** link = &buckets_[BucketOf(key)]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (std::strcmp(node->key().c_str(), key) != 0) continue;
    *link = node->next;
    node->key().~NarrowStr();
    Blocks::Give(free_, node);
    // The node is already unlinked, so RemoveAll does not destroy its key a second time.
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void StrKeyMap::RemoveAll() noexcept {
  if (!Valid()) return;
  if (buckets_) {
    for (int32_t b = 0; b < bucket_count_; ++b) {
      for (Node* node = buckets_[b]; node; node = node->next) node->key().~NarrowStr();
    }
  }
  std::free(buckets_);
  buckets_ = nullptr;
  count_ = 0;
  Blocks::ReleaseAll(free_, blocks_);
}

const StrKeyMap::Node* StrKeyMap::FirstFrom(uint32_t bucket) const noexcept {
  if (!buckets_) return nullptr;
  for (; bucket < static_cast<uint32_t>(bucket_count_); ++bucket) {
    if (buckets_[bucket]) return buckets_[bucket];
  }
  return nullptr;
}

const StrKeyMap::Node* StrKeyMap::First() const noexcept {
  return Valid() ? FirstFrom(0) : nullptr;
}

const StrKeyMap::Node* StrKeyMap::Next(const Node* node) const noexcept {
  if (!Valid() || !node) return nullptr;
  // The bucket index stored in the node saves hashing its key again; after the last bucket
  // FirstFrom returns null, which ends the iteration.
  return node->next ? node->next : FirstFrom(node->bucket + 1);
}

int32_t StrKeyMap::block_count() const noexcept { return Blocks::Count(blocks_); }

}  // namespace vok
