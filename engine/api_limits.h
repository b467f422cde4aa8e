// The sizes the C interface can express: every length it takes or gives is a
// 32-bit int, counting bytes or UCS-2 units. A text whose size in bytes is
// beyond INT32_MAX is refused (VOK_E_ARG) rather than reported with a wrapped
// or cut length.
#ifndef VOKC_API_LIMITS_H_
#define VOKC_API_LIMITS_H_

#include <cstddef>
#include <cstdint>

namespace vok {

inline constexpr std::size_t kMaxApiBytes = INT32_MAX;

// Whether `units` UCS-2 units (two bytes each) stay within `max_bytes`.
constexpr bool UnitsFit(std::size_t units, std::size_t max_bytes = kMaxApiBytes) {
  return units <= max_bytes / 2;
}

}  // namespace vok

#endif  // VOKC_API_LIMITS_H_
