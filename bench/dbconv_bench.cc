// Converted table copies against a plain copy of the same table in the same
// engine, and the engine alone over the same values.
//
// FileWindowRun is the database window's file run as a user starts it (the
// window's run command: the output checks, the row walk, the progress window
// and the end message answered by the test double) over a table of two
// Chinese text columns of 1M rows, beside PlainInsertSelect, the plain
// INSERT ... SELECT of the same table into another file of the same folder.
// Alternate them to compare:
//   dbconv_bench --benchmark_filter='FileWindowRun|PlainInsertSelect'
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// The table has 7 columns: an integer key, a varchar(40) and two text columns
// of Chinese text (about 22 characters, one value in 7 null), an integer, a
// number, and a BLOB/bytea in every 5th row. SQLite copies from an attached
// file; PostgreSQL copies across databases of a throwaway cluster started by
// tools/pg_fixture.sh. Uses the engine and tables of the program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdlib>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "db_bench_support.h"
#include "dbconv/db_connection.h"
#include "dbconv/frmDBConv.h"
#include "dbconv/table_copy.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "program/register_features.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"

namespace {

const char kProse[] =
    "臺灣的夏天很長午後常有雷陣雨我們在圖書館裡讀書討論電腦軟體與網路的發展這個國家的經濟在過去"
    "幾十年裡變化很大許多傳統產業轉向科技與服務業老師說學習語言要多聽多說還要常常寫作才能進步";

// A text expression of about 22 characters that differs from row to row.
QString TextOf(const QString& row, int salt) {
  return QStringLiteral(
             "CASE WHEN (%1 + %2) % 7 = 0 THEN NULL ELSE substr('%3', 1 + (%1 * %4) % 40, "
             "22) END")
      .arg(row)
      .arg(salt)
      .arg(QString::fromUtf8(kProse))
      .arg(7 + salt);
}

struct Setup {
  QTemporaryDir dir;
  std::unique_ptr<BenchServer> server;
  int rows = 0;
  QStringList values;  // the text values, for the engine alone

  explicit Setup(int rowCount) : rows(rowCount) {
    LoadEngine();
    MakeFile();
    server = std::make_unique<BenchServer>(dir.path());
    MakeServerTable();
    vok::DbConnection file;
    file.open({vok::kFileDriver, dir.filePath("src.db"), {}, {}, {}}, 5);
    QSqlQuery q = file.query("SELECT v, t1, t2 FROM big");
    while (q.next())
      for (int i = 0; i < 3; ++i)
        if (!q.isNull(i)) values << q.value(i).toString();
  }
  static void LoadEngine() {
    static const bool started = [] {
      qputenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR);
      return vok::test::StartEngine(vok::ProgramFolder());
    }();
    if (!started) std::abort();
  }

  void MakeFile() {
    vok::DbConnection file;
    file.createFile(dir.filePath("src.db"));
    file.exec(
        "CREATE TABLE big (id INTEGER PRIMARY KEY, v VARCHAR(40), t1 TEXT, t2 TEXT, n INTEGER, "
        "r REAL, b BLOB)");
    file.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                             "WHERE i < %1) INSERT INTO big SELECT i, %2, %3, %4, i * 3, i / 7.0, "
                             "CASE WHEN i % 5 = 0 THEN randomblob(16) END FROM s")
                  .arg(rows)
                  .arg(TextOf("i", 0), TextOf("i", 1), TextOf("i", 2)));
  }

  vok::ConnectionSettings Database(const QString& name) const { return server->Database(name); }

  void MakeServerTable() {
    {
      vok::DbConnection admin;
      admin.open(Database("postgres"), 5);
      admin.exec("CREATE DATABASE src");
      admin.exec("CREATE DATABASE out");
    }
    vok::DbConnection src;
    src.open(Database("src"), 5);
    src.exec(
        "CREATE TABLE big (id integer PRIMARY KEY, v varchar(40), t1 text, t2 text, n integer, "
        "r numeric(12,4), b bytea)");
    src.exec(
        QStringLiteral("INSERT INTO big SELECT i, %1, %2, %3, i * 3, i / 7.0, CASE WHEN i % 5 "
                       "= 0 THEN decode(md5(i::text), 'hex') END FROM generate_series(1, %4) i")
            .arg(TextOf("i", 0), TextOf("i", 1), TextOf("i", 2))
            .arg(rows));
    src.exec("VACUUM ANALYZE big");
  }
};

Setup& Data(int rows) {
  static std::map<int, std::unique_ptr<Setup>> setups;
  auto& setup = setups[rows];
  if (!setup) setup = std::make_unique<Setup>(rows);
  return *setup;
}

const vok::DbConvertOption kToSimplified{4, 2};

void FilePlainCopy(benchmark::State& state) {
  Setup& data = Data(int(state.range(0)));
  for (auto _ : state) {
    QFile::remove(data.dir.filePath("plain.db"));
    vok::DbConnection out;
    out.createFile(data.dir.filePath("plain.db"));
    out.exec("ATTACH DATABASE ? AS src", {data.dir.filePath("src.db")});
    out.begin();
    out.exec(
        "CREATE TABLE big (id INTEGER PRIMARY KEY, v VARCHAR(40), t1 TEXT, t2 TEXT, n INTEGER, "
        "r REAL, b BLOB)");
    out.exec("INSERT INTO main.big SELECT * FROM src.big");
    out.commit();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FileConvertedCopy(benchmark::State& state) {
  Setup& data = Data(int(state.range(0)));
  for (auto _ : state) {
    QFile::remove(data.dir.filePath("conv.db"));
    vok::DbConnection out;
    out.createFile(data.dir.filePath("conv.db"));
    out.exec("ATTACH DATABASE ? AS src", {data.dir.filePath("src.db")});
    vok::CopyFileTable(out, "big", "big", kToSimplified);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ServerPlainCopy(benchmark::State& state) {
  Setup& data = Data(int(state.range(0)));
  vok::DbConnection src;
  src.open(data.Database("src"), 5);
  for (auto _ : state) {
    src.begin();
    src.exec("DROP TABLE IF EXISTS plain");
    src.exec("CREATE TABLE plain (LIKE big INCLUDING ALL)");
    src.exec("INSERT INTO plain SELECT * FROM big");
    src.commit();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ServerConvertedCopy(benchmark::State& state) {
  Setup& data = Data(int(state.range(0)));
  vok::DbConnection src, out;
  src.open(data.Database("src"), 5);
  out.open(data.Database("out"), 5);
  for (auto _ : state) vok::CopyServerTable(src, out, "big", "big", kToSimplified);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EngineAlone(benchmark::State& state) {
  Setup& data = Data(int(state.range(0)));
  for (auto _ : state)
    for (const QString& value : data.values)
      benchmark::DoNotOptimize(vok::ConvertDbText(value, kToSimplified));
  state.counters["values"] = double(data.values.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A database file of one table of two text columns, and the database window,
// with the user's folders in a folder of its own.
struct TwoColumns {
  QTemporaryDir dir;
  std::unique_ptr<frmMain> main;
  int rows = 0;

  explicit TwoColumns(int rowCount) : rows(rowCount) {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
      qputenv(variable, dir.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    Setup::LoadEngine();
    vok::DbConnection file;
    file.createFile(Source());
    file.exec("CREATE TABLE two (t1 TEXT, t2 TEXT)");
    file.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                             "WHERE i < %1) INSERT INTO two SELECT substr('%2', 1 + (i * 7) % 40, "
                             "22), substr('%2', 1 + (i * 11) % 40, 22) FROM s")
                  .arg(rows)
                  .arg(QString::fromUtf8(kProse)));
    vok::ProgramFeatures parts;
    main = std::make_unique<frmMain>(std::move(parts));
    InitUtility();
    gbOutputSettingOK() = true;
  }

  QString Source() const { return dir.filePath("two.db"); }

  frmDBConv& Window() {
    auto* window = qobject_cast<frmDBConv*>(main->Child(QStringLiteral("frmDBConv")));
    if (!window) std::abort();
    return *window;
  }

  // The rows of the output file's table; -1 when it cannot be read.
  qint64 RowsOf(const QString& path) const {
    vok::DbConnection out;
    out.open({vok::kFileDriver, path, {}, {}, {}}, 5);
    QSqlQuery q = out.query("SELECT count(*) FROM two");
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  static void Remove(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + suffix);
  }
};

// Made at first use, removed before the application ends.
std::unique_ptr<TwoColumns>& TheTwoColumns() {
  static std::unique_ptr<TwoColumns> two;
  return two;
}

TwoColumns& TwoColumnData(int rows) {
  auto& two = TheTwoColumns();
  if (!two) two = std::make_unique<TwoColumns>(rows);
  return *two;
}

void PlainInsertSelect(benchmark::State& state) {
  TwoColumns& data = TwoColumnData(int(state.range(0)));
  const QString output = data.dir.filePath("plain.db");
  for (auto _ : state) {
    state.PauseTiming();
    TwoColumns::Remove(output);
    state.ResumeTiming();
    vok::DbConnection out;
    out.createFile(output);
    out.exec("ATTACH DATABASE ? AS src", {data.Source()});
    out.begin();
    out.exec("CREATE TABLE two (t1 TEXT, t2 TEXT)");
    out.exec("INSERT INTO main.two SELECT * FROM src.two");
    out.commit();
  }
  if (data.RowsOf(output) != data.rows) state.SkipWithError("the copy is not whole");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FileWindowRun(benchmark::State& state) {
  TwoColumns& data = TwoColumnData(int(state.range(0)));
  const QString output = data.dir.filePath("run.db");
  frmDBConv& window = data.Window();
  window.cboDBType->setCurrentIndex(0);
  window.cbCodeConv->setCurrentIndex(1);  // Traditional to Simplified
  vok::ScopedScriptedDialogs ui;
  for (auto _ : state) {
    state.PauseTiming();
    TwoColumns::Remove(output);
    ui->answerFiles({data.Source()});
    window.MenuProc(QStringLiteral("IDM_FILE_OPEN"));
    ui->answerFiles({output});
    window.MenuProc(QStringLiteral("IDM_OPTION_SETTING"));
    QApplication::processEvents();
    state.ResumeTiming();
    window.MenuProc(QStringLiteral("IDM_FILE_RUN"));
    QApplication::processEvents();
  }
  const vok::BatchListModel& rows = window.list().rows();
  if (rows.Count() != 1 || !vok::IsDone(rows.RowWord(0)) || data.RowsOf(output) != data.rows)
    state.SkipWithError("the run did not convert the table");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

#define DB_BENCH(fn) BENCHMARK(fn)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)
DB_BENCH(FilePlainCopy);
DB_BENCH(FileConvertedCopy);
DB_BENCH(ServerPlainCopy);
DB_BENCH(ServerConvertedCopy);
DB_BENCH(EngineAlone);
DB_BENCH(PlainInsertSelect)->UseRealTime();
DB_BENCH(FileWindowRun)->UseRealTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheTwoColumns().reset();
  return 0;
}
