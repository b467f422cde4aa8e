// Peak memory of whole-file conversions against the file's size: GB2312
// files of 100 and 200 MB to Big5 with the master and the regional table
// (type 3 with the phrase switch), plain and with HTML charset marking; and
// RTF documents of the same sizes to Traditional through the document
// converter and through the one-pass filter.
//
// Peak resident memory is per process, so each conversion runs in a child
// process of its own, and the parent reads the child's peak from wait4().
// A child that converts an empty file gives the start-up's share (tables and
// program), which the counters report apart. The inputs are made in a
// temporary folder at the start of each case and removed at its end.
#include <benchmark/benchmark.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "table_files.h"
#include "vokc.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kMegabyte = 1 << 20;

std::string ProgramFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// A GB2312 page of `size` bytes: a charset declaration, then lines of
// level-1 characters, ASCII and line ends.
bool WriteGbFile(const std::string& path, int64_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::mt19937 random(26);
  std::string block = "<html><head><meta charset=gb2312></head><body>\r\n";
  int64_t written = 0;
  bool ok = true;
  while (ok && written < size) {
    while (block.size() < kMegabyte) {
      for (int i = 0; i < 30; ++i) {
        block += static_cast<char>(0xB0 + random() % 0x28);
        block += static_cast<char>(0xA1 + random() % 0x5E);
      }
      block += "abc 123, \r\n";
    }
    const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(size - written, kMegabyte));
    ok = std::fwrite(block.data(), 1, n, file) == n;
    written += static_cast<int64_t>(n);
    block.erase(0, n);
  }
  return std::fclose(file) == 0 && ok;
}

// An RTF document of `size` bytes in a GB2312 font: paragraphs of level-1
// characters as \'hh pairs, each line ended by \par.
bool WriteRtfFile(const std::string& path, int64_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::mt19937 random(26);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string block =
      "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n\\f0\\dbch ";
  int64_t written = 0;
  bool ok = true;
  while (ok && written < size) {
    while (block.size() < kMegabyte) {
      for (int i = 0; i < 30; ++i) {
        for (int byte :
             {0xB0 + static_cast<int>(random() % 0x28), 0xA1 + static_cast<int>(random() % 0x5E)}) {
          block += "\\'";
          block += kHex[byte >> 4];
          block += kHex[byte & 15];
        }
      }
      block += " abc 123\\par\r\n";
    }
    const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(size - written, kMegabyte));
    ok = std::fwrite(block.data(), 1, n, file) == n;
    written += static_cast<int64_t>(n);
    block.erase(0, n);
  }
  ok = ok && std::fputs(size == 0 ? "{\\rtf1}" : "}", file) >= 0;
  return std::fclose(file) == 0 && ok;
}

// What a child converts: a text file (plain or with its charset marked), or
// an RTF document through the document converter or the filter.
enum Kind : int64_t { kText = 0, kTextMarked = 1, kRtfDocument = 2, kRtfFilter = 3 };

// In the child: the program's tables, a statement with the regional table,
// and one file conversion. The exit code is the engine's result, negated.
[[noreturn]] void ConvertInChild(const std::string& in, const std::string& out, Kind kind) {
  const std::string folder = ProgramFolder();
  VokHandle env = nullptr, stmt = nullptr, table = nullptr;
  int rc = _VokCreateEnv(&env);
  for (int slot = 0; rc == 0 && slot < 10; ++slot) {
    rc = _VokLoadCCT(env, slot, (folder + vok::kCharTableFiles[slot]).c_str(), 0, 0);
  }
  if (rc == 0) rc = _VokCreateStmt(env, &stmt, 1000);
  if (rc == 0) rc = _VokLoadPCT(stmt, (folder + "regional.pct").c_str(), &table);
  if (rc == 0) {
    switch (kind) {
      case kText:
      case kTextMarked:
        rc = _VokFileConversion(stmt, in.c_str(), out.c_str(), 3, 1, kind == kTextMarked);
        break;
      case kRtfDocument:
        rc = _ConvertStringForRTFFileEx(stmt, in.c_str(), out.c_str(), 0, 0);
        break;
      case kRtfFilter:
        rc = _ConvertStringForRTFFile(stmt, in.c_str(), out.c_str(), 0);
        break;
    }
  }
  _exit(rc == 0 ? 0 : 100 - rc);
}

// The child's peak resident memory in bytes; -1 when it failed.
int64_t PeakOfChild(const std::string& in, const std::string& out, Kind kind) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) ConvertInChild(in, out, kind);
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vok_file_memory.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void BM_FileConversionPeakMemory(benchmark::State& state) {
  const int64_t size = state.range(0) * kMegabyte;
  const auto kind = static_cast<Kind>(state.range(1));
  const bool rtf = kind == kRtfDocument || kind == kRtfFilter;
  const auto write = rtf ? WriteRtfFile : WriteGbFile;
  TempFolder folder;
  if (!folder.ok() || !write(folder / "empty.in", 0) || !write(folder / "in.in", size)) {
    return state.SkipWithError("cannot write the input in the temporary folder");
  }
  int64_t start_up = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start_up = PeakOfChild(folder / "empty.in", folder / "out.out", kind);
    state.ResumeTiming();
    peak = PeakOfChild(folder / "in.in", folder / "out.out", kind);
    if (start_up < 0 || peak < 0) return state.SkipWithError("the conversion failed");
  }
  const double mb = static_cast<double>(kMegabyte);
  state.counters["file_MB"] = static_cast<double>(size) / mb;
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / mb;
  state.counters["start_up_RSS_MB"] = static_cast<double>(start_up) / mb;
  state.counters["peak_over_file"] = static_cast<double>(peak) / static_cast<double>(size);
  state.counters["conversion_over_file"] =
      static_cast<double>(peak - start_up) / static_cast<double>(size);
}

BENCHMARK(BM_FileConversionPeakMemory)
    ->ArgNames({"MB", "kind"})
    ->ArgsProduct({{100, 200}, {kText, kTextMarked, kRtfDocument, kRtfFilter}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
