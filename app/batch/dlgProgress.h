// The progress window of a batch run.
//
// A run creates it, shows it without waiting, reports through RunProgress as
// it goes (the row into the file label, its sheet or slide into the second
// label, the row's place in the run or its own percentage into the bar), and
// destroys it at the end. While it
// lives:
// - the program's pointer is the normal arrow over the waiting main window,
//   and the pointer that was there before comes back when it goes;
// - the user cannot close it.
#ifndef VOKAPP_BATCH_DLGPROGRESS_H_
#define VOKAPP_BATCH_DLGPROGRESS_H_

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <optional>

#include "batch/run_progress.h"
#include "frame/wait_cursor.h"

class QLabel;
class QFontMetrics;
class QProgressBar;

class dlgProgress : public QDialog, public vok::RunProgress {
  Q_OBJECT

 public:
  // The main window (frmMain::Instance() when none is given) owns the window.
  explicit dlgProgress(QWidget* parent = nullptr);
  ~dlgProgress() override;

  void ShowItem(const QString& name) override;
  void ShowPlace(int reached, int count) override;
  void ShowPart(const QString& name) override;
  void ShowPercent(int percent) override;
  // A row copied unchanged: its name and a full bar, then Refresh.
  void DisplayCopy(const QString& strFile) override;
  // Paints the window now, with whatever the run has reported; within
  // kRefreshMs of the last such paint, at the window's next update instead.
  void Refresh() override;
  void RefreshNow() override;
  static constexpr int kRefreshMs = 100;

  // A path as the file label shows it in `width` pixels: whole when it fits,
  // else its folders shortened in their middle ("…") and the file's name kept
  // (itself shortened in its middle only when it alone is too wide).
  static QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

  QLabel* labFile;
  QLabel* lblWSheet;
  QProgressBar* ProgressBar1;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Puts the row last named into the file label.
  void LayOutItem();

  std::optional<vok::PointerGuard> pointer_;
  QString item_;            // the row last named
  bool itemShown_ = false;  // the file label shows it
  QElapsedTimer painted_;
};

#endif  // VOKAPP_BATCH_DLGPROGRESS_H_
