// "站台转换": the folder dialog of the HTML and folder windows, and the keeper
// of the list of extensions that count as HTML.
//
// The program has one, registered by name with the main window and loaded on
// first use (Instance). OK and Cancel only hide it, so the folder, the
// extension text and the add-tag box keep what the user left in them from one
// opening to the next; the project files save and restore the extension text,
// and the type dialog's HTML choice writes into it.
#ifndef VOKAPP_BATCH_DLGHTMLSELECT_H_
#define VOKAPP_BATCH_DLGHTMLSELECT_H_

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class dlgHtmlSelect : public QDialog {
  Q_OBJECT

 public:
  explicit dlgHtmlSelect(QWidget* parent = nullptr);

  // The program's dialog: the main window's "dlgHtmlSelect" when the main
  // window has one, else one kept for the rest of the run.
  static dlgHtmlSelect& Instance();

  // Shows the dialog; true after OK, false after Cancel or a title-bar close.
  bool OpenDlg();

  // After OK: the confirmed folder.
  QString path;

  // The extension text as typed, lines ended by CR LF.
  QString ExtText() const;
  void SetExtText(const QString& text);
  // Whether HTML rows get the add-charset-tag bit: the box is not unchecked.
  bool AddTag() const;
  // Makes the text the program's HTML extension list: the box shows it and
  // gcolHtmlExt is rebuilt from it.
  void ApplyExtText(const QString& text);

 private:
  void cmdBrowse_Click();
  void cmdOK_Click();
  void Refuse(const QString& text);

  QLineEdit* txtDir_;
  QPlainTextEdit* txtExt_;
  QCheckBox* chkAddTag_;
  bool ok_ = false;
};

#endif  // VOKAPP_BATCH_DLGHTMLSELECT_H_
