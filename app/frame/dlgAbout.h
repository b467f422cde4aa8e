// The About box: the program's icon, title and version, and the notice on
// updated phrase tables.
#ifndef VOKAPP_FRAME_DLGABOUT_H_
#define VOKAPP_FRAME_DLGABOUT_H_

#include <QDialog>

class QLabel;
class QPushButton;

class dlgAbout : public QDialog {
  Q_OBJECT

 public:
  explicit dlgAbout(QWidget* parent = nullptr);

  // Shows the box modally until its button closes it.
  static void ShowDlg(QWidget* parent);

  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdOK = nullptr;
};

#endif  // VOKAPP_FRAME_DLGABOUT_H_
