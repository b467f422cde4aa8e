/*
 * Keeps pointer slots in one C heap block. Growth through SetAtGrow, Add and the inserts ends in
 * SetSize, the one place that allocates and clears slots. The slot block may move on growth, so
 * data_ is read again afterwards.
 */
#include "ptr_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vok {
namespace {

constexpr int32_t kMinStep = 4;
constexpr int32_t kMaxStep = 1024;

void ZeroSlots(void** from, int32_t n) {
  if (n > 0) std::memset(from, 0, static_cast<std::size_t>(n) * sizeof(void*));
}

}  // namespace

PtrArray::~PtrArray() {
  RemoveAll();
  // The tag changes last, since RemoveAll frees nothing once Valid() fails.
  tag_ = 0xFFFFFFFFu;
}

void PtrArray::RemoveAll() noexcept {
  if (!Valid()) return;
  std::free(data_);
  data_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

void PtrArray::SetSize(int32_t n, int32_t grow_by) {
  if (!Valid() || n < 0) return;
  if (grow_by != -1) grow_by_ = grow_by;
  if (n == 0) {
    RemoveAll();
    return;
  }
  if (!data_) {
    auto* block = static_cast<void**>(std::calloc(static_cast<std::size_t>(n), sizeof(void*)));
    if (!block) throw std::bad_alloc();
    data_ = block;
    count_ = capacity_ = n;
    return;
  }
  if (n <= capacity_) {
    // Slots past the count may still hold pointers from an earlier shrink or RemoveAt, so they are
    // cleared before they come back into use.
    if (n > count_) ZeroSlots(data_ + count_, n - count_);
    count_ = n;
    return;
  }
  // A full array of 100 slots with automatic step grows by 100 / 8 = 12, so one Add takes the
  // capacity to 112.
  int32_t step = grow_by_ != 0 ? grow_by_ : std::clamp(count_ / 8, kMinStep, kMaxStep);
  int32_t new_capacity = std::max(capacity_ + step, n);
  auto* block = static_cast<void**>(
      std::realloc(data_, static_cast<std::size_t>(new_capacity) * sizeof(void*)));
  if (!block) throw std::bad_alloc();
  data_ = block;
  capacity_ = new_capacity;
  ZeroSlots(data_ + count_, n - count_);
  count_ = n;
}

void PtrArray::SetAtGrow(int32_t i, void* p) {
  if (!Valid() || i < 0) return;
  if (i >= count_) SetSize(i + 1);
  data_[i] = p;
}

int32_t PtrArray::Add(void* p) {
  int32_t i = count_;
  SetAtGrow(i, p);
  return i;
}

void PtrArray::InsertAt(int32_t i, void* p, int32_t m) {
  if (!Valid() || i < 0 || m <= 0) return;
  if (i >= count_) {
    SetSize(i + m);
  } else {
    // SetSize changes count_, and the move needs the number of slots that existed before.
    int32_t old_count = count_;
    SetSize(count_ + m);
    std::memmove(data_ + i + m, data_ + i, static_cast<std::size_t>(old_count - i) * sizeof(void*));
  }
  for (int32_t k = 0; k < m; ++k) data_[i + k] = p;
}

void PtrArray::InsertArrayAt(int32_t i, const PtrArray& other) {
  if (!Valid() || !other.Valid() || other.count_ == 0 || &other == this) return;
  InsertAt(i, nullptr, other.count_);
  std::memcpy(data_ + i, other.data_, static_cast<std::size_t>(other.count_) * sizeof(void*));
}

void PtrArray::RemoveAt(int32_t i, int32_t m) noexcept {
  if (!Valid() || m <= 0) return;
  int32_t after = count_ - (i + m);
  if (after > 0) {
    std::memmove(data_ + i, data_ + i + m, static_cast<std::size_t>(after) * sizeof(void*));
  }
  // The capacity stays, so later additions can reuse the freed slots.
  count_ -= m;
}

}  // namespace vok
