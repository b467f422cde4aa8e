/*
 * Runs a find session on one text pane through a PaneSearch bound to it. FindString seeds the
 * field from the pane's selection and blocks until the dialog closes; each click on the find
 * button searches on and reports the outcome. The replace button opens nothing itself: it sets
 * handedOver_ and closes, and the caller then reads HandedOver and SearchText.
 */
#include "textconv/dlgSearchText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/dialogs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "textconv/search_messages.h"

dlgSearchText::dlgSearchText(QPlainTextEdit& txtBox, QWidget* parent)
    : QDialog(parent), search_(txtBox) {
  setObjectName(QStringLiteral("dlgSearchText"));
  setWindowTitle(QStringLiteral("搜寻文字"));

  auto* label = new QLabel(QStringLiteral("寻找目标："), this);
  label->setObjectName(QStringLiteral("Label1"));
  txtSearch_ = new QLineEdit(this);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  txtSearch_->setFont(txtBox.font());
  label->setBuddy(txtSearch_);
  cmdSearch_ = vok::SearchButton(*this, "cmdSearch", QStringLiteral("找下一个"));
  cmdSearch_->setDefault(true);
  cmdReplace_ = vok::SearchButton(*this, "cmdReplace", vok::ResString(vok::kReplaceEllipsis));
  auto* cmdCancel = new QPushButton(QStringLiteral("退出"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(txtSearch_, 0, 1);
  layout->addWidget(cmdSearch_, 0, 2);
  layout->addWidget(cmdReplace_, 1, 2);
  layout->addWidget(cmdCancel, 2, 2);
  layout->setColumnMinimumWidth(1, 220);

  connect(txtSearch_, &QLineEdit::textChanged, this, &dlgSearchText::txtSearch_Change);
  connect(cmdSearch_, &QPushButton::clicked, this, &dlgSearchText::cmdSearch_Click);
  connect(cmdReplace_, &QPushButton::clicked, this, [this] {
    // The exit button rejects without touching this flag, so it stays false there. Nothing sets it
    // back, so one dialog object serves one run.
    handedOver_ = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString dlgSearchText::SearchText() const { return txtSearch_->text(); }

void dlgSearchText::FindString() {
  txtSearch_->setText(search_.pane().textCursor().selectedText());
  txtSearch_Change();  // also when the text was already empty
  // The seeded text is selected, so typing replaces it.
  txtSearch_->selectAll();
  vok::dialogs().execDialog(*this);
}

void dlgSearchText::txtSearch_Change() {
  const bool any = !txtSearch_->text().isEmpty();
  cmdSearch_->setEnabled(any);
  cmdReplace_->setEnabled(any);
  // An edit of the text puts the search back at the pane's selection.
  search_.StartAtSelection();
}

void dlgSearchText::cmdSearch_Click() {
  vok::TellSearchOutcome(*this, search_.pane(), search_.FindNext(txtSearch_->text()));
}
