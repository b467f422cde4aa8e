// PhraseIndex: a phrase table's first-character index.
//
// One IntKeyMap per column (0 to 5), each with blocks of 10 nodes and 31
// buckets. In the map of column c, key k leads to the bucket list (a PtrArray)
// of the items whose column c has the first-character key k. Every bucket list
// is kept in table order, so the first match in a bucket is the first match in
// the table. The index owns its bucket lists, never the items. An emptied
// bucket list stays in its map and counts as absent.
#ifndef VOKC_PHRASE_INDEX_H_
#define VOKC_PHRASE_INDEX_H_

#include <cstdint>

#include "int_key_map.h"
#include "object.h"
#include "phrase_item.h"
#include "ptr_array.h"

namespace vok {

class PhraseIndex {
 public:
  static constexpr int32_t kBlockSize = 10;
  static constexpr int32_t kBucketCount = 31;

  PhraseIndex() noexcept;
  PhraseIndex(const PhraseIndex&) = delete;
  PhraseIndex& operator=(const PhraseIndex&) = delete;
  // Releases every bucket list and empties the maps.
  ~PhraseIndex();

  // Back to a new index: every bucket list released, every map emptied.
  void Clear() noexcept;

  // The bucket list of `key` in the map of the pair's source column, when it
  // holds at least one item; null when it does not, or when either column of
  // the pair is 6 or more.
  const PtrArray* FindBucket(int32_t key, uint32_t pair) const noexcept;
  // FindBucket with the pair 0x0001 (switch set) or 0x0100 (clear).
  const PtrArray* FindBucketBySwitch(int32_t key, bool column0_source) const noexcept {
    return FindBucket(key, column0_source ? 0x0001u : 0x0100u);
  }

  // Appends `item` to the end of its bucket in every column with a key.
  void AddItem(PhraseItem* item);
  // AddItem for each of `items` in order. Into an empty index it files them
  // all at once, each new bucket list made with exactly the slots it needs
  // (a table of thousands of items would otherwise grow every list step by
  // step and search its map for every item).
  void AddItems(const PtrArray& items);
  // Removes `item` from its buckets, by the keys of its current columns.
  void RemoveItem(const PhraseItem* item) noexcept;
  // Files an item that is in `table_items` but not in the index (after an
  // insert or a modify) at its place in table order in every column's bucket.
  void RefileItem(PhraseItem* item, const PtrArray& table_items);

  const IntKeyMap& column_map(int column) const noexcept { return maps_[column]; }

 private:
  bool Valid() const noexcept { return tag_ == kTagPhraseIndex; }
  PtrArray* BucketFor(int column, int32_t key) const noexcept;
  PtrArray* EnsureBucket(int column, int32_t key, bool* existed);
  void FileAll(const PtrArray& items);

  uint32_t tag_ = kTagPhraseIndex;
  IntKeyMap maps_[kPhraseColumns] = {IntKeyMap(kBlockSize), IntKeyMap(kBlockSize),
                                     IntKeyMap(kBlockSize), IntKeyMap(kBlockSize),
                                     IntKeyMap(kBlockSize), IntKeyMap(kBlockSize)};
};

}  // namespace vok

#endif  // VOKC_PHRASE_INDEX_H_
