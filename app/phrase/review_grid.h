// The result grid of the review dialogs, lst: a ReviewGridModel shown with
// the status picture centred in column 0, whole rows selected, and the
// dialog's pop-up menu IDM_EDIT on a right-button press while the grid holds
// a row (the press leaves the selection as it is):
//   "使用", "不使用"  mark the selected rows used or not used (SetSelectedUsed)
//   "更改"            edits the current row's texts in dlgPhraseEdit (EditCurrentRow)
// Both change the grid only.
#ifndef VOKAPP_PHRASE_REVIEW_GRID_H_
#define VOKAPP_PHRASE_REVIEW_GRID_H_

#include <QTableView>
#include <optional>

#include "phrase/phrase_review.h"

class QAction;
class QMenu;

namespace vok {

class ReviewGrid final : public QTableView {
  Q_OBJECT

 public:
  explicit ReviewGrid(QWidget* parent);

  ReviewGridModel& rows() { return model_; }
  const ReviewGridModel& rows() const { return model_; }

  QMenu* IDM_EDIT() const { return IDM_EDIT_; }
  QAction* IDM_EDIT_ACTIVE() const { return IDM_EDIT_ACTIVE_; }
  QAction* IDM_EDIT_DEACTIVE() const { return IDM_EDIT_DEACTIVE_; }
  QAction* IDM_EDIT_MODIFY() const { return IDM_EDIT_MODIFY_; }

  // The rows from the smaller to the larger of the current row and the other
  // end of the selection; nullopt when the grid is empty.
  std::optional<RowBlock> SelectedBlock() const;
  // Selects whole rows first to last, the current row at `current` (-1: first).
  void SelectBlock(RowBlock block, int current = -1);
  int CurrentRow() const;

  // Marks the selected rows used or not used, and selects them again.
  void SetSelectedUsed(bool use);
  // Edits the current row's two texts; the edit dialog shows the layout of
  // the row's table (proper-noun or not).
  void EditCurrentRow();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ReviewGridModel model_;
  QMenu* IDM_EDIT_;
  QAction* IDM_EDIT_ACTIVE_;
  QAction* IDM_EDIT_DEACTIVE_;
  QAction* IDM_EDIT_MODIFY_;
};

}  // namespace vok

#endif  // VOKAPP_PHRASE_REVIEW_GRID_H_
