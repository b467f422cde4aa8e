/*
 * Follow only notes the wanted top row and Show scrolls to it later, so several rows finished
 * between two repaints cost one scroll.
 */
#include "batch/run_scroller.h"

#include <QScrollBar>
#include <algorithm>

#include "batch/batch_file_list.h"

namespace vok {

int TopRowAfter(int row, int firstHidden) {
  // With firstHidden 11, row 9 leaves the top at 1 and row 10 moves it to 3.
  if (row > 2 && row > firstHidden - 2) return row - firstHidden + 4;
  return 1;
}

RunScroller::RunScroller(BatchFileList& list) : list_(list), autoScroll_(list.hasAutoScroll()) {
  list_.setAutoScroll(false);
  list_.verticalScrollBar()->setValue(0);
  const int rows = list_.rows().Count();
  const int height = list_.viewport()->height();
  firstHidden_ = rows + 1;
  for (int row = 0; row < rows; ++row) {
    if (list_.isRowHidden(row)) continue;
    if (list_.rowViewportPosition(row) + list_.rowHeight(row) > height) {
      firstHidden_ = row + 1;
      break;
    }
  }
}

RunScroller::~RunScroller() { list_.setAutoScroll(autoScroll_); }

void RunScroller::Follow(int row) {
  list_.SelectRow(row);
  // The cap matters when few rows fit: row 10 with firstHidden 2 would give 12.
  top_ = std::min(TopRowAfter(row + 1, firstHidden_), list_.rows().Count());
}

void RunScroller::Show() {
  if (top_ < 1) return;
  list_.scrollTo(list_.rows().index(top_ - 1, 0), QAbstractItemView::PositionAtTop);
  top_ = 0;
}

}  // namespace vok
