// The Word, Excel and PowerPoint batch windows: the common batch window with
// their own filters, adders and type editors. The Excel and PowerPoint runs
// go without phrase tables when no user table can change anything, and keep
// the main window disabled while they last.
#ifndef VOKAPP_OFFICE_OFFICE_WINDOWS_H_
#define VOKAPP_OFFICE_OFFICE_WINDOWS_H_

#include "batch/batch_window.h"

class frmDocConv final : public vok::BatchWindow {
  Q_OBJECT

 public:
  explicit frmDocConv(frmMain& main);
};

namespace vok {

// The spreadsheet and presentation windows differ only in their design and route.
class OfficeListWindow : public BatchWindow {
  Q_OBJECT

 public:
  OfficeListWindow(frmMain& main, const BatchWindowDesign& design, OutputRoute route);

 protected:
  void AddChosen(const QStringList& paths) override;
  void AddDropped(const QStringList& paths) override;
  void ChangeType() override;
  RunOutcome RunList(const BatchRun& run) override;

 private:
  const QStringList& OfficeExtensions() const;
  OutputRoute route_;
};

}  // namespace vok

class frmXlsConv final : public vok::OfficeListWindow {
  Q_OBJECT

 public:
  explicit frmXlsConv(frmMain& main);
};

class frmPptConv final : public vok::OfficeListWindow {
  Q_OBJECT

 public:
  explicit frmPptConv(frmMain& main);
};

#endif  // VOKAPP_OFFICE_OFFICE_WINDOWS_H_
