// The table runs' view of the database window's table list (a BatchFileList
// of tables) and of the shared progress window, which is made when the first
// table shows it and removed when the run ends.
#ifndef VOKAPP_DBCONV_TABLE_RUN_LIST_H_
#define VOKAPP_DBCONV_TABLE_RUN_LIST_H_

#include <memory>

#include "dbconv/db_runs.h"

class dlgProgress;
namespace vok {
class BatchFileList;

class BatchTableRunList final : public TableRunList, public CopyProgress {
 public:
  explicit BatchTableRunList(BatchFileList& lstTables);
  ~BatchTableRunList() override;

  int rowCount() const override;
  std::int32_t rowFlags(int row) const override;
  QString text(int row, int column) const override;
  void setRedraw(bool on) override;
  void markDone(int row) override;
  void markFailed(int row) override;
  CopyProgress* progress() override { return this; }
  void unloadProgress() override;

  void showTable(const QString& table, int percent) override;
  void setPercent(int percent) override;

  // The progress window while it is loaded; nullptr otherwise.
  dlgProgress* window() const { return window_.get(); }

 private:
  BatchFileList& list_;
  std::unique_ptr<dlgProgress> window_;
};

}  // namespace vok

#endif  // VOKAPP_DBCONV_TABLE_RUN_LIST_H_
