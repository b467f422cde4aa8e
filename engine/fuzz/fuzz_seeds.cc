// vok_fuzz_seeds DIR: writes the starting inputs of the table fuzz targets
// into DIR/table_file_fuzz, DIR/phrase_table_fuzz and DIR/list_fuzz: small
// sound files of every kind, a few items each, made by the engine's own
// table-file writer. Each input is a control byte (fuzz_table_file.h: bit 0
// makes the checksum match) followed by the clear file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "table_file.h"

namespace {

namespace fs = std::filesystem;

// Big5 中 國 文 體 字, and the same characters' GB2312 and UCS-2 forms.
constexpr char kZhong[] = "\xA4\xA4", kGuo[] = "\xB0\xEA", kWen[] = "\xA4\xE5", kTi[] = "\xC5\xE9",
               kZi[] = "\xA6\x72";

void Write(const fs::path& folder, const char* name, uint8_t control, int16_t protection,
           int16_t kind, const std::string& body) {
  std::string file = vok::EncodeTableFile(vok::FreshTableHeader(protection, kind, 0), body, 0);
  for (char& c : file) c = static_cast<char>(c ^ vok::kScrambleMask);
  fs::create_directories(folder);
  const std::string path = (folder / name).string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fputc(control, out) == EOF ||
      std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "vok_fuzz_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Character tables: a slot's number in bits 1 to 4 of the control byte.
void CharTables(const fs::path& folder) {
  constexpr int16_t kKind = 1, kProtection = 0;
  auto control = [](int slot, bool big5_range) {
    return static_cast<uint8_t>(1 | slot << 1 | (big5_range ? 0x20 : 0));
  };
  // Double-byte sources: lead, trail, two target bytes, CR LF; a one-byte
  // target; a record skipped by its "?".
  const std::string gb_records =
      std::string(kZhong) + "\xD6\xD0\r\n" + kGuo + "\xB9\xFA\r\n" + kWen + "x\r\n" + "??ab\r\n";
  Write(folder, "slot0.cct", control(0, false), kProtection, kKind, gb_records);
  Write(folder, "big5_range.cct", control(1, true), kProtection, kKind,
        std::string("\xD6\xD0") + kZhong + "\r\n" + "\xB9\xFA" + kGuo + "\r\n");
  // UCS-2 targets, little-endian.
  Write(folder, "slot2.cct", control(2, false), kProtection, kKind,
        std::string(kZhong) + "\x2D\x4E\r\n" + kGuo + "\x0B\x57\r\n" + kTi + "\xD4\x9A\r\n");
  // UCS-2 sources: source, target, an ignored word.
  Write(folder, "slot6.cct", control(6, false), kProtection, kKind,
        std::string("\x0B\x57\xFD\x56\0\0\xD4\x9A\x53\x4F\0\0", 12));
  Write(folder, "slot8.cct", control(8, false), kProtection, kKind,
        std::string("\x2D\x4E\xA4\xA4\0\0\x0B\x57\xB0\xEA\0\0", 12));
}

// Phrase tables: two and six columns, a protected one, and a master table
// (bit 1 of the control byte loads the file as the master).
void PhraseTables(const fs::path& folder) {
  const std::string zhong_guo = std::string(kZhong) + kGuo, zhong_wen = std::string(kZhong) + kWen;
  const std::string wen_ti = std::string(kWen) + kTi, zi_ti = std::string(kZi) + kTi;
  const std::string two = "1\r\n" + zhong_guo + "\r\n" + zhong_wen + "\r\n" + "0\r\n" + wen_ti +
                          "\r\n" + zi_ti + "\r\n" + "-1\r\n" + kGuo + "\r\nab\r\n";
  Write(folder, "two_columns.pct", 1, 1, 0, two);
  Write(folder, "protected.pct", 1, 0, 0, two);
  Write(folder, "six_columns.pct", 1, 1, 5,
        "1\r\n" + zhong_guo + "\r\n" + zhong_wen + "\r\nc2\r\n\r\n" + kTi + "\r\nc5\r\n" + "1\r\n" +
            wen_ti + "\r\n" + zi_ti + "\r\n\r\n\r\n\r\n\r\n");
  Write(folder, "master.cpt", 3, 0, 2,
        "1\r\n" + zhong_guo + "\r\n" + zhong_wen + "\r\n1\r\n" + wen_ti + "\r\n" + zi_ti + "\r\n");
}

// Lists of the tables "a.pct" and "b.pct" that the list target makes.
void Lists(const fs::path& folder) {
  constexpr int16_t kKind = 3, kProtection = 0;
  Write(folder, "two_tables.lst", 1, kProtection, kKind, "1\r\na.pct\r\n3\r\nb.pct\r\n");
  Write(folder, "repeated.lst", 1, kProtection, kKind,
        "1\r\na.pct\r\n2\r\na.pct\r\n0\r\nb.pct\r\n");
  Write(folder, "unpaired.lst", 1, kProtection, kKind, "1\r\na.pct\r\n1\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vok_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  CharTables(dir / "table_file_fuzz");
  PhraseTables(dir / "phrase_table_fuzz");
  Lists(dir / "list_fuzz");
  return 0;
}
