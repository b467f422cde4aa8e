// The editor of one phrase pair, shared by the item list, the search and
// replace dialog and the ambiguity review.
//
//   dlgPhraseEdit edit(this);
//   edit.strFrom = simplified;  edit.strTo = traditional;  edit.spct = giCurPCT();
//   if (edit.LoadForm()) store(edit.strFrom, edit.strTo);
//
// For a proper-noun table (status 2 or 3) only the Traditional-usage field
// shows, and OK gives the same word in both fields.
#ifndef VOKAPP_PHRASE_DLGPHRASEEDIT_H_
#define VOKAPP_PHRASE_DLGPHRASEEDIT_H_

#include <QDialog>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;

class dlgPhraseEdit : public QDialog {
  Q_OBJECT

 public:
  explicit dlgPhraseEdit(QWidget* parent = nullptr);

  // In and out: the Simplified-usage phrase (item column 1) and the
  // Traditional-usage phrase (item column 0).
  QString strFrom;
  QString strTo;
  // In: the index of the item's table in the shared table arrays.
  int spct = 0;

  // Shows the fields, waits for OK or Cancel and returns whether OK confirmed
  // them. Closing the window any other way answers as Cancel.
  bool LoadForm();

 private:
  bool properNounTable() const;
  void cmdOK_Click();

  QLabel* Label1_;
  QLabel* Label2_;
  QLineEdit* txtFrom_;
  QLineEdit* txtTo_;
  QGridLayout* fields_;
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGPHRASEEDIT_H_
