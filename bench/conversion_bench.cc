// Conversion speed with the program's own tables, over real Chinese prose,
// side by side with OpenCC when its development package is installed.
//
// The corpus is every line holding a CJK ideograph in the fortunes of
// fortunes-zh and the Simplified man pages of manpages-zh: a few megabytes
// of Simplified text. Each case gets it in the form it reads: Simplified or
// Traditional UCS-2, GB2312 or Big5 (made by the engine's own mappings), and
// UTF-8 for OpenCC. Rates count characters (UCS-2 units; a double-byte
// character counts once), so that every case and OpenCC are measured alike.
//
// At the end the program prints each engine case's rate over OpenCC's on the
// same text in the same run ("s2tw" for Simplified to Traditional, "t2s" for
// the other way), and the start-up cost of both.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#if VOK_HAVE_OPENCC
#include <opencc/opencc.h>
#endif

#include "table_files.h"
#include "vokc.h"

namespace {

namespace fs = std::filesystem;
using Units = std::vector<VokWChar>;

constexpr int kUserTables = 20;
constexpr int kItemsPerTable = 1000;

std::string ProgramFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// --- The corpus ---

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadGzip(const fs::path& path) {
  std::string out;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return out;
  char chunk[65536];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    out.append(chunk, static_cast<std::size_t>(got));
  gzclose(file);
  return out;
}

// UTF-8 to UCS-2; characters beyond the basic plane and malformed bytes are
// dropped, so that both converters see exactly the same characters.
Units Ucs2Of(std::string_view utf8) {
  Units out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > utf8.size()) {
      ++i;
      continue;
    }
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (std::size_t k = 1; k < n; ++k) {
      auto t = static_cast<unsigned char>(utf8[i + k]);
      ok = ok && (t >> 6) == 2;
      cp = cp << 6 | (t & 0x3F);
    }
    i += ok ? n : 1;
    if (ok && cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF))
      out.push_back(static_cast<VokWChar>(cp));
  }
  return out;
}

std::string Utf8Of(const Units& units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (uint32_t u : units) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

bool HasIdeograph(const Units& line) {
  return std::any_of(line.begin(), line.end(),
                     [](VokWChar u) { return u >= 0x4E00 && u <= 0x9FFF; });
}

// Appends the lines of `text` that hold an ideograph (man-page comments
// aside), each with its line feed.
void AddChineseLines(std::string_view text, Units* out) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    if (line.starts_with(".\\\"")) continue;
    Units units = Ucs2Of(line);
    if (HasIdeograph(units)) out->insert(out->end(), units.begin(), units.end());
  }
}

Units SimplifiedCorpus() {
  Units text;
  for (const char* name : {"chinese", "tang300", "song100"}) {
    AddChineseLines(ReadFile(fs::path("/usr/share/games/fortunes") / name), &text);
  }
  std::vector<fs::path> pages;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/man/zh_CN", ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".gz") pages.push_back(it->path());
  }
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) AddChineseLines(ReadGzip(page), &text);
  return text;
}

// Characters of double-byte text: a byte of 0x80 or more starts a pair.
int64_t CharactersOf(std::string_view db) {
  int64_t n = 0;
  for (std::size_t i = 0; i < db.size(); i += static_cast<unsigned char>(db[i]) >= 0x80 ? 2 : 1)
    ++n;
  return n;
}

// --- The engine's world ---

template <class T>
int Count(const T& text) {
  return static_cast<int>(text.size());
}

// Loads the ten character tables into `env`; false when one is missing.
bool LoadCharTables(VokHandle env) {
  std::string folder = ProgramFolder();
  bool ok = true;
  for (int slot = 0; slot < 10; ++slot) {
    ok = _VokLoadCCT(env, slot, (folder + vok::kCharTableFiles[slot]).c_str(), 0, 0) == 0 && ok;
  }
  return ok;
}

Units UnitsOf(VokHandle result) {
  const VokWChar* text = _VokGetInnerUniStr(result);
  return Units(text, text + _VokGetUniLen(result));
}

std::string BytesOf(VokHandle result) {
  return std::string(_VokGetInnerDBStr(result), static_cast<std::size_t>(_VokGetDBLen(result)));
}

// One environment with the program's tables, and statements with no user
// tables, with the regional table and with 20 user tables; the corpus in
// every form. Made once, on first use.
class World {
 public:
  static const World& Get() {
    static const World world;
    built_ = true;
    return world;
  }
  static bool built() { return built_; }

  bool ok() const { return ok_; }
  VokHandle plain() const { return plain_; }
  VokHandle regional() const { return regional_; }
  VokHandle user_tables() const { return user_tables_; }

  const Units& simplified() const { return simplified_; }
  const Units& traditional() const { return traditional_; }
  const std::string& gb() const { return gb_; }
  const std::string& big5() const { return big5_; }
  const std::string& simplified_utf8() const { return simplified_utf8_; }
  const std::string& traditional_utf8() const { return traditional_utf8_; }

 private:
  World() {
    ok_ = _VokCreateEnv(&env_) == 0 && LoadCharTables(env_);
    VokHandle master = nullptr;
    _VokCreateStmt(env_, &plain_, 1000);
    _VokGetPCT(plain_, -1, &master);
    ok_ = ok_ && master;
    _VokCreateStmt(env_, &regional_, 1000);
    VokHandle table = nullptr;
    ok_ = ok_ && _VokLoadPCT(regional_, (ProgramFolder() + "regional.pct").c_str(), &table) == 0;
    simplified_ = SimplifiedCorpus();
    ok_ = ok_ && simplified_.size() > 1000000;
    if (!ok_) return;

    VokHandle r = nullptr;
    _VokConvertStringUU(plain_, simplified_.data(), Count(simplified_), 0, 0, &r);
    traditional_ = UnitsOf(r);
    _VokCloseHandle(r);
    _VokConvertStringUD(plain_, traditional_.data(), Count(traditional_), 2, 0, &r);
    big5_ = BytesOf(r);
    _VokCloseHandle(r);
    _VokConvertStringUD(plain_, simplified_.data(), Count(simplified_), 3, 0, &r);
    gb_ = BytesOf(r);
    _VokCloseHandle(r);
    simplified_utf8_ = Utf8Of(simplified_);
    traditional_utf8_ = Utf8Of(traditional_);

    _VokCreateStmt(env_, &user_tables_, 1000);
    AddUserTables(user_tables_);
  }

  // User tables of phrases from the text: Big5 phrases of two to four
  // characters in column 0, two-character ones in column 1, all enabled.
  void AddUserTables(VokHandle stmt) const {
    // Where each run of Chinese characters may start a phrase.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < big5_.size();) {
      bool chinese = static_cast<unsigned char>(big5_[i]) >= 0xA4;
      if (chinese) starts.push_back(i);
      i += static_cast<unsigned char>(big5_[i]) >= 0x80 ? 2 : 1;
    }
    std::mt19937 random(1);
    auto phrase = [&](std::size_t chars) {
      for (;;) {
        std::size_t k = random() % (starts.size() - chars);
        if (starts[k + chars - 1] == starts[k] + 2 * (chars - 1)) {
          return big5_.substr(starts[k], 2 * chars);
        }
      }
    };
    for (int t = 0; t < kUserTables; ++t) {
      VokHandle table = nullptr;
      std::string path = "bench-user" + std::to_string(t) + ".pct";  // never written
      _VokNewPCT(stmt, path.c_str(), &table);
      for (int i = 0; i < kItemsPerTable; ++i) {
        _VokPCTAppendItem(table, phrase(2 + random() % 3).c_str(), phrase(2).c_str(), 0);
      }
    }
  }

  static inline bool built_ = false;
  bool ok_ = false;
  VokHandle env_ = nullptr;
  VokHandle plain_ = nullptr;
  VokHandle regional_ = nullptr;
  VokHandle user_tables_ = nullptr;
  Units simplified_, traditional_;
  std::string gb_, big5_, simplified_utf8_, traditional_utf8_;
};

// --- Measuring ---

// Heap bytes in use, for the memory a start-up leaves behind.
int64_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// The process's peak resident size so far, in bytes.
int64_t PeakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atoll(line.c_str() + 6) * 1024;
  }
  return 0;
}

void SetMemoryCounters(benchmark::State& state, int64_t heap) {
  state.counters["heap"] = benchmark::Counter(
      static_cast<double>(heap), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["peak_rss"] =
      benchmark::Counter(static_cast<double>(PeakResident()), benchmark::Counter::kDefaults,
                         benchmark::Counter::kIs1024);
}

// Each engine case and the OpenCC case it is compared with.
std::map<std::string, std::string>& Comparisons() {
  static std::map<std::string, std::string> comparisons;
  return comparisons;
}

// --- Start-up ---

void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    VokHandle env = nullptr;
    if (_VokCreateEnv(&env) != 0 || !LoadCharTables(env)) {
      return state.SkipWithError("the program's tables are missing");
    }
    state.PauseTiming();
    _VokCloseHandle(env);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  int64_t before = HeapInUse();
  VokHandle env = nullptr;
  _VokCreateEnv(&env);
  LoadCharTables(env);
  SetMemoryCounters(state, HeapInUse() - before);
  _VokCloseHandle(env);
}

// Start-up until the first conversion's result: a statement and one short
// Simplified to Traditional conversion, which prepares the master table's
// phrases for UCS-2 text (OpenCC's start-up prepares its dictionaries too).
void BM_StartUpThroughFirstConversion(benchmark::State& state) {
  const VokWChar text[] = {0x4E2D, 0x6587};
  for (auto _ : state) {
    VokHandle env = nullptr, stmt = nullptr, result = nullptr;
    if (_VokCreateEnv(&env) != 0 || !LoadCharTables(env)) {
      return state.SkipWithError("the program's tables are missing");
    }
    _VokCreateStmt(env, &stmt, 1000);
    if (_VokConvertStringUU(stmt, text, 2, 0, 0, &result) != 0) {
      return state.SkipWithError("the conversion failed");
    }
    state.PauseTiming();
    _VokCloseHandle(result);
    _VokCloseHandle(stmt);
    _VokCloseHandle(env);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

// --- Engine conversions ---

template <class Char>
using Converter = int (*)(VokHandle, const Char*, int, int, int, VokHandle*);

// Converts `text` with `convert` on `stmt` each iteration, and releases the
// result. Rates: characters, and bytes for double-byte input.
template <class Char, class Text>
void RunEngine(benchmark::State& state, Converter<Char> convert, VokHandle stmt, const Text& text,
               int direction, int phrase) {
  const World& world = World::Get();
  if (!world.ok()) return state.SkipWithError("the program's tables or the corpus are missing");
  auto once = [&] {
    VokHandle result = nullptr;
    int code = convert(stmt, text.data(), Count(text), direction, phrase, &result);
    _VokCloseHandle(result);
    return code;
  };
  // The first conversion prepares the phrase tables; time the steady state.
  if (once() != 0) return state.SkipWithError("the conversion failed");
  for (auto _ : state) benchmark::DoNotOptimize(once());
  if constexpr (std::is_same_v<Char, char>) {
    state.SetItemsProcessed(state.iterations() * CharactersOf(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  } else {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  }
}

const World& W() { return World::Get(); }

void BM_UU0_Master(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUU, W().plain(), W().simplified(), 0, 0);
}
void BM_UU0_MasterRegional(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUU, W().regional(), W().simplified(), 0, 1);
}
void BM_UU0_Master20UserTables(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUU, W().user_tables(), W().simplified(), 0, 1);
}
void BM_UU1(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUU, W().plain(), W().traditional(), 1, 0);
}
void BM_UU1_20UserTables(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUU, W().user_tables(), W().traditional(), 1, 1);
}
void BM_DD1(benchmark::State& state) {
  RunEngine(state, _VokConvertStringDD, W().plain(), W().big5(), 1, 0);
}
void BM_DD0_Master(benchmark::State& state) {
  RunEngine(state, _VokConvertStringDD, W().plain(), W().gb(), 0, 0);
}
// A conversion that changes nothing (equal columns, direction 2), beside a
// plain copy of the same units.
void BM_UU2_Unchanged(benchmark::State& state) {
  RunEngine(state, _VokConvertStringUUEx, W().plain(), W().traditional(), 2, 0x0101);
}
void BM_MemoryCopy(benchmark::State& state) {
  const Units& text = W().traditional();
  for (auto _ : state) {
    Units copy(text);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Many short conversions, as the instant window and the RTF converter make:
// the prepared tables must be reused, not rebuilt.
void BM_UU0_Short16WithMasterAnd20UserTables(benchmark::State& state) {
  const World& world = World::Get();
  if (!world.ok()) return state.SkipWithError("the program's tables or the corpus are missing");
  const Units& text = world.simplified();
  std::size_t at = 0;
  for (auto _ : state) {
    VokHandle r = nullptr;
    _VokConvertStringUU(world.user_tables(), text.data() + at, 16, 0, 1, &r);
    _VokCloseHandle(r);
    at = (at + 16) % (text.size() - 16);
  }
  state.SetItemsProcessed(state.iterations() * 16);
}

#if VOK_HAVE_OPENCC

void BM_OpenCC_StartUp_s2tw(benchmark::State& state) {
  for (auto _ : state) {
    opencc_t converter = opencc_open("s2tw.json");
    if (converter == reinterpret_cast<opencc_t>(-1)) {
      return state.SkipWithError("OpenCC cannot open s2tw.json");
    }
    state.PauseTiming();
    opencc_close(converter);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  int64_t before = HeapInUse();
  opencc_t converter = opencc_open("s2tw.json");
  SetMemoryCounters(state, HeapInUse() - before);
  opencc_close(converter);
}

void RunOpenCC(benchmark::State& state, const char* config, const std::string& utf8,
               int64_t characters) {
  if (!W().ok()) return state.SkipWithError("the program's tables or the corpus are missing");
  opencc_t converter = opencc_open(config);
  if (converter == reinterpret_cast<opencc_t>(-1)) return state.SkipWithError("OpenCC failed");
  for (auto _ : state) {
    char* out = opencc_convert_utf8(converter, utf8.data(), utf8.size());
    benchmark::DoNotOptimize(out);
    opencc_convert_utf8_free(out);
  }
  opencc_close(converter);
  state.SetItemsProcessed(state.iterations() * characters);
}

void BM_OpenCC_s2tw(benchmark::State& state) {
  RunOpenCC(state, "s2tw.json", W().simplified_utf8(), Count(W().simplified()));
}
void BM_OpenCC_t2s(benchmark::State& state) {
  RunOpenCC(state, "t2s.json", W().traditional_utf8(), Count(W().traditional()));
}

#endif  // VOK_HAVE_OPENCC

// Registers an engine case and, with OpenCC, the case it is compared with.
void Register(const char* name, void (*run)(benchmark::State&), const char* opencc_case) {
  benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
#if VOK_HAVE_OPENCC
  if (opencc_case) Comparisons()[name] = opencc_case;
#else
  (void)opencc_case;
#endif
}

void RegisterAll() {
  // Start-up first, while the process holds nothing else.
  Register("BM_StartUp", BM_StartUp, "BM_OpenCC_StartUp_s2tw");
  Register("BM_StartUpThroughFirstConversion", BM_StartUpThroughFirstConversion,
           "BM_OpenCC_StartUp_s2tw");
#if VOK_HAVE_OPENCC
  Register("BM_OpenCC_StartUp_s2tw", BM_OpenCC_StartUp_s2tw, nullptr);
#endif
  Register("BM_UU0_Master", BM_UU0_Master, "BM_OpenCC_s2tw");
  Register("BM_UU0_MasterRegional", BM_UU0_MasterRegional, "BM_OpenCC_s2tw");
  Register("BM_UU0_Master20UserTables", BM_UU0_Master20UserTables, "BM_OpenCC_s2tw");
  Register("BM_DD0_Master", BM_DD0_Master, "BM_OpenCC_s2tw");
  Register("BM_UU1", BM_UU1, "BM_OpenCC_t2s");
  Register("BM_UU1_20UserTables", BM_UU1_20UserTables, "BM_OpenCC_t2s");
  Register("BM_DD1", BM_DD1, "BM_OpenCC_t2s");
  Register("BM_UU2_Unchanged", BM_UU2_Unchanged, nullptr);
  Register("BM_MemoryCopy", BM_MemoryCopy, nullptr);
  benchmark::RegisterBenchmark("BM_UU0_Short16WithMasterAnd20UserTables",
                               BM_UU0_Short16WithMasterAnd20UserTables);
#if VOK_HAVE_OPENCC
  Register("BM_OpenCC_s2tw", BM_OpenCC_s2tw, nullptr);
  Register("BM_OpenCC_t2s", BM_OpenCC_t2s, nullptr);
#endif
}

// The console report, then each engine case's rate over its OpenCC case's:
// the median of the repetitions when there are several, else the one run.
class ComparingReporter : public benchmark::ConsoleReporter {
 public:
  ComparingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end() || run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = rate->second.value;
      } else {
        last_[name] = rate->second.value;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%ld cores.", sysconf(_SC_NPROCESSORS_ONLN));
    if (World::built() && World::Get().ok()) {
      const Units& text = World::Get().simplified();
      std::printf(" Corpus: %zu characters, %ld of them ideographs; %zu bytes of UTF-8.",
                  text.size(),
                  std::count_if(text.begin(), text.end(),
                                [](VokWChar u) { return u >= 0x4E00 && u <= 0x9FFF; }),
                  World::Get().simplified_utf8().size());
    }
    std::printf("\n");
    if (Comparisons().empty()) return;
    std::printf("Engine against OpenCC (characters per second; start-up: time per start):\n");
    for (const auto& [engine, opencc] : Comparisons()) {
      double a = RateOf(engine), b = RateOf(opencc);
      if (a <= 0 || b <= 0) continue;
      if (engine.find("StartUp") != std::string::npos) {
        std::printf("  %-34s %9.2f ms   %-24s %9.2f ms   engine faster x %.2f\n", engine.c_str(),
                    1e3 / a, opencc.c_str(), 1e3 / b, a / b);
      } else {
        std::printf("  %-34s %9.2f M/s  %-24s %9.3f M/s  x %.1f\n", engine.c_str(), a / 1e6,
                    opencc.c_str(), b / 1e6, a / b);
      }
    }
  }

 private:
  double RateOf(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    auto l = last_.find(name);
    return l == last_.end() ? 0 : l->second;
  }

  std::map<std::string, double> medians_, last_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  ComparingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
