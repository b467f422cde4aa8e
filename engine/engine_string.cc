/*
 * Manages the malloc'ed block behind each string and uses the address of one static empty text as
 * the sign that nothing is owned. Clear is the single place where an owned block is freed, and the
 * other mutations go through it. Assign and Append build the new block before calling Clear, so
 * their source text can lie in the old block.
 */
#include "engine_string.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vok {

template <class Char, uint32_t kTag>
Char* EngineString<Char, kTag>::SharedEmpty() noexcept {
  // Never written: every mutation replaces the pointer instead.
  static Char empty[1] = {0};
  return empty;
}

template <class Char, uint32_t kTag>
EngineString<Char, kTag>::EngineString(EngineString&& other) noexcept
    : length_(other.length_), data_(other.data_) {
  // The source goes back to the shared empty text; otherwise both destructors would free the same
  // block.
  other.length_ = 0;
  other.data_ = SharedEmpty();
}

template <class Char, uint32_t kTag>
EngineString<Char, kTag>& EngineString<Char, kTag>::operator=(EngineString&& other) noexcept {
  // Without this test a self-move would free the block and lose the text.
  if (this != &other) {
    Clear();
    length_ = other.length_;
    data_ = other.data_;
    other.length_ = 0;
    other.data_ = SharedEmpty();
  }
  return *this;
}

template <class Char, uint32_t kTag>
EngineString<Char, kTag>::~EngineString() {
  Clear();
  tag_ = 0;
}

template <class Char, uint32_t kTag>
void EngineString<Char, kTag>::Clear() noexcept {
  if (!Valid()) return;
  if (data_ != SharedEmpty()) std::free(data_);
  data_ = SharedEmpty();
  length_ = 0;
}

template <class Char, uint32_t kTag>
void EngineString<Char, kTag>::Assign(const Char* text) {
  Assign(text ? View(text) : View());
}

template <class Char, uint32_t kTag>
void EngineString<Char, kTag>::Assign(View text) {
  if (!Valid()) return;
  if (text.empty()) {
    Clear();
    return;
  }
  // One extra unit holds the terminator: 3 units of char16_t need (3 + 1) * 2 = 8 bytes.
  auto* copy = static_cast<Char*>(std::malloc((text.size() + 1) * sizeof(Char)));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size() * sizeof(Char));
  copy[text.size()] = 0;
  Clear();
  data_ = copy;
  length_ = static_cast<int32_t>(text.size());
}

template <class Char, uint32_t kTag>
void EngineString<Char, kTag>::Adopt(Char* buffer, int32_t length) noexcept {
  if (!Valid()) return;
  Clear();
  // A length of -1 with "abc" is measured as 3.
  if (buffer && length < 0) length = static_cast<int32_t>(View(buffer).size());
  if (!buffer || length == 0) {
    std::free(buffer);
    return;
  }
  data_ = buffer;
  length_ = length;
}

template <class Char, uint32_t kTag>
void EngineString<Char, kTag>::Append(View text) {
  if (!Valid() || text.empty()) return;
  std::size_t total = static_cast<std::size_t>(length_) + text.size();
  // A fresh block rather than realloc, so that `text` may alias this string.
  auto* joined = static_cast<Char*>(std::malloc((total + 1) * sizeof(Char)));
  if (!joined) throw std::bad_alloc();
  std::memcpy(joined, data_, static_cast<std::size_t>(length_) * sizeof(Char));
  std::memcpy(joined + length_, text.data(), text.size() * sizeof(Char));
  joined[total] = 0;
  // The old block is released only now, after both copies, since text may point into it.
  Clear();
  data_ = joined;
  length_ = static_cast<int32_t>(total);
}

// These two instantiations match the extern declarations in the header; another Char and tag pair
// would find no member bodies to link against.
template class EngineString<char, kTagNarrowStr>;
template class EngineString<char16_t, kTagWideStr>;

}  // namespace vok
