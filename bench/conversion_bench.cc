// String conversion throughput with the program's own tables: the character
// tables and the master phrase table from the program folder, over Chinese
// text from the fortune collections (or, without them, a run of characters).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "vokc.h"

namespace {

const char* const kCharTables[10] = {"big5-gb.cct", "gb-big5.cct", "TD-TU.CCT", "SD-SU.CCT",
                                     "TD-SU.CCT",   "SD-TU.CCT",   "TU-SU.CCT", "SU-TU.CCT",
                                     "TU-TD.CCT",   "SU-SD.CCT"};

std::string ProgramFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// UTF-8 to UCS-2, dropping characters outside the basic plane.
std::vector<VokWChar> Ucs2Of(const std::string& utf8) {
  std::vector<VokWChar> out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    i += static_cast<std::size_t>(n);
    if (cp < 0x10000) out.push_back(static_cast<VokWChar>(cp));
  }
  return out;
}

std::vector<VokWChar> SimplifiedText() {
  std::string utf8;
  for (const char* name : {"chinese.u8", "song100.u8", "tang300.u8"}) {
    std::ifstream in(std::string("/usr/share/games/fortunes/") + name, std::ios::binary);
    utf8.append(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<VokWChar> text = Ucs2Of(utf8);
  if (text.size() < 100000) {
    text.clear();
    for (int i = 0; i < 1000000; ++i) text.push_back(static_cast<VokWChar>(0x4E00 + i * 7 % 6000));
  }
  return text;
}

// One environment and statement with the program's tables, the text in its
// forms, and optionally user tables of phrases taken from the text.
class World {
 public:
  World() {
    _VokCreateEnv(&env_);  // loads the master table beside the program
    std::string folder = ProgramFolder();
    for (int slot = 0; slot < 10; ++slot) {
      ok_ = ok_ && _VokLoadCCT(env_, slot, (folder + kCharTables[slot]).c_str(), 0, 0) == 0;
    }
    _VokCreateStmt(env_, &stmt_, 1000);
    VokHandle master = nullptr;
    _VokGetPCT(stmt_, -1, &master);
    ok_ = ok_ && master;
    simplified_ = SimplifiedText();
    VokHandle r = nullptr;
    _VokConvertStringUU(stmt_, simplified_.data(), Count(simplified_), 0, 0, &r);
    traditional_.assign(_VokGetInnerUniStr(r), _VokGetInnerUniStr(r) + _VokGetUniLen(r));
    _VokCloseHandle(r);
    _VokConvertStringUD(stmt_, traditional_.data(), Count(traditional_), 2, 0, &r);
    big5_.assign(_VokGetInnerDBStr(r), _VokGetDBLen(r));
    _VokCloseHandle(r);
  }
  ~World() {
    _VokCloseHandle(stmt_);
    _VokCloseHandle(env_);
  }

  // `tables` user tables of `items` items: Traditional phrases of two to four
  // characters from the text, each paired with a two-character phrase.
  void AddUserTables(int tables, int items) {
    std::mt19937 random(1);
    auto phrase_at = [&](std::size_t chars) {
      std::size_t at;
      do {
        at = random() % (big5_.size() - 2 * chars) & ~std::size_t{1};
      } while (static_cast<unsigned char>(big5_[at]) < 0x80);
      return big5_.substr(at, 2 * chars);
    };
    for (int t = 0; t < tables; ++t) {
      VokHandle table = nullptr;
      std::string path = "bench-user" + std::to_string(t) + ".pct";  // never written
      _VokNewPCT(stmt_, path.c_str(), &table);
      for (int i = 0; i < items; ++i) {
        _VokPCTAppendItem(table, phrase_at(2 + random() % 3).c_str(), phrase_at(2).c_str(), 0);
      }
    }
  }

  bool ok() const { return ok_; }
  VokHandle stmt() const { return stmt_; }
  const std::vector<VokWChar>& simplified() const { return simplified_; }
  const std::vector<VokWChar>& traditional() const { return traditional_; }
  const std::string& big5() const { return big5_; }
  template <class T>
  static int Count(const T& text) {
    return static_cast<int>(text.size());
  }

 private:
  VokHandle env_ = nullptr;
  VokHandle stmt_ = nullptr;
  bool ok_ = true;
  std::vector<VokWChar> simplified_, traditional_;
  std::string big5_;
};

void BM_UUDirection0WithMaster(benchmark::State& state) {
  World world;
  if (!world.ok()) return state.SkipWithError("the program's tables are missing");
  const auto& text = world.simplified();
  for (auto _ : state) {
    VokHandle r = nullptr;
    _VokConvertStringUU(world.stmt(), text.data(), World::Count(text), 0, 0, &r);
    _VokCloseHandle(r);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UUDirection0WithMaster)->Unit(benchmark::kMillisecond);

void BM_UUDirection1With20UserTables(benchmark::State& state) {
  World world;
  if (!world.ok()) return state.SkipWithError("the program's tables are missing");
  world.AddUserTables(20, 1000);
  const auto& text = world.traditional();
  for (auto _ : state) {
    VokHandle r = nullptr;
    _VokConvertStringUU(world.stmt(), text.data(), World::Count(text), 1, 1, &r);
    _VokCloseHandle(r);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UUDirection1With20UserTables)->Unit(benchmark::kMillisecond);

void BM_DDDirection1WithoutPhrases(benchmark::State& state) {
  World world;
  if (!world.ok()) return state.SkipWithError("the program's tables are missing");
  const std::string& text = world.big5();
  for (auto _ : state) {
    VokHandle r = nullptr;
    _VokConvertStringDD(world.stmt(), text.data(), World::Count(text), 1, 0, &r);
    _VokCloseHandle(r);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DDDirection1WithoutPhrases)->Unit(benchmark::kMillisecond);

// Many short conversions, as the instant window and the RTF converter make:
// the prepared tables must be reused, not rebuilt.
void BM_ShortUUConversionsWithMasterAndUserTables(benchmark::State& state) {
  World world;
  if (!world.ok()) return state.SkipWithError("the program's tables are missing");
  world.AddUserTables(20, 1000);
  const auto& text = world.simplified();
  std::size_t at = 0;
  for (auto _ : state) {
    VokHandle r = nullptr;
    _VokConvertStringUU(world.stmt(), text.data() + at, 16, 0, 1, &r);
    _VokCloseHandle(r);
    at = (at + 16) % (text.size() - 16);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortUUConversionsWithMasterAndUserTables);

}  // namespace

BENCHMARK_MAIN();
