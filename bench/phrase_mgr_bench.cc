// The phrase-table manager with 999 user tables of 20 items each, the most
// the statement takes with room for one more: what a user waits for when a
// proper-noun table is opened (it climbs from the last row to the first) and
// when a block of 500 tables moves up by one row, and the hand-over of the new
// order when the user leaves the window.
//
// Every command saves the list, and with it every table file, before and
// after it runs; a move writes no file of its own, so each command costs
// about two saves (BM_SaveTableList), whatever the number of rows it moves.
// Runs on the offscreen platform with the engine of the build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <memory>

#include "frame/engine_binding.h"
#include "phrase/pct_list.h"
#include "testsupport/manager_fixture.h"

namespace {

constexpr int kTables = 999;
constexpr int kItemsPerTable = 20;

vok::test::ManagerFixture* gManager = nullptr;

// The manager with its tables, made once for every benchmark.
vok::test::ManagerFixture* Manager(benchmark::State& state) {
  if (gManager) return gManager;
  auto manager = std::make_unique<vok::test::ManagerFixture>();
  for (int t = 0; t < kTables; ++t) {
    QList<vok::test::FileItem> items;
    for (int i = 0; i < kItemsPerTable; ++i)
      items.append({1, "phrase" + QByteArray::number(i), "table" + QByteArray::number(t)});
    manager->tables.append({QStringLiteral("t%1.pct").arg(t), items});
  }
  if (!manager->Open()) {
    state.SkipWithError(qPrintable(manager->why));
    return nullptr;
  }
  gManager = manager.release();
  return gManager;
}

void BM_SaveTableList(benchmark::State& state) {
  if (!Manager(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(vok::SaveTableList());
}

void BM_OpenProperNounTable(benchmark::State& state) {
  vok::test::ManagerFixture* f = Manager(state);
  if (!f) return;
  const QString path = f->folder.file(QStringLiteral("names.pct"));
  f->WriteTable({path, {{1, "name", "name"}}});
  for (auto _ : state) {
    f->ui->answerFiles({path});
    f->ui->answerMessage(vok::kAnswerYes);
    f->mgr->MenuProc(QStringLiteral("IDM_FILE_OPEN"));
    state.PauseTiming();
    if (f->mgr->tables().Path(0) != path) state.SkipWithError("the table did not climb to the top");
    f->mgr->tables().Remove({0, 0});
    state.ResumeTiming();
  }
}

void BM_MoveBlockOfTables(benchmark::State& state) {
  vok::test::ManagerFixture* f = Manager(state);
  if (!f) return;
  f->Select(f->mgr->lstPCT(), 300, 799);
  bool up = true;
  for (auto _ : state) {
    f->mgr->MenuProc(up ? QStringLiteral("IDM_EDIT_MOVEUP") : QStringLiteral("IDM_EDIT_MOVEDOWN"));
    up = !up;
  }
}

void BM_HandOverAfterAMove(benchmark::State& state) {
  vok::test::ManagerFixture* f = Manager(state);
  if (!f) return;
  for (auto _ : state) {
    state.PauseTiming();
    f->mgr->tables().MoveRow(kTables - 1, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(f->mgr->ExitPhraseMgr());
  }
}

BENCHMARK(BM_SaveTableList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenProperNounTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveBlockOfTables)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HandOverAfterAMove)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gManager;
  return 0;
}
