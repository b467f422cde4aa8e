/*
 * Keeps entries in chains hanging off an array of bucket heads. Adding creates the array when
 * there is none, while finding and removing walk a single chain. Removed nodes go to a free list
 * that later additions draw from before a new block is allocated. These operations first check the
 * object's tag and do nothing, or report absence, when it does not match.
 */
#include "int_key_map.h"

#include <cstdlib>
#include <new>

#include "node_blocks.h"

namespace vok {

using Blocks = detail::NodeBlocks<IntKeyMap::Node>;

IntKeyMap::~IntKeyMap() {
  // Must run before the tag changes, since RemoveAll returns early on a mismatched tag.
  RemoveAll();
  tag_ = 0xFFFFFFFFu;
}

void IntKeyMap::SetBucketCount(int32_t n, bool allocate) {
  if (!Valid() || n <= 0) return;
  if (count_ > 0) RemoveAll();
  std::free(buckets_);
  buckets_ = nullptr;
  if (allocate) {
    buckets_ = static_cast<Node**>(std::calloc(static_cast<std::size_t>(n), sizeof(Node*)));
    if (!buckets_) throw std::bad_alloc();
  }
  // Reached only if the allocation succeeded; a throw leaves an empty map with its old count.
  bucket_count_ = n;
}

bool IntKeyMap::Lookup(int32_t key, void** value) const noexcept {
  if (!Valid() || !buckets_) return false;
  for (const Node* node = buckets_[BucketOf(key)]; node; node = node->next) {
    if (node->key == key) {
      if (value) *value = node->value;
      return true;
    }
  }
  return false;
}

bool IntKeyMap::AddIfAbsent(int32_t key, void* value) {
  if (!Valid() || Lookup(key, nullptr)) return false;
  AddAbsent(key, value);
  return true;
}

void IntKeyMap::AddAbsent(int32_t key, void* value) {
  if (!Valid()) return;
  if (!buckets_) SetBucketCount(bucket_count_, true);
  Node* node = Blocks::Take(free_, blocks_, block_size_);
  Node*& head = buckets_[BucketOf(key)];
  node->key = key;
  node->value = value;
  node->next = head;
  head = node;
  ++count_;
}

bool IntKeyMap::Remove(int32_t key) noexcept {
  if (!Valid() || !buckets_) return false;
  for (Node** link = &buckets_[BucketOf(key)]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    // Give overwrites the node's next field, so iterating code must call Next before removing the
    // current node.
    Blocks::Give(free_, node);
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void IntKeyMap::RemoveAll() noexcept {
  if (!Valid()) return;
  std::free(buckets_);
  buckets_ = nullptr;
  count_ = 0;
  Blocks::ReleaseAll(free_, blocks_);
}

const IntKeyMap::Node* IntKeyMap::FirstFrom(int32_t bucket) const noexcept {
  if (!buckets_) return nullptr;
  for (; bucket < bucket_count_; ++bucket) {
    if (buckets_[bucket]) return buckets_[bucket];
  }
  return nullptr;
}

const IntKeyMap::Node* IntKeyMap::First() const noexcept {
  return Valid() ? FirstFrom(0) : nullptr;
}

const IntKeyMap::Node* IntKeyMap::Next(const Node* node) const noexcept {
  if (!Valid() || !node) return nullptr;
  // Key 35 lies in bucket 35 >> 4 = 2, so after that chain's last node the search resumes at
  // bucket 3.
  return node->next ? node->next : FirstFrom(BucketOf(node->key) + 1);
}

int32_t IntKeyMap::block_count() const noexcept { return Blocks::Count(blocks_); }

}  // namespace vok
