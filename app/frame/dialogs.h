// The one seam through which the program shows anything that waits for the
// user: message boxes and questions, file dialogs, the folder picker, its own
// modal dialogs, the beep, and opening a file with its associated program.
//
// The program uses the Qt implementation installed by default. Tests install a
// scripted double (testsupport/scripted_dialogs.h), so no test ever blocks on a
// modal window. Every window and routine calls vok::dialogs() (or the helpers
// below); none of them calls QMessageBox, QFileDialog or QDialog::exec itself.
#ifndef VOKAPP_FRAME_DIALOGS_H_
#define VOKAPP_FRAME_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QWidget;

namespace vok {

enum class MsgButtons { kOK, kOKCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MsgIcon { kNone, kCritical, kQuestion, kExclamation, kInformation };

// The answers of a message box, with their traditional values (LogErrorAsk
// returns them as numbers: Yes 6, No 7).
enum MsgAnswer : int {
  kAnswerOK = 1,
  kAnswerCancel = 2,
  kAnswerRetry = 4,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

struct MessageRequest {
  QString text;   // lines may end with LF or CR LF
  QString title;  // an empty title means the application title
  MsgButtons buttons = MsgButtons::kOK;
  MsgIcon icon = MsgIcon::kNone;
  int defaultAnswer = 0;  // the MsgAnswer of the default button; 0: the first button
};

struct FileRequest {
  enum Mode { kOpen, kOpenMany, kSave };
  Mode mode = kOpen;
  QString title;
  QString folder;    // initial folder; empty: the current folder
  QString fileName;  // initial file name
  // Filters as pairs "description|pattern|description|pattern", patterns
  // separated by ";": "Text Files (*.txt)|*.txt|All Files (*.*)|*.*".
  QString filter;
  int filterIndex = 1;            // 1-based, as the pairs are counted
  QString defaultSuffix;          // added to a saved name without one ("qmj")
  bool confirmOverwrite = false;  // the dialog itself asks before choosing an existing file
};

struct FileAnswer {
  QStringList files;    // empty: the dialog was cancelled
  int filterIndex = 0;  // 1-based filter chosen
  bool ok() const { return !files.isEmpty(); }
  QString file() const { return files.value(0); }
};

struct FolderRequest {
  QString title;
  QString folder;  // initial folder
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message box or question; returns a MsgAnswer.
  virtual int message(QWidget* parent, const MessageRequest& request) = 0;
  virtual FileAnswer chooseFiles(QWidget* parent, const FileRequest& request) = 0;
  // The chosen folder; "" when cancelled.
  virtual QString chooseFolder(QWidget* parent, const FolderRequest& request) = 0;
  // Shows one of the program's own modal dialogs and returns its result
  // (QDialog::Accepted or Rejected). The double runs the test's script on it instead.
  virtual int execDialog(QDialog& dialog) = 0;
  // Opens a file with the program the desktop associates with it; false when that fails.
  virtual bool openFile(const QString& path) = 0;
  virtual void beep() = 0;
};

// The installed implementation (the Qt one until another is installed).
Dialogs& dialogs();

// Installs an implementation and returns the previous one (for restoring it).
std::unique_ptr<Dialogs> InstallDialogs(std::unique_ptr<Dialogs> implementation);

// The modal window open in which the user is editing or choosing something:
// any modal window but a message box; nullptr when there is none.
QWidget* OpenEditingDialog();

// Opens the file with its associated program through the seam; false when
// that failed.
bool ShellOpenFile(const QString& path);

// A message box through the seam; an empty title means the application title.
int MsgBox(const QString& text, MsgButtons buttons = MsgButtons::kOK, MsgIcon icon = MsgIcon::kNone,
           const QString& title = {}, QWidget* parent = nullptr);

// The Qt filter list ("Text Files (*.txt);;All Files (*.*)") of a pair filter.
QStringList QtNameFilters(const QString& pairs);

}  // namespace vok

#endif  // VOKAPP_FRAME_DIALOGS_H_
