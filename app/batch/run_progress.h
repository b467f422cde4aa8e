// How a batch run reports its progress. A run (and an office pass, through
// its sink) says which row it works on, where that row stands among the rows
// it takes, which part of the row and how far the row is; the one who shows
// it decides how. dlgProgress is the program's; runs never reach a window's
// widgets.
//
// The bar shows the last of ShowPlace and ShowPercent: a run places each row
// as it reaches it, and a row whose conversion can tell how far it is (the
// rows of a table, the sheets of a workbook) then takes the bar over.
#ifndef VOKAPP_BATCH_RUN_PROGRESS_H_
#define VOKAPP_BATCH_RUN_PROGRESS_H_

#include <QString>

namespace vok {

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  // The row the run works on: a file, a folder or a table.
  virtual void ShowItem(const QString& name) = 0;
  // The row is the `reached`-th (from 0) of the `count` rows the run takes:
  // the bar shows the rows before it.
  virtual void ShowPlace(int reached, int count) = 0;
  // The part of the row being converted: a sheet or a slide.
  virtual void ShowPart(const QString& name) = 0;
  // How far the row is, from 0 to 100.
  virtual void ShowPercent(int percent) = 0;
  // A row copied unchanged: its name and a full bar, shown as Refresh shows.
  virtual void DisplayCopy(const QString& strFile) = 0;
  // Shows what was reported, now or, when it showed a moment ago, soon after.
  virtual void Refresh() = 0;
  // Shows what was reported now: before a long step that lets no event run.
  virtual void RefreshNow() = 0;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_PROGRESS_H_
