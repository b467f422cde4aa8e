// The database layer and the table copy runs against real databases: SQLite
// files and the throwaway PostgreSQL cluster of the test fixture, converted by
// the real engine and tables of the program folder.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "batch/batch_file_list.h"
#include "batch/file_identity.h"
#include "batch/list_pictures.h"
#include "batch/row_flags.h"
#include "dbconv/connect.h"
#include "dbconv/db_connection.h"
#include "dbconv/db_runs.h"
#include "dbconv/table_copy.h"
#include "dbconv/utf8_units.h"
#include "frame/app_state.h"
#include "frame/convert_option.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/secret_store.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/engine_tables.h"
#include "testsupport/fixture_server.h"
#include "testsupport/progress_watch.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// The two option sets differ in the first flag alone, and that flag picks the direction: with
// true, 漢 comes out as 汉, with false the run goes from Simplified to Traditional.
const vok::ConvertOptions kToSimplified{true, true, false, false};
const vok::ConvertOptions kToTraditional{false, true, false, false};

// The table list of a run, as the database window holds it.
struct TableList {
  vok::BatchFileList grid{vok::BatchListModel::Kind::kTables};

  // Adds rows for pairs of exact names; returns the two name lists.
  void add(const QString& inDb, const QString& outDb, const QList<QPair<QString, QString>>& names,
           QList<vok::TableName>& in, QList<vok::TableName>& out) {
    // The exact names go to in and out with database and table kept apart, because the joined text
    // of a row is ambiguous: db.x.y could be split at either dot. The run matches lists and grid
    // by index, so the three must grow together; the number in a row's last text is its position
    // counted from 1.
    QList<vok::BatchListModel::Job> jobs;
    for (const auto& [t, t2] : names) {
      in.append({inDb, t});
      out.append({outDb, t2});
      jobs.append({in.last().text(), out.last().text(), 0x20, ' ' + QString::number(in.size())});
    }
    grid.rows().Append(jobs);
  }
  void setWord(int row, std::int32_t word) { grid.rows().SetRowWord(row, word); }
  // Adds the done bit and leaves the other bits of the word alone, so the next run passes over the
  // row. The state picture is not touched: such a row still reads as "" in marks(), which tells a
  // skipped row from one the run has just converted.
  void setDone(int row) { setWord(row, grid.rows().RowWord(row) | MASK_DONE); }
  // Each row's mark: "done", "failed" or "".
  QStringList marks() const {
    QStringList result;
    for (int row = 0; row < grid.rows().Count(); ++row) {
      const int picture = grid.rows().StatePicture(row);
      result << (picture == vok::kBmpDone ? "done" : picture == vok::kBmpFailed ? "failed" : "");
    }
    return result;
  }
};

// All rows of a query, each row's values joined by "|" (NULL for null, blobs in hex).
QStringList Rows(vok::DbConnection& db, const QString& sql) {
  // Runs the query and flattens the result for one comparison: a row holding 2, NULL and an empty
  // text becomes 2|NULL| so a lost NULL and an empty string stay distinguishable. Rows come in the
  // order of the query, hence the ORDER BY in queries that return several.
  QSqlQuery q = db.query(sql);
  QStringList result;
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      // The null test has to come first. A null value can still carry a type, and would otherwise
      // print as an empty text or a bare x.
      if (v.isNull())
        values << "NULL";
      else if (v.typeId() == QMetaType::QByteArray)
        values << "x" + v.toByteArray().toHex();
      else
        values << v.toString();
    }
    result << values.join('|');
  }
  return result;
}

// The log as it stands now. init() deletes the file before each test function, so what is read
// here was written by the running test.
QString ErrLog() { return QString::fromUtf8(vok::ReadBytes(ErrFile())); }

// Opens a run's source as the database window does: the server of `settings`,
// or the database file `file`.
bool OpenSource(bool onServer, const vok::ConnectionSettings& settings, const QString& file,
                vok::DbConnectionPtr& cnt) {
  return onServer ? ConnectSQL(settings.dataSource, settings.database, settings.user,
                               settings.password, cnt)
                  : ConnectMDB(file, cnt);
}

}  // namespace

// Qt Test calls the slots in the order they are declared, and several of them share the databases
// src and out. serverRunConvertsEveryPendingTable compares the complete table lists of both, so
// tests that leave further tables there, such as listed or the dup_ ones, have to stay below it. A
// test that needs a database for itself creates one and adds its name to the list in
// cleanupTestCase.
class DbConvTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The engine and its tables come from the program folder; logs go to a folder of the test.
    const QString missing = vok::test::MissingEngineFile(vok::ProgramFolder());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(vok::test::StartEngine(vok::ProgramFolder()));
    // The index in tables_ is the slot number with which fileRunKeepsValuesTheEngineCannotConvert
    // later unloads and reloads the tables, so the order of the files matters. The paths are
    // collected before folder_ is made, while file names still resolve to the real program folder.
    for (const QString& table : vok::test::CharTableFiles())
      tables_ << QFile::encodeName(vok::ProgramFile(table));
    folder_ = std::make_unique<vok::TestProgramFolder>();
    SetLogEnabled(true);

    // PostgreSQL creates and drops databases only from a connection to some other database, so
    // this one to postgres stays open for the whole test case.
    admin_ = std::make_unique<vok::DbConnection>();
    admin_->open(vok::FixtureDatabase("postgres"), 5);
    QVERIFY2(admin_->isOpen(), "the fixture cluster is not running");
    // The process id keeps test processes that share one cluster apart: process 4711 works in
    // t4711_src, t4711_out and so on.
    prefix_ = QStringLiteral("t%1_").arg(QCoreApplication::applicationPid());
    for (const char* name : {"src", "out"})
      admin_->exec("CREATE DATABASE " + vok::QuoteName(prefix_ + QString::fromLatin1(name)));
    // An output database whose encoding has Simplified characters but lacks Traditional ones such
    // as 馬. PostgreSQL accepts an encoding other than that of its default template only with
    // template0, and the C locale goes with every encoding.
    admin_->exec("CREATE DATABASE " + vok::QuoteName(prefix_ + "euc") +
                 " ENCODING 'EUC_CN' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
  }

  void cleanupTestCase() {
    // This slot also runs after initTestCase has failed, when admin_ may be null or not open.
    if (admin_ && admin_->isOpen()) {
      // The shown and long databases are created inside their own tests, so IF EXISTS covers a run
      // in which those tests were left out. FORCE ends connections that are still open; without it
      // one leftover connection would make the DROP fail.
      for (const char* name : {"src", "out", "euc", "shown", "shown_out", "long", "long_out"})
        admin_->exec("DROP DATABASE IF EXISTS " +
                     vok::QuoteName(prefix_ + QString::fromLatin1(name)) + " WITH (FORCE)");
    }
  }

  void init() {
    // Runs before every test function and every data row. Tests count entries in the error log or
    // check that the file does not exist, and some set gbSchedRun without setting it back, so both
    // start afresh here. The run log is not cleared, which is why it is only searched for a text.
    QFile::remove(ErrFile());
    gbSchedRun = false;
  }

  void connectionStringsKeepEveryField_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("password");
    // Passwords long enough that a protected text cannot hold one by chance.
    QTest::newRow("plain") << "db.example:5432"
                           << "pw-plain-9";
    // The source has a space; the password holds the separator, both kinds of quotes, an equals
    // sign and a trailing space, so it survives only if the writer quotes and the parser undoes
    // exactly that.
    QTest::newRow("separators") << "/tmp/sock dir"
                                << "p;w\"d= 'x' ";
    QTest::newRow("chinese") << "服务器"
                             << "密码";
  }
  void connectionStringsKeepEveryField() {
    QFETCH(QString, source);
    QFETCH(QString, password);
    // Database and user hold a semicolon and an equals sign in every data row, so even the plain
    // row depends on quoting.
    const vok::ConnectionSettings settings{vok::kServerDriver, source, "库;名", "u=1", password};
    // Both forms must parse back to the same settings: first with the password in clear text, then
    // with it protected.
    for (bool protect : {false, true}) {
      const QString text = vok::ConnectionStringOf(settings, protect);
      if (protect) QVERIFY(!text.contains(password));
      const auto back = vok::ParseConnectionString(text);
      QVERIFY(back);
      QCOMPARE(back->dataSource, source);
      QCOMPARE(back->database, QString("库;名"));
      QCOMPARE(back->user, QString("u=1"));
      QCOMPARE(back->password, password);
    }
    // A text that cannot be read completely gives no settings at all instead of partly filled
    // ones: here a driver that is not accepted, a protected password that does not open, and a
    // quote that is never closed.
    QVERIFY(!vok::ParseConnectionString("Driver=ODBC;Data Source=x"));
    QVERIFY(!vok::ParseConnectionString("Driver=QPSQL;Password=vk1:AAAA"));  // not openable
    QVERIFY(!vok::ParseConnectionString("Driver=QPSQL;Data Source=\"open"));
  }

  void namesOfTables_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lastPart");
    QTest::newRow("plain") << "db.t"
                           << "db"
                           << "t"
                           << "t";
    QTest::newRow("dot in table") << "db.x.y"
                                  << "db"
                                  << "x.y"
                                  << "y";
    // The path has dots of its own, so a split at the first dot would cut inside a.b. Only the
    // known database tells where the table name starts.
    QTest::newRow("file path") << "/home/a.b/f.db.表"
                               << "/home/a.b/f.db"
                               << "表"
                               << "表";
    QTest::newRow("no dot") << "t"
                            << ""
                            << ""
                            << "";
  }
  void namesOfTables() {
    QFETCH(QString, text);
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QString, lastPart);
    // Two different rules. TableNameFromText takes off the given database and keeps the rest, so
    // db.x.y with db gives x.y; getTableName cuts at the last dot and gives y. Without a dot both
    // come out empty.
    QCOMPARE(vok::TableNameFromText(text, database).table, table);
    QCOMPARE(getTableName(text), lastPart);
  }

  void serverAddresses() {
    QCOMPARE(vok::ParseServer("db").host, QString("db"));
    // A port of -1 means that the text named none. In the last two checks the host is a socket
    // directory, and the part after the colon is still split off as the port.
    QCOMPARE(vok::ParseServer("db").port, -1);
    QCOMPARE(vok::ParseServer("db:6543").port, 6543);
    QCOMPARE(vok::ParseServer("/tmp/pg:5433").host, QString("/tmp/pg"));
    QCOMPARE(vok::ParseServer("/tmp/pg:5433").port, 5433);
  }

  // A file copy: every case of the column rules, odd names, a vanished table
  // and a key collision after the conversion; the other tables go on.
  void fileRunConvertsEveryPendingTable() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    const QString output = dir.filePath("out.db");
    {
      vok::DbConnection src;
      src.createFile(input);
      // Column u has no declared type, so SQLite keeps each value as it was written: text in row
      // 1, an integer in row 2, a blob in row 3. Conversion therefore has to go by the type of
      // each value and not by that of the column.
      src.exec(
          "CREATE TABLE \"cases\" (\"id\" INTEGER PRIMARY KEY, \"名稱\" TEXT, \"n\" NUMERIC, \"b\" "
          "BLOB, \"u\")");
      src.exec("INSERT INTO cases VALUES (1, '漢語', 1.5, x'00ff', '東')");
      src.exec("INSERT INTO cases VALUES (2, NULL, NULL, NULL, 7)");
      // The blob e6bca2 is the UTF-8 of 漢. Treated as text it would come out as e6b189, the bytes
      // of 汉, so an unchanged xe6bca2 in the result proves that blobs are passed through.
      src.exec("INSERT INTO cases VALUES (3, '', 0, '', x'e6bca2')");  // a BLOB stays a BLOB
      // The name needs its double quote doubled in SQL and also has a bracket. The key lists j
      // before k although k is the first column, so key order and column order must be copied
      // separately.
      src.exec(
          "CREATE TABLE \"weird]\"\"name\" (\"k\" TEXT, \"j\" INTEGER, \"v\" TEXT NOT NULL, "
          "PRIMARY KEY (\"j\", \"k\"))");
      src.exec("INSERT INTO \"weird]\"\"name\" VALUES ('國', 1, '門'), ('國', 2, '馬')");
      src.exec("CREATE TABLE \"x.y\" (\"t\" TEXT)");
      src.exec("INSERT INTO \"x.y\" VALUES ('書')");
      src.exec("CREATE TABLE \"keys\" (\"k\" TEXT PRIMARY KEY)");
      // Two distinct keys in the source, but both turn into 干, so the second one breaks the
      // primary key of the output table.
      src.exec("INSERT INTO \"keys\" VALUES ('乾'), ('幹')");
      src.exec(
          "CREATE TABLE opts (k TEXT PRIMARY KEY, v TEXT NOT NULL DEFAULT '', n INTEGER DEFAULT "
          "(-1)) STRICT, WITHOUT ROWID");
      src.exec("INSERT INTO opts (k, v) VALUES ('書', '門')");
    }
    vok::DbConnectionPtr cnt;
    QVERIFY(ConnectMDB(input, cnt));
    // A file's tables are expected in the order they were created; the server test below expects
    // its list sorted by name.
    QCOMPARE(cnt->userTables(), QStringList({"cases", "weird]\"name", "x.y", "keys", "opts"}));

    TableList list;
    QList<vok::TableName> in, out;
    // Row 2 names a table the source does not have, and row 6 is marked done below. A correct run
    // fails rows 2 and 3, goes on to rows 4 and 5, and never creates the table called done.
    list.add(input, output,
             {{"cases", "cases"},
              {"weird]\"name", "weird]\"name"},
              {"gone", "gone"},
              {"keys", "keys"},
              {"x.y", "x.y"},
              {"opts", "opts"},
              {"cases", "done"}},
             in, out);
    list.setDone(6);
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerOK);
    ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, output);

    QCOMPARE(list.marks(), QStringList({"done", "done", "failed", "failed", "done", "done", ""}));
    QCOMPARE(ui->messages.size(), 1);
    // The end message names each failed table with its reason.
    const QStringList ended = ui->messages[0].text.split("\r\n");
    // The message starts with five fixed lines: title, outcome, number of failed rows, place of
    // the log and a heading. One line for each failed table follows, so two failures make 7 lines.
    QCOMPARE(ended.mid(0, 5),
             QStringList({vok::ResString(vok::kMdbConvTitle), vok::ResString(vok::kRunStopped),
                          vok::ResString(vok::kFailedRowCount) + "2",
                          vok::ResString(vok::kFailuresLoggedIn) + ErrFile(),
                          vok::ResString(vok::kTablesFailed)}));
    QCOMPARE(ended.size(), 7);
    QCOMPARE(ended[5],
             "gone: " + vok::ResString(vok::kFailDbNoTable) + " - 输入: " + input + ".gone");
    QCOMPARE(ended[6], "keys: " + vok::ResString(vok::kFailDbKeyCollision) + " - 输出: " + output +
                           ".keys，列 k，「乾」与「幹」转换后都成为「干」");
    QCOMPARE(gvLastMsg, QString("MDBConv Done."));
    const QString runLog = QString::fromUtf8(vok::ReadBytes(LogFile()));
    QVERIFY(runLog.contains("MDBConv:weird]\"name-weird]\"name"));
    // A widget whose updates stay switched off no longer repaints, so the list must have them on
    // again after a run, including one with failures.
    QVERIFY(list.grid.updatesEnabled());
    const QString errors = ErrLog();
    QVERIFY(errors.contains("Utility_ConvertADOTable"));
    QVERIFY2(errors.contains("gone"), qPrintable(errors));
    QVERIFY2(errors.contains("「乾」与「幹」转换后都成为「干」"), qPrintable(errors));

    vok::DbConnection result;
    result.open({vok::kFileDriver, output, {}, {}, {}}, 5);
    // A failed row leaves no table behind: keys is missing although its source was readable, as
    // are gone and the skipped done.
    QCOMPARE(result.userTables(), QStringList({"cases", "weird]\"name", "x.y", "opts"}));
    QCOMPARE(Rows(result, "SELECT * FROM cases ORDER BY id"),
             QStringList({"1|汉语|1.5|x00ff|东", "2|NULL|NULL|NULL|7", "3||0||xe6bca2"}));
    QCOMPARE(Rows(result, "SELECT typeof(u) FROM cases ORDER BY id"),
             QStringList({"text", "integer", "blob"}));
    const auto columns = result.columns("cases");
    QCOMPARE(columns[1].name, QString("名称"));  // a file's column names are converted
    QCOMPARE(columns[0].keyPosition, 1);
    QCOMPARE(columns[2].declaredType, QString("NUMERIC"));
    const auto weird = result.columns("weird]\"name");
    // k is the first column but second in the key, j the other way round, as in the source's
    // PRIMARY KEY (j, k).
    QCOMPARE(weird[0].keyPosition, 2);
    QCOMPARE(weird[1].keyPosition, 1);
    QVERIFY(weird[2].notNull);
    QCOMPARE(Rows(result, "SELECT * FROM \"weird]\"\"name\" ORDER BY j"),
             QStringList({"国|1|门", "国|2|马"}));
    QCOMPARE(Rows(result, "SELECT * FROM \"x.y\""), QStringList({"书"}));
    // table options and defaults kept
    QCOMPARE(result.tableOptions("opts"), QString("WITHOUT ROWID, STRICT"));
    // Only k is given, so the other two values come from the copied defaults: an empty text and
    // -1.
    result.exec("INSERT INTO opts (k) VALUES ('x')");
    QCOMPARE(Rows(result, "SELECT * FROM opts ORDER BY k"), QStringList({"x||-1", "书|门|-1"}));

    // the source is untouched
    QCOMPARE(Rows(*cnt, "SELECT k FROM keys ORDER BY k"), QStringList({"乾", "幹"}));
  }

  void fileRunRefusesAnExistingOutput() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    {
      vok::DbConnection src;
      src.createFile(input);
      src.exec("CREATE TABLE t (v TEXT)");
    }
    vok::DbConnectionPtr cnt;
    QVERIFY(ConnectMDB(input, cnt));
    TableList list;
    QList<vok::TableName> in, out;
    // The hardest case of an existing output: the output path is the source file itself. The run
    // has to refuse before it opens or removes anything, so the row stays unmarked and the source
    // keeps its one table t.
    list.add(input, input, {{"t", "t2"}}, in, out);
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerOK);
    ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, input);  // output = input
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, QString("输出数据库文件已存在"));
    QCOMPARE(list.marks(), QStringList({""}));
    QCOMPARE(cnt->userTables(), QStringList({"t"}));
    // The comparison goes by the file and not by the spelling of its path; the extra /./ makes the
    // two texts differ.
    QVERIFY(vok::IsSameFileOnDisk(input, dir.path() + "/./in.db"));
  }

  // One value the engine cannot convert fails the whole table: the row is marked failed and the
  // output file ends up without any table, so no unconverted text passes for a result.
  void fileRunKeepsValuesTheEngineCannotConvert() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    const QString output = dir.filePath("out.db");
    {
      vok::DbConnection src;
      src.createFile(input);
      src.exec("CREATE TABLE t (v TEXT)");
      src.exec("INSERT INTO t VALUES ('漢')");
    }
    vok::DbConnectionPtr cnt;
    QVERIFY(ConnectMDB(input, cnt));
    TableList list;
    // A scheduled run shows no end message, so no answer is scripted for one.
    gbSchedRun = true;
    QList<vok::TableName> in, out;
    list.add(input, output, {{"t", "t"}}, in, out);
    // Without the Traditional-to-Simplified table the engine fails every value.
    for (int slot = 0; slot < tables_.size(); ++slot) QCOMPARE(VokC::_VokUnloadCCT(ghEnv, slot), 0);
    vok::ScopedScriptedDialogs ui;
    ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, output);
    // The tables go back into their slots before the results are checked. A failed check returns
    // from the function, and the later tests would then run with an engine that has no tables.
    for (int slot = 0; slot < tables_.size(); ++slot)
      QCOMPARE(VokC::_VokLoadCCT(ghEnv, slot, tables_[slot].constData(), 0, 0), 0);
    QCOMPARE(list.marks(), QStringList({"failed"}));
    QVERIFY(ui->messages.isEmpty());  // a scheduled run
    vok::DbConnection result;
    result.open({vok::kFileDriver, output, {}, {}, {}}, 5);
    QVERIFY(result.userTables().isEmpty());
  }

  // A file's text goes through the engine whole: a byte-order mark, a
  // character beyond 16 bits and ASCII keep their bytes while the Chinese
  // around them is converted; bytes that are not UTF-8 come back as U+FFFD.
  void fileTextKeepsEveryCharacter() {
    QTemporaryDir dir;
    {
      vok::DbConnection src;
      src.createFile(dir.filePath("in.db"));
      src.exec("CREATE TABLE t (n INTEGER, v TEXT)");
      // The casts put raw bytes into a text value. In row 2 the byte 80 is a trail byte without a
      // lead, and e6 bc is a three-byte character cut short by the 漢 that follows.
      src.exec(
          "INSERT INTO t VALUES (1, CAST(x'efbbbf' AS TEXT) || '臺灣𠀀 ok'), "
          "(2, 'a' || CAST(x'80e6bc' AS TEXT) || '漢')");
    }
    vok::DbConnection out;
    out.createFile(dir.filePath("out.db"));
    // The copy runs inside the output connection, which reads the source through the attached name
    // src. Binding the path as a parameter saves quoting it.
    out.exec("ATTACH DATABASE ? AS src", {dir.filePath("in.db")});
    vok::CopyFileTable(out, "t", "t", vok::DbConvertOptionOf(kToSimplified));
    // BOM, 台, 湾, U+20000, " ok"; a, three U+FFFD, 汉
    QCOMPARE(Rows(out, "SELECT hex(v) FROM main.t ORDER BY n"),
             QStringList({"EFBBBFE58FB0E6B9BEF0A08080206F6B", "61EFBFBDEFBFBDEFBFBDE6B189"}));
  }

  void utf8AndUnitsBothWays_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QByteArray>("back");  // the UTF-8 of the units
    // Default-constructed, so it is a null array and not just an empty one. The test reads null as
    // a sign to expect the input bytes again.
    const QByteArray same;                 // the same bytes come back
    QTest::newRow("empty") << QByteArray() << QString() << same;
    QTest::newRow("ASCII and Chinese") << QByteArray("a臺灣") << QStringLiteral("a臺灣") << same;
    QTest::newRow("two-byte") << QByteArray("\xc3\xa9") << QStringLiteral("\u00e9") << same;
    QTest::newRow("byte-order mark")
        << QByteArray("\xef\xbb\xbf臺") << QStringLiteral("\ufeff臺") << same;
    QTest::newRow("beyond 16 bits")
        << QByteArray("\xf0\xa0\x80\x80") << QString::fromUcs4(U"\U00020000") << same;
    const QByteArray fffd("\xef\xbf\xbd");
    QTest::newRow("lone trail byte")
        << QByteArray("\x80") + 'a' << QStringLiteral("\ufffda") << fffd + 'a';
    // In this row and the next three each byte of a malformed sequence gets its own U+FFFD, not
    // one for the whole sequence: two for E6 BC, two for the overlong C0 AF, three for the
    // surrogate ED A0 80 and four for F4 90 80 80, which would be U+110000.
    QTest::newRow("cut sequence") << QByteArray("\xe6\xbc") << QStringLiteral("\ufffd\ufffd")
                                  << fffd + fffd;
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QStringLiteral("\ufffd\ufffd")
                              << fffd + fffd;
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80") << QStringLiteral("\ufffd\ufffd\ufffd") << fffd + fffd + fffd;
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << QString(4, QChar(0xfffd)) << fffd + fffd + fffd + fffd;
  }

  void utf8AndUnitsBothWays() {
    QFETCH(QByteArray, utf8);
    QFETCH(QString, units);
    QFETCH(QByteArray, back);
    std::u16string unitBuffer(3, u'x');  // what a buffer held before is no part of the text
    // The result is a view, possibly into unitBuffer, so the buffer has to outlive decoded, which
    // is still read when it is encoded again below. The length of the text is that of the view,
    // not that of the buffer.
    const std::u16string_view decoded =
        vok::Utf8ToUnits(std::string_view(utf8.constData(), size_t(utf8.size())), unitBuffer);
    QCOMPARE(QStringView(decoded).toString(), units);
    std::string byteBuffer("old");
    const std::string_view encoded = vok::UnitsToUtf8(decoded, byteBuffer);
    QCOMPARE(QByteArray(encoded.data(), qsizetype(encoded.size())), back.isNull() ? utf8 : back);
  }

  // A surrogate without its partner, which the engine may hand back, becomes U+FFFD.
  void unpairedSurrogatesBecomeReplacements() {
    // A high surrogate followed by a letter and a low one with nothing before it: three units that
    // become 3 + 1 + 3 bytes.
    const std::u16string units{0xD800, u'a', 0xDC00};
    std::string buffer;
    const std::string_view encoded = vok::UnitsToUtf8(units, buffer);
    const QByteArray fffd("\xef\xbf\xbd");
    QCOMPARE(QByteArray(encoded.data(), qsizetype(encoded.size())), fffd + 'a' + fffd);
  }

  // Both runs show each table in the progress window before its rows are
  // copied: when the window paints a table's name, its output table is not
  // there yet; the earlier ones are.
  void theProgressNamesEachTableBeforeItIsCopied() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    const QString output = dir.filePath("out.db");
    const QStringList tables{"p_one", "p_two", "p_three"};
    // Databases of this test's own keep its tables out of the complete table lists that the server
    // test compares.
    for (const char* name : {"shown", "shown_out"})
      admin_->exec("CREATE DATABASE " + vok::QuoteName(prefix_ + QString::fromLatin1(name)));
    const QString serverOutput = prefix_ + "shown_out";
    vok::DbConnection file, server;
    file.createFile(input);
    server.open(vok::FixtureDatabase(prefix_ + "shown"), 5);
    for (vok::DbConnection* db : {&file, &server}) {
      for (const QString& table : tables) {
        db->exec("CREATE TABLE " + table + " (v text)");
        db->exec("INSERT INTO " + table + " VALUES ('東')");
      }
    }
    for (const bool onServer : {false, true}) {
      const auto settings = onServer ? server.settings() : file.settings();
      vok::DbConnectionPtr cnt;
      QVERIFY(OpenSource(onServer, settings, input, cnt));
      TableList list;
      QList<vok::TableName> in, out;
      QList<QPair<QString, QString>> names;
      for (const QString& table : tables) names.append({table, "cv_" + table});
      list.add(settings.database, onServer ? serverOutput : output, names, in, out);
      // Opens a new connection for each look, so it sees what the run has already committed and
      // nothing of a table still being copied.
      const auto outputTables = [&] {
        vok::DbConnection result;
        result.open(onServer ? vok::FixtureDatabase(serverOutput)
                             : vok::ConnectionSettings{vok::kFileDriver, output, {}, {}, {}},
                    5);
        return result.userTables();
      };
      vok::test::ProgressWatch progress;
      QStringList seen;  // each table shown, with the output tables there at that moment
      // Called while the run is still working, at the moment the window paints a text. Sorting
      // makes the recorded list independent of the order in which the database returns its tables.
      progress.onPainted = [&](const QString& text) {
        QStringList there = outputTables().filter("cv_p_");
        there.sort();
        seen << text + " | " + there.join(",");
      };
      vok::ScopedScriptedDialogs ui;
      ui->answerMessage(vok::kAnswerOK);
      if (onServer)
        ExecuteSQLConv(list.grid, in, out, kToSimplified, cnt, serverOutput);
      else
        ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, output);
      QCOMPARE(list.marks(), QStringList({"done", "done", "done"}));
      // The first name appears with no output table present, the second with cv_p_one, the third
      // with cv_p_one and cv_p_two. A name painted only after its copy would find its own table in
      // the list.
      QCOMPARE(seen, QStringList({in[0].text() + " | ", in[1].text() + " | cv_p_one",
                                  in[2].text() + " | cv_p_one,cv_p_two"}));
      QCOMPARE(progress.windows, 1);
      QCOMPARE(ui->messages.size(), 1);
    }
  }

  // A table of many rows moves the bar by the rows copied, in both runs: the
  // window paints rising values between an empty and a full bar while its one
  // table is copied (a table this long takes many of the window's repaints).
  void theBarFollowsTheRowsOfALongTable() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    const QString output = dir.filePath("out.db");
    for (const char* name : {"long", "long_out"})
      admin_->exec("CREATE DATABASE " + vok::QuoteName(prefix_ + QString::fromLatin1(name)));
    const QString serverOutput = prefix_ + "long_out";
    vok::DbConnection file, server;
    file.createFile(input);
    server.open(vok::FixtureDatabase(prefix_ + "long"), 5);
    // The file's copy is the faster one: it gets more rows to take as many repaints.
    constexpr int kRows = 150000;
    constexpr int kFileRows = 600000;
    file.exec("CREATE TABLE big (id integer PRIMARY KEY, v text)");
    // Counts i from 1 to the row total and appends it to 東西, so the texts are all different and
    // each one needs converting.
    file.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) INSERT INTO big SELECT i, '東西' || i FROM n")
                  .arg(kFileRows));
    server.exec("CREATE TABLE big (id integer PRIMARY KEY, v text)");
    server.exec(
        QStringLiteral("INSERT INTO big SELECT i, '東西' || i FROM generate_series(1, %1) i")
            .arg(kRows));
    for (const bool onServer : {false, true}) {
      const auto settings = onServer ? server.settings() : file.settings();
      vok::DbConnectionPtr cnt;
      QVERIFY(OpenSource(onServer, settings, input, cnt));
      TableList list;
      QList<vok::TableName> in, out;
      list.add(settings.database, onServer ? serverOutput : output, {{"big", "big_out"}}, in, out);
      vok::test::ProgressWatch progress;
      vok::ScopedScriptedDialogs ui;
      ui->answerMessage(vok::kAnswerOK);
      if (onServer)
        ExecuteSQLConv(list.grid, in, out, kToSimplified, cnt, serverOutput);
      else
        ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, output);
      QCOMPARE(list.marks(), QStringList({"done"}));
      const QList<int>& bar = progress.bar;
      // Values strictly between 0 and 100 are required, because a bar that only jumps from empty
      // to full when the table ends would also be in rising order. The order check below accepts
      // equal neighbours, as the window may paint one value more than once.
      QVERIFY2(std::any_of(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }),
               qPrintable(QStringLiteral("painted: %1").arg(vok::test::Joined(bar))));
      QVERIFY2(std::is_sorted(bar.begin(), bar.end()), qPrintable(vok::test::Joined(bar)));
    }
  }

  void emptyListsMakeNoConnection() {
    TableList list;
    vok::DbConnectionPtr none;
    vok::ScopedScriptedDialogs ui;
    vok::test::ProgressWatch progress;
    // The connection is null and the output paths lead nowhere, so the runs must return on the
    // empty list before they use either. A later return would show up as a message, a log file or
    // a progress window.
    ExecuteSQLConv(list.grid, {}, {}, kToSimplified, none, "x");
    ExecuteMDBConv(list.grid, {}, {}, kToSimplified, none, "/nonexistent/x.db");
    QVERIFY(ui->messages.isEmpty());
    QVERIFY(!QFile::exists(ErrFile()));
    QCOMPARE(progress.windows, 0);
  }

  void connectMDBNeedsAnExistingDatabaseFile() {
    QTemporaryDir dir;
    vok::DbConnectionPtr cnt;
    vok::ScopedScriptedDialogs ui;
    QVERIFY(!ConnectMDB(dir.filePath("missing.db"), cnt));
    // Even after a failure cnt holds an object, one that is not open, so callers have to ask
    // isOpen() and not just test the pointer.
    QVERIFY(cnt && !cnt->isOpen());
    // SQLite by itself creates a missing file when it opens one, so ConnectMDB has to check for
    // the file first.
    QVERIFY(!QFile::exists(dir.filePath("missing.db")));
    // SQLite opens such a file without complaint and reports that it is no database only when it
    // first reads from it. The connection therefore has to be tried with a read before it counts
    // as made.
    QVERIFY(vok::WriteBytes(dir.filePath("text.db"), "not a database at all, just text"));
    QVERIFY(!ConnectMDB(dir.filePath("text.db"), cnt));
    QCOMPARE(ErrLog().count("ConnectMDB"), 2);
  }

  void wrongPasswordsFailWithoutShowingThem() {
    vok::ConnectionSettings settings = vok::FixtureDatabase(prefix_ + "src");
    vok::DbConnectionPtr cnt;
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerYes);
    // The call returns false although the question whether to go on is answered with yes: the
    // answer does not turn a failed connection into a usable one.
    QVERIFY(
        !ConnectSQL(settings.dataSource, settings.database, settings.user, "Wrong-Pw-123", cnt));
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY(ui->messages[0].text.contains("是否要继续运行作业?"));
    QVERIFY(!ui->messages[0].text.contains("Wrong-Pw-123"));
    const QString errors = ErrLog();
    QVERIFY(errors.contains("ConnectSQL" + settings.dataSource + "-" + settings.database));
    QVERIFY(!errors.contains("Wrong-Pw-123"));
    QVERIFY(!errors.contains(settings.password));

    QVERIFY(
        ConnectSQL(settings.dataSource, settings.database, settings.user, settings.password, cnt));
    // The stored text carries the password in protected form only, and ConnectADO must be able to
    // open the same database from it alone.
    const QString stored = cnt->connectionString();
    QVERIFY(!stored.contains(settings.password));
    vok::DbConnectionPtr again;
    QVERIFY(ConnectADO(stored, again));
    QVERIFY(again->isOpen());
    QVERIFY(!ConnectADO("Driver=QPSQL;Password=vk1:AAAAAAAA", again));
    QVERIFY(ErrLog().contains("ConnectADO"));
  }

  // A server copy: the column rules, odd names, a vanished table, a key
  // collision, an overlong output name and an output encoding that cannot hold
  // the converted text; the other tables go on.
  void serverRunConvertsEveryPendingTable() {
    vok::DbConnection src;
    src.open(vok::FixtureDatabase(prefix_ + "src"), 5);
    // The columns are chosen for what a careless copy would lose: the padding of char(8), 30
    // digits that no double can hold, a time with milliseconds and zone, raw bytes, and an array
    // with a comma inside an element.
    src.exec(
        "CREATE TABLE cases (id integer PRIMARY KEY, c char(8), v varchar(10) NOT NULL, t text, n "
        "numeric(30,10), ts timestamptz, b bytea, a text[], \"名稱\" text)");
    src.exec(
        "INSERT INTO cases VALUES (1, '漢', '語言', '東方', 12345678901234567890.0123456789, "
        "'2024-01-02 03:04:05.678+08', '\\x00ff', '{\"漢\",\"a,b\"}', '書'), (2, NULL, '', NULL, "
        "NULL, NULL, NULL, NULL, NULL)");
    src.exec("CREATE TABLE \"weird]\"\"name\" (k text, j integer, PRIMARY KEY (j, k))");
    src.exec("INSERT INTO \"weird]\"\"name\" VALUES ('國', 1)");
    src.exec("CREATE TABLE \"x.y\" (t text)");
    src.exec("INSERT INTO \"x.y\" VALUES ('馬')");
    src.exec("CREATE TABLE keys (k text PRIMARY KEY)");
    src.exec("INSERT INTO keys VALUES ('乾'), ('幹')");
    src.exec("CREATE VIEW a_view AS SELECT 1 AS one");
    // The function exists in the source database alone. A default that calls it cannot be created
    // in the output, so the column made has to arrive without one.
    src.exec(
        "CREATE OR REPLACE FUNCTION own_default() RETURNS text LANGUAGE sql AS $$SELECT 'x'$$");
    src.exec(
        "CREATE TABLE defaults (id serial PRIMARY KEY, tags varchar(8)[] DEFAULT '{}', "
        "note text NOT NULL DEFAULT '', grid text[], made text DEFAULT own_default())");
    // Nested arrays, NULL elements, quotes and backslashes, and in the second row an array whose
    // index starts at 0 instead of 1. Converting the array as one piece of text could damage any
    // of these.
    src.exec(
        "INSERT INTO defaults (tags, note, grid) VALUES ('{東,NULL}', '門', "
        "'{{漢,NULL},{\"書 本\",\"x\\\"y\\\\\"}}'), (NULL, '', '[0:0]={\"\"}')");
    // The view a_view is not listed: only tables are offered for conversion.
    QCOMPARE(src.userTables(), QStringList({"cases", "defaults", "keys", "weird]\"name", "x.y"}));

    vok::DbConnectionPtr cnt;
    const auto settings = src.settings();
    QVERIFY(
        ConnectSQL(settings.dataSource, settings.database, settings.user, settings.password, cnt));
    // PostgreSQL cuts names to 63 bytes. At three bytes per character this one would silently lose
    // its last character, so the run has to refuse the name itself.
    const QString longName(22, QChar(0x8868));  // 66 bytes
    TableList list;
    QList<vok::TableName> in, out;
    list.add(settings.database, prefix_ + "out",
             {{"cases", "cv_cases"},
              {"weird]\"name", "cv_weird]\"name"},
              {"gone", "cv_gone"},
              {"keys", "cv_keys"},
              {"x.y", longName},
              {"x.y", "cv_x.y"},
              {"defaults", "cv_defaults"}},
             in, out);
    vok::ScopedScriptedDialogs ui;
    ui->answerMessage(vok::kAnswerOK);
    vok::test::ProgressWatch progress;
    ExecuteSQLConv(list.grid, in, out, kToSimplified, cnt, prefix_ + "out");

    QCOMPARE(list.marks(),
             QStringList({"done", "done", "failed", "failed", "failed", "done", "done"}));
    QCOMPARE(ui->messages.size(), 1);
    const QStringList ended = ui->messages[0].text.split("\r\n");
    QCOMPARE(ended.mid(0, 5),
             QStringList({vok::ResString(vok::kMssqlConvTitle), vok::ResString(vok::kRunStopped),
                          vok::ResString(vok::kFailedRowCount) + "3",
                          vok::ResString(vok::kFailuresLoggedIn) + ErrFile(),
                          vok::ResString(vok::kTablesFailed)}));
    // Five fixed lines and one for each of the three failed rows: the missing table, the key
    // collision and the long name.
    QCOMPARE(ended.size(), 8);
    QVERIFY(ended[5].startsWith("cv_gone: "));
    QVERIFY(ended[6].contains("「乾」与「幹」转换后都成为「干」"));
    QVERIFY(ended[7].contains(vok::ResString(vok::kFailDbNameTooLong) + " - 输出: " + prefix_ +
                              "out."));
    QCOMPARE(gvLastMsg, QString("SQLConv Done."));
    QVERIFY(progress.painted.contains(in[0].text()));
    QVERIFY(!vok::test::ProgressWindowOpen());
    const QString errors = ErrLog();
    QVERIFY(errors.contains("Utility_ConvSQLTable"));
    QVERIFY(errors.contains("cv_gone"));
    QVERIFY(errors.contains("「乾」与「幹」转换后都成为「干」"));
    QVERIFY(errors.contains(vok::ResString(vok::kFailDbNameTooLong)));

    vok::DbConnection result;
    result.open(vok::FixtureDatabase(prefix_ + "out"), 5);
    QCOMPARE(result.userTables(),
             QStringList({"cv_cases", "cv_defaults", "cv_weird]\"name", "cv_x.y"}));
    // The database compares the time itself, so the answer does not depend on the session's time
    // zone, and the number is fetched as text to keep all its digits. In the first row char(8)
    // gives 汉 and seven spaces.
    QCOMPARE(Rows(result,
                  "SELECT id, c, v, t, n::text, ts = '2024-01-02 03:04:05.678+08', "
                  "encode(b, 'hex'), a::text, \"名稱\" FROM cv_cases ORDER BY id"),
             QStringList({"1|汉       |语言|东方|12345678901234567890.0123456789|true|00ff|"
                          "{汉,\"a,b\"}|书",
                          "2|NULL||NULL|NULL|NULL|NULL|NULL|NULL"}));
    const auto columns = result.columns("cv_cases");
    QCOMPARE(columns[1].declaredType, QString("character(8)"));
    QCOMPARE(columns[4].declaredType, QString("numeric(30,10)"));
    QVERIFY(columns[2].notNull);
    QCOMPARE(columns[0].keyPosition, 1);
    QCOMPARE(columns[8].name, QString("名稱"));  // server column names stay
    const auto weird = result.columns("cv_weird]\"name");
    QCOMPARE(weird[0].keyPosition, 2);
    QCOMPARE(weird[1].keyPosition, 1);
    QCOMPARE(Rows(result, "SELECT * FROM \"cv_x.y\""), QStringList({"马"}));
    // Arrays element by element (NULL elements, quotes, bounds kept); defaults,
    // NOT NULL and key kept, the serial's sequence and a function of the
    // source's own left in the source.
    QCOMPARE(Rows(result, "SELECT id, tags::text, note, grid::text FROM cv_defaults ORDER BY id"),
             QStringList({"1|{东,NULL}|门|{{汉,NULL},{\"书 本\",\"x\\\"y\\\\\"}}",
                          "2|NULL||[0:0]={\"\"}"}));
    // id has to be given, since the default that draws from the serial's sequence is not copied.
    // tags and note fill from their copied defaults, while grid and made have none and become
    // NULL.
    result.exec("INSERT INTO cv_defaults (id) VALUES (9)");
    QCOMPARE(Rows(result, "SELECT tags::text, note, grid, made FROM cv_defaults WHERE id = 9"),
             QStringList({"{}||NULL|NULL"}));
    const auto kept = result.columns("cv_defaults");
    QVERIFY(kept[2].notNull);
    QCOMPARE(kept[0].keyPosition, 1);
    QCOMPARE(kept[1].declaredType, QString("character varying(8)[]"));

    // A second run converts the failed rows again, into an output that cannot hold them.
    TableList euc;
    QList<vok::TableName> in2, out2;
    // Both rows read x.y. The first run turns 馬 into 马, which the EUC_CN output can hold, so both
    // succeed.
    euc.add(settings.database, prefix_ + "euc", {{"x.y", "simplified"}, {"x.y", "traditional"}},
            in2, out2);
    gbSchedRun = true;
    ExecuteSQLConv(euc.grid, in2, out2, kToSimplified, cnt, prefix_ + "euc");  // T->S
    QCOMPARE(euc.marks(), QStringList({"done", "done"}));
    src.exec("INSERT INTO \"x.y\" VALUES ('汉')");
    // Setting the word back to 0x20 makes the row pending again; row 0 keeps its done bit and is
    // passed over.
    euc.setWord(1, 0x20);
    ExecuteSQLConv(euc.grid, in2, out2, kToTraditional, cnt, prefix_ + "euc");  // S->T
    QCOMPARE(euc.marks(), QStringList({"done", "failed"}));
    vok::DbConnection eucDb;
    eucDb.open(vok::FixtureDatabase(prefix_ + "euc"), 5);
    // Traditional text does not fit this encoding, so the second copy fails. The table from the
    // first run must survive with its single row, which means the old table may go only once its
    // replacement is complete.
    QCOMPARE(Rows(eucDb, "SELECT * FROM traditional"), QStringList({"马"}));  // kept
    QCOMPARE(ui->messages.size(), 1);
  }

  // The window's own list and progress window; the run never drops a table it reads.
  void aRunMarksTheWindowsListAndNeverDropsWhatItReads() {
    vok::DbConnection src;
    src.open(vok::FixtureDatabase(prefix_ + "src"), 5);
    src.exec("CREATE TABLE listed (v text)");
    src.exec("INSERT INTO listed VALUES ('東')");
    vok::DbConnectionPtr cnt;
    const auto settings = src.settings();
    QVERIFY(
        ConnectSQL(settings.dataSource, settings.database, settings.user, settings.password, cnt));
    // Both rows read listed, and the second also names it as its output, so carrying that row out
    // would replace the table being read. The first row writes to another name in the same
    // database, which is allowed.
    const QList<vok::TableName> in{{settings.database, "listed"}, {settings.database, "listed"}};
    const QList<vok::TableName> out{{settings.database, "cv_listed"},
                                    {settings.database, "listed"}};
    vok::BatchFileList grid(vok::BatchListModel::Kind::kTables);
    grid.rows().Append(
        {{in[0].text(), out[0].text(), 0x20, "1"}, {in[1].text(), out[1].text(), 0x20, "2"}});
    gbSchedRun = true;
    ExecuteSQLConv(grid, in, out, kToSimplified, cnt, settings.database);
    QVERIFY(!vok::test::ProgressWindowOpen());
    QVERIFY(vok::IsDone(grid.rows().RowWord(0)));
    QCOMPARE(grid.rows().StatePicture(0), vok::kBmpDone);
    // The refused row keeps its word without the done bit, so a later run takes it up again once
    // its name is corrected.
    QCOMPARE(grid.rows().RowWord(1), 0x20);
    QCOMPARE(grid.rows().StateText(1), QString("."));
    QCOMPARE(Rows(src, "SELECT v FROM cv_listed"), QStringList({"东"}));
    QCOMPARE(Rows(src, "SELECT v FROM listed"), QStringList({"東"}));
    QVERIFY(ErrLog().contains(vok::ResString(vok::kFailDbNameUsed) +
                              " - 输出: " + settings.database + ".listed，" +
                              vok::ResString(vok::kDbIsListedInput)));
  }

  // A run that cannot make its output connection logs it, shows why and ends:
  // no marks, no end message.
  void aMissingOutputDatabaseEndsTheRun() {
    const auto settings = vok::FixtureDatabase(prefix_ + "src");
    vok::DbConnectionPtr cnt;
    QVERIFY(
        ConnectSQL(settings.dataSource, settings.database, settings.user, settings.password, cnt));
    TableList list;
    QList<vok::TableName> in, out;
    list.add(settings.database, "nowhere", {{"x.y", "t"}}, in, out);
    vok::ScopedScriptedDialogs ui;
    vok::test::ProgressWatch progress;
    // The database argument decides where the run connects. It differs from the one in the list's
    // names by the prefix, and the message must show the argument.
    ExecuteSQLConv(list.grid, in, out, kToSimplified, cnt, prefix_ + "nowhere");
    QCOMPARE(list.marks(), QStringList({""}));
    QCOMPARE(ui->messages.size(), 1);
    QVERIFY(ui->messages[0].text.startsWith(vok::ResString(vok::kDbRunFailed)));
    QVERIFY(ui->messages[0].text.contains(prefix_ + "nowhere"));
    QVERIFY(!ui->messages[0].text.contains(settings.password));
    QVERIFY(ErrLog().contains("Utility_ExecuteSQLConv"));
    QVERIFY(!ErrLog().contains(settings.password));
    // The output connection is made before the progress window opens, so a run that fails here
    // never shows one.
    QCOMPARE(progress.windows, 0);
    QVERIFY(list.grid.updatesEnabled());
  }

  void serverDatabasesAreListedWithoutSystemOnes() {
    const QStringList names = admin_->databases();
    QVERIFY(names.contains(prefix_ + "src"));
    QVERIFY(names.contains(prefix_ + "euc"));
    QVERIFY(!names.contains("postgres"));
    QVERIFY(!names.contains("template1"));
  }

  // Two rows never write one output table, on either kind of database: the
  // later of two rows fails with the reason, and so does a pending row whose
  // table a done row wrote. A file's names differ in more than the case of
  // ASCII letters; a server's quoted names in any way.
  void twoRowsNeverWriteOneOutputTable() {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.db");
    const QString output = dir.filePath("out.db");
    const QStringList sources{"dup_a", "dup_b", "dup_c", "dup_d", "dup_e"};
    vok::DbConnection file, server;
    file.createFile(input);
    server.open(vok::FixtureDatabase(prefix_ + "src"), 5);
    for (vok::DbConnection* db : {&file, &server}) {
      for (const QString& table : sources) {
        db->exec("CREATE TABLE " + table + " (v text)");
        // Each value carries the name of its source table, so the content of an output table tells
        // which row wrote it.
        db->exec("INSERT INTO " + table + " VALUES (?)", {"臺 " + table});
      }
    }
    // Three pairs of rows: the same name twice, two names that differ only in ASCII case, and a
    // pending row 4 whose table belongs to row 5, which is marked done below.
    const QList<QPair<QString, QString>> names{{"dup_a", "dup干表"}, {"dup_b", "dup干表"},
                                               {"dup_c", "dup_Out"}, {"dup_d", "dup_OUT"},
                                               {"dup_e", "dup先"},   {"dup_a", "dup先"}};
    // The expected marks differ only in row 3. SQLite treats dup_Out and dup_OUT as one table, so
    // the file run refuses the second; on the server quoted names keep their case and both are
    // written.
    const struct {
      bool server;
      QStringList marks;
    } cases[] = {{false, {"done", "failed", "done", "failed", "failed", ""}},
                 {true, {"done", "failed", "done", "done", "failed", ""}}};
    for (const auto& c : cases) {
      const auto settings = c.server ? server.settings() : file.settings();
      vok::DbConnectionPtr cnt;
      QVERIFY(c.server ? ConnectSQL(settings.dataSource, settings.database, settings.user,
                                    settings.password, cnt)
                       : ConnectMDB(input, cnt));
      TableList list;
      QList<vok::TableName> in, out;
      list.add(settings.database, prefix_ + "out", names, in, out);
      list.setDone(5);  // its table written by an earlier run
      vok::ScopedScriptedDialogs ui;
      // init() runs once for the whole function, so the second case has to clear the log of the
      // first itself.
      QFile::remove(ErrFile());
      if (c.server)
        ExecuteSQLConv(list.grid, in, out, kToSimplified, cnt, prefix_ + "out");
      else
        ExecuteMDBConv(list.grid, in, out, kToSimplified, cnt, output);
      QCOMPARE(list.marks(), c.marks);

      const QString outDB = c.server ? prefix_ + "out" : output;
      // The reason ends with the source of the row that holds the name. That is dup_a both times:
      // row 0 holds dup干表 and row 5 holds dup先.
      const auto reason = [&](const QString& table) {
        return vok::ResString(vok::kFailDbNameUsed) + " - 输出: " + outDB + '.' + table +
               "，已用于 dup_a";
      };
      // value() gives an empty entry where an index is out of range, so a run without a message
      // fails the comparison instead of stopping the program. The count is 3 for the file and 2
      // for the server.
      const QStringList ended = ui->messages.value(0).text.split("\r\n");
      QCOMPARE(ended.value(2),
               vok::ResString(vok::kFailedRowCount) + QString::number(c.marks.count("failed")));
      QCOMPARE(ended.value(5), "dup干表: " + reason("dup干表"));
      QCOMPARE(ended.last(), "dup先: " + reason("dup先"));
      const QString errors = ErrLog();
      QVERIFY2(errors.contains(reason("dup干表") + " [dup_b -> dup干表]"), qPrintable(errors));
      QVERIFY(errors.contains(c.server ? "Utility_ExecuteSQLConv" : "Utility_ExecuteMDBConv"));

      vok::DbConnection result;
      result.open(c.server ? vok::FixtureDatabase(prefix_ + "out")
                           : vok::ConnectionSettings{vok::kFileDriver, output, {}, {}, {}},
                  5);
      QCOMPARE(Rows(result, "SELECT v FROM \"dup干表\""), QStringList{"台 dup_a"});
      // Row 4 is refused although dup先 does not exist in the output and row 5 comes after it in
      // the list. The claim of a done row rests on the list and not on what the database holds.
      QVERIFY(!result.userTables().contains("dup先"));
    }
  }

 private:
  std::unique_ptr<vok::TestProgramFolder> folder_;
  std::unique_ptr<vok::DbConnection> admin_;
  QString prefix_;
  // Encoded paths of the engine's table files, indexed by engine slot.
  QList<QByteArray> tables_;
};

// The main function it creates sets up the Qt application object that the list and progress
// widgets need. The moc file is included below because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(DbConvTest)
#include "dbconv_test.moc"
