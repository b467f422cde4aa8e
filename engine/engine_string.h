// NarrowStr and WideStr: the engine's own string objects.
//
// A string is a length and a pointer. An empty string points at one shared,
// static empty text and owns nothing, so the many empty columns of phrase
// items cost no allocation; any other string owns a private, terminated copy
// (length + 1 units) taken from malloc. Lengths count bytes for NarrowStr and
// UCS-2 units for WideStr. Running out of memory throws std::bad_alloc and
// leaves the string as it was.
#ifndef VOKC_ENGINE_STRING_H_
#define VOKC_ENGINE_STRING_H_

#include <cstdint>
#include <string_view>

#include "object.h"

namespace vok {

template <class Char, uint32_t kTag>
class EngineString {
 public:
  using View = std::basic_string_view<Char>;

  EngineString() noexcept = default;
  // A null or empty text gives the empty string.
  explicit EngineString(const Char* text) { Assign(text); }
  explicit EngineString(View text) { Assign(text); }
  EngineString(EngineString&& other) noexcept;
  EngineString& operator=(EngineString&& other) noexcept;
  EngineString(const EngineString&) = delete;
  EngineString& operator=(const EngineString&) = delete;
  // Releases the private copy and clears the tag word.
  ~EngineString();

  // Back to the shared empty text, releasing any private copy.
  void Clear() noexcept;
  // Clear, then copy `text` (null gives the empty string).
  void Assign(const Char* text);
  void Assign(View text);
  // Clear, then take ownership of a malloc'ed `buffer` holding `length` units
  // followed by a 0 unit; a negative length is measured to the terminator.
  // Empty or null buffers are freed and leave the string empty.
  void Adopt(Char* buffer, int32_t length) noexcept;
  // Appends `text`; `text` may view this string itself.
  void Append(View text);
  void Append(const EngineString& other) { Append(other.view()); }

  int32_t length() const noexcept { return length_; }
  bool empty() const noexcept { return length_ == 0; }
  // Always terminated by a 0 unit.
  const Char* c_str() const noexcept { return data_; }
  View view() const noexcept { return View(data_, static_cast<std::size_t>(length_)); }
  // True while the string shares the static empty text (owns nothing).
  bool uses_shared_empty() const noexcept { return data_ == SharedEmpty(); }

 private:
  static Char* SharedEmpty() noexcept;
  bool Valid() const noexcept { return tag_ == kTag; }

  uint32_t tag_ = kTag;
  int32_t length_ = 0;
  Char* data_ = SharedEmpty();
};

using NarrowStr = EngineString<char, kTagNarrowStr>;
using WideStr = EngineString<char16_t, kTagWideStr>;

extern template class EngineString<char, kTagNarrowStr>;
extern template class EngineString<char16_t, kTagWideStr>;

}  // namespace vok

#endif  // VOKC_ENGINE_STRING_H_
