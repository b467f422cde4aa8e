// The dialogs that name a new phrase table: dlgNewPCT for a new empty table,
// dlgMergePCT (dlgMergePCT.h) for a table merged from loaded ones.
//
// Both take a table name in the name box `txtPCTName`. When the box loses the
// focus holding a name without any ".", ".pct" is added. A name is taken in
// the user's data folder (an absolute path stays as it is), and the name is
// refused when that very file exists, so a new table never replaces a file.
#ifndef VOKAPP_PHRASE_DLGNEWPCT_H_
#define VOKAPP_PHRASE_DLGNEWPCT_H_

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace vok {

// The file a table name stands for: in the user's data folder, unless absolute.
QString TableFileOfName(const QString& name);

// Applies the name rule to the box whenever it loses the focus.
void AddTableExtensionOnLeave(QLineEdit& nameBox);

}  // namespace vok

class dlgNewPCT : public QDialog {
  Q_OBJECT

 public:
  explicit dlgNewPCT(QWidget* parent = nullptr);

  // Shows the dialog; true when OK accepted a name. Closing the window any
  // other way answers as Cancel.
  bool ShowDlg();

  // After OK: the full path of the new table file, and whether it is to be a
  // proper-noun table.
  QString PCTName;
  bool bLockPCT = false;

 private:
  void cmdOK_Click();

  QLineEdit* txtPCTName_;
  QCheckBox* chbLockPCT_;
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGNEWPCT_H_
