/*
 * Lets the user edit one output path together with its convert-or-copy and tag choices. The caller
 * fills the public fields, OpenForm copies them into the widgets and runs the dialog, and the
 * caller reads the fields again afterwards. Only OK writes the widgets back; cancelling empties
 * path instead, so an empty path is what tells the caller to store nothing.
 */
#include "batch/frmChangeOutput.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/form_names.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

frmChangeOutput::frmChangeOutput(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(vok::kFrmChangeOutput));
  setWindowTitle(QStringLiteral("更改输出文件"));

  lbInputFile_ = new QLabel(this);
  lbInputFile_->setObjectName(QStringLiteral("lbInputFile"));
  // Without this, Qt would guess the format, and a file name that looks like markup would be
  // rendered instead of shown as spelled.
  lbInputFile_->setTextFormat(Qt::PlainText);
  lbInputFile_->setWordWrap(true);
  auto* outputLabel = new QLabel(QStringLiteral("输出文件："), this);
  txtOutput_ = new QLineEdit(this);
  txtOutput_->setObjectName(QStringLiteral("txtOutput"));
  auto* cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)..."), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  // Buttons in a QDialog are auto-default, so Enter could press this one when it has the focus;
  // Enter is kept for cmdOK.
  cmdBrowse->setAutoDefault(false);
  auto* action = new QGroupBox(QStringLiteral("转换动作"), this);
  opConvert_ = new QRadioButton(QStringLiteral("转码 / 转词"), action);
  opConvert_->setObjectName(QStringLiteral("opConvert"));
  opCopy_ = new QRadioButton(QStringLiteral("只复制"), action);
  opCopy_->setObjectName(QStringLiteral("opCopy"));
  auto* actionLayout = new QHBoxLayout(action);
  actionLayout->addWidget(opConvert_);
  actionLayout->addWidget(opCopy_);
  actionLayout->addStretch();
  chkAddTag_ =
      new QCheckBox(QStringLiteral("自动在 HTML 码中添加适当的字符集标签 (建议勾选)"), this);
  chkAddTag_->setObjectName(QStringLiteral("chkAddTag"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* output = new QHBoxLayout;
  output->addWidget(outputLabel);
  output->addWidget(txtOutput_, 1);
  output->addWidget(cmdBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbInputFile_);
  layout->addLayout(output);
  layout->addWidget(action);
  layout->addWidget(chkAddTag_);
  layout->addLayout(buttons);
  setMinimumWidth(540);

  // This signal comes only when the button's state changes, so OpenForm has to set the first
  // enabled state itself.
  connect(opConvert_, &QRadioButton::toggled, chkAddTag_, &QCheckBox::setEnabled);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmChangeOutput::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmChangeOutput::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmChangeOutput::reject);
}

void frmChangeOutput::OpenForm() {
  lbInputFile_->setText(QStringLiteral("输入文件：") + InputPath);
  txtOutput_->setText(path);
  (wantConvert ? opConvert_ : opCopy_)->setChecked(true);
  // If wantConvert is false on a new dialog, opConvert_ was never checked and emits nothing;
  // without this line the tag box would stay enabled beside "copy only".
  chkAddTag_->setEnabled(wantConvert);
  chkAddTag_->setChecked(addTag);
  chkAddTag_->setVisible(showAddTag);
  // Runs after the label text and the box's visibility are set, because both change the height
  // needed.
  adjustSize();
  txtOutput_->setFocus();
  vok::dialogs().execDialog(*this);
}

void frmChangeOutput::cmdBrowse_Click() {
  // A relative text is resolved against the current directory: "out/a.htm" gives the folder
  // "<current>/out" and the name "a.htm". With an empty text the request keeps its default folder
  // and name.
  const QFileInfo current(txtOutput_->text());
  vok::FileRequest request;
  request.mode = vok::FileRequest::kSave;
  request.title = windowTitle();
  if (!txtOutput_->text().isEmpty()) {
    request.folder = current.absolutePath();
    request.fileName = current.fileName();
  }
  const vok::FileAnswer answer = vok::dialogs().chooseFiles(this, request);
  if (answer.ok()) txtOutput_->setText(answer.file());
}

void frmChangeOutput::cmdOK_Click() {
  const QString output = txtOutput_->text();
  if (!output.isEmpty() && QFileInfo(output).isDir()) {
    vok::MsgBox(output + ' ' + vok::ResString(vok::kOutputIsFolder), vok::MsgButtons::kOK,
                vok::MsgIcon::kNone, windowTitle(), this);
    // The dialog stays open and no field has been changed yet, so the user can correct the path.
    return;
  }
  path = output;
  wantConvert = opConvert_->isChecked();
  // Read even when the box is hidden or disabled, so a caller that does not show it gets back the
  // value it passed in.
  addTag = chkAddTag_->isChecked();
  accept();
}

// Esc and the window's close button also end here through QDialog, so each of these ways out
// leaves path empty.
void frmChangeOutput::reject() {
  path.clear();
  QDialog::reject();
}
