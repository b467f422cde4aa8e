// The Calc pass over a generated workbook (10 sheets of 2,000 text cells and
// 1,000 numbers, every text changed by the conversion) as .xls and .xlsx,
// beside the plain open and store of the same file inside the office.
#include <benchmark/benchmark.h>

#include <vector>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

void BM_OpenStoreXls(benchmark::State& state) {
  RunPass(state, "CopyDocument", "book.xls", "o.xls");
}
void BM_CalcPassXls(benchmark::State& state) { RunPass(state, "ConvertXLS", "book.xls", "c.xls"); }
void BM_OpenStoreXlsx(benchmark::State& state) {
  RunPass(state, "CopyDocument", "book.xlsx", "o.xlsx");
}
void BM_CalcPassXlsx(benchmark::State& state) {
  RunPass(state, "ConvertXLS", "book.xlsx", "c.xlsx");
}
BENCHMARK(BM_OpenStoreXls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalcPassXls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStoreXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalcPassXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongWorkbook, "book.fods", {"book.xls", "book.xlsx"});
}
