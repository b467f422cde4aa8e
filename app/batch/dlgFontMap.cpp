/*
 * Shows a table of font pairs, the traditional font in column 0 and the simplified one in column
 * 1, and lets the user add, change and delete rows. The grid only turns mouse and key events into
 * a popup menu or a DeletePressed signal; the dialog owns the model and makes the changes. Menu
 * items, the add button, double clicks and the Delete key lead to the same three methods. Changing
 * and deleting start from the grid's current row and leave one row current and selected.
 */
#include "batch/dlgFontMap.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/dlgFontMapEdit.h"
#include "frame/dialogs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr int kTwipsPerPixel = 15;
// In twips, divided as integers by kTwipsPerPixel: 1200 gives 80 pixels and 5000 gives 333.
constexpr int kColumnWidths[] = {1200, 5000};
constexpr StringId kColumnHeaders[] = {kTraditionalFontHeader, kSimplifiedFontHeader};

}  // namespace

FontPairGrid::FontPairGrid(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("lst"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Keeps the selection to one block of rows, which DeleteSelectedPairs removes as a single span.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Cells are not edited in place, which leaves the double click free to open the pair editor.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves on to the dialog's buttons instead of walking through the cells.
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
}

// A right press does not reach the base class, so it moves neither the current row nor the
// selection: the menu's commands act on the row that was current before. On an empty table no menu
// opens, and the add button remains the way to enter a pair.
void FontPairGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (menu_ && model() && model()->rowCount() > 0)
      menu_->popup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

// The key is consumed here and only reported; what gets deleted is the dialog's decision.
void FontPairGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    emit DeletePressed();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace vok

dlgFontMap::dlgFontMap(QWidget* parent) : QDialog(parent), model_(0, 2) {
  setObjectName(QStringLiteral("dlgFontMap"));
  setWindowTitle(QStringLiteral("字型对映"));
  for (int column = 0; column < 2; ++column)
    model_.setHorizontalHeaderItem(column,
                                   new QStandardItem(vok::ResString(vok::kColumnHeaders[column])));

  auto* Label1 = new QLabel(
      QStringLiteral("因繁体文档与简体文档使用不同的字型，请指定文档转码时对映的字型。"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  lst_ = new vok::FontPairGrid(this);
  // The view does not take ownership; the model is a member of the dialog.
  lst_->setModel(&model_);
  for (int column = 0; column < 2; ++column)
    lst_->setColumnWidth(column, vok::kColumnWidths[column] / vok::kTwipsPerPixel);
  auto* cmdAdd = new QPushButton(QStringLiteral("新增"), this);
  cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
  cmdAdd->setAutoDefault(false);
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Enter presses OK even while the add or cancel button has the focus, because those two have
  // auto-default off.
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  IDM_EDIT_ = new QMenu(QStringLiteral("edit"), this);
  IDM_EDIT_->setObjectName(QStringLiteral("IDM_EDIT"));
  QAction* modify = IDM_EDIT_->addAction(QStringLiteral("更改"));
  modify->setObjectName(QStringLiteral("IDM_EDIT_MODIFY"));
  QAction* remove = IDM_EDIT_->addAction(QStringLiteral("删除"));
  remove->setObjectName(QStringLiteral("IDM_EDIT_DELETE"));
  QAction* add = IDM_EDIT_->addAction(QStringLiteral("新增"));
  add->setObjectName(QStringLiteral("IDM_EDIT_ADD"));
  lst_->SetMenu(IDM_EDIT_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdAdd);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(lst_, 1);
  layout->addLayout(buttons);
  setMinimumSize(460, 300);

  connect(modify, &QAction::triggered, this, &dlgFontMap::ModifyPair);
  connect(remove, &QAction::triggered, this, &dlgFontMap::DeleteSelectedPairs);
  connect(add, &QAction::triggered, this, &dlgFontMap::AddPair);
  connect(cmdAdd, &QPushButton::clicked, this, &dlgFontMap::AddPair);
  // The clicked index is not passed on. ModifyPair reads the current row, which the first press of
  // the double click has already set.
  connect(lst_, &QAbstractItemView::doubleClicked, this, &dlgFontMap::ModifyPair);
  connect(lst_, &vok::FontPairGrid::DeletePressed, this, &dlgFontMap::DeleteSelectedPairs);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgFontMap::ShowDlg() {
  // Each showing starts with an empty list. Removing the rows keeps the two column headers, which
  // clear() would drop too.
  model_.removeRows(0, model_.rowCount());
  vok::dialogs().execDialog(*this);
}

// A cancelled editor leaves the list as it was. Otherwise the new row goes to the end, and the
// model takes ownership of both items.
void dlgFontMap::AddPair() {
  dlgFontMapEdit edit(this);
  if (!edit.ShowDlg()) return;
  model_.appendRow({new QStandardItem(edit.strB5Font), new QStandardItem(edit.strGBFont)});
}

void dlgFontMap::ModifyPair() {
  const int row = lst_->currentIndex().row();
  // With no current cell the row is -1, as in an empty list, and nothing happens.
  if (row < 0 || row >= model_.rowCount()) return;
  dlgFontMapEdit edit(this);
  // Both items exist, since AddPair fills both columns of the rows it appends.
  edit.strB5Font = model_.item(row, 0)->text();
  edit.strGBFont = model_.item(row, 1)->text();
  if (edit.ShowDlg()) {
    model_.item(row, 0)->setText(edit.strB5Font);
    model_.item(row, 1)->setText(edit.strGBFont);
  }
  // Runs after a cancel as well. A selection of several rows shrinks to the one row that was
  // edited.
  lst_->setCurrentIndex(model_.index(row, 0));
  lst_->selectionModel()->select(QItemSelection(model_.index(row, 0), model_.index(row, 1)),
                                 QItemSelectionModel::ClearAndSelect);
}

// Removes the block from the smaller to the larger of the current row and the
// far end of the selection; the row after it (or the new last row) becomes
// current.
void dlgFontMap::DeleteSelectedPairs() {
  const int current = lst_->currentIndex().row();
  if (current < 0 || current >= model_.rowCount()) return;
  int first = current;
  int last = current;
  // Widens the span in both directions, since the current row may be at either end of the block.
  // With rows 2 to 4 selected and row 4 current, first becomes 2 and last stays 4.
  for (const QItemSelectionRange& range : lst_->selectionModel()->selection()) {
    first = qMin(first, range.top());
    last = qMax(last, range.bottom());
  }
  model_.removeRows(first, last - first + 1);
  if (model_.rowCount() == 0) return;
  // Uses the row count after the removal. Removing rows 2 to 4 of six leaves three, and row 2 is
  // the former row 5; removing rows 3 to 5 gives min(3, 2), the new last row.
  const int next = qMin(first, model_.rowCount() - 1);
  lst_->setCurrentIndex(model_.index(next, 0));
  lst_->selectionModel()->select(QItemSelection(model_.index(next, 0), model_.index(next, 1)),
                                 QItemSelectionModel::ClearAndSelect);
}
