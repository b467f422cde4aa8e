// The office list runs over 500 rows of the fake office, converter time
// excluded: the row loop with its marks, scrolling and progress window, the
// documents opened, walked and stored by the fake, in a shown main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "batch/batch_file_list.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "frame/shared_pictures.h"
#include "office/office_route.h"
#include "program/register_features.h"
#include "testsupport/fake_document.h"

namespace {

constexpr int kRows = 500;

// Texts come back as they went.
class SameTexts : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    return texts;
  }
};

// Every document through the fake office: the pass when it has it, else every text.
class FakeRoute : public vok::OfficeRoute {
 public:
  bool Init(vok::OfficeApp) override { return true; }
  bool Exit(vok::OfficeApp) override { return true; }
  // Falls back to the generic ConvertTexts when FindPass does not know the requested pass, so a
  // row still gets its document walked and stored. An empty optional means success; a failed job
  // is reported against the input file.
  std::optional<vok::Failure> Convert(const std::string& pass, const QString& input,
                                      const QString& output, const vok::ConvertOptions&,
                                      vok::office::ProgressSink* progress) override {
    SameTexts converter;
    const std::string used = vok::office::FindPass(pass) ? pass : "ConvertTexts";
    if (vok::office::RunJob(office, {used, input.toStdString(), output.toStdString(), "", {}},
                            converter, progress)
            .ok)
      return std::nullopt;
    return vok::SidedFailure(vok::kOfficeRefused, vok::FailureSide::kInput, input);
  }
  // Public so that RunList can register the input documents that Convert later opens by path.
  vok::office::FakeOffice office;
};

void RunList(benchmark::State& state, const char* windowName, std::int32_t type,
             vok::office::DocumentKind kind, const char* ext) {
  QTemporaryDir work;
  // Declared before the main window, so it outlives the window that runs jobs through it.
  FakeRoute route;
  vok::InstallOfficeRoute(&route);
  vok::ProgramFeatures parts;
  frmMain main(std::move(parts));
  main.resize(1100, 700);
  main.show();
  gbOutputSettingOK() = true;
  gbSchedRun = true;  // no end message to answer
  vok::SharedOutputSettings() = {true, work.filePath("out")};
  auto* window = qobject_cast<vok::BatchWindow*>(main.Child(QString::fromLatin1(windowName)));
  main.SwitchForm(window);

  // One document serves all three lists: it has a story, a sheet and a slide, and only its kind
  // varies with the caller.
  vok::office::FakeDocumentData data;
  data.kind = kind;
  const vok::office::FakeText text{{u"简体", u"文字"}, {}};
  data.stories.push_back({vok::office::StoryType::kMain, text});
  data.sheets.push_back({u"表1", false, {{u"A1", u"简体"}, {u"B1", u"文字"}}, {}, {}, {}, {}, {}});
  {
    vok::office::FakeShape shape;  // a text shape
    shape.text = text;
    data.slides.push_back({u"页1", {shape}, {}, false});
  }
  QList<vok::BatchListModel::Job> jobs;
  // No input files are written here; the paths are keys into the fake office. Row 7 of the Word
  // list is in/7.doc, stored as out/7.doc, and the job must carry the same path that was
  // registered.
  for (int n = 0; n < kRows; ++n) {
    const QString input = work.filePath(QStringLiteral("in/%1.%2").arg(n).arg(ext));
    route.office.Add(input.toStdString(), data);
    jobs.append({input, work.filePath(QStringLiteral("out/%1.%2").arg(n).arg(ext)), type, {}});
  }
  window->list().rows().Append(jobs);

  for (auto _ : state) {
    state.PauseTiming();
    // The rows are appended once and reused. Without this reset, marks from the previous iteration
    // would satisfy the check below even if nothing ran.
    ResetDoneMarks(window->list());
    state.ResumeTiming();
    // Starts the run through the window's own menu command, so the measured time covers the
    // window's handling as well as the conversions. The check that follows needs the run to be
    // over when this returns.
    window->MenuProc(QStringLiteral("IDM_FILE_RUN"));
    state.PauseTiming();
    if (!vok::IsDone(window->list().rows().RowWord(kRows - 1))) state.SkipWithError("not run");
    state.ResumeTiming();
  }
  // A plain count, not a rate: divide the time of an iteration by it for the cost of a row.
  state.counters["rows"] = kRows;
  // The installed pointer refers to a local, so it is cleared before the route is destroyed.
  vok::InstallOfficeRoute(nullptr);
}

// The window name, type mask, document kind and extension describe one format and must be changed
// together.
void BM_WordList(benchmark::State& state) {
  RunList(state, "frmDocConv", MASK_DOCTYPE_DOC, vok::office::DocumentKind::kText, "doc");
}
void BM_ExcelList(benchmark::State& state) {
  RunList(state, "frmXlsConv", MASK_DOCTYPE_XLS, vok::office::DocumentKind::kWorkbook, "xls");
}
void BM_PowerPointList(benchmark::State& state) {
  RunList(state, "frmPptConv", MASK_DOCTYPE_PPT, vok::office::DocumentKind::kPresentation, "ppt");
}

}  // namespace

BENCHMARK(BM_WordList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowerPointList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A temporary folder stands in as the program folder unless the variable is already set, since
  // the final 0 keeps an existing value. Declared before the application, it is removed after it.
  QTemporaryDir program;
  setenv(vok::kProgramFolderVariable, QFile::encodeName(program.path()).constData(), 0);
  QApplication app(argc, argv);
  InitUtility();
  LoadSharedPictures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
