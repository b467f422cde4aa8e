// The scheduler's window: the child window that lists the saved projects to
// run unattended. It is a view of the program's scheduler (scheduler.h), whose
// rows it shows and edits; the main window's tick checks the scheduler itself,
// whether this window was ever opened or not.
//
// The list lstSched (model SchedListModel) mirrors "Sched.lst": the window
// reads the file when it is created and each time it is shown, and writes it
// after add, delete, update, OK and every check that ran a project. The
// editors in frame1 show the current row; Update writes them back into it.
// Activating, deactivating and replacing a row's project wait for the next
// save; Cancel reads the file again and so drops them.
#ifndef VOKAPP_BATCH_FRMSCHEDULE_H_
#define VOKAPP_BATCH_FRMSCHEDULE_H_

#include <optional>

#include "batch/schedule_due.h"
#include "batch/schedule_list.h"
#include "batch/scheduler.h"
#include "frame/child_window.h"
#include "frame/features.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

class frmSchedule final : public vok::ChildWindow {
  Q_OBJECT

 public:
  // The window over the scheduler, which outlives it.
  frmSchedule(frmMain& main, vok::Scheduler& scheduler);

  // The child-window contract: ShowMenu reads "Sched.lst" again; MenuProc
  // knows IDM_FILE_OPEN (add) and IDM_EDIT_DELETE (delete).
  void ShowMenu() override;
  void MenuProc(const QString& name) override;

  // Shows the window through the main window (as its switch does) and returns the OK flag.
  bool ShowDlg();

  // Replaces the rows with those of "Sched.lst"; false when it could not be
  // read (logged, the rows kept). The last row becomes current.
  bool SchedLstShow();
  // Writes every row to "Sched.lst" (a line it could not read as it was);
  // false when it could not be written, which is logged and shown.
  bool SchedLstSave();
  // Removes the current row.
  void DelLstItem();

  // The OK flag: set by OK, cleared by Cancel.
  bool OkFlag() const { return ok_; }

  // ---- the widgets, for the tests ----
  QTableView* lstSched() const { return lstSched_; }
  vok::SchedListModel& rows() { return rows_; }
  QGroupBox* frame1() const { return frame1_; }
  QCheckBox* chkWeekDay(int day) const { return chkWeekDay_[day - 1]; }
  QLineEdit* txtExecTime() const { return txtExecTime_; }
  QLineEdit* txtEndDate() const { return txtEndDate_; }
  QCheckBox* chkActive() const { return chkActive_; }
  QPushButton* cmdUpdate() const { return cmdUpdate_; }
  QPushButton* cmdAddPrj() const { return cmdAddPrj_; }
  QPushButton* cmdDelPrj() const { return cmdDelPrj_; }
  QPushButton* cmdOK() const { return cmdOK_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QMenu* SCHED_RIGHTMOUSE() const { return SCHED_RIGHTMOUSE_; }

  // The current row; -1 with no rows.
  int CurrentRow() const;
  // Makes the row current with the whole row selected, and shows it in the editors.
  void SelectRow(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildEditors();
  void BuildList();
  void BuildPopup();

  void AddProject();
  void DeleteRow();
  void UpdateRow();
  void SetRowActive(bool active);
  void ChooseRowProject();
  void OkClicked();
  void CancelClicked();

  void ListSchedule();
  void ClearEditors();
  // The editors' row; nullopt (after the message) when the texts are not valid.
  std::optional<vok::SchedEntry> UpdSchedule(const vok::SchedEntry& current);
  // A project file chosen in the open dialog ("" when cancelled).
  QString ChooseProject(const QString& preset);
  vok::Scheduler& scheduler_;
  vok::SchedListModel& rows_;
  QTableView* lstSched_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QCheckBox* chkWeekDay_[7] = {};
  QLineEdit* txtExecTime_ = nullptr;
  QLineEdit* txtEndDate_ = nullptr;
  QCheckBox* chkActive_ = nullptr;
  QPushButton* cmdUpdate_ = nullptr;
  QPushButton* cmdAddPrj_ = nullptr;
  QPushButton* cmdDelPrj_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QMenu* SCHED_RIGHTMOUSE_ = nullptr;

  bool ok_ = false;
};

namespace vok {

// Gives the features the program's scheduler: the main window's tick checks
// it, and the window frmSchedule is made as its view.
void RegisterScheduler(FormTable& features);

}  // namespace vok

#endif  // VOKAPP_BATCH_FRMSCHEDULE_H_
