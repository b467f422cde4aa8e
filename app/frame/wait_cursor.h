// The mouse pointer of the whole program.
//
// A long command holds a WaitCursor for its duration: the hourglass shows while
// any guard lives, guards nest, and the last one to end restores the pointer
// that was there before. PointerGuard shows any other pointer the same way
// (the progress window shows the normal arrow over a waiting main window).
//
// The error loggers end every hourglass at once (ResetPointer): the command
// that failed may still hold its guards, and those then end without touching
// the pointer again, so a later command's hourglass is never taken away by an
// earlier command's guard.
#ifndef VOKAPP_FRAME_WAIT_CURSOR_H_
#define VOKAPP_FRAME_WAIT_CURSOR_H_

#include <Qt>

namespace vok {

class PointerGuard {
 public:
  explicit PointerGuard(Qt::CursorShape shape);
  ~PointerGuard();
  PointerGuard(const PointerGuard&) = delete;
  PointerGuard& operator=(const PointerGuard&) = delete;

 private:
  int generation_;
};

class WaitCursor : public PointerGuard {
 public:
  WaitCursor() : PointerGuard(Qt::WaitCursor) {}
};

// Ends every pointer guard's pointer: the normal pointer shows again.
void ResetPointer();

// How many pointer guards currently hold the pointer (0 after ResetPointer).
int PointerDepth();

}  // namespace vok

#endif  // VOKAPP_FRAME_WAIT_CURSOR_H_
