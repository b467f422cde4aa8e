/*
 * Lets the user walk through sets of clashing phrase items and writes the edits back only on
 * cmdOK. ShowDlg loads all sets into sets_, and the grid holds a working copy of the one at index
 * shown_. Each change of set first copies the grid's rows back into sets_, so edits survive
 * browsing; SaveResult does the same for the last set before it writes. Cancelling or closing the
 * window ends the dialog without writing.
 */
#include "phrase/dlgDetectPhrase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "phrase/review_sources.h"
#include "resources/resources.h"

namespace {

QLabel* Label(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* Button(const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

dlgDetectPhrase::dlgDetectPhrase(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgDetectPhrase"));
  setWindowTitle(QStringLiteral("检测词汇不对称的转换"));

  labGroup_ = Label("labGroup", QStringLiteral("0"), this);
  labNumber_ = Label("labNumber", QStringLiteral("0"), this);
  txtNo_ = new QLineEdit(QStringLiteral("1"), this);
  txtNo_->setObjectName(QStringLiteral("txtNo"));
  // Only the code writes here, so Browse can read the current number back from the text.
  txtNo_->setEnabled(false);
  txtNo_->setMaximumWidth(60);
  cmdPrev_ = Button("cmdPrev", this);
  cmdPrev_->setIcon(vok::ToolbarIcon(QStringLiteral("PREV")));
  cmdPrev_->setEnabled(false);
  cmdNext_ = Button("cmdNext", this);
  cmdNext_->setIcon(vok::ToolbarIcon(QStringLiteral("NEXT")));
  cmdNext_->setEnabled(false);
  lst_ = new vok::ReviewGrid(this);
  QPushButton* cmdOK = Button("cmdOK", this);
  cmdOK->setText(QStringLiteral("退出"));
  cmdOK->setDefault(true);
  QPushButton* cmdCancel = Button("cmdCancel", this);
  cmdCancel->setText(QStringLiteral("取消"));

  auto* counts = new QGridLayout;
  counts->addWidget(Label("Label1", QStringLiteral("不对称转换共有："), this), 0, 0);
  counts->addWidget(labGroup_, 0, 1);
  counts->addWidget(Label("Label2", QStringLiteral("组"), this), 0, 2);
  counts->addWidget(Label("Label3", QStringLiteral("所有不对称项目有："), this), 1, 0);
  counts->addWidget(labNumber_, 1, 1);
  counts->addWidget(Label("Label4", QStringLiteral("个"), this), 1, 2);
  counts->setColumnStretch(3, 1);
  auto* browse = new QHBoxLayout;
  browse->addWidget(Label("Label5", QStringLiteral("不对称转换的第"), this));
  browse->addWidget(txtNo_);
  browse->addWidget(Label("Label6", QStringLiteral("组"), this));
  browse->addWidget(cmdPrev_);
  browse->addWidget(cmdNext_);
  browse->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(counts);
  layout->addLayout(browse);
  layout->addWidget(lst_, 1);
  layout->addLayout(buttons);
  resize(640, 400);

  connect(cmdPrev_, &QPushButton::clicked, this, [this] { Browse(-1); });
  connect(cmdNext_, &QPushButton::clicked, this, [this] { Browse(1); });
  // ok_ is set only after SaveResult returns, so a true result from ShowDlg means the write calls
  // were made.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    SaveResult();
    ok_ = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &dlgDetectPhrase::reject);
}

bool dlgDetectPhrase::ShowDlg(bool bDetectB52GB) {
  LoadAmbiguousGroups(bDetectB52GB);
  GetAmbiguousGroup(0);
  ok_ = false;
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgDetectPhrase::LoadAmbiguousGroups(bool bDetectB52GB) {
  sets_ = vok::DetectAmbiguousSets(bDetectB52GB);
  // No set is on screen yet: with an old index here, the next KeepShownSet would copy the grid's
  // stale rows over a freshly detected set.
  shown_ = -1;
  qsizetype entries = 0;
  for (const QList<vok::ReviewEntry>& set : sets_) entries += set.size();
  labGroup_->setText(QString::number(sets_.size()));
  labNumber_->setText(QString::number(entries));
  txtNo_->setText(QStringLiteral("1"));
  // Both stay enabled at the first and last set too; Browse does the range check.
  cmdPrev_->setEnabled(!sets_.isEmpty());
  cmdNext_->setEnabled(!sets_.isEmpty());
}

void dlgDetectPhrase::KeepShownSet() {
  if (shown_ >= 0 && shown_ < sets_.size()) sets_[shown_] = lst_->rows().Entries();
}

// Order matters: the old rows are kept under the old shown_ before it changes. An index outside
// sets_, such as 0 when nothing was detected, becomes -1 and empties the grid.
void dlgDetectPhrase::GetAmbiguousGroup(int set) {
  KeepShownSet();
  shown_ = set >= 0 && set < sets_.size() ? set : -1;
  lst_->rows().SetEntries(shown_ >= 0 ? sets_[shown_] : QList<vok::ReviewEntry>{});
  if (lst_->rows().rowCount() > 0) lst_->SelectBlock({0, 0});
}

// Moves to the next (1) or previous (-1) set; nothing happens past either end.
void dlgDetectPhrase::Browse(int step) {
  const int count = static_cast<int>(sets_.size());
  // The box counts from 1 and sets_ from 0. With 3 sets, a step of 1 from "3" gives 4 and is
  // ignored; from "2" it gives 3 and shows sets_[2].
  const int number = txtNo_->text().toInt() + step;
  if (count == 0 || number < 1 || number > count) return;
  txtNo_->setText(QString::number(number));
  GetAmbiguousGroup(number - 1);
}

void dlgDetectPhrase::SaveResult() {
  KeepShownSet();
  for (const QList<vok::ReviewEntry>& set : sets_) vok::WriteReviewChanges(set);
}

// Reached by cmdCancel, Escape and the window's close button alike, as QDialog sends them all
// here.
void dlgDetectPhrase::reject() {
  ok_ = false;
  QDialog::reject();
}
