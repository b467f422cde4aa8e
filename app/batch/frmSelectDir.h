// The folder picker of the batch dialogs: the output-settings dialog, the row
// output editor and the HTML folder dialog open it from their browse buttons.
//
// It is the desktop's folder chooser behind the dialogs seam, titled
// "选择信息夹", opened at `folder` (the current folder when empty).
#ifndef VOKAPP_BATCH_FRMSELECTDIR_H_
#define VOKAPP_BATCH_FRMSELECTDIR_H_

#include <QString>

class QWidget;

class frmSelectDir {
 public:
  explicit frmSelectDir(QWidget* parent = nullptr) : parent_(parent) {}

  // Shows the picker; true after a folder was chosen, false after Cancel.
  bool OpenForm();

  QString folder;  // in: where the picker opens
  QString path;    // out: the chosen folder, "" after Cancel

 private:
  QWidget* parent_;
};

#endif  // VOKAPP_BATCH_FRMSELECTDIR_H_
