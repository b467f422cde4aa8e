// Fuzz input as an engine file. A target's first input byte is its control
// byte; the rest is the clear (unscrambled) file. With bit 0 of the control
// byte set, the header's checksum is made to match the bytes, so that the
// fuzzer reaches the readers behind the checksum instead of stopping there.
#ifndef VOKC_FUZZ_FUZZ_TABLE_FILE_H_
#define VOKC_FUZZ_FUZZ_TABLE_FILE_H_

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "table_file.h"

namespace vok::fuzz {

// A folder of the run's own for its files, removed when the run ends. The
// name lives in static storage, which outlasts the exit handlers.
inline const char* FuzzFolder() {
  static char folder[32];
  static const bool made = [] {
    // Memory-backed where there is such a folder: a file is written per input.
    std::strcpy(folder, ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/vok-fuzz-XXXXXX"
                                                        : "/tmp/vok-fuzz-XXXXXX");
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)made;
  return folder;
}

// Writes `clear` scrambled to `name` in the fuzz folder and returns its path.
inline std::string WriteEngineFile(std::string_view name, std::string clear, bool fix_checksum) {
  constexpr std::size_t kChecksumAt = 20;
  if (fix_checksum && clear.size() >= kTableHeaderSize) {
    uint32_t sum = 0;
    for (std::size_t i = kChecksumStart; i < clear.size(); ++i) {
      sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(clear[i])));
    }
    for (int b = 0; b < 4; ++b) clear[kChecksumAt + b] = static_cast<char>(sum >> (8 * b));
  }
  for (char& c : clear) c = static_cast<char>(c ^ kScrambleMask);
  const std::string path = std::string(FuzzFolder()) + "/" + std::string(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (std::fwrite(clear.data(), 1, clear.size(), file) != clear.size()) std::abort();
  std::fclose(file);
  return path;
}

inline std::string ClearFile(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
}

}  // namespace vok::fuzz

#endif  // VOKC_FUZZ_FUZZ_TABLE_FILE_H_
