/*
 * Sets up a table view over its own row model and turns the pop-up menu's actions into changes of
 * that model. The selection is handled as one block of rows: SelectedBlock works it out,
 * SetSelectedUsed hands it to the model, and SelectBlock then selects it again. Editing concerns
 * the current row alone and reaches the model only when the edit dialog confirms.
 */
#include "phrase/review_grid.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>

#include "frame/picture_delegate.h"
#include "phrase/dlgPhraseEdit.h"

namespace vok {

namespace {

constexpr int kTwipsPerPixel = 15;
// Widths in twips, turned into pixels by integer division: 800 / 15 gives 53 and 1200 / 15 gives
// 80.
constexpr int kColumnWidths[ReviewGridModel::kColumnCount] = {800, 500, 1200, 1200, 8000};

}  // namespace

ReviewGrid::ReviewGrid(QWidget* parent) : QTableView(parent), model_(this) {
  setObjectName(QStringLiteral("lst"));
  setModel(&model_);
  setItemDelegateForColumn(ReviewGridModel::kPictureColumn, new CentredPictureDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  for (int column = 0; column < ReviewGridModel::kColumnCount; ++column)
    setColumnWidth(column, kColumnWidths[column] / kTwipsPerPixel);

  IDM_EDIT_ = new QMenu(QStringLiteral("edit"), this);
  IDM_EDIT_->setObjectName(QStringLiteral("IDM_EDIT"));
  IDM_EDIT_ACTIVE_ = IDM_EDIT_->addAction(QStringLiteral("使用"));
  IDM_EDIT_ACTIVE_->setObjectName(QStringLiteral("IDM_EDIT_ACTIVE"));
  IDM_EDIT_DEACTIVE_ = IDM_EDIT_->addAction(QStringLiteral("不使用"));
  IDM_EDIT_DEACTIVE_->setObjectName(QStringLiteral("IDM_EDIT_DEACTIVE"));
  IDM_EDIT_MODIFY_ = IDM_EDIT_->addAction(QStringLiteral("更改"));
  IDM_EDIT_MODIFY_->setObjectName(QStringLiteral("IDM_EDIT_MODIFY"));
  connect(IDM_EDIT_ACTIVE_, &QAction::triggered, this, [this] { SetSelectedUsed(true); });
  connect(IDM_EDIT_DEACTIVE_, &QAction::triggered, this, [this] { SetSelectedUsed(false); });
  connect(IDM_EDIT_MODIFY_, &QAction::triggered, this, &ReviewGrid::EditCurrentRow);
}

std::optional<RowBlock> ReviewGrid::SelectedBlock() const {
  const int count = model_.rowCount();
  if (count == 0) return std::nullopt;
  // The start values lie outside the rows, so any selected range replaces them, and last still at
  // -1 means that nothing is selected.
  int first = count;
  int last = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    first = qMin(first, range.top());
    last = qMax(last, range.bottom());
  }
  const int current = CurrentRow();
  if (last < 0) return RowBlock{current, current};
  // The current row can widen the block: with rows 2 to 4 selected and row 6 current, the result
  // is 2 to 6.
  return RowBlock{qMin(first, current), qMax(last, current)};
}

void ReviewGrid::SelectBlock(RowBlock block, int current) {
  if (model_.rowCount() == 0) return;
  const int lastColumn = ReviewGridModel::kColumnCount - 1;
  const QItemSelection rows(model_.index(block.first, 0), model_.index(block.last, lastColumn));
  const int row = current < 0 ? block.first : current;
  // NoUpdate moves the current row without touching the selection, which the next call then
  // replaces as a whole.
  selectionModel()->setCurrentIndex(model_.index(row, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  scrollTo(model_.index(row, 0));
}

int ReviewGrid::CurrentRow() const {
  const int row = currentIndex().row();
  // Without a current index the row is -1 and counts as 0. An empty grid gives 0 too, so callers
  // must check the row count first.
  return row < 0 ? 0 : row;
}

void ReviewGrid::SetSelectedUsed(bool use) {
  const std::optional<RowBlock> block = SelectedBlock();
  if (!block) return;
  model_.SetUsed(*block, use);
  SelectBlock(*block);
}

void ReviewGrid::EditCurrentRow() {
  if (model_.rowCount() == 0) return;
  const int row = CurrentRow();
  const ReviewEntry& entry = model_.Entry(row);
  dlgPhraseEdit edit(window());
  edit.strFrom = entry.pair.simplified;
  edit.strTo = entry.pair.traditional;
  const int table = LoadedTableOfPath(entry.path);
  // For a negative table number spct keeps the value the dialog was constructed with.
  if (table >= 0) edit.spct = table;
  if (edit.LoadForm()) model_.SetPair(row, {edit.strFrom, edit.strTo});
}

void ReviewGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right press never reaches QTableView, which would move the current row and the selection
    // that the menu is to act on.
    if (model_.rowCount() > 0) IDM_EDIT_->popup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

}  // namespace vok
