/*
 * Lets the user pick one of four script and encoding pairs with radio buttons and keeps the pick
 * in nFileType_. ShowForm runs the dialog and returns that field, not the result of the modal run,
 * so a way of closing counts only by what it leaves there.
 */
#include "textconv/dlgFileType.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"

dlgFileType::dlgFileType(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgFileType"));
  setWindowTitle(QStringLiteral("请选择文件类型"));
  auto* layout = new QVBoxLayout(this);
  // setChecked does not emit clicked, so the lambda does not store this first choice: it has to
  // match the starting value of nFileType_.
  AddOption("opTBig5", QStringLiteral("繁体 BIG5"), vok::kFileTraditionalBig5)->setChecked(true);
  AddOption("opTUnicode", QStringLiteral("繁体 UNICODE"), vok::kFileTraditionalUnicode);
  AddOption("opSGB", QStringLiteral("简体 GB"), vok::kFileSimplifiedGb);
  AddOption("opSUnicode", QStringLiteral("简体 UNICODE"), vok::kFileSimplifiedUnicode);

  auto* buttons = new QDialogButtonBox(this);
  auto* cmdOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel_ = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel_, &QPushButton::clicked, this, [this] {
    // Zero must be written here, since reject() alone would leave the chosen code to be returned.
    nFileType_ = vok::kFileTypeCancelled;
    reject();
  });
  layout->addWidget(buttons);
}

QRadioButton* dlgFileType::AddOption(const char* name, const QString& caption, int code) {
  auto* option = new QRadioButton(caption, this);
  option->setObjectName(QString::fromLatin1(name));
  connect(option, &QRadioButton::clicked, this, [this, code] { nFileType_ = code; });
  // Needs the box layout already installed on the dialog.
  layout()->addWidget(option);
  return option;
}

int dlgFileType::ShowForm(QWidget* parent) {
  dlgFileType dialog(parent);
  vok::dialogs().execDialog(dialog);
  return dialog.nFileType();
}

void dlgFileType::keyPressEvent(QKeyEvent* event) {
  // Esc is the Cancel button's key; the window frame alone keeps the choice.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog's own handling of Esc would reject without storing 0, so the key goes through the
    // button.
    cmdCancel_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
