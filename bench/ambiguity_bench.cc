// Ambiguity detection over the largest list a statement holds: 1000 user
// tables of 1000 items each.
#include <benchmark/benchmark.h>

#include <string>

#include "vokc.h"

namespace {

constexpr int kTables = 1000;
constexpr int kItemsPerTable = 1000;

// Phrase number n as two Big5 characters (lead 0xA4 to 0xC6, trail 0x40 to
// 0x7E), so that distinct numbers give distinct phrases.
std::string Phrase(int n) {
  std::string s;
  for (int i = 0; i < 2; ++i) {
    s += static_cast<char>(0xA4 + n / 63 % 35);
    s += static_cast<char>(0x40 + n % 63);
    n /= 63 * 35;
  }
  return s;
}

// A statement whose items' column-0 phrases repeat every `distinct` items
// (over all tables), so that each phrase occurs total / distinct times.
class Lists {
 public:
  explicit Lists(int distinct) {
    _VokCreateEnv(&env_);
    _VokCreateStmt(env_, &stmt_, kTables);
    for (int t = 0; t < kTables; ++t) {
      VokHandle table = nullptr;
      std::string path = "bench" + std::to_string(t) + ".pct";  // never written
      _VokNewPCT(stmt_, path.c_str(), &table);
      for (int i = 0; i < kItemsPerTable; ++i) {
        int n = (t * kItemsPerTable + i) % distinct;
        _VokPCTAppendItem(table, Phrase(n).c_str(), Phrase(n + 1).c_str(), 0);
      }
    }
  }
  ~Lists() {
    _VokCloseHandle(stmt_);
    _VokCloseHandle(env_);
  }
  VokHandle stmt() const { return stmt_; }

 private:
  VokHandle env_ = nullptr;
  VokHandle stmt_ = nullptr;
};

void Detect(benchmark::State& state, int distinct) {
  Lists lists(distinct);
  int sets = 0;
  int entries = 0;
  for (auto _ : state) {
    VokHandle result = nullptr;
    if (_VokAmbiguousDetect(lists.stmt(), 1, &result) != VOK_OK) {
      state.SkipWithError("detection failed");
      break;
    }
    _VokAmbiguousTotalSetNum(result, &sets);
    _VokAmbiguousTotalPhraseNum(result, &entries);
    _VokCloseHandle(result);
  }
  state.counters["sets"] = sets;
  state.counters["entries"] = entries;
  state.SetItemsProcessed(state.iterations() * kTables * kItemsPerTable);
}

// Every phrase different: no sets, the cost is the collection and the map.
void BM_AmbiguityNoDuplicates(benchmark::State& state) { Detect(state, kTables * kItemsPerTable); }
// Every phrase twice: half a million sets, every item copied into one.
void BM_AmbiguityEveryPhraseTwice(benchmark::State& state) {
  Detect(state, kTables * kItemsPerTable / 2);
}
// A thousand phrases, each in every table: a thousand sets of a thousand.
void BM_AmbiguitySamePhrasesInEveryTable(benchmark::State& state) { Detect(state, kItemsPerTable); }

BENCHMARK(BM_AmbiguityNoDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmbiguityEveryPhraseTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmbiguitySamePhrasesInEveryTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
