// Engine objects and the handle test.
//
// Every engine object is one allocation: two 32-bit words (type tag, size)
// followed by the object itself. The handle given to callers is the address
// just past the two words. A live-object registry backs the handle test, so a
// value that is not a live engine object is refused without ever being read:
// garbage, 0 and 4 fail, and so does a stale handle while its memory is not
// reused by an object of the same kind. Once the allocator hands that memory
// to a new object of the same kind, the stale value is that object's handle
// and passes the test (closing it closes the new object); the registry keys
// objects by address and cannot tell the two apart. The registry is the
// engine's one piece of global state beyond its own module; it exists for
// that safety.
#ifndef VOKC_OBJECT_H_
#define VOKC_OBJECT_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vok {

enum ObjectTag : uint32_t {
  kTagEnv = 0xC0000000u,
  kTagStmt = 0xC0000001u,
  kTagTable = 0xC0000020u,
  kTagResult = 0xC0000030u,
  kTagAmbiguityEntry = 0xC0000100u,
  kTagAmbiguityResult = 0xC0000110u,
  kTagSearchEntry = 0xC0000200u,
  kTagSearchResult = 0xC0000210u,
  kTagPhraseLogEntry = 0xC0000300u,
  kTagPhraseLog = 0xC0000310u,
  kTagRtfNode = 0xC0000500u,
  kTagPhraseItem = 0xA0A0A0A3u,
  kTagPtrArray = 0xA0A00000u,
  kTagIntKeyMap = 0xA0A00103u,
  kTagPhraseIndex = 0xA0A00104u,
  kTagNarrowStr = 0xB0A00001u,
  kTagWideStr = 0xB0A00002u,
};

// How strictly a kind's handle is tested: some kinds compare the size word too.
enum class HandleTest { kTagOnly, kTagAndSize };

struct ObjectWords {
  uint32_t tag;
  uint32_t size;
};

// The words of a live handle object (only valid for registered handles).
inline ObjectWords* WordsOf(const void* handle) {
  return reinterpret_cast<ObjectWords*>(const_cast<char*>(static_cast<const char*>(handle)) -
                                        sizeof(ObjectWords));
}

namespace detail {
using Deleter = void (*)(void* object);
void* AllocateObject(std::size_t object_size, uint32_t tag, uint32_t size_word) noexcept;
void FreeObject(void* object) noexcept;
void Register(void* object, Deleter deleter) noexcept;
bool Unregister(void* object) noexcept;
Deleter DeleterOf(const void* object) noexcept;
}  // namespace detail

// The size word stored for kind T: the same for every object of the kind.
template <class T>
constexpr uint32_t SizeWordOf() {
  return static_cast<uint32_t>(sizeof(ObjectWords) + sizeof(T));
}

// Creates a registered handle object of kind T; null when memory runs out.
// T must have alignment of at most 8.
template <class T, class... Args>
T* NewHandleObject(uint32_t tag, Args&&... args) noexcept {
  static_assert(alignof(T) <= 8);
  void* mem = detail::AllocateObject(sizeof(T), tag, SizeWordOf<T>());
  if (!mem) return nullptr;
  T* obj;
  try {
    obj = new (mem) T(std::forward<Args>(args)...);
  } catch (...) {
    detail::FreeObject(mem);
    return nullptr;
  }
  detail::Register(obj, [](void* p) {
    static_cast<T*>(p)->~T();
    detail::FreeObject(p);
  });
  return obj;
}

// The handle test: true when `value` is a live object of kind `tag`, and for
// kTagAndSize kinds when its size word is that of T.
bool IsLiveHandle(const void* value, uint32_t tag, uint32_t size_word, HandleTest test) noexcept;

template <class T>
T* AsHandle(const void* value, uint32_t tag, HandleTest test) noexcept {
  return IsLiveHandle(value, tag, SizeWordOf<T>(), test) ? static_cast<T*>(const_cast<void*>(value))
                                                         : nullptr;
}

// Releases a live handle object: unregisters it, clears its tag word, runs its
// destructor and frees its memory. Does nothing for a value that is not live.
void ReleaseHandleObject(void* value) noexcept;

}  // namespace vok

#endif  // VOKC_OBJECT_H_
