// The runs of the HTML and text-file windows against their plain baselines:
//  - a site of 10,000 files (3,000 GB2312 pages of about 8 KB, 7,000 binary
//    files of 8 KB in 100 folders) through ExecuteHtmlConv, list and progress
//    window included, beside `cp -r` of the same tree;
//  - 1,000 GB2312 files of 100 KB to Big5 through ExecuteSpecConv beside the
//    same files through _VokFileConversion alone.
// Uses the engine and tables of the program folder; each iteration writes into
// a fresh output folder, removed outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/list_commands.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "batch/scheduled_run.h"
#include "fileconv/file_runs.h"
#include "fileconv/file_windows.h"
#include "frame/app_state.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "program/register_features.h"
#include "testsupport/engine_tables.h"

namespace {

constexpr int kSiteFolders = 100;
constexpr int kPagesPerFolder = 30;
constexpr int kBinariesPerFolder = 70;
constexpr int kTextFiles = 1000;

// GB2312 text of `size` bytes: level-1 characters, ASCII and line ends.
// Seven level-1 characters have no Big5 form (傈 酶 钎 叁 墒 酞 锨): a run
// that writes one as "?" fails its row, so they are left out.
QByteArray GbText(qsizetype size, QRandomGenerator& random) {
  static constexpr int kNoBig5Form[] = {0xC0FC, 0xC3B8, 0xC7A5, 0xC8FE, 0xC9CA, 0xCCAA, 0xCFC7};
  QByteArray text;
  text.reserve(size + 2);
  while (text.size() < size) {
    for (int i = 0; i < 30;) {
      // Level 1 ends at D7F9.
      const int lead = 0xB0 + random.bounded(0x28);
      const int trail = 0xA1 + random.bounded(lead == 0xD7 ? 0x59 : 0x5E);
      if (std::find(std::begin(kNoBig5Form), std::end(kNoBig5Form), lead << 8 | trail) !=
          std::end(kNoBig5Form))
        continue;
      text.append(char(lead));
      text.append(char(trail));
      ++i;
    }
    text.append("abc 123, ");
    text.append("\r\n");
  }
  text.truncate(size);
  return text;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The program with its windows and the engine, and the input trees, made once.
struct Setup {
  QTemporaryDir dir;
  std::unique_ptr<frmMain> main;

  Setup() {
    if (!vok::test::StartEngine(vok::ProgramFolder())) {
      fprintf(stderr, "%s\n", qPrintable(vok::test::MissingEngineFile(vok::ProgramFolder())));
      std::abort();
    }
    vok::ProgramFeatures parts;
    main = std::make_unique<frmMain>(std::move(parts));
    main->resize(1100, 700);
    main->show();
    InitUtility();
    LoadSharedPictures();
    gbOutputSettingOK() = true;
    gbSchedRun = true;  // no end message to answer
    MakeSite();
    MakeTextFiles();
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  void MakeSite() {
    QRandomGenerator random(26);
    const QByteArray head =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
        "</head><body>\r\n";
    for (int f = 0; f < kSiteFolders; ++f) {
      const QString folder = Path(QStringLiteral("site/f%1").arg(f));
      QDir().mkpath(folder);
      for (int n = 0; n < kPagesPerFolder; ++n)
        if (!Write(folder + QStringLiteral("/page%1.htm").arg(n),
                   head + GbText(8 * 1024 - head.size() - 16, random) + "</body></html>\r\n"))
          std::abort();
      for (int n = 0; n < kBinariesPerFolder; ++n) {
        QByteArray bytes(8 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        if (!Write(folder + QStringLiteral("/pic%1.gif").arg(n), bytes)) std::abort();
      }
    }
  }

  void MakeTextFiles() {
    QRandomGenerator random(28);
    QDir().mkpath(Path("text"));
    for (int n = 0; n < kTextFiles; ++n)
      if (!Write(Path(QStringLiteral("text/t%1.txt").arg(n)), GbText(100 * 1024, random)))
        std::abort();
  }

  template <typename Window>
  Window& Show(const char* name) {
    auto* window = qobject_cast<Window*>(main->Child(QString::fromLatin1(name)));
    if (!window) std::abort();
    main->SwitchForm(window);
    return *window;
  }

  // Fills the window's list from a folder into the output folder "out".
  void List(vok::BatchWindow& window, const QString& input, const QStringList& text) {
    vok::SharedOutputSettings() = {true, Path("out")};
    ClearFG(window.list());
    FileListDirAdd(window.list(), input, text, {}, {false, true, true, false, true});
  }

  void RemoveOutput() { QDir(Path("out")).removeRecursively(); }
};

// Made at the first use, gone before the application.
std::unique_ptr<Setup>& TheSetup() {
  static std::unique_ptr<Setup> setup;
  return setup;
}

Setup& Program() {
  if (!TheSetup()) TheSetup() = std::make_unique<Setup>();
  return *TheSetup();
}

void BM_HtmlRunOfASite(benchmark::State& state) {
  Setup& program = Program();
  auto& window = program.Show<frmHtmlConv>("frmHtmlConv");
  program.List(window, program.Path("site"), gcolHtmlExt());
  if (window.list().rows().Count() != kSiteFolders * (kPagesPerFolder + kBinariesPerFolder))
    state.SkipWithError("not every file was listed");
  for (auto _ : state) {
    state.PauseTiming();
    program.RemoveOutput();
    ResetDoneMarks(window.list());
    state.ResumeTiming();
    const vok::RunOutcome outcome = vok::ExecuteHtmlConv(window.list(), true, true, false, false);
    if (!outcome.completed || outcome.failedRows) state.SkipWithError("rows failed");
  }
  state.SetItemsProcessed(state.iterations() * window.list().rows().Count());
}

void BM_CopyOfTheSite(benchmark::State& state) {
  Setup& program = Program();
  const QByteArray command = QFile::encodeName(
      QStringLiteral("cp -r '%1' '%2'").arg(program.Path("site"), program.Path("out")));
  for (auto _ : state) {
    state.PauseTiming();
    program.RemoveOutput();
    state.ResumeTiming();
    if (std::system(command.constData()) != 0) state.SkipWithError("cp failed");
  }
  state.SetItemsProcessed(state.iterations() * kSiteFolders *
                          (kPagesPerFolder + kBinariesPerFolder));
}

void BM_TextRunGbToBig5(benchmark::State& state) {
  Setup& program = Program();
  auto& window = program.Show<frmSpecConv>("frmSpecConv");
  window.cbInput->setCurrentIndex(2);   // Simplified GB
  window.cbOutput->setCurrentIndex(2);  // Traditional Big5
  window.cbPhraseConv->setCurrentIndex(1);
  if (!window.GetSpecConvOptions() || window.nIOD != 3) state.SkipWithError("no type 3");
  program.List(window, program.Path("text"), gcolTxtExt);
  if (window.list().rows().Count() != kTextFiles) state.SkipWithError("not every file was listed");
  for (auto _ : state) {
    state.PauseTiming();
    program.RemoveOutput();
    ResetDoneMarks(window.list());
    state.ResumeTiming();
    const vok::RunOutcome outcome = vok::ExecuteSpecConv(window.list(), window.nIOD, window.nIOP);
    if (!outcome.completed || outcome.failedRows) state.SkipWithError("rows failed");
  }
  state.SetBytesProcessed(state.iterations() * kTextFiles * 100 * 1024);
}

void BM_EngineAloneGbToBig5(benchmark::State& state) {
  Setup& program = Program();
  QList<QByteArray> inputs;
  QList<QByteArray> outputs;
  for (int n = 0; n < kTextFiles; ++n) {
    inputs << QFile::encodeName(program.Path(QStringLiteral("text/t%1.txt").arg(n)));
    outputs << QFile::encodeName(program.Path(QStringLiteral("out/t%1.txt").arg(n)));
  }
  for (auto _ : state) {
    state.PauseTiming();
    program.RemoveOutput();
    QDir().mkpath(program.Path("out"));
    state.ResumeTiming();
    for (int n = 0; n < kTextFiles; ++n)
      if (VokC::_VokFileConversion(ghStmt, inputs[n].constData(), outputs[n].constData(), 3, 0,
                                   0) != 0)
        state.SkipWithError("the engine refused a file");
  }
  state.SetBytesProcessed(state.iterations() * kTextFiles * 100 * 1024);
}

BENCHMARK(BM_HtmlRunOfASite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);
BENCHMARK(BM_CopyOfTheSite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);
BENCHMARK(BM_TextRunGbToBig5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);
BENCHMARK(BM_EngineAloneGbToBig5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR, 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheSetup().reset();
  return 0;
}
