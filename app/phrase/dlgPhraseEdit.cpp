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

  Label1 = new QLabel(QStringLiteral("繁体用词："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("简体用词："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  txtFrom = new QLineEdit(this);
  txtFrom->setObjectName(QStringLiteral("txtFrom"));
  txtTo = new QLineEdit(this);
  txtTo->setObjectName(QStringLiteral("txtTo"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  // The Simplified-usage line above the Traditional-usage one.
  fields = new QGridLayout;
  fields->addWidget(Label2, 0, 0);
  fields->addWidget(txtFrom, 0, 1);
  fields->addWidget(Label1, 1, 0);
  fields->addWidget(txtTo, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(cmdOK, &QPushButton::clicked, this, &dlgPhraseEdit::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgPhraseEdit::properNounTable() const { return glPCTStatus.value(spct) > 1; }

bool dlgPhraseEdit::LoadForm() {
  ok_ = false;
  txtFrom->setText(strFrom);
  txtTo->setText(strTo);
  const bool properNoun = properNounTable();
  Label1->setVisible(!properNoun);
  txtFrom->setVisible(!properNoun);
  Label2->setText(properNoun ? QStringLiteral("专有名词： ") : QStringLiteral("简体用词： "));
  // The one field of a proper-noun table keeps its label beside it.
  fields->removeWidget(Label2);
  fields->addWidget(Label2, properNoun ? 1 : 0, 0);
  (properNoun ? txtTo : txtFrom)->setFocus();
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgPhraseEdit::cmdOK_Click() {
  if (txtTo->text().isEmpty()) {
    vok::MsgBox(vok::ResString(vok::kSourceRequired), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    txtTo->setFocus();
    return;
  }
  ok_ = true;
  strFrom = txtFrom->text();
  strTo = txtTo->text();
  if (properNounTable()) strFrom = strTo;
  accept();
}
