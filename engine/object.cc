#include "object.h"

#include <cstdlib>
#include <unordered_map>

namespace vok {
namespace {

// Live handle objects and how each is destroyed.
std::unordered_map<const void*, detail::Deleter>& Registry() {
  static auto* registry = new std::unordered_map<const void*, detail::Deleter>();
  return *registry;
}

}  // namespace

namespace detail {

void* AllocateObject(std::size_t object_size, uint32_t tag, uint32_t size_word) noexcept {
  auto* block = static_cast<char*>(std::malloc(sizeof(ObjectWords) + object_size));
  if (!block) return nullptr;
  auto* words = reinterpret_cast<ObjectWords*>(block);
  words->tag = tag;
  words->size = size_word;
  return block + sizeof(ObjectWords);
}

void FreeObject(void* object) noexcept {
  if (!object) return;
  ObjectWords* words = WordsOf(object);
  words->tag = 0;
  std::free(words);
}

void Register(void* object, Deleter deleter) noexcept {
  try {
    Registry()[object] = deleter;
  } catch (...) {
    // A handle that could not be registered fails every test; it is never freed
    // through the interface, which is safe, if wasteful, under memory exhaustion.
  }
}

bool Unregister(void* object) noexcept { return Registry().erase(object) > 0; }

Deleter DeleterOf(const void* object) noexcept {
  auto it = Registry().find(object);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace detail

bool IsLiveHandle(const void* value, uint32_t tag, uint32_t size_word, HandleTest test) noexcept {
  if (reinterpret_cast<uintptr_t>(value) < 8) return false;
  if (!detail::DeleterOf(value)) return false;
  const ObjectWords* words = WordsOf(value);
  if (words->tag != tag) return false;
  return test == HandleTest::kTagOnly || words->size == size_word;
}

void ReleaseHandleObject(void* value) noexcept {
  detail::Deleter deleter = detail::DeleterOf(value);
  if (!deleter) return;
  detail::Unregister(value);
  WordsOf(value)->tag = 0;
  deleter(value);
}

}  // namespace vok
