// "繁简字型对映": the editor of one pair of font names.
//
//   dlgFontMapEdit edit(this);
//   edit.strB5Font = traditional;  edit.strGBFont = simplified;
//   if (edit.ShowDlg()) keep(edit.strB5Font, edit.strGBFont);
//
// Either name may be empty. Closing the window any other way answers as Cancel.
#ifndef VOKAPP_BATCH_DLGFONTMAPEDIT_H_
#define VOKAPP_BATCH_DLGFONTMAPEDIT_H_

#include <QDialog>
#include <QString>

class QLineEdit;

class dlgFontMapEdit : public QDialog {
  Q_OBJECT

 public:
  explicit dlgFontMapEdit(QWidget* parent = nullptr);

  bool ShowDlg();

  QString strB5Font;  // the Traditional-script font, in and out
  QString strGBFont;  // the Simplified-script font, in and out

 private:
  void cmdOK_Click();

  QLineEdit* txtB5_;
  QLineEdit* txtGB_;
  bool ok_ = false;
};

#endif  // VOKAPP_BATCH_DLGFONTMAPEDIT_H_
