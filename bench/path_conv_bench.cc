// The folder run over a tree of 10,000 files in 100 folders (per folder 30
// HTML pages and 10 texts in GB2312 and 60 binary files, about 8 KB each):
// ConvertPath with the real engine, and the same walk copying every file,
// against `cp -r` of the same tree.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "batch/extensions.h"
#include "fileconv/path_conv.h"
#include "frame/program_folder.h"
#include "testsupport/engine_tables.h"

namespace {

constexpr int kFolders = 100;
constexpr int kPages = 30;
constexpr int kTexts = 10;
constexpr int kBinaries = 60;
constexpr int kFileBytes = 8000;

// GB2312 text of about kFileBytes: level-1 characters in lines.
QByteArray GbText(std::mt19937& random) {
  std::uniform_int_distribution<int> lead(0xB0, 0xD7);
  std::uniform_int_distribution<int> trail(0xA1, 0xFE);
  std::uniform_int_distribution<int> lastTrail(0xA1, 0xF9);  // level 1 ends at D7F9
  QByteArray text;
  text.reserve(kFileBytes + 64);
  while (text.size() < kFileBytes) {
    for (int i = 0; i < 38; ++i) {
      const int l = lead(random);
      text.append(static_cast<char>(l));
      text.append(static_cast<char>(l == 0xD7 ? lastTrail(random) : trail(random)));
    }
    text.append("\r\n");
  }
  return text;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The tree, made once.
const QTemporaryDir& Work() {
  static QTemporaryDir dir;
  static const bool made = [] {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int f = 0; f < kFolders; ++f) {
      const QString folder = dir.path() + QStringLiteral("/tree/f%1").arg(f);
      if (!QDir().mkpath(folder)) return false;
      for (int n = 0; n < kPages; ++n) {
        const QByteArray page =
            "<html><head><title>t</title></head><body>\r\n" + GbText(random) + "</body></html>\r\n";
        if (!Write(folder + QStringLiteral("/page%1.htm").arg(n), page)) return false;
      }
      for (int n = 0; n < kTexts; ++n)
        if (!Write(folder + QStringLiteral("/text%1.txt").arg(n), GbText(random))) return false;
      for (int n = 0; n < kBinaries; ++n) {
        QByteArray bytes(kFileBytes, '\0');
        for (char& b : bytes) b = static_cast<char>(byte(random));
        if (!Write(folder + QStringLiteral("/data%1.bin").arg(n), bytes)) return false;
      }
    }
    return true;
  }();
  if (!made) std::abort();
  return dir;
}

QString TreeRoot() { return Work().path() + QStringLiteral("/tree"); }
QString OutputRoot() { return Work().path() + QStringLiteral("/out"); }

void RemoveOutput(benchmark::State& state) {
  state.PauseTiming();
  QDir(OutputRoot()).removeRecursively();
  state.ResumeTiming();
}

void BM_CopyTreeWithCp(benchmark::State& state) {
  const QString root = TreeRoot();
  for (auto _ : state) {
    RemoveOutput(state);
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), root, OutputRoot()}) != 0)
      state.SkipWithError("cp failed");
  }
}

// Argument 1: the folder window's default options (Simplified to Traditional
// with phrases), HTML and text files through the engine; argument 0: the
// same walk with no text extensions, every file copied, which shows the
// walk's own cost beside `cp -r`.
void BM_ConvertPath(benchmark::State& state) {
  const QString root = TreeRoot();
  const bool convert = state.range(0) != 0;
  const QStringList savedText = gcolTxtExt;
  if (!convert) gcolTxtExt.clear();
  const QStringList html = convert ? gcolHtmlExt() : QStringList();
  for (auto _ : state) {
    RemoveOutput(state);
    if (!ConvertPath(root, OutputRoot(), true, true, false, false, html, true, false))
      state.SkipWithError("the walk failed");
  }
  gcolTxtExt = savedText;
}

BENCHMARK(BM_CopyTreeWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertPath)
    ->ArgName("convert")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR);
  QApplication app(argc, argv);
  if (!vok::test::StartEngine(vok::ProgramFolder())) return 1;
  vok::FillExtensionCollections();
  Work();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
