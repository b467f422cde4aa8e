/*
 * Scrolls the list before processing events, then restarts the clock so their handling time is not
 * counted.
 */
#include "batch/row_events.h"

#include <QCoreApplication>

#include "batch/run_scroller.h"

namespace vok {

void RowEvents::AfterRow() {
  if (since_.elapsed() < 100) return;
  AtEnd();
}

void RowEvents::AtEnd() {
  if (scroller_) scroller_->Show();
  QCoreApplication::processEvents();
  since_.restart();
}

}  // namespace vok
