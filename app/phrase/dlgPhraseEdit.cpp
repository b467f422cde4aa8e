/*
 * Edits one phrase pair in two text boxes, or in one when the table holds proper nouns. The caller
 * fills strFrom, strTo and spct, LoadForm lays the form out for that table and waits, and
 * cmdOK_Click writes the texts back. Cancel leaves the caller's strings untouched.
 */
#include "phrase/dlgPhraseEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

dlgPhraseEdit::dlgPhraseEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgPhraseEdit"));
  setWindowTitle(QStringLiteral("词汇编辑"));

  Label1_ = new QLabel(QStringLiteral("繁体用词："), this);
  Label1_->setObjectName(QStringLiteral("Label1"));
  Label2_ = new QLabel(QStringLiteral("简体用词："), this);
  Label2_->setObjectName(QStringLiteral("Label2"));
  txtFrom_ = new QLineEdit(this);
  txtFrom_->setObjectName(QStringLiteral("txtFrom"));
  txtTo_ = new QLineEdit(this);
  txtTo_->setObjectName(QStringLiteral("txtTo"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  // The Simplified-usage line above the Traditional-usage one.
  fields_ = new QGridLayout;
  fields_->addWidget(Label2_, 0, 0);
  fields_->addWidget(txtFrom_, 0, 1);
  fields_->addWidget(Label1_, 1, 0);
  fields_->addWidget(txtTo_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields_);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(cmdOK, &QPushButton::clicked, this, &dlgPhraseEdit::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Asked when the form is laid out and again on OK, so spct has to stay the same in between.
bool dlgPhraseEdit::properNounTable() const { return glPCTStatus.value(spct) > 1; }

bool dlgPhraseEdit::LoadForm() {
  ok_ = false;
  txtFrom_->setText(strFrom);
  txtTo_->setText(strTo);
  const bool properNoun = properNounTable();
  // Set on every call, to shown or hidden, so the dialog can be used again for a table of the
  // other kind.
  Label1_->setVisible(!properNoun);
  txtFrom_->setVisible(!properNoun);
  Label2_->setText(properNoun ? QStringLiteral("专有名词： ") : QStringLiteral("简体用词： "));
  // The one field of a proper-noun table keeps its label beside it.
  fields_->removeWidget(Label2_);
  // Row 0 is the row of txtFrom_ and row 1 that of txtTo_, the box that stays visible for proper
  // nouns.
  fields_->addWidget(Label2_, properNoun ? 1 : 0, 0);
  (properNoun ? txtTo_ : txtFrom_)->setFocus();
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgPhraseEdit::cmdOK_Click() {
  // Only this box is required: it is on screen for both kinds of table, while an empty txtFrom_ is
  // accepted.
  if (txtTo_->text().isEmpty()) {
    vok::MsgBox(vok::ResString(vok::kSourceRequired), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    txtTo_->setFocus();
    return;
  }
  ok_ = true;
  strFrom = txtFrom_->text();
  strTo = txtTo_->text();
  // The hidden txtFrom_ still holds the old phrase, so its text is replaced by the edited one.
  if (properNounTable()) strFrom = strTo;
  accept();
}
