// The review of asymmetric phrase conversions: used items of used tables that
// share the phrase a conversion in one direction looks up, of which the phrase
// pass applies only the first.
//
// The engine groups the items into sets; the dialog shows one set at a time
// in its grid (lst), with its number (txtNo) and the counts of sets
// (labGroup) and of items in all sets (labNumber), and browses them with
// cmdPrev and cmdNext. The user switches items on and off and edits them
// (dlgPhraseEdit) in the grid only: "退出" writes the changes to the tables
// (only what the user changed, phrase_review.h), "取消" drops them.
//
//   dlgDetectPhrase dialog(this);
//   dialog.ShowDlg(byTraditional);   // true after "退出"
//
// One dialog serves one opening.
#ifndef VOKAPP_PHRASE_DLGDETECTPHRASE_H_
#define VOKAPP_PHRASE_DLGDETECTPHRASE_H_

#include <QDialog>
#include <QList>

#include "phrase/review_grid.h"

class QLabel;
class QLineEdit;
class QPushButton;

class dlgDetectPhrase final : public QDialog {
  Q_OBJECT

 public:
  explicit dlgDetectPhrase(QWidget* parent = nullptr);

  // Runs the detection, grouping by the Traditional-usage phrase when
  // bDetectB52GB, else by the Simplified-usage phrase; shows the first set
  // and waits. Returns the OK flag.
  bool ShowDlg(bool bDetectB52GB);

  // The sets of the detection, each with the changes made to it so far.
  const QList<QList<vok::ReviewEntry>>& Sets() const { return sets_; }
  // Shows the set (from 0) in the grid.
  void GetAmbiguousGroup(int set);
  // Writes every change of every set to the tables.
  void SaveResult();

  vok::ReviewGrid* lst() const { return lst_; }

 public Q_SLOTS:
  void reject() override;

 private:
  void LoadAmbiguousGroups(bool bDetectB52GB);
  // Keeps the grid's rows, with their changes, as the set on screen.
  void KeepShownSet();
  void Browse(int step);

  QLabel* labGroup_;
  QLabel* labNumber_;
  QLineEdit* txtNo_;
  QPushButton* cmdPrev_;
  QPushButton* cmdNext_;
  vok::ReviewGrid* lst_;

  QList<QList<vok::ReviewEntry>> sets_;
  int shown_ = -1;  // the set in the grid
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGDETECTPHRASE_H_
