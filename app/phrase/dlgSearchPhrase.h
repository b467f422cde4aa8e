// Search and replace across the user phrase tables.
//
// The dialog asks the engine for every item of every loaded table that holds
// a text, lists them in one grid (lst) and lets the user switch them on and
// off, edit them (dlgPhraseEdit) and replace a text inside their phrases, row
// by row or in all rows. All of it happens in the grid only: "退出" writes the
// changes to the tables (only what the user changed, phrase_review.h) and
// "取消" drops them.
//
// Two modes: find mode (FindString) and replace mode (ReplaceString, or the
// button "替换..." of find mode), which shows the replacement box and the
// button "全部替换". There is no way back to find mode.
//
//   dlgSearchPhrase dialog(this);
//   dialog.FindString();   // true after "退出"
//
// One dialog serves one opening.
#ifndef VOKAPP_PHRASE_DLGSEARCHPHRASE_H_
#define VOKAPP_PHRASE_DLGSEARCHPHRASE_H_

#include <QDialog>

#include "phrase/review_grid.h"

class QLabel;
class QLineEdit;
class QPushButton;

class dlgSearchPhrase final : public QDialog {
  Q_OBJECT

 public:
  explicit dlgSearchPhrase(QWidget* parent = nullptr);

  // Opens the dialog in find mode; returns the OK flag.
  bool FindString();
  // Opens the dialog in replace mode, or switches the open dialog to it;
  // returns the OK flag.
  bool ReplaceString();

  vok::ReviewGrid* lst() const { return lst_; }
  bool ReplaceMode() const { return replaceMode_; }

 public Q_SLOTS:
  void reject() override;

 private:
  bool ShowModal();
  void cmdSearch_Click();
  void cmdReplace_Click();
  void cmdReplaceAll_Click();
  void cmdOK_Click();
  void ReplaceCurrentRow();

  QLabel* labReplace_;
  QLineEdit* txtSearch_;
  QLineEdit* txtReplace_;
  vok::ReviewGrid* lst_;
  QPushButton* cmdSearch_;
  QPushButton* cmdReplace_;
  QPushButton* cmdReplaceAll_;

  bool replaceMode_ = false;
  bool open_ = false;
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGSEARCHPHRASE_H_
