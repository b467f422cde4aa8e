/*
 * Merges phrase tables the user picks into one new table file. The dialog moves paths between two
 * lists; cmdOK_Click checks the name, then hands the right-hand list, top to bottom, to
 * MergeTableFiles. That function creates a table in ghStmt, imports the sources one after another,
 * saves the result and unloads the table through TargetTable. A failure comes back as a
 * MergeOutcome, which MergeFailureText turns into the message shown, and the dialog stays open for
 * another try.
 */
#include "phrase/dlgMergePCT.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "phrase/dlgNewPCT.h"
#include "phrase/phrase_text.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// Takes the merge target out of the statement however the merge ends.
class TargetTable {
 public:
  // Runs on each return path of MergeTableFiles and on exceptions too. Nothing may escape, since
  // an exception leaving a destructor ends the program.
  ~TargetTable() {
    try {
      if (handle) VokC::_VokUnloadPCT(ghStmt, handle);
    } catch (...) {  // the library went away: the table went with it
    }
  }
  VokHandle handle = nullptr;
};

QString ReturnLine(int code) { return QStringLiteral("\nReturn : ") + QString::number(code); }

}  // namespace

MergeOutcome MergeTableFiles(const QStringList& sources, const QString& target) {
  const QByteArray targetName = QFile::encodeName(target);
  TargetTable table;
  if (int rc = VokC::_VokNewPCT(ghStmt, targetName.constData(), &table.handle); rc != VOK_OK) {
    // The create call was given the address of the handle; clearing it here keeps the destructor
    // from unloading a table that was not created.
    table.handle = nullptr;
    return {MergeOutcome::kCreate, rc, {}};
  }
  for (const QString& source : sources) {
    const QString path = UserPath(source);
    int count = 0;
    // Read anew for each source, since the import before it has added items: if the first source
    // brings 3 items into the empty table, the second import is passed 3. This keeps the items in
    // pick order.
    int rc = VokC::_VokPCTGetItemNum(table.handle, &count);
    int imported = 0;
    if (rc == VOK_OK)
      rc = VokC::_VokPCTImport(table.handle, count, QFile::encodeName(path).constData(), &imported);
    // The path goes back as it was given, not resolved, so that the dialog can find it in its
    // list.
    if (rc != VOK_OK) return {MergeOutcome::kRead, rc, source};
  }
  // Asked before the save, which may create the file itself: a failed save then removes only a
  // file that was not there before.
  const bool existed = QFileInfo::exists(target);
  if (int rc = VokC::_VokSavePCT(table.handle, targetName.constData(), 0); rc != VOK_OK) {
    if (!existed) QFile::remove(target);
    return {MergeOutcome::kWrite, rc, {}};
  }
  return {};
}

QString MergeFailureText(const MergeOutcome& outcome) {
  switch (outcome.step) {
    case MergeOutcome::kCreate:
      // The one code with a text of its own; other failures show the engine's code on a second
      // line, a code of 7 as "Return : 7".
      if (outcome.code == VOK_E_LIMIT) return ResString(kTableLimit);
      return ResString(kNewTableFailed) + ReturnLine(outcome.code);
    case MergeOutcome::kRead:
      return outcome.path + ' ' + ResString(kNotValidFile) + ReturnLine(outcome.code);
    case MergeOutcome::kWrite:
      return ResString(kTableSaveFailed) + ReturnLine(outcome.code);
    case MergeOutcome::kDone:
      break;
  }
  return {};
}

}  // namespace vok

dlgMergePCT::dlgMergePCT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgMergePCT"));
  setWindowTitle(QStringLiteral("合并词汇表"));

  auto* Label1 = new QLabel(QStringLiteral("新的词汇表名称："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  txtPCTName_ = new QLineEdit(this);
  txtPCTName_->setObjectName(QStringLiteral("txtPCTName"));
  vok::AddTableExtensionOnLeave(*txtPCTName_);
  auto* Label2 = new QLabel(QStringLiteral("现有的词汇表："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  lstCurrentPCT_ = new QListWidget(this);
  lstCurrentPCT_->setObjectName(QStringLiteral("lstCurrentPCT"));
  auto* cmdGet = new QPushButton(QStringLiteral(">>"), this);
  cmdGet->setObjectName(QStringLiteral("cmdGet"));
  // With auto-default off, Enter still goes to cmdOK_ when one of the other buttons has the focus.
  cmdGet->setAutoDefault(false);
  auto* cmdRemove = new QPushButton(QStringLiteral("<<"), this);
  cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
  cmdRemove->setAutoDefault(false);
  auto* Label3 = new QLabel(QStringLiteral("新组合："), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  lstMerge_ = new QListWidget(this);
  lstMerge_->setObjectName(QStringLiteral("lstMerge"));
  cmdOK_ = new QPushButton(QStringLiteral("运行"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setDefault(true);
  cmdOK_->setEnabled(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* picks = new QVBoxLayout;
  picks->addStretch();
  picks->addWidget(cmdGet);
  picks->addWidget(cmdRemove);
  picks->addStretch();
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(txtPCTName_, 0, 1, 1, 3);
  grid->addWidget(Label2, 1, 0, 1, 2);
  grid->addWidget(Label3, 1, 3);
  grid->addWidget(lstCurrentPCT_, 2, 0, 1, 2);
  grid->addLayout(picks, 2, 2);
  grid->addWidget(lstMerge_, 2, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(640, 320);

  // Filled once, here: a second ShowDlg on the same object finds both lists as the user left them.
  for (int i = 0; i < glPCTNum; ++i)
    lstCurrentPCT_->addItem(vok::ReadTablePath(glPCTHandle.value(i)));

  connect(cmdGet, &QPushButton::clicked, this, &dlgMergePCT::cmdGet_Click);
  connect(cmdRemove, &QPushButton::clicked, this, &dlgMergePCT::cmdRemove_Click);
  connect(cmdOK_, &QPushButton::clicked, this, &dlgMergePCT::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgMergePCT::ShowDlg() {
  ok_ = false;
  strPCT.clear();
  txtPCTName_->setFocus();
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgMergePCT::cmdGet_Click() {
  QListWidgetItem* picked = lstCurrentPCT_->selectedItems().value(0);
  if (!picked) {
    vok::MsgBox(vok::ResString(vok::kChooseTableFirst), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    return;
  }
  lstMerge_->addItem(picked->text());
  // Deleting the item also takes it out of the list widget, so a path moves rather than being
  // copied; its text has to be read before.
  delete picked;
  cmdOK_->setEnabled(true);
}

void dlgMergePCT::cmdRemove_Click() {
  QListWidgetItem* picked = lstMerge_->selectedItems().value(0);
  if (!picked) {
    vok::MsgBox(vok::ResString(vok::kChooseMergedFirst), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    return;
  }
  lstCurrentPCT_->addItem(picked->text());
  delete picked;
  // Taking out the last path turns OK off again, as there is nothing left to merge.
  cmdOK_->setEnabled(lstMerge_->count() > 0);
}

void dlgMergePCT::cmdOK_Click() {
  const QString name = txtPCTName_->text();
  const auto refuse = [this](vok::StringId message) {
    vok::MsgBox(vok::ResString(message), vok::MsgButtons::kOK, vok::MsgIcon::kInformation,
                windowTitle(), this);
    txtPCTName_->setFocus();
  };
  if (name.isEmpty()) return refuse(vok::kEnterNewTableName);
  const QString target = vok::TableFileOfName(name);
  if (QFileInfo::exists(target)) return refuse(vok::kTableNameUsed);

  QStringList sources;
  for (int row = 0; row < lstMerge_->count(); ++row) sources << lstMerge_->item(row)->text();
  vok::MergeOutcome outcome;
  try {
    outcome = vok::MergeTableFiles(sources, target);
  } catch (...) {
    // An exception is logged and leaves the dialog open with ok_ still false; the destructor of
    // TargetTable has run by then.
    LogError(QStringLiteral("MergePCT"));
    return;
  }
  if (!outcome.ok()) {
    // Marks the unreadable source in the list: rows and sources have the same order, so the index
    // is the row.
    if (outcome.step == vok::MergeOutcome::kRead)
      lstMerge_->setCurrentRow(static_cast<int>(sources.indexOf(outcome.path)));
    vok::MsgBox(vok::MergeFailureText(outcome), vok::MsgButtons::kOK, vok::MsgIcon::kCritical,
                windowTitle(), this);
    return;
  }
  ok_ = true;
  strPCT = name;
  accept();
}
