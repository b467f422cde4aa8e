/*
 * Shows the rows of its own model and turns drops and the Delete key into signals, without
 * changing the rows itself. Row selection goes through the selection model that setModel creates.
 * The model keeps the hidden flags; SyncHiddenRows copies them to the view when the model
 * announces a change that can shift, clear or flip them.
 */
#include "batch/batch_file_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include "frame/picture_delegate.h"

namespace vok {

namespace {

// Paths of the local files among the dropped URLs, in their order; other URLs are left out. Null
// data gives an empty list, which the three drag and drop handlers take as a refusal.
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

}  // namespace

BatchFileList::BatchFileList(BatchListModel::Kind kind, QWidget* parent)
    : QTableView(parent), model_(kind) {
  setModel(&model_);
  setItemDelegate(new CentredPictureDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setWordWrap(false);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  if (kind == BatchListModel::Kind::kTables) setColumnHidden(BatchListModel::kOrdinalColumn, true);
  // Connected after setModel, so the view has dealt with a reset or removal before the flags are
  // applied again. Insertion needs no such slot: Append adds its rows unhidden.
  connect(&model_, &BatchListModel::RowsHiddenChanged, this, &BatchFileList::SyncHiddenRows);
  connect(&model_, &QAbstractItemModel::modelReset, this, &BatchFileList::SyncHiddenRows);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &BatchFileList::SyncHiddenRows);
}

int BatchFileList::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

ListBlock BatchFileList::SelectedBlock() const {
  const int current = CurrentRow();
  if (current < 0) return {-1, -1};
  ListBlock block{current, current};
  // Current row 6 with rows 2 to 6 selected gives {2, 6}; with nothing selected the block is the
  // current row alone.
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    block.first = std::min(block.first, index.row());
    block.last = std::max(block.last, index.row());
  }
  return block;
}

void BatchFileList::SelectRow(int row) {
  if (row < 0 || row >= model_.Count()) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(
      model_.index(row, BatchListModel::kStateColumn),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void BatchFileList::SelectBlock(ListBlock block) {
  if (block.first < 0 || block.last >= model_.Count() || block.first > block.last) return;
  const QItemSelection rows(model_.index(block.first, 0),
                            model_.index(block.last, model_.columnCount() - 1));
  // NoUpdate moves the current row without touching the selection, which the next call replaces in
  // one step.
  selectionModel()->setCurrentIndex(model_.index(block.first, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

// On an empty list the block is {0, -1}, which SelectBlock ignores.
void BatchFileList::SelectAllRows() { SelectBlock({0, model_.Count() - 1}); }

void BatchFileList::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalPaths(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BatchFileList::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalPaths(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void BatchFileList::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  emit filesDropped(paths);
}

void BatchFileList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    emit deleteKeyPressed();
    return event->accept();
  }
  QTableView::keyPressEvent(event);
}

void BatchFileList::SyncHiddenRows() {
  for (int row = 0; row < model_.Count(); ++row) {
    const bool hidden = model_.IsHidden(row);
    // Rows already right are skipped, which spares the view a needless layout.
    if (isRowHidden(row) != hidden) setRowHidden(row, hidden);
  }
}

}  // namespace vok
