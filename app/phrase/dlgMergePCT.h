// The merge dialog: the user picks loaded tables in an order and names a new
// table; OK ("运行") writes the new table file holding the items of the picked
// tables, in pick order. The new table is only written, not opened into the
// table list, and the statement holds the same tables afterwards as before.
#ifndef VOKAPP_PHRASE_DLGMERGEPCT_H_
#define VOKAPP_PHRASE_DLGMERGEPCT_H_

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vok {

// Where a merge stopped.
struct MergeOutcome {
  enum Step { kDone, kCreate, kRead, kWrite };
  Step step = kDone;
  int code = 0;  // the engine's result code at that step
  QString path;  // the source file that could not be read (kRead)
  bool ok() const { return step == kDone; }
};

// Builds the table file `target` from the items of the table files `sources`,
// in order, through a table that lives in the engine's statement only while
// this runs: it is taken out again whatever happens. Nothing is written unless
// every source was read, and a file left half-written is removed. Relative
// source paths are taken from the user's data folder.
MergeOutcome MergeTableFiles(const QStringList& sources, const QString& target);

// The message that tells the user why a merge stopped.
QString MergeFailureText(const MergeOutcome& outcome);

}  // namespace vok

class dlgMergePCT : public QDialog {
  Q_OBJECT

 public:
  explicit dlgMergePCT(QWidget* parent = nullptr);

  // Shows the dialog with the paths of the loaded tables; true when a merge
  // was written. Closing the window any other way answers as Cancel.
  bool ShowDlg();

  // The merged table's name as typed (after the name rule); "" after Cancel.
  QString strPCT;

 private:
  void cmdGet_Click();
  void cmdRemove_Click();
  void cmdOK_Click();

  QLineEdit* txtPCTName_;
  QListWidget* lstCurrentPCT_;
  QListWidget* lstMerge_;
  QPushButton* cmdOK_;
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGMERGEPCT_H_
