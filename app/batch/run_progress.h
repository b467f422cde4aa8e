// How a batch run reports its progress. A run (and an office pass, through
// its sink) says which row it works on, which part of it and how far it is;
// the one who shows it decides how. dlgProgress is the program's; runs never
// reach a window's widgets.
#ifndef VOKAPP_BATCH_RUN_PROGRESS_H_
#define VOKAPP_BATCH_RUN_PROGRESS_H_

#include <QString>

namespace vok {

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  // The row the run works on: a file, a folder or a table.
  virtual void ShowItem(const QString& name) = 0;
  // The part of the row being converted: a sheet or a slide.
  virtual void ShowPart(const QString& name) = 0;
  // How far the row is, from 0 to 100.
  virtual void ShowPercent(int percent) = 0;
  // A row copied unchanged: its name and a full bar, shown as Refresh shows.
  virtual void DisplayCopy(const QString& strFile) = 0;
  // Shows what was reported, now or, when it showed a moment ago, soon after.
  virtual void Refresh() = 0;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_RUN_PROGRESS_H_
