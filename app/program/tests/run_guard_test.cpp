// Every kind of batch run holds the "batch running" guard from its start to
// its end, whatever window it shows and whether the user or the scheduler
// started it: a timer that fires during the run finds BatchRunning() true,
// and the commands that would empty the list or start another run are
// refused, so the list is the same after the run.
#include <QComboBox>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/row_flags.h"
#include "dbconv/connect.h"
#include "dbconv/db_connection.h"
#include "dbconv/frmDBConv.h"
#include "frame/app_state.h"
#include "frame/program_folder.h"
#include "testsupport/batch_program.h"
#include "testsupport/copying_office.h"
#include "testsupport/engine_tables.h"
#include "testsupport/fixture_server.h"
#include "testsupport/scripted_dialogs.h"

namespace {

// The raw bytes of two characters in GB encoding, two bytes each, used as the content of the input
// files.
const QByteArray kGb = QByteArray::fromHex("d6d0b9fa");  // 中国

// Three tables of one row each in a database.
void AddTables(vok::DbConnection& db) {
  for (const char* table : {"g_one", "g_two", "g_three"}) {
    db.exec(QStringLiteral("CREATE TABLE %1 (v text)").arg(table));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES ('東')").arg(table));
  }
}

// Fills the database window's list with the three tables of the source `cnt`.
void ListTables(frmDBConv& window, vok::DbConnectionPtr cnt, const QString& outDb) {
  // A server source is known by its database name, a file source by its path.
  window.mvDB = cnt->settings().isServer() ? cnt->settings().database : cnt->settings().dataSource;
  window.mvOutDB = outDb;
  // The settings are read above, before this move, because cnt is empty afterwards.
  window.mCnt = std::move(cnt);
  QList<vok::BatchListModel::Job> jobs;
  for (const char* table : {"g_one", "g_two", "g_three"}) {
    window.mcollTbl.append({window.mvDB, QString::fromLatin1(table)});
    window.mcollOutTbl.append({outDb, QStringLiteral("cv_") + table});
    // The last field is the table's number counted from 1: the names were appended just before, so
    // their count is already this row's number, giving " 1", " 2" and " 3".
    jobs.append({window.mcollTbl.last().text(), window.mcollOutTbl.last().text(), MASK_DOCTYPE_TXT,
                 ' ' + QString::number(window.mcollTbl.size())});
  }
  window.list().rows().Append(jobs);
}

QStringList Inputs(const vok::BatchListModel& rows) {
  QStringList inputs;
  for (int row = 0; row < rows.Count(); ++row) inputs << rows.Input(row);
  return inputs;
}

}  // namespace

class RunGuardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // If a check fails in this function, Qt runs none of the tests, so a run without the engine
  // files or the database server stops with its reason.
  void initTestCase() {
    const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
    admin_.open(vok::FixtureDatabase("postgres"), 5);
    QVERIFY2(admin_.isOpen(), "the fixture cluster is not running");
    // The process id keeps test programs running side by side apart: process 4711 would use
    // g4711_src0.
    prefix_ = QStringLiteral("g%1_").arg(QCoreApplication::applicationPid());
  }

  void cleanupTestCase() {
    // FORCE ends connections still open to the database, which would otherwise make PostgreSQL
    // refuse to drop it.
    for (const QString& database : databases_)
      admin_.exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database) + " WITH (FORCE)");
  }

  // Six windows, each attended and scheduled, make twelve rows. The word after frmDBConv chooses
  // the kind of source and is cut off before the window is looked up.
  void everyRunHoldsTheGuard_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("scheduled");
    for (const char* window : {"frmSpecConv", "frmDocConv", "frmPathConv", "frmHtmlConv",
                               "frmDBConv file", "frmDBConv server"}) {
      for (const bool scheduled : {false, true}) {
        QTest::addRow("%s %s", window, scheduled ? "scheduled" : "attended")
            << QString::fromLatin1(window) << scheduled;
      }
    }
  }

  // Fills the window's list, queues a timer that interferes, and then starts the run. The timer's
  // findings are checked after the run has ended.
  void everyRunHoldsTheGuard() {
    QFETCH(QString, window);
    QFETCH(bool, scheduled);
    vok::test::BatchProgram program;
    vok::test::CopyingOffice office;
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerOK);
    const QString name = window.section(' ', 0, 0);
    vok::BatchWindow& batch = program.Window(name.toLatin1().constData());
    QVERIFY(batch.GetConvertOption());
    vok::BatchListModel& rows = batch.list().rows();
    if (name == "frmDBConv") {
      auto& db = static_cast<frmDBConv&>(batch);
      const bool server = window.endsWith("server");
      db.cboDBType->setCurrentIndex(server ? 1 : 0);
      vok::DbConnectionPtr cnt;
      if (server) {
        const QString source = NewDatabase("src" + QString::number(count_));
        // The counter goes up only after the second name, so a pair shares its number: src0 with
        // out0, then src1 with out1.
        const QString output = NewDatabase("out" + QString::number(count_++));
        vok::DbConnection src;
        src.open(vok::FixtureDatabase(source), 5);
        AddTables(src);
        const vok::ConnectionSettings settings = src.settings();
        QVERIFY(ConnectSQL(settings.dataSource, source, settings.user, settings.password, cnt));
        ListTables(db, std::move(cnt), output);
      } else {
        vok::DbConnection src;
        src.createFile(program.Path("in.db"));
        AddTables(src);
        QVERIFY(ConnectMDB(program.Path("in.db"), cnt));
        ListTables(db, std::move(cnt), program.Path("out.db"));
      }
    } else if (name == "frmPathConv") {
      for (int i = 0; i < 3; ++i) program.Write(QStringLiteral("tree/f%1.txt").arg(i), kGb);
      // The whole tree is a single row, so this list has one row for three files.
      rows.Append({{program.Path("tree"), program.Path("out/tree"), MASK_DOCTYPE_TXT, {}}});
    } else {
      const bool office = name == "frmDocConv";
      QList<vok::BatchListModel::Job> jobs;
      for (int i = 0; i < 3; ++i) {
        const QString file = QStringLiteral("in/f%1.%2").arg(i).arg(office ? "doc" : "txt");
        program.Write(file, kGb);
        // mid(3) cuts off "in/", so in/f0.doc gets the output out/f0.doc.
        jobs.append({program.Path(file),
                     program.Path("out/" + file.mid(3)),
                     office ? MASK_DOCTYPE_DOC : MASK_DOCTYPE_TXT,
                     {}});
      }
      rows.Append(jobs);
    }
    batch.EnableMenu();
    const QStringList before = Inputs(rows);

    struct Seen {
      // The starting values are ones that fail the checks: not running, and a row count no list
      // can have.
      bool running = false;
      int rowsAfterDelete = -1;
    };
    QList<Seen> seen;
    // A timer of 0 ms fires as soon as events are next processed. Nothing between here and the
    // start of the run does that in this function, so it fires while the run handles its events.
    // The variables captured by reference are still alive then.
    QTimer::singleShot(0, &batch, [&] {
      Seen now{program.main->BatchRunning()};
      program.main->ForwardMenu(QStringLiteral("IDM_EDIT_DELETEALL"));
      now.rowsAfterDelete = rows.Count();
      // Tries to start a second run inside the first; a refusal leaves one end message and, for
      // documents, a count of 3.
      program.main->ForwardMenu(QStringLiteral("IDM_FILE_RUN"));
      seen << now;
    });
    gbSchedRun = scheduled;
    if (scheduled) {
      const auto outcome = batch.RunScheduled();
      QVERIFY(outcome && outcome->completed);
      QCOMPARE(outcome->failedRows, 0);
    } else {
      program.main->ForwardMenu(QStringLiteral("IDM_FILE_RUN"));
    }
    gbSchedRun = false;

    // Exactly one entry proves that the timer did fire; without this check, a run that never
    // handled events would leave nothing to look at.
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen[0].running);
    QCOMPARE(seen[0].rowsAfterDelete, before.size());
    QVERIFY(!program.main->BatchRunning());
    QCOMPARE(Inputs(rows), before);
    for (int row = 0; row < rows.Count(); ++row) QVERIFY(vok::IsDone(rows.RowWord(row)));
    // One run: its end message alone (none when scheduled), no second run's.
    QCOMPARE(ui->messages.size(), scheduled ? 0 : 1);
    if (name == "frmDocConv") QCOMPARE(office.documents, 3);
  }

 private:
  QString NewDatabase(const QString& name) {
    const QString database = prefix_ + name;
    admin_.exec("CREATE DATABASE " + vok::QuoteName(database));
    databases_ << database;
    return database;
  }

  // Connected to the postgres database and kept open for the whole test, because PostgreSQL does
  // not let a connection drop the database it is using.
  vok::DbConnection admin_;
  QString prefix_;
  QStringList databases_;
  int count_ = 0;
};

QTEST_MAIN(RunGuardTest)
#include "run_guard_test.moc"
