// The office: its start on a warm profile, and the plain open and store of a
// generated 100-page document (2,900 paragraphs, 8,700 formatted runs) as
// .doc and .docx inside the office, the baseline the conversion passes are
// measured against; beside it the generic text pass over the same document.
#include <benchmark/benchmark.h>

#include <vector>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

class Identity : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    return texts;
  }
};

void Run(benchmark::State& state, const char* pass, const char* input, const char* output) {
  Identity converter;
  RunJobs(state, converter, pass, input, output);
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

void BM_OpenStoreDoc(benchmark::State& state) { Run(state, "CopyDocument", "long.doc", "out.doc"); }
BENCHMARK(BM_OpenStoreDoc)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenStoreDocx(benchmark::State& state) {
  Run(state, "CopyDocument", "long.docx", "out.docx");
}
BENCHMARK(BM_OpenStoreDocx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextPassDoc(benchmark::State& state) { Run(state, "ConvertTexts", "long.doc", "out.doc"); }
BENCHMARK(BM_TextPassDoc)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongDocument, "long.fodt", {"long.doc", "long.docx"});
}
