// The file list of a batch window: a table view over its own BatchListModel.
//
// It selects whole rows, in one contiguous block; the current row and the
// block are what the list commands act on. Files and folders dropped on it
// from the desktop arrive, as local paths in drop order, through
// filesDropped; the Delete key arrives through deleteKeyPressed. Rows the
// model hides are hidden here. Pictures are drawn centred in their cells.
#ifndef VOKAPP_BATCH_BATCH_FILE_LIST_H_
#define VOKAPP_BATCH_BATCH_FILE_LIST_H_

#include <QStringList>
#include <QTableView>

#include "batch/batch_list_model.h"

namespace vok {

// A block of rows, first <= last.
struct ListBlock {
  int first = 0;
  int last = 0;
};

class BatchFileList : public QTableView {
  Q_OBJECT

 public:
  explicit BatchFileList(BatchListModel::Kind kind = BatchListModel::Kind::kFiles,
                         QWidget* parent = nullptr);

  BatchListModel& rows() { return model_; }
  const BatchListModel& rows() const { return model_; }

  // The current row; -1 when there is none.
  int CurrentRow() const;
  // The selected block: from the smaller to the larger of the current row and
  // the selection's other end; first = -1 when there is no current row.
  ListBlock SelectedBlock() const;
  // Makes the row current and selects it across all columns; -1 clears the current row.
  void SelectRow(int row);
  // Selects the rows of the block, the first one current.
  void SelectBlock(ListBlock block);
  // Selects every row (the delete-all command).
  void SelectAllRows();

 signals:
  void filesDropped(const QStringList& paths);
  void deleteKeyPressed();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SyncHiddenRows();

  BatchListModel model_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_BATCH_FILE_LIST_H_
