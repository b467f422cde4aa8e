/*
 * Runs a small form with two text fields, once for each ShowDlg call. The public strings are
 * copied into the fields before the dialog opens, and only the OK handler copies the fields back,
 * so after a Cancel the caller's strings hold what they held before.
 */
#include "batch/dlgFontMapEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"

dlgFontMapEdit::dlgFontMapEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgFontMapEdit"));
  setWindowTitle(QStringLiteral("繁简字型对映"));

  txtB5_ = new QLineEdit(this);
  txtB5_->setObjectName(QStringLiteral("txtB5"));
  txtGB_ = new QLineEdit(this);
  txtGB_->setObjectName(QStringLiteral("txtGB"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("繁体字型 :"), txtB5_);
  fields->addRow(QStringLiteral("简体字型 :"), txtGB_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(320);

  connect(cmdOK, &QPushButton::clicked, this, &dlgFontMapEdit::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgFontMapEdit::ShowDlg() {
  // Cleared on each call: the same object can be shown again, and a true left by an earlier OK
  // would otherwise be returned after a Cancel.
  ok_ = false;
  txtB5_->setText(strB5Font);
  txtGB_->setText(strGBFont);
  txtB5_->setFocus();
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgFontMapEdit::cmdOK_Click() {
  ok_ = true;
  strB5Font = txtB5_->text();
  strGBFont = txtGB_->text();
  accept();
}
