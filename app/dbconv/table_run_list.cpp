/*
 * Forwards a run's row queries and marks to the table list, and its progress to a window that
 * showTable creates when there is none. unloadProgress destroys that window, and a later showTable
 * would make a new one. Percent updates that arrive while there is no window are dropped.
 */
#include "dbconv/table_run_list.h"

#include <QLabel>
#include <QProgressBar>

#include "batch/batch_file_list.h"
#include "batch/dlgProgress.h"
#include "batch/utility.h"
#include "frame/app_state.h"

namespace vok {

// The runs count rows as the grid does, row 0 being the header; the list's
// model counts its data rows from 0.
BatchTableRunList::BatchTableRunList(BatchFileList& lstTables) : list_(lstTables) {}

// Defined here because the header only declares dlgProgress, and unique_ptr needs the complete
// type to delete it.
BatchTableRunList::~BatchTableRunList() = default;

// With three data rows this is 4, so the last valid row is 3.
int BatchTableRunList::rowCount() const { return list_.rows().Count() + 1; }

std::int32_t BatchTableRunList::rowFlags(int row) const { return list_.rows().RowWord(row - 1); }

QString BatchTableRunList::text(int row, int column) const {
  const BatchListModel& rows = list_.rows();
  switch (column) {
    case BatchListModel::kInputColumn:
      return rows.Input(row - 1);
    case BatchListModel::kOutputColumn:
      return rows.Output(row - 1);
    case BatchListModel::kOrdinalColumn:
      return rows.Ordinal(row - 1);
    default:
      return rows.StateText(row - 1);
  }
}

void BatchTableRunList::setRedraw(bool on) { list_.setUpdatesEnabled(on); }

void BatchTableRunList::markDone(int row) {
  // The OR keeps the other bits of the row's word.
  list_.rows().SetRowWord(row - 1, list_.rows().RowWord(row - 1) | MASK_DONE);
  SetRowDone(list_, row - 1);
}

void BatchTableRunList::markFailed(int row) { SetRowFailed(list_, row - 1); }

void BatchTableRunList::unloadProgress() { window_.reset(); }

void BatchTableRunList::showTable(const QString& table, int percent) {
  if (!window_) window_ = std::make_unique<dlgProgress>();
  window_->setWindowTitle(AppTitle());
  window_->labFile->setText(table);
  window_->ProgressBar1->setRange(0, 100);
  window_->ProgressBar1->setValue(percent);
  window_->show();
  window_->Refresh();
}

void BatchTableRunList::setPercent(int percent) {
  if (!window_) return;
  window_->ProgressBar1->setValue(percent);
  // At 100 the lblWSheet text goes, while the window stays up for the next table.
  if (percent >= 100) window_->lblWSheet->clear();
  window_->Refresh();
}

}  // namespace vok
