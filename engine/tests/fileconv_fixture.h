// Test support for the buffer, file and RTF conversions: four characters in
// all ten character-table slots, and a TextConverter that runs the code
// mappings of each pipeline (no user pass; a master pass from a list of
// replacements) and records what it was asked.
//
//   char   Big5  GB2312  Traditional  Simplified
//   中     A4A4  D6D0    U+4E2D       U+4E2D
//   國/国  B0EA  B9FA    U+570B       U+56FD
//   文     A4E5  CEC4    U+6587       U+6587
//   體/体  C5E9  CCE5    U+9AD4       U+4F53
#ifndef VOKC_TESTS_FILECONV_FIXTURE_H_
#define VOKC_TESTS_FILECONV_FIXTURE_H_

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "char_table.h"
#include "env.h"
#include "text_converter.h"

namespace vok::testing {

struct TestChar {
  uint16_t big5, gb, trad, simp;
};
inline constexpr std::array<TestChar, 4> kTestChars = {{
    {0xA4A4, 0xD6D0, 0x4E2D, 0x4E2D},
    {0xB0EA, 0xB9FA, 0x570B, 0x56FD},
    {0xA4E5, 0xCEC4, 0x6587, 0x6587},
    {0xC5E9, 0xCCE5, 0x9AD4, 0x4F53},
}};

inline void MakeDoubleByteSlot(CharTableSlot* slot) {
  slot->low = kDefaultLowCode;
  slot->high = 0xFFFF;
  slot->cell_count = slot->high - slot->low + 1;
  slot->cells = std::make_unique<uint16_t[]>(slot->cell_count);
  std::fill_n(slot->cells.get(), slot->cell_count, kUnfilledDoubleByteCell);
}
inline void MakeUnitSlot(CharTableSlot* slot) {
  slot->cell_count = 0x10000;
  slot->cells = std::make_unique<uint16_t[]>(0x10000);
}
inline void SetDoubleByteCell(CharTableSlot* slot, uint16_t code, uint16_t cell) {
  slot->cells[code - slot->low] = cell;
}

// Fills all ten slots of `env` with the test characters.
inline void FillTestSlots(EngineEnv& env) {
  for (int i = 0; i < 6; ++i) MakeDoubleByteSlot(&env.slot(i));
  for (int i = 6; i < 10; ++i) MakeUnitSlot(&env.slot(i));
  for (const TestChar& c : kTestChars) {
    SetDoubleByteCell(&env.slot(0), c.big5, c.gb);
    SetDoubleByteCell(&env.slot(1), c.gb, c.big5);
    SetDoubleByteCell(&env.slot(2), c.big5, c.trad);
    SetDoubleByteCell(&env.slot(3), c.gb, c.simp);
    SetDoubleByteCell(&env.slot(4), c.big5, c.simp);
    SetDoubleByteCell(&env.slot(5), c.gb, c.trad);
    if (c.trad != c.simp) {
      env.slot(6).cells[c.trad] = c.simp;
      env.slot(7).cells[c.simp] = c.trad;
    }
    env.slot(8).cells[c.trad] = c.big5;
    env.slot(9).cells[c.simp] = c.gb;
  }
}

class FakeConverter : public TextConverter {
 public:
  struct Call {
    std::string pipeline;
    int direction;
    uint16_t pair;
    std::string input;  // double-byte input (UCS-2 input as its units' low bytes)
  };

  FakeConverter() { FillTestSlots(env_); }

  Status ConvertDD(std::string_view in, int direction, uint16_t pair, std::string* out) override {
    Record("DD", direction, pair, std::string(in));
    if (Status s = Check(direction); s != Status::kOk) return s;
    if (direction <= 1) {
      *out = MapDBToDB(env_, direction == 1, in);
    } else {
      *out = std::string(in);
    }
    return Status::kOk;
  }
  Status ConvertDU(std::string_view in, int direction, uint16_t pair,
                   std::u16string* out) override {
    Record("DU", direction, pair, std::string(in));
    if (Status s = Check(direction); s != Status::kOk) return s;
    bool from_big5 = direction == 1 || direction == 2;
    *out = direction <= 1 ? MapDBToUniCross(env_, from_big5, in) : MapDBToUni(env_, from_big5, in);
    return Status::kOk;
  }
  Status ConvertUD(std::u16string_view in, int direction, uint16_t pair,
                   std::string* out) override {
    Record("UD", direction, pair, std::string(in.begin(), in.end()));
    if (Status s = Check(direction); s != Status::kOk) return s;
    bool from_trad = direction == 1 || direction == 2;
    std::string bytes = MapUniToDB(env_, from_trad, in);
    *out = direction <= 1 ? MapDBToDB(env_, direction == 1, bytes) : bytes;
    return Status::kOk;
  }
  Status ConvertUU(std::u16string_view in, int direction, uint16_t pair,
                   std::u16string* out) override {
    Record("UU", direction, pair, std::string(in.begin(), in.end()));
    if (Status s = Check(direction); s != Status::kOk) return s;
    *out = direction <= 1 ? MapUniToUni(env_, direction == 1, in) : std::u16string(in);
    return Status::kOk;
  }
  Status MasterPassBig5(std::string_view in, std::string* out) override {
    std::string text(in);
    for (const auto& [from, to] : master_) {
      for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
      }
    }
    *out = std::move(text);
    return Status::kOk;
  }
  const CharTableSlot& slot(int i) const override { return env_.slot(i); }

  EngineEnv& env() { return env_; }
  void EmptySlot(int i) { env_.slot(i).cells.reset(); }
  void AddMasterPhrase(std::string from, std::string to) {
    master_.emplace_back(std::move(from), std::move(to));
  }
  void FailWith(Status status) { failure_ = status; }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  void Record(const char* pipeline, int direction, uint16_t pair, std::string input) {
    calls_.push_back(Call{pipeline, direction, pair, std::move(input)});
  }
  Status Check(int direction) const {
    if (failure_ != Status::kOk) return failure_;
    return direction < 0 || direction > 3 ? Status::kBadArgument : Status::kOk;
  }

  EngineEnv env_;
  std::vector<std::pair<std::string, std::string>> master_;
  std::vector<Call> calls_;
  Status failure_ = Status::kOk;
};

// Double-byte text from code values: B(0xA4A4, 'x') gives "\xA4\xA4x".
inline std::string DB(std::initializer_list<uint32_t> codes) {
  std::string s;
  for (uint32_t c : codes) {
    if (c > 0xFF) s.push_back(static_cast<char>(c >> 8));
    s.push_back(static_cast<char>(c & 0xFF));
  }
  return s;
}

// UCS-2 little-endian bytes of some units.
inline std::string LE(std::initializer_list<uint16_t> units) {
  std::string s;
  for (uint16_t u : units) {
    s.push_back(static_cast<char>(u & 0xFF));
    s.push_back(static_cast<char>(u >> 8));
  }
  return s;
}

// One small file for every type code, with its converted form under the
// character tables above (no phrase passes): 4-7 keep whatever the input
// starts with, 8-11 add FF FE, 12-15 drop a leading FF FE (a file without
// it keeps its first character).
struct TypeCase {
  int type;
  std::string in, out;
};
inline std::vector<TypeCase> EveryTypeCase() {
  const std::string big5 = DB({0xA4A4, 0xB0EA, 'A'});  // 中國A
  const std::string gb = DB({0xD6D0, 0xB9FA, 'A'});    // 中国A
  const std::string trad = LE({0x4E2D, 0x570B, 'A'});
  const std::string simp = LE({0x4E2D, 0x56FD, 'A'});
  const std::string bom = "\xFF\xFE";
  return {
      {0, big5, gb},
      {1, big5, big5},
      {2, gb, gb},
      {3, gb, big5},
      {4, bom + trad, bom + simp},
      {5, trad, trad},
      {6, simp, trad},
      {7, bom + simp, bom + simp},
      {8, big5, bom + simp},
      {9, gb, bom + trad},
      {10, big5, bom + trad},
      {11, gb, bom + simp},
      {12, bom + trad, big5},
      {13, bom + simp, gb},
      {14, bom + trad, gb},
      {15, bom + simp, big5},
  };
}

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vok_fileconv_test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }
  // The names of the files in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vok::testing

#endif  // VOKC_TESTS_FILECONV_FIXTURE_H_
