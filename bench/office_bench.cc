// The office: its start on a warm profile, and the plain open and store of a
// generated 100-page document (2,900 paragraphs, 8,700 formatted runs) as
// .doc and .docx inside the office, the baseline the conversion passes are
// measured against; beside it the generic text pass over the same document.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

QTemporaryDir* g_dir = nullptr;
vok::OfficeSession* g_office = nullptr;

vok::OfficeSessionSetup Setup() {
  vok::OfficeSessionSetup setup;
  setup.profile = g_dir->filePath("profile");
  setup.component = VOK_OFFICE_COMPONENT;
  return setup;
}

std::string Path(const char* name) { return g_dir->filePath(name).toStdString(); }

class Identity : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    return texts;
  }
};

void RunJobs(benchmark::State& state, const char* pass, const char* input, const char* output) {
  Identity converter;
  const vok::office::JobRequest request{pass, Path(input), Path(output), "", {6, 0, u"細明體"}};
  for (auto _ : state) {
    const vok::office::JobResult result = g_office->RunJob(request, converter);
    if (!result.ok) state.SkipWithError("the job failed");
  }
}

void BM_OfficeStartWarmProfile(benchmark::State& state) {
  vok::OfficeSession session(Setup());
  session.Start();  // the profile is warm from here on
  session.Stop();
  for (auto _ : state) {
    if (!session.Start()) state.SkipWithError("the office cannot start");
    state.PauseTiming();
    session.Stop();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OfficeStartWarmProfile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenStoreDoc(benchmark::State& state) {
  RunJobs(state, "CopyDocument", "long.doc", "out.doc");
}
BENCHMARK(BM_OpenStoreDoc)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenStoreDocx(benchmark::State& state) {
  RunJobs(state, "CopyDocument", "long.docx", "out.docx");
}
BENCHMARK(BM_OpenStoreDocx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextPassDoc(benchmark::State& state) {
  RunJobs(state, "ConvertTexts", "long.doc", "out.doc");
}
BENCHMARK(BM_TextPassDoc)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  WriteLongDocument(dir.filePath("long.fodt"));
  {
    vok::OfficeSession office(Setup());
    g_office = &office;
    // The inputs, as the office writes them.
    auto doc = office.Remote().Open(Path("long.fodt"));
    vok::office::StoreInto(*doc, Path("long.doc"), "");
    vok::office::StoreInto(*doc, Path("long.docx"), "");
    doc->Close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_office = nullptr;
  }
  return 0;
}
