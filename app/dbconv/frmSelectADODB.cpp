/*
 * Asks for a PostgreSQL server, database, login name and password and turns them into an open
 * connection. SetConnection runs the dialog in a loop: OK merely closes it, the texts of the boxes
 * then go to ConnectSQL, and a failed attempt shows the same dialog again. The connecting,
 * testing, saving, removing and database listing code all read the four values through boxes.
 * Saved connections fill the boxes at construction or through frmSQLDBList. The handlers catch
 * what their work throws, because an exception must not escape into Qt's event loop.
 */
#include "dbconv/frmSelectADODB.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "dbconv/frmSQLDBList.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

// The server's maintenance database: every server has it, and it is left out
// of the database list like the template databases.
constexpr char kMaintenanceDatabase[] = "postgres";
// Given to each open made by the database list and by the test button. The list may try two
// databases, so it can use up this limit twice. The connection made after OK goes through
// ConnectSQL, which is not passed this value.
constexpr int kDialogTimeout = 5;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise, and the one with the focus
  // would then take Enter. With this off, Enter goes to the default button, cmdOK.
  button->setAutoDefault(false);
  return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

namespace vok {

// The database box: opening its drop-down first fetches the list.
class DatabaseBox final : public QComboBox {
 public:
  DatabaseBox(QWidget* parent, std::function<void()> fetch)
      : QComboBox(parent), fetch_(std::move(fetch)) {}
  // The fetch runs to its end before the popup opens, so the popup shows the new list, or an empty
  // one when the fetch failed.
  void showPopup() override {
    fetch_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> fetch_;
};

}  // namespace vok

frmSelectADODB::frmSelectADODB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectADODB"));
  setWindowTitle(QStringLiteral("选择连接PostgreSQL设置"));

  auto* frmConnectionInfo = new QGroupBox(QStringLiteral("数据库联机设置:"), this);
  frmConnectionInfo->setObjectName(QStringLiteral("frmConnectionInfo"));
  cboServer_ = new QComboBox(frmConnectionInfo);
  cboServer_->setObjectName(QStringLiteral("cboServer"));
  cboServer_->setEditable(true);
  // Without this, Enter in the edit field would add the typed text to the drop-down list.
  cboServer_->setInsertPolicy(QComboBox::NoInsert);
  cboServer_->setToolTip(vok::ResString(vok::kServerHint));
  cboDB_ = new vok::DatabaseBox(frmConnectionInfo, [this] { cboServer_Validate(); });
  cboDB_->setObjectName(QStringLiteral("cboDB"));
  cboDB_->setEditable(true);
  cboDB_->setInsertPolicy(QComboBox::NoInsert);

  auto* fraUser = new QGroupBox(frmConnectionInfo);
  fraUser->setObjectName(QStringLiteral("fraUser"));
  txtUserID_ = new QLineEdit(QStringLiteral("sa"), fraUser);
  txtUserID_->setObjectName(QStringLiteral("txtUserID"));
  txtPassword_ = new QLineEdit(fraUser);
  txtPassword_->setObjectName(QStringLiteral("txtPassword"));
  txtPassword_->setEchoMode(QLineEdit::Password);
  // The mask character is given by its character code: 42 is the asterisk.
  txtPassword_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

  auto* userLayout = new QGridLayout(fraUser);
  userLayout->addWidget(Label(fraUser, "lblUserName", QStringLiteral("登录User ID:"), txtUserID_),
                        0, 0);
  userLayout->addWidget(txtUserID_, 0, 1);
  userLayout->addWidget(Label(fraUser, "lblPassword", QStringLiteral("登录口令:"), txtPassword_), 1,
                        0);
  userLayout->addWidget(txtPassword_, 1, 1);

  auto* infoLayout = new QGridLayout(frmConnectionInfo);
  infoLayout->addWidget(Label(frmConnectionInfo, "Label1", QStringLiteral("服务器:"), cboServer_),
                        0, 0);
  infoLayout->addWidget(cboServer_, 0, 1);
  infoLayout->addWidget(Label(frmConnectionInfo, "Label2", QStringLiteral("数据库:"), cboDB_), 1,
                        0);
  infoLayout->addWidget(cboDB_, 1, 1);
  infoLayout->addWidget(fraUser, 2, 0, 1, 2);
  infoLayout->setColumnMinimumWidth(1, 240);

  auto* cmdTest = Button(this, "cmdTest", QStringLiteral("测试连结..."));
  auto* cmdSave = Button(this, "cmdSave", QStringLiteral("保存设置"));
  auto* cmdRemove = Button(this, "cmdRemove", QStringLiteral("移除记录"));
  auto* cmdSQLDBList = Button(this, "cmdSQLDBList", QStringLiteral("显示记录..."));
  auto* cmdOK = Button(this, "cmdOK", QStringLiteral("确定"));
  cmdOK->setDefault(true);
  auto* cmdCancel = Button(this, "cmdCancel", QStringLiteral("取消(&C)"));

  auto* side = new QVBoxLayout;
  for (QPushButton* button : {cmdTest, cmdSave, cmdRemove, cmdSQLDBList}) side->addWidget(button);
  side->addStretch();
  side->addWidget(cmdOK);
  side->addWidget(cmdCancel);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(frmConnectionInfo);
  layout->addLayout(side);

  connect(cmdTest, &QPushButton::clicked, this, &frmSelectADODB::cmdTest_Click);
  connect(cmdSave, &QPushButton::clicked, this, &frmSelectADODB::cmdSave_Click);
  connect(cmdRemove, &QPushButton::clicked, this, &frmSelectADODB::cmdRemove_Click);
  connect(cmdSQLDBList, &QPushButton::clicked, this, &frmSelectADODB::cmdSQLDBList_Click);
  // Accepting only ends the dialog; SetConnection does the connecting afterwards.
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Must come last: it fills the boxes and looks cmdOK up by its object name, so all of them have
  // to exist by now.
  Form_Load();
}

// The order server, database, login name, password is relied on by index wherever the result is
// used: b[0] is the server and b[3] the password.
vok::SavedConnection frmSelectADODB::boxes() const {
  // A password is taken as typed: blanks around it are part of it.
  return {cboServer_->currentText().trimmed(), cboDB_->currentText().trimmed(),
          txtUserID_->text().trimmed(), txtPassword_->text()};
}

void frmSelectADODB::Form_Load() {
  try {
    cboServer_->clear();
    cboServer_->setEditText({});
    const QStringList lines = file_.lines();
    std::optional<vok::SavedConnection> first;
    // With no saved line, or a first line that does not parse, the boxes keep what the constructor
    // gave them, including the preset login name.
    if (!lines.isEmpty()) first = vok::ConnParamFile::parse(lines.first());
    if (!first) return;
    // The first line's server leads the drop-down list and stays shown with its
    // own database, login name and password.
    QStringList servers{(*first)[0]};
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const auto saved = vok::ConnParamFile::parse(lines[i]);
      // Each server is offered once, in file order: lines for servers A, B, A give the list A, B.
      // Lines that do not parse are passed over.
      if (saved && !servers.contains((*saved)[0])) servers << (*saved)[0];
    }
    cboServer_->addItems(servers);
    cboServer_->setEditText((*first)[0]);
    cboDB_->setEditText((*first)[1]);
    txtUserID_->setText((*first)[2]);
    txtPassword_->setText((*first)[3]);
    // Complete as saved: Enter accepts it.
    findChild<QPushButton*>(QStringLiteral("cmdOK"))->setFocus();
  } catch (...) {
    LogError("frmSelectADODB_Form_Load");
  }
}

void frmSelectADODB::cboServer_Validate() {
  // The database typed stays: the list only offers the others.
  const QString typed = cboDB_->currentText();
  try {
    cboDB_->clear();
    // clear also empties the edit field. The text has to be back before boxes is called below, or
    // the typed database would be missing from the attempts.
    cboDB_->setEditText(typed);
    vok::WaitCursor hourglass;
    vok::DbConnection server;
    // Every database lists them all: the one typed first, which the user may
    // reach where the maintenance database is closed to him.
    const vok::SavedConnection b = boxes();
    QStringList tries{QString::fromLatin1(kMaintenanceDatabase)};
    // With "sales" typed the attempts are "sales", then "postgres"; with nothing or "postgres"
    // typed there is just the one attempt.
    if (!b[1].isEmpty() && b[1] != tries.first()) tries.prepend(b[1]);
    for (qsizetype i = 0; i < tries.size(); ++i) {
      try {
        server.open({vok::kServerDriver, b[0], tries[i], b[2], b[3]}, kDialogTimeout);
        break;
      } catch (...) {
        // A failure before the last attempt is dropped and the next database is tried. The last
        // one is rethrown to the outer handler, so the message shown is about the maintenance
        // database whenever both were tried.
        if (i + 1 == tries.size()) throw;
      }
    }
    cboDB_->addItems(server.databases());
    // Adding items to an empty combo box selects the first one and overwrites the edit field, so
    // the typed text is put back once more.
    cboDB_->setEditText(typed);
  } catch (...) {
    const vok::Failure failure = vok::CurrentFailure();
    cboDB_->setEditText(typed);
    LogError("frmSelectADODB_cboServer_Validate", failure);
    vok::MsgBox(vok::ResString(vok::kConnectionFailed) + failure.text, vok::MsgButtons::kOK,
                vok::MsgIcon::kExclamation, windowTitle(), this);
  }
}

void frmSelectADODB::cmdTest_Click() {
  const vok::SavedConnection b = boxes();
  const vok::ConnectionSettings settings{vok::kServerDriver, b[0], b[1], b[2], b[3]};
  try {
    // Local to the test: neither the connection of the calling window nor the boxes are changed by
    // it.
    vok::DbConnection connection;
    {
      // The inner block ends the wait cursor before the success message appears. On failure,
      // unwinding has already destroyed it when the handler runs.
      vok::WaitCursor hourglass;
      connection.open(settings, kDialogTimeout);
    }
    // The three values are filled in by one arg call, so a "%1" inside a server name is not taken
    // for a placeholder. The password is not part of the message.
    vok::MsgBox(vok::ResString(vok::kConnectionWorks) +
                    vok::ResString(vok::kConnectionNamed).arg(b[0], b[1], b[2]),
                vok::MsgButtons::kOK, vok::MsgIcon::kInformation, QStringLiteral("联机属性"), this);
  } catch (...) {
    const vok::Failure failure = vok::CurrentFailure();
    LogError("frmSelectADODB_cmdTest_Click", failure);
    vok::MsgBox(vok::ResString(vok::kConnectionFailed) + failure.text, vok::MsgButtons::kOK,
                vok::MsgIcon::kExclamation, QStringLiteral("联机属性"), this);
  }
}

// A failure to save is logged, with no message to the user.
void frmSelectADODB::cmdSave_Click() {
  try {
    file_.save(boxes());
  } catch (...) {
    LogError("frmSelectADODB_cmdSave_Click");
  }
}

void frmSelectADODB::cmdRemove_Click() {
  try {
    file_.remove(boxes());
    // Cleared only after the removal went through: if remove throws, the boxes keep their text.
    cboServer_->setEditText({});
    cboDB_->setEditText({});
    txtUserID_->clear();
    txtPassword_->clear();
  } catch (...) {
    LogError("frmSelectADODB_cmdRemove_Click");
  }
}

void frmSelectADODB::cmdSQLDBList_Click() {
  try {
    std::array<QString, 4> buf;
    // After Cancel or a failure in the list, the boxes stay as they are.
    if (!frmSQLDBList::ShowDialog(file_.path(), this, buf)) return;
    cboServer_->setEditText(buf[0]);
    cboDB_->setEditText(buf[1]);
    txtUserID_->setText(buf[2]);
    // Empty when the stored password could not be opened; the user then has to type it.
    txtPassword_->setText(buf[3]);
  } catch (...) {
    LogError("frmSelectADODB_cmdSQLDBList_Click");
  }
}

bool frmSelectADODB::SetConnection(vok::DbConnectionPtr& pCnt, QWidget* parent) {
  try {
    // Created once, outside the loop, so that everything typed is still there when the dialog is
    // shown again after a failed attempt.
    frmSelectADODB dialog(parent);
    for (;;) {
      if (vok::dialogs().execDialog(dialog) != QDialog::Accepted) return false;
      const vok::SavedConnection b = dialog.boxes();
      vok::WaitCursor hourglass;
      // The window's connection stays until a new one is open: a failed
      // attempt given up leaves the window on the source it lists.
      vok::DbConnectionPtr attempt;
      if (ConnectSQL(b[0], b[1], b[2], b[3], attempt)) {
        // The only place where pCnt is changed; Cancel and exceptions leave it as it was and
        // return false.
        pCnt = std::move(attempt);
        return true;
      }
      // ConnectSQL has shown why; the dialog comes back as it was left.
    }
  } catch (...) {
    LogError("frmSelectADODB_SetConnection");
    return false;
  }
}
