// Converted table copies against a plain copy of the same table in the same
// engine, and the engine alone over the same values.
//
// The table has 7 columns: an integer key, a varchar(40) and two text columns
// of Chinese text (about 22 characters, one value in 7 null), an integer, a
// number, and a BLOB/bytea in every 5th row. SQLite copies from an attached
// file; PostgreSQL copies across databases of a throwaway cluster started by
// tools/pg_fixture.sh. Uses the engine and tables of the program folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdlib>

#include "db_bench_support.h"
#include "dbconv/db_connection.h"
#include "dbconv/table_copy.h"
#include "frame/engine_binding.h"
#include "frame/program_folder.h"
#include "testsupport/engine_tables.h"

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
    qputenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR);
    if (!vok::test::StartEngine(vok::ProgramFolder())) std::abort();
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

}  // namespace

#define DB_BENCH(fn) BENCHMARK(fn)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)
DB_BENCH(FilePlainCopy);
DB_BENCH(FileConvertedCopy);
DB_BENCH(ServerPlainCopy);
DB_BENCH(ServerConvertedCopy);
DB_BENCH(EngineAlone);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
