// Project files with two lists of 10,000 jobs each: saving (the rows taken
// from the lists with their inputs' lengths and times, the text written to
// disk) and opening (the file read and parsed, every row rechecked against the
// disk and put into its list).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "batch/batch_list_model.h"
#include "batch/project_file.h"
#include "batch/project_lists.h"
#include "batch/row_flags.h"

namespace {

constexpr int kRows = 10000;

// 10,000 inputs with their outputs, made once.
const QTemporaryDir& Files() {
  // Both statics are set up on the first call, `dir` before `made` because the lambda builds paths
  // from it. Later calls only return the folder, which QTemporaryDir removes when the program
  // exits.
  static QTemporaryDir dir;
  static const bool made = [] {
    for (const char* folder : {"/in", "/out"}) QDir().mkpath(dir.path() + folder);
    for (int n = 0; n < kRows; ++n) {
      for (const char* folder : {"/in/", "/out/"}) {
        QFile file(dir.path() + folder + QStringLiteral("file%1.txt").arg(n));
        if (file.open(QIODevice::WriteOnly)) file.write("x");
      }
    }
    return true;
  }();
  (void)made;
  return dir;
}

// The first call also creates the input and output files, through Files(). Both benchmarks fill
// their lists before the timed loop, so that cost stays out of the figures.
void Fill(vok::BatchListModel& list) {
  QList<vok::BatchListModel::Job> jobs;
  for (int n = 0; n < kRows; ++n) {
    const QString name = QStringLiteral("/file%1.txt").arg(n);
    // Odd rows carry MASK_DONE and even rows do not: file1.txt is marked done, file0.txt is not,
    // giving 5,000 of each.
    jobs.append({Files().path() + "/in" + name,
                 Files().path() + "/out" + name,
                 MASK_DOCTYPE_TXT | MASK_OPT_CODE | (n % 2 ? MASK_DONE : 0),
                 {}});
  }
  list.Append(jobs);
}

QString ProjectPath() { return Files().path() + QStringLiteral("/bench.qmj"); }

bool Save(vok::BatchListModel& doc, vok::BatchListModel& html) {
  vok::Project project;
  project.windows[vok::kProjectDoc] = {true, {0, 0}, vok::PrjLstSave(doc)};
  project.windows[vok::kProjectHtml] = {true, {0, 0}, vok::PrjLstSave(html)};
  // An empty result must be ruled out before `*text` is read, so `text` leads the && chain below.
  // QSaveFile puts the new content in place of the old only at commit(), so a failed open or short
  // write leaves an earlier project file as it was.
  const std::optional<QByteArray> text = vok::WriteProject(project);
  QSaveFile file(ProjectPath());
  return text && file.open(QIODevice::WriteOnly) && file.write(*text) == text->size() &&
         file.commit();
}

void BM_SaveProject(benchmark::State& state) {
  vok::BatchListModel doc;
  vok::BatchListModel html;
  Fill(doc);
  Fill(html);
  for (auto _ : state) {
    if (!Save(doc, html)) state.SkipWithError("the project was not saved");
  }
}

// Writes its own project file first, so it also runs alone under a benchmark filter. The inner
// block frees the source lists before timing starts.
void BM_OpenProject(benchmark::State& state) {
  {
    vok::BatchListModel doc;
    vok::BatchListModel html;
    Fill(doc);
    Fill(html);
    if (!Save(doc, html)) state.SkipWithError("the project was not saved");
  }
  // These lists outlive each iteration. From the second one on they already hold 10,000 rows, so
  // the count check also requires PrjLstShow to replace rows, not add to them.
  vok::BatchListModel doc;
  vok::BatchListModel html;
  for (auto _ : state) {
    QFile file(ProjectPath());
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("the project cannot be read");
    const std::optional<vok::Project> project = vok::ParseProject(file.readAll());
    if (!project) state.SkipWithError("the project was refused");
    vok::PrjLstShow(doc, project->windows[vok::kProjectDoc].rows);
    vok::PrjLstShow(html, project->windows[vok::kProjectHtml].rows);
    if (doc.Count() != kRows || html.Count() != kRows) state.SkipWithError("rows were lost");
  }
}

}  // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
