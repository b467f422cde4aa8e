// "文件信息夹设置": where the outputs of every batch window go. Either each
// output keeps its input's name in one chosen folder (opDir), or each output
// gets a numbered name in its input's own folder (opAutoName).
//
// The program has one, registered by name with the main window; start-up
// loads it hidden and OK and Cancel only hide it, so it keeps its state for
// the whole run. OK writes the confirmed choice and folder into the shared
// output settings (output_settings.h) that the adders read; Cancel puts the
// last confirmed choice and folder back into the controls, so a cancelled edit
// never reaches a project file, which saves the controls.
//
// OK with the folder choice makes a relative folder absolute against the
// user's data folder, refuses an empty folder (4002) and a file (4003), asks
// before reusing an existing folder (4017, 2003), and creates a missing one
// with its parents, refusing a folder that cannot be created.
#ifndef VOKAPP_BATCH_FRMOUTPUTSETTING_H_
#define VOKAPP_BATCH_FRMOUTPUTSETTING_H_

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmOutputSetting : public QDialog {
  Q_OBJECT

 public:
  explicit frmOutputSetting(QWidget* parent = nullptr);

  // The program's dialog: the main window's "frmOutputSetting" when the main
  // window has one, else one kept for the rest of the run.
  static frmOutputSetting& Instance();

  // Shows the dialog; true after OK, false after Cancel or a title-bar close.
  bool ShowDlg();

  // What a project file keeps: whether the folder choice is selected, and the
  // folder box's text.
  bool FolderChosen() const;
  QString FolderText() const;
  // A project's settings: the choice and the folder box, and with them the
  // confirmed settings (opSelectDir, and strDir = the folder text).
  void RestoreSettings(bool selectDir, const QString& folder);

  void reject() override;

 private:
  void cmdBrowse_Click();
  void cmdOK_Click();
  bool ConfirmFolder(QString& folder);
  void ChooseFolderMode(bool folderMode);
  void Tell(const QString& text);

  QRadioButton* opDir_;
  QLabel* lbDir_;
  QLineEdit* txtDir_;
  QPushButton* cmdBrowse_;
  QRadioButton* opAutoName_;
  QString confirmedText_;
  bool ok_ = false;
};

#endif  // VOKAPP_BATCH_FRMOUTPUTSETTING_H_
