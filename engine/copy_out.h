// Copying engine text out to a caller's buffer.
#ifndef VOKC_COPY_OUT_H_
#define VOKC_COPY_OUT_H_

#include <cstring>
#include <string_view>

namespace vok {

// Copies at most capacity - 1 bytes of `text` into `buffer`, ends it with a
// NUL and returns the count copied (without the NUL). `capacity` is at least 1
// (the exports refuse smaller capacities before they get here).
inline int CopyOutText(std::string_view text, char* buffer, int capacity) noexcept {
  std::size_t n = text.size();
  if (n > static_cast<std::size_t>(capacity - 1)) n = static_cast<std::size_t>(capacity - 1);
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace vok

#endif  // VOKC_COPY_OUT_H_
