// The Calc pass over a generated workbook (10 sheets of 2,000 text cells and
// 1,000 numbers, every text changed by the conversion) as .xls and .xlsx,
// beside the plain open and store of the same file inside the office.
#include <benchmark/benchmark.h>

#include <vector>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

// Changes every text, as the engine would: Simplified 简, 体, 这, 汉 to Traditional.
class Changing : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    std::vector<vok::office::Text> out = texts;
    for (auto& t : out) {
      for (char16_t& c : t) {
        if (c == u'简') c = u'簡';
        if (c == u'体') c = u'體';
        if (c == u'这') c = u'這';
        if (c == u'汉') c = u'漢';
      }
    }
    return out;
  }
};

void Run(benchmark::State& state, const char* pass, const char* input, const char* output) {
  Changing converter;
  RunJobs(state, converter, pass, input, output);
}

void BM_OpenStoreXls(benchmark::State& state) { Run(state, "CopyDocument", "book.xls", "o.xls"); }
void BM_CalcPassXls(benchmark::State& state) { Run(state, "ConvertXLS", "book.xls", "c.xls"); }
void BM_OpenStoreXlsx(benchmark::State& state) {
  Run(state, "CopyDocument", "book.xlsx", "o.xlsx");
}
void BM_CalcPassXlsx(benchmark::State& state) { Run(state, "ConvertXLS", "book.xlsx", "c.xlsx"); }
BENCHMARK(BM_OpenStoreXls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalcPassXls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStoreXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalcPassXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongWorkbook, "book.fods", {"book.xls", "book.xlsx"});
}
