// Keeps the row a run has reached in sight.
#ifndef VOKAPP_BATCH_RUN_SCROLLER_H_
#define VOKAPP_BATCH_RUN_SCROLLER_H_

namespace vok {

class BatchFileList;

// The top row after row `row` was converted, both counted from 1 like the
// user sees them; `firstHidden` is the first row not wholly in sight when the
// list is at its top (the row count plus one when all are).
int TopRowAfter(int row, int firstHidden);

// Keeps the row in sight as the run goes: the first row not wholly in sight
// is found once, with the list at its top. The list scrolls only when the
// windows are about to repaint (Show), not at every row; selecting a row
// does not scroll it while the scroller lives.
class RunScroller {
 public:
  explicit RunScroller(BatchFileList& list);
  ~RunScroller();
  RunScroller(const RunScroller&) = delete;
  RunScroller& operator=(const RunScroller&) = delete;
  // After row `row` (from 0) was marked: the row is selected, and in sight
  // from the next Show.
  void Follow(int row);
  // Scrolls the list to the row followed last.
  void Show();

 private:
  BatchFileList& list_;
  int firstHidden_ = 1;
  int top_ = 0;  // the top row (from 1) to show; 0 when shown
  bool autoScroll_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_SCROLLER_H_
