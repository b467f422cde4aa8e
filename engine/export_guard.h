// The one guard of the library's C boundary: every exported entry that
// returns a result code runs its body through GuardedExport, so that no
// exception ever reaches the caller.
#ifndef VOKC_EXPORT_GUARD_H_
#define VOKC_EXPORT_GUARD_H_

#include "vokc.h"

namespace vok {

// Runs `body` (which returns a result code) and returns its code. The
// engine's own failures are status values; what can still escape is the
// standard library failing to get room (std::bad_alloc, or std::length_error
// for a size no string can hold), which the caller sees as VOK_E_NOMEM.
// Anything else that escapes is reported the same way rather than ending the
// caller's process.
template <class Body>
int GuardedExport(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return VOK_E_NOMEM;
  }
}

}  // namespace vok

#endif  // VOKC_EXPORT_GUARD_H_
