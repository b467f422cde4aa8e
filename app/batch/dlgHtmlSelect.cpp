/*
 * Lets the user pick a folder and edit a list of extensions, and turns that text into the shared
 * list behind gcolHtmlExt. The text box is the source and the list is derived from it, on OK and
 * in ApplyExtText; SetExtText alone changes just the box. The OK handler checks its input first
 * and leaves the dialog open on a refusal, so a refused entry changes neither path, nor the
 * remembered folder, nor the list.
 */
#include "batch/dlgHtmlSelect.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "batch/extensions.h"
#include "batch/frmSelectDir.h"
#include "frame/dialogs.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/last_folders.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

dlgHtmlSelect::dlgHtmlSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(vok::kDlgHtmlSelect));
  setWindowTitle(QStringLiteral("站台转换"));

  auto* Label1 = new QLabel(QStringLiteral("请选择要转换站台网页的信息夹："), this);
  // Where the user last chose a site, in this run or an earlier one.
  txtDir_ = new QLineEdit(vok::LastFolder(objectName(), vok::DataFolder()), this);
  txtDir_->setObjectName(QStringLiteral("txtDir"));
  auto* cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)..."), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  // Push buttons in a QDialog are auto-default, so with the focus here Enter would press this
  // button. Turning that off, here and on Cancel, leaves Enter to the OK button.
  cmdBrowse->setAutoDefault(false);
  auto* Label2 = new QLabel(QStringLiteral("转换具有以下附加档名的文件："), this);
  txtExt_ = new QPlainTextEdit(this);
  txtExt_->setObjectName(QStringLiteral("txtExt"));
  txtExt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtExt_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtExt_->setFixedHeight(73);
  SetExtText(QStringLiteral("*.htm\r\n*.html\r\n"));
  chkAddTag_ =
      new QCheckBox(QStringLiteral("自动在 HTML 码中添加适当的字符集标签 (建议勾选)"), this);
  chkAddTag_->setObjectName(QStringLiteral("chkAddTag"));
  chkAddTag_->setChecked(true);
  // The default button: Enter presses it, except in the extension box, where
  // it starts a new line.
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->addWidget(Label1, 0, 0, 1, 2);
  layout->addWidget(txtDir_, 1, 0);
  layout->addWidget(cmdBrowse, 1, 1);
  auto* extensions = new QGridLayout;
  extensions->setContentsMargins(40, 8, 40, 0);
  extensions->addWidget(Label2, 0, 0);
  extensions->addWidget(txtExt_, 1, 0);
  extensions->addWidget(chkAddTag_, 2, 0);
  layout->addLayout(extensions, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  layout->addLayout(buttons, 3, 0, 1, 2);
  setMinimumWidth(420);

  connect(cmdBrowse, &QPushButton::clicked, this, &dlgHtmlSelect::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &dlgHtmlSelect::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The main window is asked on every call, so a dialog kept below from a time without one is passed
// over as soon as the main window can supply its own.
dlgHtmlSelect& dlgHtmlSelect::Instance() {
  if (frmMain* main = frmMain::Instance()) {
    if (auto* form =
            qobject_cast<dlgHtmlSelect*>(main->Form(QString::fromLatin1(vok::kDlgHtmlSelect))))
      return *form;
  }
  // QPointer turns null when the dialog is deleted elsewhere, so the next call makes a new one
  // instead of returning a dangling reference.
  static QPointer<dlgHtmlSelect> own;
  if (!own) own = new dlgHtmlSelect;
  return *own;
}

bool dlgHtmlSelect::OpenDlg() {
  ok_ = false;
  vok::dialogs().execDialog(*this);
  return ok_;
}

QString dlgHtmlSelect::ExtText() const {
  // The box separates its lines with a line feed alone. SetExtText strips the carriage returns
  // again, so "*.htm\r\n*.html\r\n" comes back unchanged after a pass through both.
  return txtExt_->toPlainText().replace('\n', QStringLiteral("\r\n"));
}

void dlgHtmlSelect::SetExtText(const QString& text) {
  txtExt_->setPlainText(QString(text).remove('\r'));
}

bool dlgHtmlSelect::AddTag() const { return chkAddTag_->checkState() != Qt::Unchecked; }

void dlgHtmlSelect::ApplyExtText(const QString& text) {
  SetExtText(text);
  // Parses what the box gives back, not the argument, so the list equals what an OK on the same
  // text would produce.
  ParseExtList(gcolHtmlExt(), ExtText());
}

void dlgHtmlSelect::cmdBrowse_Click() {
  frmSelectDir picker(this);
  picker.folder = txtDir_->text();
  if (picker.OpenForm()) txtDir_->setText(picker.path);
}

void dlgHtmlSelect::Refuse(const QString& text) {
  vok::MsgBox(text, vok::MsgButtons::kOK, vok::MsgIcon::kNone, windowTitle(), this);
}

void dlgHtmlSelect::cmdOK_Click() {
  const QString folder = txtDir_->text();
  if (folder.isEmpty()) return Refuse(vok::ResString(vok::kEnterFolder));
  if (!QFileInfo::exists(folder))
    return Refuse(folder + ' ' + vok::ResString(vok::kNotValidFolder));
  if (txtExt_->toPlainText().isEmpty()) return Refuse(vok::ResString(vok::kEnterExtension));
  path = folder;
  // The key is the object name, the same one the constructor passes to LastFolder; a different key
  // here would lose the folder for the next start.
  vok::RememberFolder(objectName(), folder);
  ParseExtList(gcolHtmlExt(), ExtText());
  ok_ = true;
  accept();
}
