// The pace at which a run lets the program's events run between its rows.
#ifndef VOKAPP_BATCH_ROW_EVENTS_H_
#define VOKAPP_BATCH_ROW_EVENTS_H_

#include <QElapsedTimer>

namespace vok {

class RunScroller;

// Lets the program's events run between a run's rows, at most every 100 ms
// and once more at the end: the list scrolls to the run's row, the windows
// repaint and row marks show as rows end, while the commands that would
// change the list are refused (BatchWindow::MenuProc).
// A walk of files within a row (the folder run) lets events run the same way,
// with no list to scroll.
class RowEvents {
 public:
  explicit RowEvents(RunScroller* scroller = nullptr) : scroller_(scroller) { since_.start(); }
  void AfterRow();
  void AtEnd();

 private:
  RunScroller* scroller_;
  QElapsedTimer since_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_ROW_EVENTS_H_
