#include "frame/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace vok {

namespace {

// The guards' override pointers are Qt's own stack of override cursors; the
// depth counts the ones pushed since the last reset, whose number the
// generation names.
int g_depth = 0;
int g_generation = 0;

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

PointerGuard::PointerGuard(Qt::CursorShape shape) : generation_(g_generation) {
  if (HasGui()) QGuiApplication::setOverrideCursor(QCursor(shape));
  ++g_depth;
}

PointerGuard::~PointerGuard() {
  if (generation_ != g_generation || g_depth == 0) return;
  --g_depth;
  if (HasGui()) QGuiApplication::restoreOverrideCursor();
}

void ResetPointer() {
  if (HasGui()) {
    for (; g_depth > 0; --g_depth) QGuiApplication::restoreOverrideCursor();
  }
  g_depth = 0;
  ++g_generation;
}

int PointerDepth() { return g_depth; }

}  // namespace vok
