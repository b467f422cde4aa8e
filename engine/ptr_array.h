// PtrArray: the engine's growable array of pointers.
//
// The array never owns what its slots point to; its owner frees the pointees.
// Indexes are the owner's to check: no operation checks bounds. Growth follows
// one rule (see SetSize) so that memory use is predictable: an array with no
// slot block gets exactly the slots asked for, later growth adds the grow-by
// step, or count / 8 kept between 4 and 1024 slots. Running out of memory
// throws std::bad_alloc and leaves the array as it was.
#ifndef VOKC_PTR_ARRAY_H_
#define VOKC_PTR_ARRAY_H_

#include <cstdint>

#include "object.h"

namespace vok {

class PtrArray {
 public:
  PtrArray() noexcept = default;
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;
  // Releases the slot block and marks the tag word dead.
  ~PtrArray();

  // Releases the slot block; count and capacity become 0.
  void RemoveAll() noexcept;
  void* GetAt(int32_t i) const noexcept { return data_[i]; }
  template <class T>
  T* At(int32_t i) const noexcept {
    return static_cast<T*>(data_[i]);
  }
  void SetAt(int32_t i, void* p) noexcept { data_[i] = p; }

  // Makes the count `n`: new slots are null. A `grow_by` other than -1 is
  // stored first (0 = automatic step).
  void SetSize(int32_t n, int32_t grow_by = -1);
  // Stores `p` in slot `i`, growing the array to i + 1 slots when needed.
  void SetAtGrow(int32_t i, void* p);
  // Appends `p`; returns its index.
  int32_t Add(void* p);
  // Opens `m` slots at `i` and stores `p` in each.
  void InsertAt(int32_t i, void* p, int32_t m = 1);
  // Opens other.size() slots at `i` holding other's pointers in order.
  void InsertArrayAt(int32_t i, const PtrArray& other);
  // Removes `m` slots at `i`, moving the later slots down.
  void RemoveAt(int32_t i, int32_t m = 1) noexcept;

  int32_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  int32_t capacity() const noexcept { return capacity_; }
  int32_t grow_by() const noexcept { return grow_by_; }
  void* const* begin() const noexcept { return data_; }
  void* const* end() const noexcept { return data_ + count_; }

 private:
  bool Valid() const noexcept { return tag_ == kTagPtrArray; }

  uint32_t tag_ = kTagPtrArray;
  void** data_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t grow_by_ = 0;
};

}  // namespace vok

#endif  // VOKC_PTR_ARRAY_H_
