// The database window on large databases, on SQLite and on PostgreSQL (a
// throwaway cluster started by tools/pg_fixture.sh):
//  - listing a database of 2,000 tables through the window's open command
//    (connection, catalogue, converted names, the list), beside the
//    connection and catalogue query alone;
//  - the table viewer's first page on a table of 1M rows.
// Uses the engine and tables of the program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/output_settings.h"
#include "db_bench_support.h"
#include "dbconv/db_connection.h"
#include "dbconv/frmDBConv.h"
#include "dbconv/frmTableView.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"

namespace {

constexpr int kTables = 2000;
// The recursive query and generate_series both take this as their inclusive upper bound, so ids
// run from 1 to 1000000 in either database.
constexpr int kRows = 1000000;

// Holds what the three benchmarks share. Member order matters: members are destroyed in reverse,
// so the cluster is stopped while its state file still exists in dir, and the folder is deleted
// last.
struct Setup {
  QTemporaryDir dir;
  std::unique_ptr<BenchServer> server;
  std::unique_ptr<frmMain> main;

  Setup() {
    if (!vok::test::StartEngine(vok::ProgramFolder())) std::abort();
    server = std::make_unique<BenchServer>(dir.path());
    MakeFiles();
    MakeServerDatabases();
    vok::ProgramFeatures parts;
    main = std::make_unique<frmMain>(std::move(parts));
    InitUtility();
    gbOutputSettingOK() = true;
  }
  ~Setup() { main.reset(); }

  vok::ConnectionSettings Database(const QString& name) const { return server->Database(name); }

  // Half the table names are Chinese, so that listing converts them.
  static QString TableName(int i) {
    // The index keeps names unique within each half: 0 gives orders_0, 1 gives 客戶資料表1, and 2000
    // tables split into 1000 of each kind.
    return i % 2 ? QStringLiteral("客戶資料表%1").arg(i) : QStringLiteral("orders_%1").arg(i);
  }

  void MakeFiles() {
    vok::DbConnection many;
    many.createFile(dir.filePath("many.db"));
    // One transaction covers all the CREATE TABLE statements; otherwise SQLite would commit each
    // of the 2000 separately, making the set-up far slower.
    many.begin();
    for (int i = 0; i < kTables; ++i)
      many.exec("CREATE TABLE " + vok::QuoteName(TableName(i)) +
                " (id INTEGER PRIMARY KEY, t TEXT)");
    many.commit();
    vok::DbConnection big;
    big.createFile(dir.filePath("big.db"));
    big.exec("CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT, n INTEGER)");
    // The seed row is 1 and the recursion adds i + 1 while i is below the limit, so the last row
    // is exactly kRows. Row 2 gets the text with 2 appended and n = 6.
    big.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE "
                            "i < %1) INSERT INTO big SELECT i, '臺灣電腦軟體' || i, i * 3 FROM s")
                 .arg(kRows));
  }

  void MakeServerDatabases() {
    {
      // No begin() here, because PostgreSQL refuses CREATE DATABASE inside a transaction block.
      // The scope ends this connection before the new databases are filled.
      vok::DbConnection admin;
      admin.open(Database("postgres"), 5);
      admin.exec("CREATE DATABASE many");
      admin.exec("CREATE DATABASE big");
    }
    vok::DbConnection many;
    many.open(Database("many"), 5);
    many.begin();
    for (int i = 0; i < kTables; ++i)
      many.exec("CREATE TABLE " + vok::QuoteName(TableName(i)) +
                " (id integer PRIMARY KEY, t text)");
    many.commit();
    vok::DbConnection big;
    big.open(Database("big"), 5);
    big.exec("CREATE TABLE big (id integer PRIMARY KEY, t text, n integer)");
    big.exec(QStringLiteral("INSERT INTO big SELECT i, '臺灣電腦軟體' || i, i * 3 FROM "
                            "generate_series(1, %1) i")
                 .arg(kRows));
    // Also has to stay outside a transaction. It settles the freshly loaded table and its
    // statistics before timing, leaving less for background vacuuming to do during the runs.
    big.exec("VACUUM ANALYZE big");
  }

  frmDBConv& Window() {
    auto* window = qobject_cast<frmDBConv*>(main->Child(QStringLiteral("frmDBConv")));
    if (!window) std::abort();
    return *window;
  }
};

// Made at first use, removed before the application ends.
std::unique_ptr<Setup>& TheSetup() {
  static std::unique_ptr<Setup> setup;
  return setup;
}

Setup& Data() {
  // Runs inside the first benchmark that asks for data, ahead of its timed loop, so the cost of
  // building the databases is not measured. The QApplication from main already exists by then, as
  // the widgets need.
  if (!TheSetup()) TheSetup() = std::make_unique<Setup>();
  return *TheSetup();
}

// range(0): 0 the database file, 1 the server database.
void CatalogueAlone(benchmark::State& state) {
  Setup& data = Data();
  const vok::ConnectionSettings settings =
      state.range(0)
          ? data.Database("many")
          : vok::ConnectionSettings{vok::kFileDriver, data.dir.filePath("many.db"), {}, {}, {}};
  for (auto _ : state) {
    // Declared inside the loop so that every iteration pays for opening and closing a connection
    // as well as for the catalogue query.
    vok::DbConnection cnt;
    cnt.open(settings, 5);
    benchmark::DoNotOptimize(cnt.userTables());
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}

void WindowListing(benchmark::State& state) {
  Setup& data = Data();
  frmDBConv& window = data.Window();
  // The argument doubles as the index in the type box, and has to agree with the answer queued in
  // the loop: a file for 0, connection settings for 1.
  window.cboDBType->setCurrentIndex(int(state.range(0)));
  window.cbCodeConv->setCurrentIndex(1);
  vok::ScopedScriptedDialogs ui;
  for (auto _ : state) {
    // The answer is queued before the command because the open command asks for its source while
    // it runs; each iteration queues a new one.
    if (state.range(0))
      ui->answerDialog(vok::ConnectTo(data.Database("many")));
    else
      ui->answerFiles({data.dir.filePath("many.db")});
    window.MenuProc(QStringLiteral("IDM_FILE_OPEN"));
    // Handles the events left pending by the command, so that work counts in the listing time.
    QApplication::processEvents();
  }
  // Checked once, after the last iteration. The count must be exact, so a list that kept the rows
  // of an earlier open, 4000 after two, would fail too.
  if (window.list().rows().Count() != kTables) state.SkipWithError("the list is not complete");
  state.SetItemsProcessed(state.iterations() * kTables);
}

void ViewerFirstPage(benchmark::State& state) {
  Setup& data = Data();
  const vok::ConnectionSettings settings =
      state.range(0)
          ? data.Database("big")
          : vok::ConnectionSettings{vok::kFileDriver, data.dir.filePath("big.db"), {}, {}, {}};
  for (auto _ : state) {
    // A new viewer each time, so the measurement includes building and destroying the window, not
    // just fetching rows.
    frmTableView view;
    if (!view.open(settings, vok::QuoteName("big"))) state.SkipWithError("no rows");
    view.show();
    QApplication::processEvents();
  }
}

}  // namespace

BENCHMARK(CatalogueAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowListing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Fixed at three iterations, while the two listings above let the library choose their count.
BENCHMARK(ViewerFirstPage)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The final 0 keeps a value already in the environment, so a caller can choose another platform.
  // It must be set before QApplication is constructed, which reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR, 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Widgets must be destroyed while the QApplication is alive. Left to static destruction, the
  // main window would outlive app, which ends with main.
  TheSetup().reset();
  return 0;
}
