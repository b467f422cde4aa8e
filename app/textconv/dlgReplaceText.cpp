/*
 * Drives a replace session on one text pane through a PaneSearch bound to it. Editing the search
 * text switches three buttons on or off and restarts the search from the pane's selection. Find
 * and replace-all hand their outcome to Tell, which reports it; a single replace changes the
 * selection and then searches on. The constructor fills in the search text, and ReplaceString then
 * blocks until the dialog closes.
 */
#include "textconv/dlgReplaceText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/dialogs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "textconv/search_messages.h"

dlgReplaceText::dlgReplaceText(QPlainTextEdit& txtBox, const QString& strSearch, QWidget* parent)
    : QDialog(parent), search_(txtBox) {
  setObjectName(QStringLiteral("dlgReplaceText"));
  setWindowTitle(QStringLiteral("替换文字"));

  auto* label1 = new QLabel(QStringLiteral("寻找目标："), this);
  label1->setObjectName(QStringLiteral("Label1"));
  txtSearch_ = new QLineEdit(this);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  label1->setBuddy(txtSearch_);
  auto* label2 = new QLabel(QStringLiteral("替换为："), this);
  label2->setObjectName(QStringLiteral("Label2"));
  txtReplace_ = new QLineEdit(this);
  txtReplace_->setObjectName(QStringLiteral("txtReplace"));
  label2->setBuddy(txtReplace_);
  txtSearch_->setFont(txtBox.font());
  txtReplace_->setFont(txtBox.font());

  cmdSearch_ = vok::SearchButton(*this, "cmdSearch", QStringLiteral("找下一个"));
  cmdSearch_->setDefault(true);
  cmdReplace_ = vok::SearchButton(*this, "cmdReplace", QStringLiteral("替换"));
  cmdReplaceAll_ = vok::SearchButton(*this, "cmdReplaceAll", QStringLiteral("全部替换"));
  auto* cmdCancel = new QPushButton(QStringLiteral("退出"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(label1, 0, 0);
  layout->addWidget(txtSearch_, 0, 1);
  layout->addWidget(cmdSearch_, 0, 2);
  layout->addWidget(label2, 1, 0);
  layout->addWidget(txtReplace_, 1, 1);
  layout->addWidget(cmdReplace_, 1, 2);
  layout->addWidget(cmdReplaceAll_, 2, 2);
  layout->addWidget(cmdCancel, 3, 2);
  layout->setColumnMinimumWidth(1, 220);

  connect(txtSearch_, &QLineEdit::textChanged, this, &dlgReplaceText::txtSearch_Change);
  connect(cmdSearch_, &QPushButton::clicked, this, &dlgReplaceText::cmdSearch_Click);
  connect(cmdReplace_, &QPushButton::clicked, this, &dlgReplaceText::cmdReplace_Click);
  connect(cmdReplaceAll_, &QPushButton::clicked, this, &dlgReplaceText::cmdReplaceAll_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The handler is connected by now, but textChanged is emitted only when the text differs. With
  // an empty strSearch no signal comes, so the direct call below is what disables the buttons.
  txtSearch_->setText(strSearch);
  txtSearch_Change();
}

void dlgReplaceText::ReplaceString() { vok::dialogs().execDialog(*this); }

void dlgReplaceText::txtSearch_Change() {
  const bool any = !txtSearch_->text().isEmpty();
  cmdSearch_->setEnabled(any);
  cmdReplace_->setEnabled(any);
  cmdReplaceAll_->setEnabled(any);
  // A new search text starts over from the selection, not from where the search for the old text
  // had got to.
  search_.StartAtSelection();
}

void dlgReplaceText::Tell(vok::PaneSearch::Outcome outcome) {
  // The next search after the end of the text starts at the top.
  if (outcome == vok::PaneSearch::Outcome::kEndReached) search_.setNextStart(0);
  vok::TellSearchOutcome(*this, search_.pane(), outcome);
}

void dlgReplaceText::cmdSearch_Click() { Tell(search_.FindNext(txtSearch_->text())); }

void dlgReplaceText::cmdReplace_Click() {
  // False means the selection was not replaced: the message is shown and no search follows.
  // Otherwise the find step comes next, so repeated clicks replace one occurrence after another.
  if (!search_.ReplaceSelection(txtReplace_->text())) {
    vok::MsgBox(vok::ResString(vok::kCannotReplace), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                windowTitle(), this);
    return;
  }
  cmdSearch_Click();
}

void dlgReplaceText::cmdReplaceAll_Click() {
  Tell(search_.ReplaceAll(txtSearch_->text(), txtReplace_->text()));
}
