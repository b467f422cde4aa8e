// The database window through its real widgets: database files (SQLite) and
// server databases of the throwaway PostgreSQL cluster, with table names
// converted by the real engine and tables of the program folder.
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/list_commands.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/scheduled_run.h"
#include "batch/side_file.h"
#include "dbconv/db_connection.h"
#include "dbconv/frmDBConv.h"
#include "dbconv/frmSelectOutDB.h"
#include "dbconv/frmTableView.h"
#include "frame/app_state.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "frame/user_folders.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/engine_tables.h"
#include "testsupport/fixture_server.h"
#include "testsupport/list_drop.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// A database file with the tables {name, rows of (id, text)} and a view.
void MakeFile(const QString& path, const QList<QPair<QString, QStringList>>& tables) {
  QFile::remove(path);
  vok::DbConnection db;
  db.createFile(path);
  for (const auto& [name, rows] : tables) {
    db.exec("CREATE TABLE " + vok::QuoteName(name) + " (id INTEGER PRIMARY KEY, t TEXT)");
    for (const QString& row : rows)
      db.exec("INSERT INTO " + vok::QuoteName(name) + " (t) VALUES (?)", {row});
  }
  db.exec("CREATE VIEW v AS SELECT 1");
}

// All values of a query's first column.
QStringList Values(vok::DbConnection& db, const QString& sql) {
  QSqlQuery q = db.query(sql);
  QStringList values;
  while (q.next()) values << q.value(0).toString();
  return values;
}

QStringList FileValues(const QString& path, const QString& sql) {
  vok::DbConnection db;
  db.open({vok::kFileDriver, path, {}, {}, {}}, 5);
  return Values(db, sql);
}

QStringList Column(const vok::BatchListModel& rows, int column) {
  QStringList cells;
  for (int row = 0; row < rows.Count(); ++row)
    cells << rows.data(rows.index(row, column)).toString();
  return cells;
}

QStringList Tables(const QList<vok::TableName>& names) {
  QStringList tables;
  for (const vok::TableName& name : names) tables << name.table;
  return tables;
}

// The viewer's rows as shown, each row's values joined by "|".
QStringList ViewRows(QDialog& dialog) {
  auto& view = static_cast<frmTableView&>(dialog);
  while (view.model()->canFetchMore()) view.model()->fetchMore();
  const QAbstractItemModel* model = view.fg1->model();
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList values;
    for (int column = 0; column < model->columnCount(); ++column)
      values << model->data(model->index(row, column)).toString();
    rows << values.join('|');
  }
  return rows;
}

// The rename box answered with a text.
std::function<int(QDialog&)> Rename(const QString& answer, QString* offered = nullptr) {
  return [answer, offered](QDialog& dialog) {
    auto& ask = static_cast<QInputDialog&>(dialog);
    if (offered) *offered = ask.textValue();
    ask.setTextValue(answer);
    return int(QDialog::Accepted);
  };
}

}  // namespace

class DbWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
    folder_ = std::make_unique<vok::TestProgramFolder>();
    SetLogEnabled(true);
    vok::ProgramFeatures parts;
    main_ = std::make_unique<frmMain>(std::move(parts));
    main_->resize(1100, 500);
    InitUtility();
    LoadSharedPictures();
    gbOutputSettingOK() = true;

    admin_ = std::make_unique<vok::DbConnection>();
    admin_->open(vok::FixtureDatabase("postgres"), 5);
    QVERIFY2(admin_->isOpen(), "the fixture cluster is not running");
    prefix_ = QStringLiteral("w%1_").arg(QCoreApplication::applicationPid());
    for (const char* name : {"src", "out", "dup"})
      admin_->exec("CREATE DATABASE " + vok::QuoteName(prefix_ + QString::fromLatin1(name)));
    vok::DbConnection dup;
    dup.open(vok::FixtureDatabase(prefix_ + "dup"), 5);
    for (const auto& [table, value] : {std::pair{QStringLiteral("乾表"), QStringLiteral("臺")},
                                       std::pair{QStringLiteral("幹表"), QStringLiteral("灣")}}) {
      dup.exec("CREATE TABLE " + vok::QuoteName(table) + " (t text)");
      dup.exec("INSERT INTO " + vok::QuoteName(table) + " VALUES (?)", {value});
    }
    vok::DbConnection src;
    src.open(vok::FixtureDatabase(prefix_ + "src"), 5);
    src.exec("CREATE TABLE orders (id serial PRIMARY KEY, t text)");
    src.exec("INSERT INTO orders (t) VALUES ('电脑'), ('国家')");
    src.exec(QStringLiteral("CREATE TABLE \"电脑表\" (t varchar(10))"));
    src.exec("CREATE VIEW orders_view AS SELECT * FROM orders");
  }

  void cleanupTestCase() {
    main_.reset();
    if (admin_ && admin_->isOpen())
      for (const char* name : {"src", "out", "dup"})
        admin_->exec("DROP DATABASE IF EXISTS " +
                     vok::QuoteName(prefix_ + QString::fromLatin1(name)) + " WITH (FORCE)");
  }

  void init() {
    frmDBConv& w = Window();
    ClearFG(w.list());
    w.mCnt.reset();
    w.mvDB.clear();
    w.mvOutDB.clear();
    w.mcollTbl.clear();
    w.mcollOutTbl.clear();
    w.cboDBType->setCurrentIndex(0);
    w.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified
  }

  // Opening files by the dialog and by drops: the listing, its names, where
  // the output file goes, and the drop messages.
  void openingFilesListsTablesAndPlacesTheOutput() {
    frmDBConv& w = Window();
    const QString dirA = MakeDir("Data A"), dirB = MakeDir("b");
    MakeFile(dirA + "/Shop.db", {{"Orders", {"臺灣"}}, {"電腦表", {}}});
    MakeFile(dirB + "/second.sqlite", {{"x", {}}});

    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dirA + "/Shop.db"});
    w.Button("OPEN")->trigger();
    QCOMPARE(ui->fileRequests.value(0).title, vok::ResString(vok::kChooseDatabaseTitle));
    QCOMPARE(w.mvDB, dirA + "/Shop.db");  // the case stays
    QCOMPARE(w.mvOutDB, vok::DefaultOutputDatabase());
    QCOMPARE(Column(w.list().rows(), 2),
             (QStringList{dirA + "/Shop.db.Orders", dirA + "/Shop.db.電腦表"}));
    // A file's output tables have no prefix; the view is not listed.
    QCOMPARE(Column(w.list().rows(), 3),
             (QStringList{w.mvOutDB + ".Orders", w.mvOutDB + ".电脑表"}));
    QCOMPARE(Column(w.list().rows(), 4), (QStringList{" 1", " 2"}));
    QCOMPARE(w.list().rows().RowWord(0), 0x20 | 0x01 | 0x02 | 0x04 | 0x08);
    QVERIFY(w.Button("RUN")->isEnabled());

    // A drop of a file from another folder moves the output file there, under its name.
    vok::DropPaths(w.list(), {dirB + "/second.sqlite"});
    QCOMPARE(w.mvOutDB, dirB + "/DBOUT.db");
    QCOMPARE(Tables(w.mcollTbl), QStringList{"x"});

    // Two files, or a file while the kind is the server, are refused with a message.
    vok::DropPaths(w.list(), {dirA + "/Shop.db", dirB + "/second.sqlite"});
    w.cboDBType->setCurrentIndex(1);
    QCOMPARE(main_->StatusText(), vok::ResString(vok::kSqlConvTitle));
    vok::DropPaths(w.list(), {dirA + "/Shop.db"});
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text, QStringLiteral("只能选择一个数据库文件作转换"));
    QCOMPARE(ui->messages[1].text, QStringLiteral("不是数据库文件转换选项"));
    // The type box kept the rows and the connection.
    QCOMPARE(w.list().rows().Count(), 1);
    QVERIFY(w.mCnt && w.mCnt->isOpen());
    QCOMPARE(w.mvDB, dirB + "/second.sqlite");
  }

  // Deleting rows keeps the others bound to their own tables: view, rename
  // and the side file reach the right pair of names.
  void ordinalsSurviveDeletedRows() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("ord");
    MakeFile(dir + "/in.db", {{"a", {"甲"}}, {"b", {"乙一", "乙二"}}, {"c", {}}});
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    w.list().SelectRow(0);
    w.MenuProc("IDM_EDIT_DELETE");
    QCOMPARE(Column(w.list().rows(), 4), (QStringList{" 2", " 3"}));

    w.list().SelectRow(0);  // table b
    QStringList shown;
    ui->answerDialog([&](QDialog& dialog) {
      shown = ViewRows(dialog);
      return int(QDialog::Rejected);
    });
    w.Button("VIEWIN")->trigger();
    QCOMPARE(shown, (QStringList{"1|乙一", "2|乙二"}));

    QString offered;
    ui->answerDialog(Rename("new b", &offered));
    w.Button("FILEDIR")->trigger();
    QCOMPARE(offered, QStringLiteral("b"));
    QCOMPARE(w.mcollOutTbl[1].table, QStringLiteral("new b"));
    QCOMPARE(w.list().rows().Output(0), w.mvOutDB + ".new b");
    // A name of blanks changes nothing; the row stays selected.
    ui->answerDialog(Rename("   "));
    w.Button("FILEDIR")->trigger();
    QCOMPARE(w.mcollOutTbl[1].table, QStringLiteral("new b"));
    QCOMPARE(w.list().CurrentRow(), 0);

    // The view of an empty table is an empty grid.
    w.list().SelectRow(1);
    ui->answerDialog([](QDialog& view) {
      return static_cast<frmTableView&>(view).fg1->model()->rowCount() == 0
                 ? int(QDialog::Accepted)
                 : int(QDialog::Rejected);
    });
    w.MenuProc("IDM_VIEW_INFILE");
    QCOMPARE(ui->dialogsShown,
             (QStringList{"frmTableView", "InputBox", "InputBox", "frmTableView"}));

    const vok::SideFile side = w.SideFileState();
    QCOMPARE(side.tables.size(), 2);
    QCOMPARE(side.tables[0].input, dir + "/in.db.b");
    QCOMPARE(side.tables[0].output, w.mvOutDB + ".new b");
    QCOMPARE(side.tables[1].output, w.mvOutDB + ".c");
    QVERIFY(ui->allScriptsUsed());
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The run asks before it replaces an existing output file, and never takes
  // the input file as its output.
  void fileRunAsksBeforeOverwriting() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("run");
    MakeFile(dir + "/in.db", {{"繁體", {"臺灣電腦"}}});
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    ui->answerFiles({dir + "/out.db"});
    w.Button("OUTDIR")->trigger();
    QCOMPARE(ui->fileRequests.last().mode, vok::FileRequest::kSave);
    QCOMPARE(w.mvOutDB, dir + "/out.db");
    QCOMPARE(w.list().rows().Output(0), dir + "/out.db.繁体");

    QVERIFY(vok::WriteBytes(dir + "/out.db", "keep"));
    ui->answerMessage(vok::kAnswerNo);
    w.Button("RUN")->trigger();
    QCOMPARE(ui->messages.last().text, "文件已存在, 是否覆写?(" + dir + "/out.db)");
    QCOMPARE(vok::ReadBytes(dir + "/out.db"), QByteArray("keep"));
    QVERIFY(!vok::IsDone(w.list().rows().RowWord(0)));

    ui->answerMessage(vok::kAnswerYes);
    w.Button("RUN")->trigger();
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    vok::DbConnection out;
    out.open({vok::kFileDriver, dir + "/out.db", {}, {}, {}}, 5);
    QSqlQuery q = out.query(QStringLiteral("SELECT t FROM \"繁体\""));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("台湾电脑"));

    // The input file as the output: refused when chosen and when the run starts.
    const QString before = w.mvOutDB;
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_OPTION_SETTING");
    QCOMPARE(w.mvOutDB, before);
    QVERIFY(!vok::IsDone(w.list().rows().RowWord(0)));  // the marks were cleared all the same
    w.mvOutDB = dir + "/./in.db";
    const QByteArray input = vok::ReadBytes(dir + "/in.db");
    w.MenuProc("IDM_FILE_RUN");
    QCOMPARE(vok::ReadBytes(dir + "/in.db"), input);
    QCOMPARE(ui->messages.last().text, vok::ResString(vok::kOutputIsInput));
    QVERIFY(ui->unscripted.isEmpty());
  }

  // A re-run after a failed table, answered "overwrite", replaces only the
  // tables it converts: the tables of the done rows and the file's other
  // tables stay.
  void overwritingKeepsTheTablesOfDoneRows() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("rerun");
    MakeFile(dir + "/in.db", {{"繁體", {"臺灣電腦"}}});
    {
      // Two keys that become one once converted: the table fails.
      vok::DbConnection in;
      in.open({vok::kFileDriver, dir + "/in.db", {}, {}, {}}, 5);
      in.exec(QStringLiteral("CREATE TABLE \"鍵\" (k TEXT PRIMARY KEY)"));
      in.exec(QStringLiteral("INSERT INTO \"鍵\" VALUES ('乾'), ('幹')"));
    }
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/out.db"});
    w.MenuProc("IDM_OPTION_SETTING");
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(w.mvOutDB, dir + "/out.db");
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QCOMPARE(w.list().rows().StateText(1), QString(vok::kFailedMark));
    {
      vok::DbConnection out;
      out.open({vok::kFileDriver, dir + "/out.db", {}, {}, {}}, 5);
      out.exec("CREATE TABLE mine (v TEXT)");
      out.exec("INSERT INTO mine VALUES ('my own')");
      vok::DbConnection in;
      in.open({vok::kFileDriver, dir + "/in.db", {}, {}, {}}, 5);
      in.exec(QStringLiteral("DELETE FROM \"鍵\" WHERE k = '幹'"));
    }

    ui->answerMessage(vok::kAnswerYes);
    ui->messages.clear();
    w.MenuProc("IDM_FILE_RUN");
    QCOMPARE(ui->messages.value(0).text, "文件已存在, 是否覆写?(" + dir + "/out.db)");
    QCOMPARE(ui->messages.value(1).text,
             vok::ResString(vok::kMdbConvTitle) + "\r\n" + vok::ResString(vok::kRunStopped));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(1)));
    const QString out = dir + "/out.db";
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"繁体\"")), QStringList{"台湾电脑"});
    QCOMPARE(FileValues(out, QStringLiteral("SELECT k FROM \"键\"")), QStringList{"干"});
    QCOMPARE(FileValues(out, "SELECT v FROM mine"), QStringList{"my own"});
    QVERIFY(ui->allScriptsUsed());
    QVERIFY(ui->unscripted.isEmpty());
  }

  // Two tables whose names convert to one output name: the later is listed
  // failed with a message, a rename onto another row's output table is
  // refused, and the run fails the later row with the reason; renamed, it runs.
  void tablesConvertingToOneNameNeverShareIt() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("dup");
    MakeFile(dir + "/in.db", {{"乾表", {"臺"}}, {"幹表", {"灣"}}, {"表三", {}}});
    const QString out = dir + "/dup.db";
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({out});
    w.MenuProc("IDM_OPTION_SETTING");
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"干表", "干表", "表三"}));
    QCOMPARE(w.list().rows().StateText(0), QString());
    QCOMPARE(w.list().rows().StateText(1), QString(vok::kFailedMark));
    QCOMPARE(ui->messages.value(0).text,
             vok::ResString(vok::kSharedOutputNames) +
                 "\r\n幹表 → 干表: " + vok::ResString(vok::kOutputTableUsed) + "乾表");

    // A rename onto another row's output table is refused; the case of ASCII
    // letters makes no other table of a file.
    w.list().SelectRow(2);
    ui->answerDialog(Rename("干表"));
    w.Button("FILEDIR")->trigger();
    QCOMPARE(ui->messages.value(1).text, vok::ResString(vok::kOutputTableUsed) + "乾表");
    ui->answerDialog(Rename("Top"));
    w.Button("FILEDIR")->trigger();
    w.list().SelectRow(0);
    ui->answerDialog(Rename("TOP"));
    w.Button("FILEDIR")->trigger();
    QCOMPARE(ui->messages.value(2).text, vok::ResString(vok::kOutputTableUsed) + "表三");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"干表", "干表", "Top"}));

    ui->messages.clear();
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QCOMPARE(w.list().rows().StateText(1), QString(vok::kFailedMark));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(2)));
    const QStringList ended = ui->messages.value(0).text.split("\r\n");
    QCOMPARE(ended.value(2), vok::ResString(vok::kFailedRowCount) + "1");
    QCOMPARE(ended.value(5), "干表: " + vok::ResString(vok::kFailDbNameUsed) + " - 输出: " + out +
                                 ".干表，已用于 乾表");
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"干表\"")), QStringList{"台"});
    const QString errors = QString::fromUtf8(vok::ReadBytes(ErrFile()));
    QVERIFY2(errors.contains("Utility_ExecuteMDBConv") && errors.contains("[幹表 -> 干表]"),
             qPrintable(errors));

    // Renamed, the row runs, and the tables of the done rows stay.
    w.list().SelectRow(1);
    ui->answerDialog(Rename("干表二"));
    w.Button("FILEDIR")->trigger();
    ui->answerMessage(vok::kAnswerYes);
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(1)));
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"干表\"")), QStringList{"台"});
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"干表二\"")), QStringList{"湾"});
    QVERIFY(ui->allScriptsUsed());
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The same on a server: the listing marks the later row, the run fails it
  // with the reason, and a second run keeps the first row's table.
  void serverTablesConvertingToOneNameNeverShareIt() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(prefix_ + "dup")));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"T2S干表", "T2S干表"}));
    QCOMPARE(w.list().rows().StateText(1), QString(vok::kFailedMark));
    QCOMPARE(ui->messages.value(0).text,
             vok::ResString(vok::kSharedOutputNames) +
                 "\r\n幹表 → T2S干表: " + vok::ResString(vok::kOutputTableUsed) + "乾表");
    for (int run = 0; run < 2; ++run) {
      ui->messages.clear();
      w.MenuProc("IDM_FILE_RUN");
      QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
      QCOMPARE(w.list().rows().StateText(1), QString(vok::kFailedMark));
      QVERIFY2(
          ui->messages.value(0).text.endsWith("T2S干表: " + vok::ResString(vok::kFailDbNameUsed) +
                                              " - 输出: " + prefix_ + "dup.T2S干表，已用于 乾表"),
          qPrintable(ui->messages.value(0).text));
      vok::DbConnection dup;
      dup.open(vok::FixtureDatabase(prefix_ + "dup"), 5);
      QCOMPARE(Values(dup, QStringLiteral("SELECT t FROM \"T2S干表\"")), QStringList{"台"});
    }
    QVERIFY(ui->unscripted.isEmpty());
  }

  // A file without tables (empty, or holding a view only) opened after
  // another clears the list with a message; RUN then makes nothing.
  void aFileWithoutTablesClearsTheList() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("notables");
    MakeFile(dir + "/in.db", {{"表", {"臺"}}});
    for (const bool zeroBytes : {true, false}) {
      const QString empty = dir + "/empty.db";
      if (zeroBytes)
        QVERIFY(vok::WriteBytes(empty, ""));
      else
        MakeFile(empty, {});  // a view alone
      vok::ScopedScriptedDialogs ui;
      ui->answerFiles({dir + "/in.db"});
      w.MenuProc("IDM_FILE_OPEN");
      QCOMPARE(w.list().rows().Count(), 1);
      ui->answerFiles({empty});
      w.MenuProc("IDM_FILE_OPEN");
      QCOMPARE(w.list().rows().Count(), 0);
      QVERIFY(w.mcollTbl.isEmpty() && w.mcollOutTbl.isEmpty());
      QVERIFY(!w.Button("RUN")->isEnabled());
      QCOMPARE(ui->messages.size(), 1);
      QCOMPARE(ui->messages[0].text, vok::ResString(vok::kNoTablesInDatabase) + empty);
      w.MenuProc("IDM_FILE_RUN");
      QCOMPARE(ui->messages.size(), 1);
      QVERIFY(!QFileInfo::exists(w.mvOutDB));
      QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{"empty.db", "in.db"}));
      if (zeroBytes) QCOMPARE(QFileInfo(empty).size(), 0);
      QVERIFY(ui->unscripted.isEmpty());
    }
  }

  // A server source: prefixed names, the picker, the run into another
  // database, the refused source-table name, and the side file.
  void serverSourceWithPickerRunAndSideFile() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    vok::ScopedScriptedDialogs ui;
    // No connection yet: the picker asks for one first, and the marks stay.
    w.MenuProc("IDM_OPTION_SETTING");
    QCOMPARE(ui->messages.value(0).text, vok::ResString(vok::kNoDatabaseConnection));

    const vok::ConnectionSettings server = vok::FixtureDatabase(prefix_ + "src");
    ui->answerDialog(vok::ConnectTo(server));
    w.Button("OPEN")->trigger();
    QCOMPARE(w.mvDB, prefix_ + "src");
    QCOMPARE(w.mvOutDB, prefix_ + "src");
    QCOMPARE(Tables(w.mcollTbl), (QStringList{"orders", "电脑表"}));
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"S2Torders", "S2T電腦表"}));

    // Same database: a rename onto a source table is refused.
    w.list().SelectRow(0);
    ui->answerDialog(Rename("电脑表"));
    w.Button("FILEDIR")->trigger();
    QCOMPARE(ui->messages.last().text, vok::ResString(vok::kOutputNamesSource) + "电脑表");
    QCOMPARE(w.mcollOutTbl[0].table, QStringLiteral("S2Torders"));

    // The picker offers the user databases only; OK without a choice is Cancel.
    QStringList offered;
    ui->answerDialog([&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>("lstDB");
      for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
      dialog.findChild<QPushButton*>("cmdOK")->click();
      return dialog.result();
    });
    w.Button("OUTDIR")->trigger();
    QVERIFY(offered.contains(prefix_ + "src") && offered.contains(prefix_ + "out"));
    QVERIFY(!offered.contains("postgres") && !offered.contains("template1"));
    QCOMPARE(w.mvOutDB, prefix_ + "src");
    ui->answerDialog([&](QDialog& dialog) {
      auto* list = dialog.findChild<QListWidget*>("lstDB");
      list->setCurrentItem(list->findItems(prefix_ + "out", Qt::MatchExactly).value(0));
      dialog.findChild<QPushButton*>("cmdOK")->click();
      return dialog.result();
    });
    w.Button("OUTDIR")->trigger();
    QCOMPARE(w.mvOutDB, prefix_ + "out");
    QCOMPARE(w.list().rows().Output(1), prefix_ + "out.S2T電腦表");
    QCOMPARE(w.mcollOutTbl[1].database, prefix_ + "src");  // the names keep their listing

    // The side file: same rows and boxes, the connection reopened, no password in it.
    const QString sideFile = folder_->file("job.DBL");
    vok::SideFile side = w.SideFileState();
    side.projectFile = folder_->file("job.qmj");
    QVERIFY(vok::WriteSideFile(sideFile, side));
    const QByteArray bytes = vok::ReadBytes(sideFile);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    QVERIFY(text.contains(prefix_ + "src.orders"));
    QVERIFY(!text.contains(server.password));
    init();
    w.RestoreSideFile(*vok::ReadSideFile(sideFile));
    QCOMPARE(w.cboDBType->currentIndex(), 1);
    QCOMPARE(w.cbCodeConv->currentIndex(), 0);
    QVERIFY(w.mCnt && w.mCnt->isOpen());
    QCOMPARE(w.mCnt->settings().database, prefix_ + "src");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"S2Torders", "S2T電腦表"}));
    QCOMPARE(Column(w.list().rows(), 4), (QStringList{"1", "2"}));

    // A scheduled run: the copies go to the output database, and no message is shown.
    const int messages = ui->messages.size();
    gbSchedRun = true;
    const std::optional<vok::RunOutcome> outcome = w.RunScheduled();
    gbSchedRun = false;
    QVERIFY(outcome && outcome->completed);
    QCOMPARE(outcome->failedRows, 0);
    QCOMPARE(ui->messages.size(), messages);
    vok::DbConnection out;
    out.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    QSqlQuery q = out.query("SELECT t FROM \"S2Torders\" ORDER BY id");
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    QCOMPARE(values, (QStringList{"電腦", "國家"}));

    // The output table's view opens the output database with the source's login.
    w.list().SelectRow(0);
    QStringList shown;
    ui->answerDialog([&](QDialog& dialog) {
      shown = ViewRows(dialog);
      return int(QDialog::Rejected);
    });
    w.Button("VIEWOUT")->trigger();
    QCOMPARE(shown.size(), 2);
    // The input view after the run still shows the source table.
    ui->answerDialog([&](QDialog& dialog) {
      shown = ViewRows(dialog);
      return int(QDialog::Rejected);
    });
    w.Button("VIEWIN")->trigger();
    QCOMPARE(shown, (QStringList{"1|电脑", "2|国家"}));
    QVERIFY(ui->allScriptsUsed());
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The prefix follows the source's script: Traditional sources give "T2S".
  void serverPrefixFollowsTheSourceScript() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(3);  // Traditional files
    const vok::ConnectionSettings server = vok::FixtureDatabase(prefix_ + "src");
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(server));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"T2Sorders", "T2S电脑表"}));
  }

  // Switching the direction renames the output tables the listing named at
  // once; a name the user gave stays, and a done row whose output table is
  // renamed is pending again.
  void outputNamesFollowTheDirection() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(prefix_ + "src")));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"S2Torders", "S2T電腦表"}));
    // The code box chosen as the user chooses it, by its keys.
    const auto choose = [&](int index) {
      QTest::keyClick(w.cbCodeConv, Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(w.cbCodeConv, Qt::Key_Down);
      QCOMPARE(w.cbCodeConv->currentIndex(), index);
    };
    choose(1);  // Traditional to Simplified
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"T2Sorders", "T2S电脑表"}));
    QCOMPARE(Column(w.list().rows(), 3),
             (QStringList{prefix_ + "src.T2Sorders", prefix_ + "src.T2S电脑表"}));
    w.list().SelectRow(0);
    ui->answerDialog(Rename("my orders"));
    w.Button("FILEDIR")->trigger();
    choose(0);
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"my orders", "S2T電腦表"}));
    QCOMPARE(w.list().rows().Output(1), prefix_ + "src.S2T電腦表");

    // A file's names have no prefix; only the rows whose names change are pending again.
    const QString dir = MakeDir("direction");
    MakeFile(dir + "/in.db", {{"Orders", {"臺灣"}}, {"電腦表", {"電腦"}}});
    w.cboDBType->setCurrentIndex(0);
    choose(1);
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    ui->answerFiles({dir + "/out.db"});
    w.MenuProc("IDM_OPTION_SETTING");
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)) && vok::IsDone(w.list().rows().RowWord(1)));
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"Orders", "电脑表"}));
    choose(0);
    QCOMPARE(Tables(w.mcollOutTbl), (QStringList{"Orders", "電腦表"}));
    QCOMPARE(w.list().rows().Output(1), dir + "/out.db.電腦表");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QVERIFY(!vok::IsDone(w.list().rows().RowWord(1)));
    QVERIFY(ui->unscripted.isEmpty());
  }

  // Running into the source database, a row whose output name is a listed
  // source table fails with the reason; the source table stays.
  void serverRunRefusesToDropASourceTable() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    vok::ConnectionSettings server = vok::FixtureDatabase(prefix_ + "src");
    vok::ScopedScriptedDialogs ui;
    w.RestoreSideFile({{},
                       0,
                       0,
                       1,
                       vok::ConnectionStringOf(server, false),
                       prefix_ + "src",
                       prefix_ + "src",
                       {{0x20, prefix_ + "src.orders", prefix_ + "src.电脑表"}}});
    w.mcollTbl.append({prefix_ + "src", QStringLiteral("电脑表")});  // listed, row deleted
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY2(ui->messages.value(0).text.endsWith("\r\n电脑表: 名称已被使用 - 输出: " + prefix_ +
                                                 "src.电脑表，是列表中的输入信息表"),
             qPrintable(ui->messages.value(0).text));
    QCOMPARE(w.list().rows().StateText(0), QString(vok::kFailedMark));
    vok::DbConnection src;
    src.open(server, 5);
    QCOMPARE(src.userTables(), (QStringList{"orders", "电脑表"}));
  }

  // Into the source database: before a run the output view says the table is
  // not made yet; a domain over a text type is converted like its base; the
  // outputs of the run are no sources at the next open, and RUN runs again.
  void serverOutputsOfARunAreNoSourcesOfTheNext() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    const QString database = prefix_ + "again";
    admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database));
    admin_->exec("CREATE DATABASE " + vok::QuoteName(database));
    {
      vok::DbConnection src;
      src.open(vok::FixtureDatabase(database), 5);
      src.exec("CREATE DOMAIN short_text AS varchar(20)");
      src.exec("CREATE DOMAIN tag AS short_text CHECK (VALUE <> '')");  // a domain over a domain
      src.exec("CREATE DOMAIN tags AS text[]");
      src.exec("CREATE DOMAIN amount AS numeric(60,0)");
      src.exec(
          "CREATE TABLE goods (id int PRIMARY KEY, s short_text, g tag, l tags, a tag[], "
          "n amount)");
      src.exec(
          "INSERT INTO goods VALUES (1, '电脑', '国家', '{软件,硬件}', '{网络}', "
          "123456789012345678901234567890123456789012345678901234567890)");
      src.exec(QStringLiteral("CREATE TABLE \"电脑表\" (t text)"));
    }
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(database)));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollTbl), (QStringList{"goods", "电脑表"}));
    w.list().SelectRow(0);
    const qsizetype dialogs = ui->dialogsShown.size();
    w.Button("VIEWOUT")->trigger();
    QCOMPARE(ui->messages.value(0).text,
             vok::ResString(vok::kOutputNotMadeYet) + database + ".S2Tgoods");
    QCOMPARE(ui->dialogsShown.size(), dialogs);  // no viewer

    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    vok::DbConnection out;
    out.open(vok::FixtureDatabase(database), 5);
    QCOMPARE(Values(out, "SELECT concat_ws('|', s, g, l, a, n) FROM \"S2Tgoods\""),
             QStringList{"電腦|國家|{軟件,硬件}|{網絡}|"
                         "123456789012345678901234567890123456789012345678901234567890"});
    QCOMPARE(Values(out,
                    "SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE "
                    "attrelid = '\"S2Tgoods\"'::regclass AND attname = 'g'"),
             QStringList{"tag"});

    // Opened again: the outputs are not listed, and the run replaces them.
    const int messages = ui->messages.size();
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(database)));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollTbl), (QStringList{"goods", "电脑表"}));
    QVERIFY(w.Button("RUN")->isEnabled());
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(1)));
    QCOMPARE(ui->messages.size(), messages + 1);  // the end message, no refusal
    QVERIFY(ui->messages.last().text.startsWith(vok::ResString(vok::kMssqlConvTitle)));
    QVERIFY(ui->unscripted.isEmpty());
    out.close();
    admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database) + " WITH (FORCE)");
  }

  // Every database failure of a file run reads as its reason, with the side
  // and the object: a table of the user's at an output name (never
  // dropped), keys that become one, a file that holds no database, and a
  // list of the other kind. Renamed, the row runs, and a run again replaces
  // the run's own tables.
  void fileFailuresReadAsReasonsWithSideAndObject() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("reasons");
    const QString in = dir + "/in.db", out = dir + "/out.db", notes = dir + "/notes.db";
    MakeFile(in, {{"繁體", {"臺灣"}}});
    {
      vok::DbConnection db;
      db.open({vok::kFileDriver, in, {}, {}, {}}, 5);
      db.exec(QStringLiteral("CREATE TABLE \"鍵\" (k TEXT PRIMARY KEY)"));
      db.exec(QStringLiteral("INSERT INTO \"鍵\" VALUES ('乾'), ('幹')"));
    }
    MakeFile(out, {{"繁体", {"my own"}}});
    QVERIFY(vok::WriteBytes(notes, "not a database, just notes"));
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({out});
    w.MenuProc("IDM_OPTION_SETTING");
    ui->answerFiles({in});
    w.MenuProc("IDM_FILE_OPEN");
    ui->answerMessage(vok::kAnswerYes);  // replace tables in the existing output file
    ui->messages.clear();
    w.MenuProc("IDM_FILE_RUN");
    const QStringList ended = ui->messages.value(1).text.split("\r\n");
    const QString reasons[] = {
        "繁体: 同名信息表不是本程序产生的，未被替换，请更改输出信息表名称 - 输出: " + out + ".繁体",
        "键: 转换后主键重复 - 输出: " + out + ".键，列 k，「乾」与「幹」转换后都成为「干」",
    };
    for (const QString& reason : reasons)
      QVERIFY2(ended.contains(reason), qPrintable(ended.join('\n')));
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"繁体\"")), QStringList{"my own"});
    QCOMPARE(w.list().rows().StateText(0), QString(vok::kFailedMark));

    // Renamed, the row runs; run again, the run's own table is replaced.
    w.list().SelectRow(0);
    ui->answerDialog(Rename("繁体二"));
    w.Button("FILEDIR")->trigger();
    for (int run = 0; run < 2; ++run) {
      w.MenuProc("IDM_EDIT_CLEARTYPE");
      ui->answerMessage(vok::kAnswerYes);
      w.MenuProc("IDM_FILE_RUN");
      QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    }
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"繁体二\"")), QStringList{"台湾"});
    QCOMPARE(FileValues(out, QStringLiteral("SELECT t FROM \"繁体\"")), QStringList{"my own"});

    // A list of files run while the kind says server.
    ui->messages.clear();
    w.cboDBType->setCurrentIndex(1);
    w.MenuProc("IDM_FILE_RUN");
    QCOMPARE(ui->messages.value(0).text,
             vok::ResString(vok::kDbRunFailed) +
                 "列表中的信息表属于另一种数据库，请重新开启数据库 - 输入: " + in);
    w.cboDBType->setCurrentIndex(0);

    // A file that holds no database, named with its path.
    ui->answerFiles({notes});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(ui->messages.value(1).text,
             vok::ResString(vok::kDbOpenFailed) + "不是数据库文件 - 输入: " + notes);
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The same for a server: a type the output database lacks, a value longer
  // than its column there, keys that become one, a user's table at an output
  // name (which survives, and which a listing shows as a source), and a server
  // that goes away during a table's copy.
  void serverFailuresReadAsReasonsWithSideAndObject() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified
    const QString source = prefix_ + "why", output = prefix_ + "whyout", lost = prefix_ + "lost";
    for (const QString& database : {source, output, lost}) {
      admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database));
      admin_->exec("CREATE DATABASE " + vok::QuoteName(database));
    }
    {
      vok::DbConnection src;
      src.open(vok::FixtureDatabase(source), 5);
      src.exec(QStringLiteral("CREATE TYPE mood AS ENUM ('好')"));
      src.exec(QStringLiteral("CREATE TABLE \"情绪\" (m mood)"));
      src.exec(QStringLiteral("CREATE DOMAIN short AS varchar(5)"));
      src.exec(QStringLiteral("CREATE TABLE \"短\" (s short)"));
      src.exec(QStringLiteral("INSERT INTO \"短\" VALUES ('电脑')"));
      src.exec(QStringLiteral("CREATE TABLE \"鍵\" (k text PRIMARY KEY)"));
      src.exec(QStringLiteral("INSERT INTO \"鍵\" VALUES ('乾'), ('幹')"));
      src.exec(QStringLiteral("CREATE TABLE \"表\" (t text)"));
      src.exec(QStringLiteral("INSERT INTO \"表\" VALUES ('臺')"));
      // The user's own table bearing an output name in the source database.
      src.exec(QStringLiteral("CREATE TABLE \"T2S表\" (t text)"));
    }
    {
      vok::DbConnection out;
      out.open(vok::FixtureDatabase(output), 5);
      out.exec(QStringLiteral("CREATE DOMAIN short AS varchar(1)"));  // the output's own
      out.exec(QStringLiteral("CREATE TABLE \"T2S表\" (t text)"));
      out.exec(QStringLiteral("INSERT INTO \"T2S表\" VALUES ('my own')"));
    }
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(source)));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(Tables(w.mcollTbl), (QStringList{"T2S表", "情绪", "短", "表", "鍵"}));
    w.mvOutDB = output;
    w.ChangeOutDB(w.list(), w.mvOutDB);
    ui->messages.clear();
    w.MenuProc("IDM_FILE_RUN");
    const QStringList ended = ui->messages.value(0).text.split("\r\n");
    const QString reasons[] = {
        "T2S情绪: 数据类型不存在 - 输出: " + output + ".T2S情绪，列 m，类型 mood",
        "T2S短: 值超出列的长度 - 输出: " + output +
            ".T2S短，列 s，值「电脑」 (value too long for type character varying(1))",
        "T2S键: 转换后主键重复 - 输出: " + output +
            ".T2S键，列 k，「乾」与「幹」转换后都成为「干」",
        "T2S表: 同名信息表不是本程序产生的，未被替换，请更改输出信息表名称 - 输出: " + output +
            ".T2S表",
    };
    for (const QString& reason : reasons)
      QVERIFY2(ended.contains(reason), qPrintable(ended.join('\n')));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));  // the user's table, copied as a source
    vok::DbConnection out;
    out.open(vok::FixtureDatabase(output), 5);
    QCOMPARE(Values(out, QStringLiteral("SELECT t FROM \"T2S表\"")), QStringList{"my own"});
    out.close();

    // A server that ends the output connection while the table is made.
    {
      vok::DbConnection db;
      db.open(vok::FixtureDatabase(lost), 5);
      db.exec(
          QStringLiteral("CREATE FUNCTION gone() RETURNS event_trigger LANGUAGE plpgsql AS "
                         "$$BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); END$$"));
      db.exec(
          QStringLiteral("CREATE EVENT TRIGGER gone ON ddl_command_start EXECUTE FUNCTION gone()"));
    }
    w.mvOutDB = lost;
    w.ChangeOutDB(w.list(), w.mvOutDB);
    w.MenuProc("IDM_EDIT_CLEARTYPE");
    ui->messages.clear();
    w.MenuProc("IDM_FILE_RUN");
    // The row that met it hears the server's why; the later rows find it gone.
    const QStringList lines = ui->messages.value(0).text.split("\r\n");
    for (const QString& reason :
         {"T2ST2S表: 与数据库服务器的连结已中断 - 输出: " + lost +
              ".T2ST2S表 (terminating connection due to administrator command)",
          "T2S表: 与数据库服务器的连结已中断 - 输出: " + lost + ".T2S表"})
      QVERIFY2(lines.contains(reason), qPrintable(lines.join('\n')));
    QVERIFY(ui->unscripted.isEmpty());
    for (const QString& database : {source, output, lost})
      admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database) + " WITH (FORCE)");
  }

  // A table with domain columns into another database: the domains are made
  // there with their base types and checks, the values converted.
  void domainsGoAlongIntoAnotherDatabase() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    const QString source = prefix_ + "dom", output = prefix_ + "domout";
    for (const QString& database : {source, output}) {
      admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database));
      admin_->exec("CREATE DATABASE " + vok::QuoteName(database));
    }
    {
      vok::DbConnection src;
      src.open(vok::FixtureDatabase(source), 5);
      src.exec(QStringLiteral("CREATE DOMAIN \"短 文\" AS varchar(20) NOT NULL"));
      src.exec(QStringLiteral("CREATE DOMAIN tag AS \"短 文\" CHECK (VALUE <> '')"));
      src.exec(
          QStringLiteral("CREATE TABLE goods (id int PRIMARY KEY, s \"短 文\", g tag, a tag[])"));
      src.exec(QStringLiteral("INSERT INTO goods VALUES (1, '电脑', '国家', '{网络}')"));
    }
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(source)));
    w.MenuProc("IDM_FILE_OPEN");
    w.mvOutDB = output;
    w.ChangeOutDB(w.list(), w.mvOutDB);
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY2(vok::IsDone(w.list().rows().RowWord(0)), qPrintable(ui->messages.value(0).text));
    vok::DbConnection out;
    out.open(vok::FixtureDatabase(output), 5);
    QCOMPARE(Values(out, "SELECT concat_ws('|', s, g, a) FROM \"S2Tgoods\""),
             QStringList{"電腦|國家|{網絡}"});
    QCOMPARE(Values(out,
                    "SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                    "'\"S2Tgoods\"'::regclass AND attnum > 0 ORDER BY attnum"),
             (QStringList{"integer", "\"短 文\"", "tag", "tag[]"}));
    // The domains keep their base type, NOT NULL and check.
    QCOMPARE(Values(out,
                    "SELECT format_type(typbasetype, typtypmod) || ' ' || typnotnull FROM "
                    "pg_type WHERE typname IN ('短 文', 'tag') ORDER BY typname"),
             (QStringList{"\"短 文\" false", "character varying(20) true"}));
    QVERIFY_THROWS_EXCEPTION(vok::AppFailure,
                             out.exec("INSERT INTO \"S2Tgoods\" (id, s, g) VALUES (2, 'x', '')"));
    QVERIFY(ui->unscripted.isEmpty());
    out.close();
    for (const QString& database : {source, output})
      admin_->exec("DROP DATABASE IF EXISTS " + vok::QuoteName(database) + " WITH (FORCE)");
  }

  // The output the window shows is the one RUN writes: the pickers start on
  // it, a project saved after another output was chosen shows that one when
  // opened again, and a file source after a server source writes a ".db" file.
  void theShownOutputIsTheOutputTheRunWrites() {
    frmDBConv& w = Window();
    w.cboDBType->setCurrentIndex(1);
    w.cbCodeConv->setCurrentIndex(0);  // Simplified to Traditional
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(prefix_ + "src")));
    w.MenuProc("IDM_FILE_OPEN");
    QStringList preselected;
    const auto choose = [&](const QString& name) {
      return [&, name](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("lstDB");
        preselected << (list->currentItem() ? list->currentItem()->text() : QString());
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
        dialog.findChild<QPushButton*>("cmdOK")->click();
        return dialog.result();
      };
    };
    ui->answerDialog(choose(prefix_ + "out"));
    w.MenuProc("IDM_OPTION_SETTING");
    ui->answerDialog(choose(prefix_ + "src"));
    w.MenuProc("IDM_OPTION_SETTING");
    ui->answerDialog(choose(prefix_ + "out"));
    w.MenuProc("IDM_OPTION_SETTING");
    QCOMPARE(preselected, (QStringList{prefix_ + "src", prefix_ + "out", prefix_ + "src"}));

    // Saved and opened again ("after a restart"): the rows name the output database.
    const QString sideFile = folder_->file("shown.DBL");
    vok::SideFile side = w.SideFileState();
    side.projectFile = folder_->file("shown.qmj");
    QVERIFY(vok::WriteSideFile(sideFile, side));
    init();
    w.RestoreSideFile(*vok::ReadSideFile(sideFile));
    QCOMPARE(w.mvOutDB, prefix_ + "out");
    QCOMPARE(Column(w.list().rows(), 3),
             (QStringList{prefix_ + "out.S2Torders", prefix_ + "out.S2T電腦表"}));
    // A project of an earlier version names the database of the listing.
    side.tables[0].output = prefix_ + "src.S2Torders";
    QVERIFY(vok::WriteSideFile(sideFile, side));
    init();
    w.RestoreSideFile(*vok::ReadSideFile(sideFile));
    QCOMPARE(w.list().rows().Output(0), prefix_ + "out.S2Torders");
    QCOMPARE(w.mcollOutTbl[0], (vok::TableName{prefix_ + "out", "S2Torders"}));

    // The server source, then a file: the output is a ".db" file named after the database.
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(prefix_ + "src")));
    w.cboDBType->setCurrentIndex(1);
    w.MenuProc("IDM_FILE_OPEN");
    const QString dir = MakeDir("after server");
    MakeFile(dir + "/in.db", {{"表", {"电脑"}}});
    w.cboDBType->setCurrentIndex(0);
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(w.mvOutDB, dir + "/" + prefix_ + "src.db");
    QCOMPARE(w.list().rows().Output(0), w.mvOutDB + ".表");
    // A file's output not made yet, and the save dialog starting on the output.
    w.list().SelectRow(0);
    w.Button("VIEWOUT")->trigger();
    QCOMPARE(ui->messages.last().text, vok::ResString(vok::kOutputNotMadeYet) + w.mvOutDB + ".表");
    w.MenuProc("IDM_OPTION_SETTING");  // cancelled
    QCOMPARE(ui->fileRequests.last().folder, dir);
    QCOMPARE(ui->fileRequests.last().fileName, prefix_ + "src.db");
  }

  // A file's table numbering its rows with AUTOINCREMENT keeps it, and its
  // next number; the word elsewhere (a name, a text, a comment) adds nothing.
  void fileTablesKeepAutoIncrement() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("autoincrement");
    {
      vok::DbConnection db;
      db.createFile(dir + "/in.db");
      db.exec("CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT, t TEXT)");
      db.exec("INSERT INTO counted (t) VALUES ('一'), ('二'), ('三')");
      db.exec("DELETE FROM counted WHERE id = 3");
      db.exec(
          "CREATE TABLE plain (\"autoincrement\" INTEGER PRIMARY KEY, t TEXT DEFAULT "
          "'AUTOINCREMENT' /* AUTOINCREMENT */)");
      db.exec("INSERT INTO plain (t) VALUES ('一')");
    }
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    ui->answerFiles({dir + "/out.db"});
    w.MenuProc("IDM_OPTION_SETTING");
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(1)));
    vok::DbConnection out;
    out.open({vok::kFileDriver, dir + "/out.db", {}, {}, {}}, 5);
    const QStringList sql = Values(out,
                                   "SELECT sql FROM sqlite_master WHERE type = 'table' AND name IN "
                                   "('counted', 'plain') ORDER BY name");
    QCOMPARE(sql.size(), 2);
    QVERIFY2(sql[0].contains("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"), qPrintable(sql[0]));
    QVERIFY2(!sql[1].contains("PRIMARY KEY AUTOINCREMENT"), qPrintable(sql[1]));
    out.exec("INSERT INTO counted (t) VALUES ('四')");
    QCOMPARE(Values(out, "SELECT id FROM counted ORDER BY id"), (QStringList{"1", "2", "4"}));
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The output folder plays no part in a database run: opening a file shows
  // no output settings, even while they were never confirmed.
  void openingAFileAsksForNoOutputSettings() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("unset");
    MakeFile(dir + "/in.db", {{"a", {"甲"}}});
    gbOutputSettingOK() = false;
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/in.db"});
    w.Button("OPEN")->trigger();
    QCOMPARE(Column(w.list().rows(), 2), QStringList{dir + "/in.db.a"});
    QVERIFY(ui->dialogsShown.isEmpty());
    QVERIFY(ui->unscripted.isEmpty());
    gbOutputSettingOK() = true;
  }

  // Every failure of an open or a run is shown with its reason; a source that
  // does not open leaves no list that looks runnable.
  void failuresAreShownWithTheirReason() {
    frmDBConv& w = Window();
    const QString dir = MakeDir("fail");
    MakeFile(dir + "/in.db", {{"表", {"臺灣"}}});
    QVERIFY(vok::WriteBytes(dir + "/text.db", "not a database at all, just some text"));
    QDir(dir).mkpath("taken.db");
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/in.db"});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(w.list().rows().Count(), 1);
    ui->answerFiles({dir + "/text.db"});
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(w.list().rows().Count(), 0);
    QVERIFY(w.mcollTbl.isEmpty());
    QVERIFY(!w.Button("RUN")->isEnabled());
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kDbOpenFailed) +
                                       vok::ResString(vok::kFailDbNotDatabase) + " - 输入: " + dir +
                                       "/text.db");

    // Outputs that cannot be written: a folder nobody may write in (not even
    // root), and an output name taken by a folder.
    const struct {
      QString output;
      bool asked;  // the overwrite question comes first
      const char* reason;
    } outputs[] = {{"/proc/vok-out.db", false, "输出: /proc/vok-out.db"},
                   {dir + "/taken.db", true, ""}};
    for (const auto& output : outputs) {
      ui->answerFiles({dir + "/in.db"});
      w.MenuProc("IDM_FILE_OPEN");
      w.mvOutDB = output.output;
      if (output.asked) ui->answerMessage(vok::kAnswerYes);
      ui->messages.clear();
      w.MenuProc("IDM_FILE_RUN");
      QCOMPARE(ui->messages.size(), output.asked ? 2 : 1);
      const QString text = ui->messages.last().text;
      QVERIFY2(text.startsWith(vok::ResString(vok::kDbRunFailed)) && text.contains(output.reason),
               qPrintable(text));
      QVERIFY(!vok::IsDone(w.list().rows().RowWord(0)));
    }
    QVERIFY(QFileInfo(dir + "/taken.db").isDir());

    // A server connection ended between the listing and RUN: the run opens it again.
    w.cboDBType->setCurrentIndex(1);
    ui->answerDialog(vok::ConnectTo(vok::FixtureDatabase(prefix_ + "src")));
    w.MenuProc("IDM_FILE_OPEN");
    QCOMPARE(w.list().rows().Count(), 2);
    admin_->exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> "
        "pg_backend_pid()",
        {prefix_ + "src"});
    QTRY_VERIFY(!w.mCnt->answers());
    ui->messages.clear();
    w.mvOutDB = prefix_ + "out";
    w.ChangeOutDB(w.list(), w.mvOutDB);
    w.MenuProc("IDM_FILE_RUN");
    QVERIFY(vok::IsDone(w.list().rows().RowWord(0)));
    QVERIFY(vok::IsDone(w.list().rows().RowWord(1)));
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text,
             vok::ResString(vok::kMssqlConvTitle) + "\r\n" + vok::ResString(vok::kRunStopped));
    QVERIFY(ui->unscripted.isEmpty());
  }

  // The viewer shows values as the database keeps them, and opens on a page of rows.
  void theViewerShowsValuesAsStored() {
    const QString file = MakeDir("view") + "/values.db";
    {
      vok::DbConnection db;
      db.createFile(file);
      db.exec("CREATE TABLE shown (i INTEGER, r REAL, t TEXT, b BLOB, n NUMERIC, z)");
      db.exec(
          "INSERT INTO shown VALUES (9007199254740993, 0.1, '2024-02-29', x'00ff', NULL, "
          "randomblob(40))");
    }
    vok::DbConnection src;
    src.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    src.exec(
        "CREATE TABLE shown (n numeric(30,10), ts timestamp, tz timestamptz, d date, b bytea, "
        "c char(4), r real, t text, a text[])");
    src.exec(
        "INSERT INTO shown VALUES (12345678901234567890.0123456789, '2024-12-31 "
        "23:59:59.999999', 'infinity', '2024-02-29', '\\x00ff10', '漢', 0.1, NULL, "
        "'{漢,NULL}')");

    const struct {
      vok::ConnectionSettings settings;
      QString shown;
    } cases[] = {
        {{vok::kFileDriver, file, {}, {}, {}},
         "9007199254740993|0.1|2024-02-29|(2) 00 ff|NULL|(40) "},
        {src.settings(),
         "12345678901234567890.0123456789|2024-12-31 23:59:59.999999|infinity|2024-02-29|"
         "(3) 00 ff 10|漢   |0.1|NULL|{漢,NULL}"},
    };
    for (const auto& c : cases) {
      frmTableView view;
      QVERIFY(view.open(c.settings, vok::QuoteName("shown")));
      const QStringList rows = ViewRows(view);
      QCOMPARE(rows.size(), 1);
      QVERIFY2(rows[0].startsWith(c.shown), qPrintable(rows[0]));
      view.show();
      QVERIFY(QTest::qWaitForWindowExposed(&view));
      const int pageRows = view.fg1->viewport()->height() / view.fg1->rowHeight(0);
      QVERIFY2(pageRows >= 15, qPrintable(QString::number(pageRows)));
      QVERIFY(view.width() >= 480);
    }
    // 40 bytes: the length and the first 32 of them.
    frmTableView view;
    QVERIFY(view.open({vok::kFileDriver, file, {}, {}, {}}, vok::QuoteName("shown")));
    QVERIFY(ViewRows(view)[0].endsWith(" …"));
  }

  // The viewer shows a table a page at a time in the order of its key: the
  // first page starts at the lowest key, the next holds the rows after it, and
  // the title names the table. Rows are stored from the highest key down, so
  // that only the order reads them from the lowest.
  void theViewerPagesFollowTheKey() {
    const QString table = QStringLiteral("页 \"表\"");
    const QString file = MakeDir("pages") + "/pages.db";
    {
      vok::DbConnection db;
      db.createFile(file);
      db.exec("CREATE TABLE " + vok::QuoteName(table) +
              " (a INTEGER, b INTEGER, v TEXT, PRIMARY KEY (a, b))");
      db.exec(
          "WITH RECURSIVE g(i) AS (SELECT 25000 UNION ALL SELECT i - 1 FROM g WHERE i > 1) "
          "INSERT INTO " +
          vok::QuoteName(table) + " SELECT (i - 1) / 10, (i - 1) % 10, 'r' || i FROM g");
    }
    vok::DbConnection server;
    server.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    server.exec("CREATE TABLE " + vok::QuoteName(table) + " (v text, id int PRIMARY KEY)");
    server.exec("INSERT INTO " + vok::QuoteName(table) +
                " SELECT 'r' || i, i FROM generate_series(25000, 1, -1) i");
    QCOMPARE(frmTableView::RowLimit(), 10000);

    // The first and the last value of a page, and its size.
    const auto page = [](QDialog& view, int column) {
      const QStringList rows = ViewRows(view);
      return QStringList{rows.value(0).section('|', column, column),
                         rows.value(rows.size() - 1).section('|', column, column),
                         QString::number(rows.size())};
    };
    const QStringList expected[] = {{"r1", "r10000", "10000"},
                                    {"r10001", "r20000", "10000"},
                                    {"r20001", "r25000", "5000"},
                                    {"r10001", "r20000", "10000"}};

    // A file's table through the database window.
    frmDBConv& w = Window();
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({file});
    w.MenuProc("IDM_FILE_OPEN");
    w.list().SelectRow(0);
    QList<QStringList> pages;
    QStringList titles, labels;
    bool lastHasNext = true;
    ui->answerDialog([&](QDialog& dialog) {
      auto& view = static_cast<frmTableView&>(dialog);
      titles << view.windowTitle();
      for (QPushButton* button :
           {view.cmdNext, view.cmdNext, view.cmdPrevious, static_cast<QPushButton*>(nullptr)}) {
        pages << page(view, 2);
        labels << view.lblMore->text();
        if (!button) break;
        if (button == view.cmdPrevious) lastHasNext = view.cmdNext->isEnabled();
        button->click();
      }
      return int(QDialog::Rejected);
    });
    w.Button("VIEWIN")->trigger();
    QCOMPARE(titles, QStringList{"数据库文件浏览 - " + table});
    for (int i = 0; i < 4; ++i) QCOMPARE(pages.value(i), expected[i]);
    QVERIFY(!lastHasNext);
    QCOMPARE(labels.value(1),
             vok::ResString(vok::kViewerPageRows).arg(10001).arg(20000).arg(10000));
    QVERIFY(ui->unscripted.isEmpty());

    // A server's table.
    frmTableView view;
    QVERIFY(view.open(server.settings(), vok::QuoteName(table)));
    QCOMPARE(view.windowTitle(), "数据库文件浏览 - " + table);
    QVERIFY(!view.cmdPrevious->isEnabled());
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(page(view, 0), expected[i]);
      QCOMPARE(view.cmdNext->isEnabled(), i < 2);
      view.cmdNext->click();
    }
  }

  // A server's table without a key is shown in the order of its columns, or
  // of the whole row where a column's type has no order; the pages still
  // hold every row once.
  void theViewerOrdersAServerTableWithoutKey() {
    vok::DbConnection server;
    server.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    server.exec("CREATE TABLE keyless (n int, t text)");
    server.exec("INSERT INTO keyless VALUES (3, 'c'), (1, 'b'), (2, 'a'), (1, 'a')");
    server.exec("CREATE TABLE unordered (n int, j json)");
    server.exec("INSERT INTO unordered SELECT i, '{}' FROM generate_series(5, 1, -1) i");
    const int limit = frmTableView::RowLimit();
    frmTableView::SetRowLimit(2);
    const struct {
      const char* table;
      QStringList pages;
    } cases[] = {{"keyless", {"1|a;1|b", "2|a;3|c"}},
                 {"unordered", {"1|{};2|{}", "3|{};4|{}", "5|{}"}}};
    for (const auto& c : cases) {
      frmTableView view;
      QVERIFY(view.open(server.settings(), vok::QuoteName(c.table)));
      QStringList pages;
      for (;;) {
        pages << ViewRows(view).join(';');
        if (!view.cmdNext->isEnabled()) break;
        view.cmdNext->click();
      }
      QCOMPARE(pages, c.pages);
    }
    frmTableView::SetRowLimit(limit);
  }

  // NULL is a grey "NULL" apart from an empty text, a long number is shown
  // whole, an empty table is an empty grid, and a large table is read only
  // up to the viewer's limit, which it says.
  void theViewerTellsNullFromEmptyAndReadsNoMoreThanItShows() {
    vok::DbConnection src;
    src.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    src.exec("CREATE TABLE nulls (t text, n numeric(60,0))");
    src.exec(
        "INSERT INTO nulls VALUES ('', "
        "123456789012345678901234567890123456789012345678901234567890), (NULL, NULL)");
    src.exec("CREATE TABLE nothing (t text)");
    src.exec("CREATE TABLE many AS SELECT g AS i FROM generate_series(1, 1000) g");
    {
      frmTableView view;
      QVERIFY(view.open(src.settings(), vok::QuoteName("nulls")));
      QCOMPARE(ViewRows(view),
               QStringList(
                   {"|123456789012345678901234567890123456789012345678901234567890", "NULL|NULL"}));
      const QAbstractItemModel* model = view.fg1->model();
      QCOMPARE(model->data(model->index(1, 0), Qt::ForegroundRole).value<QBrush>().color(),
               QColor(Qt::gray));
      QVERIFY(!model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
      // The number's column is as wide as its digits.
      const int digits =
          view.fg1->fontMetrics().horizontalAdvance(model->index(0, 1).data().toString());
      QVERIFY2(view.fg1->columnWidth(1) >= digits,
               qPrintable(QString::number(view.fg1->columnWidth(1))));
      QVERIFY(view.lblMore->isHidden());
    }
    {
      frmTableView view;
      QVERIFY(!view.open(src.settings(), vok::QuoteName("nothing")));
      QCOMPARE(view.fg1->model()->columnCount(), 1);
      QCOMPARE(view.fg1->model()->rowCount(), 0);
      // Shown all the same, as an empty grid.
      vok::ScopedScriptedDialogs ui;
      ui->answerDialog([](QDialog&) { return int(QDialog::Accepted); });
      frmTableView::ShowTable(src, vok::QuoteName("nothing"));
      QCOMPARE(ui->dialogsShown, QStringList({"frmTableView"}));
    }
    const int limit = frmTableView::RowLimit();
    frmTableView::SetRowLimit(100);
    {
      frmTableView view;
      QVERIFY(view.open(src.settings(), vok::QuoteName("many")));
      QCOMPARE(ViewRows(view).size(), 100);
      QVERIFY(!view.lblMore->isHidden());
      QVERIFY(view.lblMore->text().contains("100"));
    }
    frmTableView::SetRowLimit(limit);
    QCOMPARE(frmTableView::RowLimit(), 10000);
  }

  // Screenshots of the window, the picker and the viewer, when asked for.
  void screenshots() {
    const QString target = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
    if (target.isEmpty()) return;
    frmDBConv& w = Window();
    const QString dir = MakeDir("shots");
    MakeFile(dir + "/商店.db",
             {{"Orders", {"臺灣", "電腦", "軟體"}}, {"客戶資料", {"張三"}}, {"產品", {}}});
    vok::ScopedScriptedDialogs ui;
    ui->answerFiles({dir + "/商店.db"});
    w.MenuProc("IDM_FILE_OPEN");
    main_->show();
    QTest::qWait(200);
    QVERIFY(main_->grab().save(target + "/db_window.png"));
    frmSelectOutDB picker;
    picker.lstDB->addItems({"sales", "archive", "reports"});
    picker.lstDB->setCurrentRow(1);
    picker.show();
    QTest::qWait(100);
    QVERIFY(picker.grab().save(target + "/db_picker.png"));
    frmTableView view;
    QVERIFY(view.open(w.mCnt->settings(), vok::QuoteName("Orders")));
    view.show();
    QTest::qWait(100);
    QVERIFY(view.grab().save(target + "/db_viewer.png"));
  }

 private:
  frmDBConv& Window() {
    auto* window = qobject_cast<frmDBConv*>(main_->Child(QStringLiteral("frmDBConv")));
    Q_ASSERT(window);
    if (main_->ActiveForm() != window) main_->SwitchForm(window);
    return *window;
  }
  QString MakeDir(const QString& name) {
    QDir(folder_->path()).mkpath(name);
    return folder_->file(name);
  }

  std::unique_ptr<vok::TestProgramFolder> folder_;
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<vok::DbConnection> admin_;
  QString prefix_;
};

QTEST_MAIN(DbWindowTest)
#include "db_window_test.moc"
