/*
 * Edits the shared output settings: either a chosen output folder or numbered names beside the
 * inputs. The dialog object is reused between showings, so its widgets must agree with the
 * settings whenever it closes. OK checks the folder, creating it if needed, and then stores the
 * choice; cancelling puts the widgets back from the settings and confirmedText_. That last field
 * holds the folder text as last confirmed, which can outlive the stored folder, since numbering
 * mode clears the latter.
 */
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
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

// Creates the folder and its missing parents; the failure's text, or "".
QString CreateFolder(const QString& folder) {
  std::error_code error;
  // The error_code form reports failure without throwing. Its bool result is no use here, being
  // false for a folder that already existed, so the outcome is judged by the error and a fresh
  // look at the disk.
  std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
  if (!error && QFileInfo(folder).isDir()) return {};
  // The "?" keeps the result non-empty when there is no folder but no error was reported either,
  // since the caller takes an empty text as success.
  return error ? QString::fromStdString(error.message()) : QStringLiteral("?");
}

}  // namespace

frmOutputSetting::frmOutputSetting(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(vok::kFrmOutputSetting));
  setWindowTitle(QString::fromUtf8(vok::kOutputSettingCaption));

  opDir_ = new QRadioButton(QStringLiteral("以相同的名称存于不同的信息夹中(&A)"), this);
  opDir_->setObjectName(QStringLiteral("opDir"));
  lbDir_ = new QLabel(QStringLiteral("信息夹"), this);
  lbDir_->setObjectName(QStringLiteral("lbDir"));
  txtDir_ = new QLineEdit(this);
  txtDir_->setObjectName(QStringLiteral("txtDir"));
  lbDir_->setBuddy(txtDir_);
  cmdBrowse_ = new QPushButton(QStringLiteral("浏览(&B)..."), this);
  cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse_->setAutoDefault(false);
  opAutoName_ = new QRadioButton(QStringLiteral("依序自动命名存于相同的信息夹中(&N)"), this);
  opAutoName_->setObjectName(QStringLiteral("opAutoName"));
  auto* choice = new QButtonGroup(this);
  choice->addButton(opDir_);
  choice->addButton(opAutoName_);
  auto* cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* folderRow = new QHBoxLayout;
  folderRow->setContentsMargins(24, 0, 0, 0);
  folderRow->addWidget(lbDir_);
  folderRow->addWidget(txtDir_, 1);
  folderRow->addWidget(cmdBrowse_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* choices = new QVBoxLayout;
  choices->addWidget(opDir_);
  choices->addLayout(folderRow);
  choices->addSpacing(8);
  choices->addWidget(opAutoName_);
  choices->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices, 1);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  const vok::OutputSettings& settings = vok::SharedOutputSettings();
  confirmedText_ = settings.strDir;
  txtDir_->setText(confirmedText_);
  ChooseFolderMode(settings.opSelectDir);

  // One connection is enough: the two buttons exclude each other, so opDir_ toggles at each
  // switch. The setChecked inside ChooseFolderMode then hits a button already checked and emits
  // nothing, which ends the recursion.
  connect(opDir_, &QRadioButton::toggled, this, [this](bool on) { ChooseFolderMode(on); });
  connect(cmdBrowse_, &QPushButton::clicked, this, &frmOutputSetting::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmOutputSetting::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOutputSetting::reject);
}

// Prefers the form held by the main window, so that its callers share one set of widgets.
// Otherwise it makes a dialog of its own; the QPointer turns null if that dialog is deleted, and
// the next call creates another.
frmOutputSetting& frmOutputSetting::Instance() {
  if (frmMain* main = frmMain::Instance()) {
    if (auto* form = qobject_cast<frmOutputSetting*>(
            main->Form(QString::fromLatin1(vok::kFrmOutputSetting))))
      return *form;
  }
  static QPointer<frmOutputSetting> own;
  if (!own) own = new frmOutputSetting;
  return *own;
}

bool frmOutputSetting::ShowDlg() {
  // The object is reused, so an OK from an earlier showing must not count for this one.
  ok_ = false;
  vok::dialogs().execDialog(*this);
  return ok_;
}

bool frmOutputSetting::FolderChosen() const { return opDir_->isChecked(); }

QString frmOutputSetting::FolderText() const { return txtDir_->text(); }

// Sets widgets, confirmedText_ and shared settings together, so that a later cancel returns to
// these values. The folder is neither checked nor created here, and it is stored even when
// selectDir is false.
void frmOutputSetting::RestoreSettings(bool selectDir, const QString& folder) {
  ChooseFolderMode(selectDir);
  txtDir_->setText(folder);
  confirmedText_ = folder;
  vok::SharedOutputSettings() = {selectDir, folder};
}

void frmOutputSetting::ChooseFolderMode(bool folderMode) {
  (folderMode ? opDir_ : opAutoName_)->setChecked(true);
  lbDir_->setEnabled(folderMode);
  txtDir_->setEnabled(folderMode);
  cmdBrowse_->setEnabled(folderMode);
}

void frmOutputSetting::Tell(const QString& text) {
  vok::MsgBox(text, vok::MsgButtons::kOK, vok::MsgIcon::kNone, windowTitle(), this);
}

void frmOutputSetting::cmdBrowse_Click() {
  frmSelectDir picker(this);
  picker.folder = txtDir_->text().isEmpty() ? vok::DataFolder() : txtDir_->text();
  // Only the text box changes; the shared settings wait for OK.
  if (picker.OpenForm()) txtDir_->setText(picker.path);
}

// Checks the folder of the folder choice, made absolute, and creates it when
// missing; false keeps the dialog open.
bool frmOutputSetting::ConfirmFolder(QString& folder) {
  if (folder.isEmpty()) {
    Tell(vok::ResString(vok::kEnterFolder));
    return false;
  }
  // Made absolute before the tests, so that the path tested, created and handed back through the
  // reference is the same one.
  folder = vok::UserPath(folder);
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) {
    Tell(folder + ' ' + vok::ResString(vok::kNotValidFolder));
    return false;
  }
  // An existing folder is accepted only if the user agrees to the overwrite question; any other
  // answer returns false and leaves the dialog open.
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
  if (opAutoName_->isChecked()) {
    // Only the stored folder is cleared. With "/out" in the box, confirming numbering stores ""
    // but confirmedText_ becomes "/out", so the box still offers it when folder mode is chosen
    // again.
    settings.strDir.clear();
  } else {
    QString folder = txtDir_->text();
    // Leaves before any setting is written, so a refused folder keeps the previous settings whole.
    if (!ConfirmFolder(folder)) return;
    // Shows the absolute form, so that confirmedText_, read from the box below, equals the stored
    // folder.
    txtDir_->setText(folder);
    settings.strDir = folder;
  }
  settings.opSelectDir = opDir_->isChecked();
  confirmedText_ = txtDir_->text();
  ok_ = true;
  accept();
}

void frmOutputSetting::reject() {
  ChooseFolderMode(vok::SharedOutputSettings().opSelectDir);
  // Taken from confirmedText_ rather than strDir, which is empty after numbering was confirmed and
  // would wipe the remembered folder.
  txtDir_->setText(confirmedText_);
  ok_ = false;
  QDialog::reject();
}
