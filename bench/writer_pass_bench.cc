// The Writer pass over a generated 100-page document (2,900 paragraphs, 8,700
// formatted runs, every run changed by the conversion) as .doc and .docx,
// beside the plain open and store of the same file inside the office.
#include <benchmark/benchmark.h>

#include <vector>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

void BM_OpenStoreDoc(benchmark::State& state) {
  RunPass(state, "CopyDocument", "long.doc", "o.doc");
}
void BM_WriterPassDoc(benchmark::State& state) {
  RunPass(state, "ConvertDOC", "long.doc", "w.doc");
}
void BM_OpenStoreDocx(benchmark::State& state) {
  RunPass(state, "CopyDocument", "long.docx", "o.docx");
}
void BM_WriterPassDocx(benchmark::State& state) {
  RunPass(state, "ConvertDOC", "long.docx", "w.docx");
}
BENCHMARK(BM_OpenStoreDoc)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriterPassDoc)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenStoreDocx)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriterPassDocx)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongDocument, "long.fodt", {"long.doc", "long.docx"});
}
