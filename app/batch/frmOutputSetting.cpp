#include "batch/frmOutputSetting.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "batch/frmSelectDir.h"
#include "batch/output_settings.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

// Creates the folder and its missing parents; the failure's text, or "".
QString CreateFolder(const QString& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
  if (!error && QFileInfo(folder).isDir()) return {};
  return error ? QString::fromStdString(error.message()) : QStringLiteral("?");
}

}  // namespace

frmOutputSetting::frmOutputSetting(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOutputSetting"));
  setWindowTitle(QString::fromUtf8(vok::kOutputSettingCaption));

  opDir = new QRadioButton(QStringLiteral("以相同的名称存于不同的信息夹中(&A)"), this);
  opDir->setObjectName(QStringLiteral("opDir"));
  lbDir = new QLabel(QStringLiteral("信息夹"), this);
  lbDir->setObjectName(QStringLiteral("lbDir"));
  txtDir = new QLineEdit(this);
  txtDir->setObjectName(QStringLiteral("txtDir"));
  lbDir->setBuddy(txtDir);
  cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)..."), this);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setAutoDefault(false);
  opAutoName = new QRadioButton(QStringLiteral("依序自动命名存于相同的信息夹中(&N)"), this);
  opAutoName->setObjectName(QStringLiteral("opAutoName"));
  auto* choice = new QButtonGroup(this);
  choice->addButton(opDir);
  choice->addButton(opAutoName);
  auto* cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* folderRow = new QHBoxLayout;
  folderRow->setContentsMargins(24, 0, 0, 0);
  folderRow->addWidget(lbDir);
  folderRow->addWidget(txtDir, 1);
  folderRow->addWidget(cmdBrowse);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* choices = new QVBoxLayout;
  choices->addWidget(opDir);
  choices->addLayout(folderRow);
  choices->addSpacing(8);
  choices->addWidget(opAutoName);
  choices->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices, 1);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  const vok::OutputSettings& settings = vok::SharedOutputSettings();
  confirmedText_ = settings.strDir;
  txtDir->setText(confirmedText_);
  ChooseFolderMode(settings.opSelectDir);

  connect(opDir, &QRadioButton::toggled, this, [this](bool on) { ChooseFolderMode(on); });
  connect(cmdBrowse, &QPushButton::clicked, this, &frmOutputSetting::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmOutputSetting::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOutputSetting::reject);
}

frmOutputSetting& frmOutputSetting::Instance() {
  if (frmMain* main = frmMain::Instance()) {
    if (auto* form =
            qobject_cast<frmOutputSetting*>(main->Form(QStringLiteral("frmOutputSetting"))))
      return *form;
  }
  static QPointer<frmOutputSetting> own;
  if (!own) own = new frmOutputSetting;
  return *own;
}

bool frmOutputSetting::ShowDlg() {
  ok_ = false;
  vok::dialogs().execDialog(*this);
  return ok_;
}

bool frmOutputSetting::FolderChosen() const { return opDir->isChecked(); }

QString frmOutputSetting::FolderText() const { return txtDir->text(); }

void frmOutputSetting::RestoreSettings(bool selectDir, const QString& folder) {
  ChooseFolderMode(selectDir);
  txtDir->setText(folder);
  confirmedText_ = folder;
  vok::SharedOutputSettings() = {selectDir, folder};
}

void frmOutputSetting::ChooseFolderMode(bool folderMode) {
  (folderMode ? opDir : opAutoName)->setChecked(true);
  lbDir->setEnabled(folderMode);
  txtDir->setEnabled(folderMode);
  cmdBrowse->setEnabled(folderMode);
}

void frmOutputSetting::Tell(const QString& text) {
  vok::MsgBox(text, vok::MsgButtons::kOK, vok::MsgIcon::kNone, windowTitle(), this);
}

void frmOutputSetting::cmdBrowse_Click() {
  frmSelectDir picker(this);
  picker.folder = txtDir->text().isEmpty() ? vok::ProgramFolder() : txtDir->text();
  if (picker.OpenForm()) txtDir->setText(picker.path);
}

// Checks the folder of the folder choice, made absolute, and creates it when
// missing; false keeps the dialog open.
bool frmOutputSetting::ConfirmFolder(QString& folder) {
  if (folder.isEmpty()) {
    Tell(vok::ResString(vok::kEnterFolder));
    return false;
  }
  if (QDir::isRelativePath(folder))
    folder = QDir::cleanPath(vok::FileInFolder(vok::ProgramFolder(), folder));
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) {
    Tell(folder + ' ' + vok::ResString(vok::kNotValidFolder));
    return false;
  }
  if (info.isDir()) {
    const QString question =
        vok::ResString(vok::kFolderLabel) + folder + ' ' + vok::ResString(vok::kOverwriteQuestion);
    return vok::MsgBox(question, vok::MsgButtons::kOKCancel, vok::MsgIcon::kNone, windowTitle(),
                       this) == vok::kAnswerOK;
  }
  const QString failure = CreateFolder(folder);
  if (failure.isEmpty()) return true;
  Tell(vok::ResString(vok::kCannotCreateFolder) + folder + '\n' + failure);
  return false;
}

void frmOutputSetting::cmdOK_Click() {
  vok::OutputSettings& settings = vok::SharedOutputSettings();
  if (opAutoName->isChecked()) {
    settings.strDir.clear();
  } else {
    QString folder = txtDir->text();
    if (!ConfirmFolder(folder)) return;
    txtDir->setText(folder);
    settings.strDir = folder;
  }
  settings.opSelectDir = opDir->isChecked();
  confirmedText_ = txtDir->text();
  ok_ = true;
  accept();
}

void frmOutputSetting::reject() {
  ChooseFolderMode(vok::SharedOutputSettings().opSelectDir);
  txtDir->setText(confirmedText_);
  ok_ = false;
  QDialog::reject();
}
