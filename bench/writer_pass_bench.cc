// The Writer pass over a generated 100-page document (2,900 paragraphs, 8,700
// formatted runs, every run changed by the conversion) as .doc and .docx,
// beside the plain open and store of the same file inside the office.
#include <benchmark/benchmark.h>

#include <vector>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

// Changes every text: Simplified 简 and 体 to Traditional.
class Changing : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    std::vector<vok::office::Text> out = texts;
    for (auto& t : out) {
      for (char16_t& c : t) {
        if (c == u'简') c = u'簡';
        if (c == u'体') c = u'體';
        if (c == u'这') c = u'這';
        if (c == u'红') c = u'紅';
      }
    }
    return out;
  }
};

void Run(benchmark::State& state, const char* pass, const char* input, const char* output) {
  Changing converter;
  RunJobs(state, converter, pass, input, output);
}

void BM_OpenStoreDoc(benchmark::State& state) { Run(state, "CopyDocument", "long.doc", "o.doc"); }
void BM_WriterPassDoc(benchmark::State& state) { Run(state, "ConvertDOC", "long.doc", "w.doc"); }
void BM_OpenStoreDocx(benchmark::State& state) {
  Run(state, "CopyDocument", "long.docx", "o.docx");
}
void BM_WriterPassDocx(benchmark::State& state) { Run(state, "ConvertDOC", "long.docx", "w.docx"); }
BENCHMARK(BM_OpenStoreDoc)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriterPassDoc)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenStoreDocx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriterPassDocx)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongDocument, "long.fodt", {"long.doc", "long.docx"});
}
