// The batch lists with 10,000 jobs: dropping a folder tree of 10,000 files in
// both naming modes, rechecking every row against the disk, and deleting a
// block of 5,000 rows, and switching to a window whose list holds them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/list_commands.h"
#include "batch/output_settings.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "program/register_features.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// A tree of 100 folders of 100 small files each, made once.
const QTemporaryDir& Tree() {
  // The directory must be declared before the flag, whose initializer fills it on the first call.
  // Later calls only return it, and it is removed at program exit.
  static QTemporaryDir dir;
  static const bool made = [] {
    for (int f = 0; f < kFolders; ++f) {
      const QString folder = dir.path() + QStringLiteral("/tree/f%1").arg(f);
      QDir().mkpath(folder);
      for (int n = 0; n < kFilesPerFolder; ++n) {
        // The three extensions take turns: file0.txt, file1.rtf, file2.bin, file3.txt. With n from
        // 0 to 99, a folder gets 34 .txt files and 33 of each other kind.
        const char* ext = n % 3 == 0 ? ".txt" : n % 3 == 1 ? ".rtf" : ".bin";
        QFile file(folder + QStringLiteral("/file%1").arg(n) + QLatin1String(ext));
        if (file.open(QIODevice::WriteOnly)) file.write("x");
      }
    }
    return true;
  }();
  (void)made;
  return dir;
}

QString TreeRoot() { return Tree().path() + QStringLiteral("/tree"); }

void DropTree(benchmark::State& state, bool outputFolder) {
  // These settings are shared by the whole process, so each case that drops files sets them itself
  // and does not depend on which case ran before.
  vok::SharedOutputSettings() = {outputFolder,
                                 outputFolder ? Tree().path() + QStringLiteral("/out") : QString()};
  // Taken before the loop, because the first call may create all 10,000 files and that must stay
  // out of the timing.
  const QString root = TreeRoot();
  for (auto _ : state) {
    // A new list each pass makes every drop start from no rows. Building and destroying it is part
    // of the measured time.
    vok::BatchFileList list;
    const int added = FileListDropAdd(list, {root}, gcolTxtExt, gcolWordExt, {});
    if (added != kFolders * kFilesPerFolder) state.SkipWithError("not every file was added");
    benchmark::DoNotOptimize(added);
  }
}

void BM_DropTreeIntoOutputFolder(benchmark::State& state) { DropTree(state, true); }
void BM_DropTreeNumbered(benchmark::State& state) { DropTree(state, false); }

void BM_CheckFGFile(benchmark::State& state) {
  vok::SharedOutputSettings() = {true, Tree().path() + QStringLiteral("/out")};
  vok::BatchFileList list;
  FileListDropAdd(list, {TreeRoot()}, gcolTxtExt, gcolWordExt, {});
  // The list is filled once, outside the timing, and the same rows are checked again on each pass.
  for (auto _ : state) CheckFGFile(list);
  state.counters["rows"] = list.rows().Count();
}

void BM_DeleteBlock(benchmark::State& state) {
  QList<vok::BatchListModel::Job> jobs;
  for (int n = 0; n < 10000; ++n)
    jobs.append({QStringLiteral("/in/%1.txt").arg(n), QStringLiteral("/out/%1.txt").arg(n), 0, {}});
  for (auto _ : state) {
    state.PauseTiming();
    vok::BatchFileList list;
    list.rows().Append(jobs);
    // Both ends are included: rows 2500 to 7499 are 5,000 rows, which leaves 2,500 above and 2,500
    // below, the 5,000 checked after the deletion.
    list.SelectBlock({2500, 7499});
    state.ResumeTiming();
    DeleteSelectedRows(list, kDeleteKeyCode);
    state.PauseTiming();
    if (list.rows().Count() != 5000) state.SkipWithError("the block was not deleted");
    // The timer runs again before the pass ends, so destroying the list with its remaining rows is
    // counted.
    state.ResumeTiming();
  }
}

// Switching the main window to the Word window while its list holds 10,000 rows.
void BM_SwitchToLongList(benchmark::State& state) {
  vok::ProgramFeatures parts;
  frmMain main(std::move(parts));
  main.resize(1100, 700);
  // The window has to be shown, since repaint() does nothing on a hidden widget.
  main.show();
  auto* doc = qobject_cast<vok::BatchWindow*>(main.Child(QStringLiteral("frmDocConv")));
  auto* html = qobject_cast<vok::BatchWindow*>(main.Child(QStringLiteral("frmHtmlConv")));
  QList<vok::BatchListModel::Job> jobs;
  for (int n = 0; n < 10000; ++n)
    jobs.append({QStringLiteral("/in/%1.txt").arg(n), QStringLiteral("/out/%1.txt").arg(n), 0, {}});
  doc->list().rows().Append(jobs);
  for (auto _ : state) {
    state.PauseTiming();
    main.SwitchForm(html);
    // Handles the events left by the switch away while the timer is stopped, so that they do not
    // fall into the measured switch back.
    QCoreApplication::processEvents();
    state.ResumeTiming();
    main.SwitchForm(doc);
    // repaint() draws at once, where update() would only queue the drawing, so the time includes
    // painting the visible rows.
    doc->repaint();
  }
}

}  // namespace

BENCHMARK(BM_DropTreeIntoOutputFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropTreeNumbered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckFGFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToLongList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The last argument 0 keeps a value already set by the caller. Qt picks its platform when
  // QApplication is constructed, so this must come first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Declared before the application, so this temporary folder is removed only after the
  // application is destroyed.
  QTemporaryDir program;
  setenv(vok::kProgramFolderVariable, QFile::encodeName(program.path()).constData(), 0);
  // QApplication removes the arguments it knows from argc and argv, and the benchmark library then
  // parses what remains.
  QApplication app(argc, argv);
  InitUtility();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
