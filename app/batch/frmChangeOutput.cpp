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
#include "resources/resources.h"
#include "resources/string_ids.h"

frmChangeOutput::frmChangeOutput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChangeOutput"));
  setWindowTitle(QStringLiteral("更改输出文件"));

  lbInputFile = new QLabel(this);
  lbInputFile->setObjectName(QStringLiteral("lbInputFile"));
  lbInputFile->setTextFormat(Qt::PlainText);
  lbInputFile->setWordWrap(true);
  auto* outputLabel = new QLabel(QStringLiteral("输出文件："), this);
  txtOutput = new QLineEdit(this);
  txtOutput->setObjectName(QStringLiteral("txtOutput"));
  auto* cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)..."), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setAutoDefault(false);
  auto* action = new QGroupBox(QStringLiteral("转换动作"), this);
  opConvert = new QRadioButton(QStringLiteral("转码 / 转词"), action);
  opConvert->setObjectName(QStringLiteral("opConvert"));
  opCopy = new QRadioButton(QStringLiteral("只复制"), action);
  opCopy->setObjectName(QStringLiteral("opCopy"));
  auto* actionLayout = new QHBoxLayout(action);
  actionLayout->addWidget(opConvert);
  actionLayout->addWidget(opCopy);
  actionLayout->addStretch();
  chkAddTag =
      new QCheckBox(QStringLiteral("自动在 HTML 码中添加适当的字符集标签 (建议勾选)"), this);
  chkAddTag->setObjectName(QStringLiteral("chkAddTag"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* output = new QHBoxLayout;
  output->addWidget(outputLabel);
  output->addWidget(txtOutput, 1);
  output->addWidget(cmdBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbInputFile);
  layout->addLayout(output);
  layout->addWidget(action);
  layout->addWidget(chkAddTag);
  layout->addLayout(buttons);
  setMinimumWidth(540);

  connect(opConvert, &QRadioButton::toggled, chkAddTag, &QCheckBox::setEnabled);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmChangeOutput::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmChangeOutput::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmChangeOutput::reject);
}

void frmChangeOutput::OpenForm() {
  lbInputFile->setText(QStringLiteral("输入文件：") + InputPath);
  txtOutput->setText(path);
  (wantConvert ? opConvert : opCopy)->setChecked(true);
  chkAddTag->setEnabled(wantConvert);
  chkAddTag->setChecked(addTag);
  chkAddTag->setVisible(showAddTag);
  adjustSize();
  txtOutput->setFocus();
  vok::dialogs().execDialog(*this);
}

void frmChangeOutput::cmdBrowse_Click() {
  const QFileInfo current(txtOutput->text());
  vok::FileRequest request;
  request.mode = vok::FileRequest::kSave;
  request.title = windowTitle();
  if (!txtOutput->text().isEmpty()) {
    request.folder = current.absolutePath();
    request.fileName = current.fileName();
  }
  const vok::FileAnswer answer = vok::dialogs().chooseFiles(this, request);
  if (answer.ok()) txtOutput->setText(answer.file());
}

void frmChangeOutput::cmdOK_Click() {
  const QString output = txtOutput->text();
  if (!output.isEmpty() && QFileInfo(output).isDir()) {
    vok::MsgBox(output + ' ' + vok::ResString(vok::kOutputIsFolder), vok::MsgButtons::kOK,
                vok::MsgIcon::kNone, windowTitle(), this);
    return;
  }
  path = output;
  wantConvert = opConvert->isChecked();
  addTag = chkAddTag->isChecked();
  accept();
}

void frmChangeOutput::reject() {
  path.clear();
  QDialog::reject();
}
