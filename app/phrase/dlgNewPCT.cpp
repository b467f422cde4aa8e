/*
 * Asks for the name and kind of a new phrase table and leaves the answer in PCTName and bLockPCT;
 * no file is created here. The name rule and the step from name to path are free functions, so
 * that dlgMergePCT applies the same ones.
 */
#include "phrase/dlgNewPCT.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// Watches one name box and is its child, so it is deleted along with the box that box_ refers to.
class ExtensionOnLeave : public QObject {
 public:
  explicit ExtensionOnLeave(QLineEdit& box) : QObject(&box), box_(box) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::FocusOut) {
      const QString name = box_.text();
      // "names" becomes "names.pct"; "names.txt" and an empty box stay as they are.
      if (!name.isEmpty() && !name.contains('.')) box_.setText(name + QStringLiteral(".pct"));
    }
    // False passes the event on; true would keep the box from handling its own loss of focus.
    return false;
  }

 private:
  QLineEdit& box_;
};

}  // namespace

QString TableFileOfName(const QString& name) { return UserPath(name); }

void AddTableExtensionOnLeave(QLineEdit& nameBox) {
  nameBox.installEventFilter(new ExtensionOnLeave(nameBox));
}

}  // namespace vok

dlgNewPCT::dlgNewPCT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgNewPCT"));
  setWindowTitle(QStringLiteral("新增词汇表"));

  auto* Label1 = new QLabel(QStringLiteral("新词汇表名称："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  txtPCTName_ = new QLineEdit(this);
  txtPCTName_->setObjectName(QStringLiteral("txtPCTName"));
  vok::AddTableExtensionOnLeave(*txtPCTName_);
  chbLockPCT_ = new QCheckBox(QStringLiteral("专有名词词汇表"), this);
  chbLockPCT_->setObjectName(QStringLiteral("chbLockPCT"));
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(Label1);
  nameRow->addWidget(txtPCTName_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(chbLockPCT_);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(cmdOK, &QPushButton::clicked, this, &dlgNewPCT::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgNewPCT::ShowDlg() {
  ok_ = false;
  txtPCTName_->setFocus();
  vok::dialogs().execDialog(*this);
  return ok_;
}

void dlgNewPCT::cmdOK_Click() {
  const QString name = txtPCTName_->text();
  if (name.isEmpty()) {
    vok::MsgBox(vok::ResString(vok::kEnterTableName), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    txtPCTName_->setFocus();
    return;
  }
  const QString path = vok::TableFileOfName(name);
  // Tests the resolved path but shows the name in the message as the user typed it. The dialog
  // stays open, so another name can be tried.
  if (QFileInfo::exists(path)) {
    vok::MsgBox(name + ' ' + vok::ResString(vok::kTableNameExists), vok::MsgButtons::kOK,
                vok::MsgIcon::kInformation, windowTitle(), this);
    return;
  }
  // Set only on this path: after Cancel both fields keep what they held before, so callers go by
  // the result of ShowDlg.
  PCTName = path;
  bLockPCT = chbLockPCT_->checkState() != Qt::Unchecked;
  ok_ = true;
  accept();
}
