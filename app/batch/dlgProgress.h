// The progress window of a batch run.
//
// A run creates it, shows it without waiting, writes the file label, the sheet
// or slide label and the bar as it goes, calls Refresh, and destroys it at the
// end. While it lives:
// - the program's pointer is the normal arrow over the waiting main window,
//   and the pointer that was there before comes back when it goes;
// - it holds the main window's BatchRun, so no scheduler tick starts a run
//   inside the run;
// - the user cannot close it.
#ifndef VOKAPP_BATCH_DLGPROGRESS_H_
#define VOKAPP_BATCH_DLGPROGRESS_H_

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "frame/frmMain.h"
#include "frame/wait_cursor.h"

class QLabel;
class QProgressBar;

class dlgProgress : public QDialog {
  Q_OBJECT

 public:
  // The main window (frmMain::Instance() when none is given) owns the window.
  explicit dlgProgress(QWidget* parent = nullptr);
  ~dlgProgress() override;

  // A row copied unchanged: its name and a full bar, painted at once.
  void DisplayCopy(const QString& strFile);
  // Paints the window now, with whatever the run has written into it.
  void Refresh();

  QLabel* labFile;
  QLabel* lblWSheet;
  QProgressBar* ProgressBar1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::optional<vok::PointerGuard> pointer_;
  std::unique_ptr<frmMain::BatchRun> run_;
};

#endif  // VOKAPP_BATCH_DLGPROGRESS_H_
