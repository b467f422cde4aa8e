// A list operation whose failure is logged, not thrown.
#ifndef VOKAPP_BATCH_GUARDED_H_
#define VOKAPP_BATCH_GUARDED_H_

#include <QString>

#include "frame/logs.h"

namespace vok {

// Runs the operation, logging a failure under the operation's name; false when it failed.
template <class Operation>
bool Guarded(const char* name, Operation operation) {
  try {
    operation();
    return true;
  } catch (...) {
    LogError(QString::fromLatin1(name));
    return false;
  }
}

}  // namespace vok

#endif  // VOKAPP_BATCH_GUARDED_H_
