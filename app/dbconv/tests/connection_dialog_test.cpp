// The server connection dialog, its saved connections and the list window:
// the saved-connection file on its own, then the real widgets, with the
// fixture cluster for the database list, the test and the connection.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "dbconv/connect.h"
#include "dbconv/frmSQLDBList.h"
#include "dbconv/frmSelectADODB.h"
#include "dbconv/saved_connections.h"
#include "frame/logs.h"
#include "frame/secret_store.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/fixture_server.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// Only the permission bits are kept, without the file type; -1 when stat fails, which no real mode
// can equal.
int ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList Lines(const QString& path) {
  // The closing line break leaves an empty last element, dropped here so that the size is the
  // number of lines: "a\r\nb\r\n" splits into three and comes back as two.
  QStringList lines = QString::fromUtf8(vok::ReadBytes(path)).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Searches all descendants by object name and type. A wrong name or type gives nullptr, which the
// callers do not check, so names here must match the form's.
template <typename T>
T* Child(QWidget& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}

void Click(QWidget& w, const char* name) {
  QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton);
}

// Replaces the box's text by key presses. A combo box takes them in its own line edit, so it must
// be editable.
void Type(QWidget& w, const char* name, const QString& text) {
  QWidget* box = Child<QWidget>(w, name);
  if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
  auto* edit = qobject_cast<QLineEdit*>(box);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Server, database, user and password, in the order of a saved connection's fields, so the two can
// be compared directly.
QStringList Boxes(QWidget& w) {
  return {Child<QComboBox>(w, "cboServer")->currentText(),
          Child<QComboBox>(w, "cboDB")->currentText(), Child<QLineEdit>(w, "txtUserID")->text(),
          Child<QLineEdit>(w, "txtPassword")->text()};
}

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

}  // namespace

// Drives the real widgets by object name. Windows and messages that would wait for a user are
// answered by scripts queued beforehand, so a script must be in place before the click or call
// that opens its window.
class ConnectionDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // Set before anything is protected, because the key for saved passwords depends on this
    // folder; a second folder stands for another user further down.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    server_ = vok::FixtureDatabase();
    QVERIFY2(!server_.user.isEmpty(), "the fixture cluster is not running");
    vok::DbConnection admin;
    // server_ keeps this database for the whole run, so cleanupTestCase is not connected to a
    // database it drops. Tests name their own databases through prefix_.
    server_.database = "postgres";
    admin.open(server_, 5);
    // The process id keeps apart runs that share one cluster, as in d1234_sales.
    prefix_ = QStringLiteral("d%1_").arg(QCoreApplication::applicationPid());
    for (const char* name : {"sales", "銷售"})
      admin.exec("CREATE DATABASE " + vok::QuoteName(prefix_ + QString::fromUtf8(name)));
  }

  void cleanupTestCase() {
    vok::DbConnection admin;
    admin.open(server_, 5);
    // IF EXISTS allows for a set-up that stopped halfway, and FORCE ends sessions still connected,
    // which would otherwise block the drop.
    for (const char* name : {"sales", "銷售"})
      admin.exec("DROP DATABASE IF EXISTS " + vok::QuoteName(prefix_ + QString::fromUtf8(name)) +
                 " WITH (FORCE)");
  }

  // Each test gets a new folder and so starts without saved connections.
  void init() { folder_ = std::make_unique<vok::TestProgramFolder>(); }
  // Frees the old folder before init builds the next one; the assignment in init alone would build
  // the new one first.
  void cleanup() { folder_.reset(); }

  void savedLinesAreProtectedNewestFirstAndUnique() {
    vok::ConnParamFile file;
    QCOMPARE(file.path(), vok::SavedConnectionsFile());
    QVERIFY(file.lines().isEmpty());
    // The blanks around db1 do not count: the third save matches this entry and moves it, so three
    // saves leave two lines.
    file.save({" db1 ", "sales", "sa", "Secret-1"});
    file.save({"db2", "hr", "u", "Secret-2"});
    file.save({"db1", "sales", "sa", "Secret-1"});  // again: moves to the top
    const QStringList lines = Lines(file.path());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("db1,sales,sa,vk1:"));
    QVERIFY(lines[1].startsWith("db2,hr,u,vk1:"));
    const QByteArray bytes = vok::ReadBytes(file.path());
    QVERIFY(!bytes.contains("Secret"));
    QCOMPARE(ModeOf(file.path()), 0600);
    QVERIFY(!QFile::exists(file.rewritePath()));
    QCOMPARE(vok::ConnParamFile::parse(lines[0])->at(3), QString("Secret-1"));

    file.remove({"db2", "hr", "u", "Secret-2"});
    // Removing an entry that is not there changes nothing; the one line left shows that only db2
    // went.
    file.remove({"nowhere", "", "", ""});
    QCOMPARE(Lines(file.path()).size(), 1);
    file.remove({"db1", "sales", "sa", "Secret-1"});
    // Removing the last entry leaves an empty file, not a missing one.
    QVERIFY(QFile::exists(file.path()));
    QCOMPARE(vok::ReadBytes(file.path()), QByteArray());
  }

  void oldAndForeignLinesAreCopiedSafely() {
    QString foreign;
    {
      QTemporaryDir other;  // another user's key
      qputenv("XDG_CONFIG_HOME", other.path().toUtf8());
      // Has to be made while the other folder is in force; the setting is put back before this
      // user's file is read.
      foreign = vok::ProtectSecret("theirs");
      qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    vok::ConnParamFile file;
    // Three kinds of line: a clear password, five fields where four are expected, and a password
    // protected with another key.
    QVERIFY(vok::WriteBytes(file.path(), "old,db,sa,ClearPw\r\nbad,line,with,a,comma\r\nx,y,z," +
                                             foreign.toUtf8() + "\r\n"));
    // Tells a password that cannot be opened from one that is really empty, since both parse as an
    // empty string.
    bool unopenable = false;
    QCOMPARE(vok::ConnParamFile::parse("old,db,sa,ClearPw")->at(3), QString("ClearPw"));
    QVERIFY(!vok::ConnParamFile::parse("bad,line,with,a,comma"));
    QCOMPARE(vok::ConnParamFile::parse("x,y,z," + foreign, &unopenable)->at(3), QString());
    QVERIFY(unopenable);

    // Even four empty fields make an entry, with its empty password protected. The save rewrites
    // the whole file, so the three old lines become four in all, the old ones in their former
    // order.
    file.save({"", "", "", ""});
    const QStringList lines = Lines(file.path());
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith(",,,vk1:"));
    QVERIFY(lines[1].startsWith("old,db,sa,vk1:"));  // protected now
    QCOMPARE(vok::ConnParamFile::parse(lines[1])->at(3), QString("ClearPw"));
    // A line that does not parse is kept as it stands rather than dropped.
    QCOMPARE(lines[2], QString("bad,line,with,a,comma"));
    QCOMPARE(lines[3], "x,y,z," + foreign);  // unchanged, never protected twice
    // Removing the unopenable line's fields with an empty password keeps it.
    file.remove({"x", "y", "z", ""});
    QCOMPARE(Lines(file.path()).size(), 4);
  }

  // A password keeps its blanks; a comma in a field is quoted, so the line
  // keeps its four fields for the dialog and the list window alike, and a
  // bare line of an older version reads as before.
  void blanksAndCommasSurviveTheFile() {
    vok::ConnParamFile file;
    QVERIFY(vok::WriteBytes(file.path(), "old,db,sa,ClearPw\r\n"));
    // The comma would split the database name in two if it were not quoted, and the blanks would
    // be lost if the password were trimmed.
    const vok::SavedConnection typed{"srv", "sales,2024", "me", "  pass word  "};
    file.save(typed);
    const QStringList lines = Lines(file.path());
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("srv,\"sales,2024\",me,vk1:"), qPrintable(lines[0]));
    QCOMPARE(*vok::ConnParamFile::parse(lines[0]), typed);
    QCOMPARE(*vok::ConnParamFile::parse(lines[1]),
             (vok::SavedConnection{"old", "db", "sa", "ClearPw"}));
    // Inside quotes a doubled quote stands for one and a comma does not split; the two commas
    // after d enclose an empty field. That makes four fields.
    QCOMPARE(vok::ConnParamFile::fields(R"("a ""b"",c",d,,"e")"),
             QStringList({R"(a "b",c)", "d", "", "e"}));

    frmSelectADODB dialog;
    QCOMPARE(Boxes(dialog), QStringList({"srv", "sales,2024", "me", "  pass word  "}));
    vok::ScopedScriptedDialogs ui;
    int columns = 0;
    // The column count is taken out by reference and compared after the click, when the list
    // window has closed.
    ui->answerDialog([&](QDialog& list) {
      columns = Child<QTableView>(list, "fg1")->model()->columnCount();
      Child<QTableView>(list, "fg1")->selectRow(0);
      Click(list, "cmdOK");
      return list.result();
    });
    Click(dialog, "cmdSQLDBList");
    // Splitting the first line at every comma would give five columns.
    QCOMPARE(columns, 4);
    QCOMPARE(Boxes(dialog), QStringList({"srv", "sales,2024", "me", "  pass word  "}));
    // Saved from the boxes, the password is the one typed, blanks and all.
    Click(dialog, "cmdSave");
    // The boxes equal the entry on top, so saving replaces it: still two lines, not three.
    QCOMPARE(Lines(file.path()).size(), 2);
    QCOMPARE(vok::ConnParamFile::parse(Lines(file.path())[0])->at(3), QString("  pass word  "));
  }

  void theDialogLoadsTheNewestConnection() {
    {
      frmSelectADODB empty;
      // With nothing saved the user box starts as sa and the others empty.
      QCOMPARE(Boxes(empty), QStringList({"", "", "sa", ""}));
    }
    vok::ConnParamFile file;
    // srvB is saved with two different databases, which are two entries, yet the server list below
    // shows it once, at the place of its newest entry.
    file.save({"srvB", "db3", "u3", "p3"});
    file.save({"srvA", "db2", "u2", "p2"});
    file.save({"srvB", "db1", "u1", "p1"});
    // This line has five fields, so it must add nothing to the server list.
    QVERIFY(vok::WriteBytes(file.path(), vok::ReadBytes(file.path()) + "with,a,comma,in,it\r\n"));
    frmSelectADODB dialog;
    QCOMPARE(Boxes(dialog), QStringList({"srvB", "db1", "u1", "p1"}));
    QCOMPARE(Items(Child<QComboBox>(dialog, "cboServer")), QStringList({"srvB", "srvA"}));
    // Database names are not taken from the saved entries; the list stays empty until it is
    // fetched.
    QVERIFY(Items(Child<QComboBox>(dialog, "cboDB")).isEmpty());
    QCOMPARE(Child<QLineEdit>(dialog, "txtPassword")->echoMode(), QLineEdit::Password);
    Screenshot(dialog, "frmSelectADODB");
  }

  void saveAndRemoveActOnTheBoxes() {
    frmSelectADODB dialog;
    dialog.show();
    Type(dialog, "cboServer", "srv");
    Type(dialog, "cboDB", "db");
    Type(dialog, "txtUserID", "me");
    Type(dialog, "txtPassword", "Typed-Pw");
    Click(dialog, "cmdSave");
    const QStringList lines = Lines(vok::SavedConnectionsFile());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith("srv,db,me,vk1:"));
    QCOMPARE(Boxes(dialog), QStringList({"srv", "db", "me", "Typed-Pw"}));
    // Removes the entry that the boxes describe, then empties all four, the user box too, which
    // does not go back to sa.
    Click(dialog, "cmdRemove");
    QCOMPARE(Boxes(dialog), QStringList({"", "", "", ""}));
    QCOMPARE(vok::ReadBytes(vok::SavedConnectionsFile()), QByteArray());
  }

  void theListWindowHandsBackAChosenRow() {
    vok::ConnParamFile file;
    // Saved first, so it ends up in row 1 below srv1. The dialog opens with srv1, and only a
    // choice from the list can bring srv2 into the boxes.
    file.save({"srv2", "db2", "u2", "p2"});
    file.save({"srv1", "db1", "u1", "p1"});
    frmSelectADODB dialog;
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([this](QDialog& list) {
      auto* grid = Child<QTableView>(list, "fg1");
      auto* model = grid->model();
      // The checks sit in a void lambda because QCOMPARE and QVERIFY return without a value on
      // failure, which the outer lambda, returning the dialog's result, does not allow. After a
      // failure the script still goes on and closes the window.
      [&] {
        QCOMPARE(model->rowCount(), 2);
        // Column 3 holds the password; it stays in the model for the choice but is not shown.
        QVERIFY(grid->isColumnHidden(3));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("登录User ID"));
        QCOMPARE(grid->currentIndex().row(), 0);
      }();
      list.show();
      Screenshot(list, "frmSQLDBList");
      grid->selectRow(1);
      Click(list, "cmdOK");
      return list.result();
    });
    Click(dialog, "cmdSQLDBList");
    QCOMPARE(Boxes(dialog), QStringList({"srv2", "db2", "u2", "p2"}));

    file.remove({"srv2", "db2", "u2", "p2"});
    file.remove({"srv1", "db1", "u1", "p1"});
    // Starts as true so that the check below also fails if the window never opens.
    bool okShown = true;
    ui->answerDialog([&](QDialog& list) {
      okShown = !Child<QPushButton>(list, "cmdOK")->isHidden();
      return int(QDialog::Rejected);
    });
    // The mark in the first field shows that a rejected window leaves the caller's buffer
    // untouched.
    std::array<QString, 4> buf{"keep", "", "", ""};
    QVERIFY(!frmSQLDBList::ShowDialog(file.path(), nullptr, buf));
    QVERIFY(!okShown);
    QCOMPARE(buf[0], QString("keep"));
  }

  // Moving through the boxes fetches nothing; opening the database box's
  // drop-down lists the databases with the login typed, keeping the typed name.
  void theDropDownListsDatabasesWithTheTypedLogin() {
    frmSelectADODB dialog;
    dialog.show();
    dialog.activateWindow();
    // Focus moves take effect only in an active window, and this test depends on the boxes really
    // gaining and losing it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    vok::ScopedScriptedDialogs ui;
    Child<QComboBox>(dialog, "cboServer")->setFocus();
    Type(dialog, "cboServer", server_.dataSource);
    // No database has this name, so finding it later shows that filling the list did not select
    // another entry.
    Type(dialog, "cboDB", "typed");
    Child<QLineEdit>(dialog, "txtUserID")->setFocus();
    Type(dialog, "txtUserID", server_.user);
    Type(dialog, "txtPassword", server_.password);
    auto* databases = Child<QComboBox>(dialog, "cboDB");
    QVERIFY(Items(databases).isEmpty());
    QCOMPARE(databases->currentText(), QString("typed"));
    // Opening the drop-down is what fetches the names, and they are there when the call returns.
    databases->showPopup();
    databases->hidePopup();
    QVERIFY(ui->messages.isEmpty());
    QCOMPARE(databases->currentText(), QString("typed"));
    const QStringList names = Items(databases);
    QVERIFY2(names.contains(prefix_ + "sales"), qPrintable(names.join(',')));
    QVERIFY(names.indexOf(prefix_ + "sales") < names.indexOf(prefix_ + "銷售"));
    // The cluster's own databases are left out of the list.
    for (const char* system : {"postgres", "template0", "template1"})
      QVERIFY(!names.contains(system));
    Screenshot(dialog, "frmSelectADODB-databases");

    // A wrong login: the server's reason, and the typed name still there.
    Type(dialog, "txtPassword", "Wrong-Pw-9");
    databases->showPopup();
    databases->hidePopup();
    // One failed fetch gives one message, and the names fetched before are cleared instead of
    // being left to look current.
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY2(ui->messages[0].text.startsWith(vok::ResString(vok::kConnectionFailed)),
             qPrintable(ui->messages[0].text));
    QVERIFY(ui->messages[0].text.contains("password authentication failed"));
    QVERIFY(Items(databases).isEmpty());
    QCOMPARE(databases->currentText(), QString("typed"));
  }

  // The test shows success with the connection (no password), or the server's reason.
  void testShowsSuccessOrTheServersReason() {
    frmSelectADODB dialog;
    Type(dialog, "cboServer", server_.dataSource);
    Type(dialog, "cboDB", prefix_ + "sales");
    Type(dialog, "txtUserID", server_.user);
    Type(dialog, "txtPassword", server_.password);
    vok::ScopedScriptedDialogs ui;
    Click(dialog, "cmdTest");
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].title, QString("联机属性"));
    QVERIFY(ui->messages[0].text.startsWith(vok::ResString(vok::kConnectionWorks)));
    QVERIFY(ui->messages[0].text.contains(prefix_ + "sales"));
    QVERIFY(!ui->messages[0].text.contains(server_.password));
    // The keyword must be missing as well, not just its value.
    QVERIFY(!ui->messages[0].text.contains("Password"));

    // Each case spoils one box of a login that otherwise works, so the reason must come from that
    // box.
    const struct {
      const char* box;
      QString typed;
      const char* reason;
    } failures[] = {{"txtPassword", "Wrong-Pw-9", "password authentication failed"},
                    {"cboDB", prefix_ + "missing", "does not exist"}};
    for (const auto& failure : failures) {
      // Both boxes are set right again first; without this the wrong password of the first case
      // would still be there in the second and hide the missing database.
      Type(dialog, "txtPassword", server_.password);
      Type(dialog, "cboDB", prefix_ + "sales");
      Type(dialog, failure.box, failure.typed);
      // Drops the earlier messages so that index 0 is this attempt's.
      ui->messages.clear();
      Click(dialog, "cmdTest");
      QCOMPARE(ui->messages.size(), 1);
      const QString text = ui->messages[0].text;
      QVERIFY2(text.startsWith(vok::ResString(vok::kConnectionFailed)), qPrintable(text));
      QVERIFY2(text.contains(failure.reason), qPrintable(text));
      QVERIFY(!text.contains("Wrong-Pw-9"));
    }
  }

  void setConnectionOpensTheChosenDatabase() {
    vok::ConnParamFile file;
    // A clear password of an older file still connects.
    QVERIFY(vok::WriteBytes(file.path(), (server_.dataSource + "," + prefix_ + "sales," +
                                          server_.user + "," + server_.password + "\r\n")
                                             .toUtf8()));
    vok::DbConnectionPtr cnt;
    vok::ScopedScriptedDialogs ui;
    // Nothing is typed: the dialog loads the line written above, and OK connects with it.
    ui->answerDialog([](QDialog& dialog) {
      Click(dialog, "cmdOK");
      return dialog.result();
    });
    QVERIFY(frmSelectADODB::SetConnection(cnt));
    QVERIFY(cnt && cnt->isOpen());
    QCOMPARE(cnt->settings().database, prefix_ + "sales");
    QVERIFY(!vok::ReadBytes(file.path()).contains("vk1:"));  // OK saves nothing

    // Kept to check that giving up leaves the very same connection object, not an equal new one.
    vok::DbConnection* before = cnt.get();
    ui->answerDialog([](QDialog& dialog) {
      Click(dialog, "cmdCancel");
      return dialog.result();
    });
    QVERIFY(!frmSelectADODB::SetConnection(cnt));
    QCOMPARE(cnt.get(), before);
    QVERIFY(cnt->isOpen());

    // A failed attempt given up leaves the connection as it was too.
    ui->answerMessage(vok::kAnswerYes);
    // The wrong password makes this attempt fail, and the Yes queued above answers the question
    // that follows, so the dialog opens a second time and is cancelled there.
    ui->answerDialog([](QDialog& dialog) {
      Type(dialog, "txtPassword", "Wrong-Pw-9");
      Click(dialog, "cmdOK");
      return dialog.result();
    });
    ui->answerDialog([](QDialog& dialog) {
      Click(dialog, "cmdCancel");
      return dialog.result();
    });
    QVERIFY(!frmSelectADODB::SetConnection(cnt));
    QCOMPARE(cnt.get(), before);
    QVERIFY(cnt->isOpen());
    // The failed attempt has not altered the settings of the open connection either.
    QCOMPARE(cnt->settings().database, prefix_ + "sales");
  }

  // A saved connection shown complete is accepted as shown, whatever the focus
  // went through; one that fails brings the dialog back with what was typed.
  void aFailedConnectionComesBackToTheDialog() {
    vok::ConnParamFile file;
    // Saved with a wrong password, so the dialog opens complete and its first OK is bound to fail.
    file.save({server_.dataSource, prefix_ + "銷售", server_.user, "Wrong-Pw-9"});
    vok::DbConnectionPtr cnt;
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerYes);
    QStringList shownAgain;
    ui->answerDialog([](QDialog& dialog) {
      dialog.show();
      // Moves the focus without typing; the boxes must keep what was loaded.
      Child<QComboBox>(dialog, "cboServer")->setFocus();
      Child<QLineEdit>(dialog, "txtUserID")->setFocus();
      Click(dialog, "cmdOK");
      return dialog.result();
    });
    ui->answerDialog([&](QDialog& dialog) {
      // Read before anything is typed, to catch what the dialog itself put back.
      shownAgain = Boxes(dialog);
      Type(dialog, "txtPassword", server_.password);
      Click(dialog, "cmdOK");
      return dialog.result();
    });
    QVERIFY(frmSelectADODB::SetConnection(cnt));
    QCOMPARE(shownAgain,
             QStringList({server_.dataSource, prefix_ + "銷售", server_.user, "Wrong-Pw-9"}));
    QCOMPARE(ui->messages.size(), 1);  // ConnectSQL's record and question
    QVERIFY(ui->messages[0].text.contains("password authentication failed"));
    QVERIFY(cnt && cnt->isOpen());
    QCOMPARE(cnt->settings().database, prefix_ + "銷售");
  }

  void aSilentServerFailsWithinTheTimeOut() {
    QTemporaryDir dir;
    // A socket that accepts connections (into its backlog) and never answers.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A server name that is a folder means a local socket, and the client library looks there for
    // .s.PGSQL. followed by the port; hence 5999 both here and in the ConnectSQL call.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(dir.filePath(".s.PGSQL.5999"));
    // Cuts the path to the size of sun_path, so the temporary folder's path has to be short enough
    // to fit.
    qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
    // Listening is enough for a client's connect to succeed, even though nothing calls accept. The
    // client then waits for a reply that never comes, and only its time-out can end the attempt.
    QVERIFY(::listen(silent, 8) == 0);
    // A failed check returns from the test early, and the guard closes the socket on that path
    // too.
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    vok::DbConnectionPtr cnt;
    vok::ScopedScriptedDialogs ui;
    // No declines another try, so ConnectSQL returns after one attempt.
    ui->answerMessage(vok::kAnswerNo);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!ConnectSQL(dir.path() + ":5999", "db", "sa", "pw", cnt));
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(ui->messages.size(), 1);
  }

 private:
  // Does nothing unless VOK_SCREENSHOTS names a folder, so ordinary runs write no pictures.
  static void Screenshot(QWidget& w, const char* name) {
    const QString folder = qEnvironmentVariable("VOK_SCREENSHOTS");
    if (folder.isEmpty()) return;
    w.show();
    // Lets the event loop lay out and paint the window before it is grabbed.
    QTest::qWait(50);
    w.grab().save(folder + "/" + QString::fromLatin1(name) + ".png");
  }

  // A member, so the folder and the key that depends on it last through all the tests.
  QTemporaryDir config_;
  vok::ConnectionSettings server_;
  QString prefix_;
  std::unique_ptr<vok::TestProgramFolder> folder_;
};

// Also creates the application object that widgets need before they can be constructed.
QTEST_MAIN(ConnectionDialogTest)
#include "connection_dialog_test.moc"
