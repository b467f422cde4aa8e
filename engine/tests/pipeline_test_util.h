// Shared helpers of the conversion tests: environments with a master table of
// the test's own, and character-table files.
#ifndef VOKC_TESTS_PIPELINE_TEST_UTIL_H_
#define VOKC_TESTS_PIPELINE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "env.h"
#include "reference_model.h"
#include "table_file.h"
#include "vokc.h"

namespace vokt {

// Writes an engine file holding `body`.
inline void WriteEngineFile(const std::string& path, int16_t protection, int16_t kind,
                            const std::string& body) {
  vok::TableFileHeader header = vok::FreshTableHeader(protection, kind, 0);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << vok::EncodeTableFile(header, body, 0);
}

// A new environment whose master table (status 1) holds the items of `body`
// (a phrase-table body: flags, column 1, column 0 lines). The environment's
// own master file, wherever the tests run, plays no part.
inline VokHandle NewEnvWithMaster(const std::filesystem::path& dir,
                                  const std::string& body = std::string()) {
  vok::EngineEnv* env = vok::EngineEnv::NewHandle();
  if (!env) return nullptr;
  std::string path = (dir / "test-master.cpt").string();
  WriteEngineFile(path, 1, 2, body);
  if (env->LoadMaster(path) != vok::Status::kOk) {
    _VokCloseHandle(env);
    return nullptr;
  }
  return env;
}

// Five characters in every form, and character tables that map them.
struct Character {
  const char* big5;
  const char* gb;
  char16_t trad;
  char16_t simp;
};
inline constexpr Character kZhong{"\xA4\xA4", "\xD6\xD0", u'\u4E2D', u'\u4E2D'};  // 中
inline constexpr Character kGuo{"\xB0\xEA", "\xB9\xFA", u'\u570B', u'\u56FD'};    // 國 国
inline constexpr Character kWen{"\xA4\xE5", "\xCE\xC4", u'\u6587', u'\u6587'};    // 文
inline constexpr Character kDian{"\xB9\x71", "\xB5\xE7", u'\u96FB', u'\u7535'};   // 電 电
inline constexpr Character kNao{"\xB8\xA3", "\xC4\xD4", u'\u8166', u'\u8111'};    // 腦 脑
inline constexpr Character kCharacters[] = {kZhong, kGuo, kWen, kDian, kNao};

// The body of a character-table file for `slot` that maps the five characters.
inline std::string CharTableBody(int slot) {
  auto unit_bytes = [](char16_t u) {
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  };
  std::string body;
  for (const Character& c : kCharacters) {
    switch (slot) {
      case 0:
        body += std::string(c.big5) + c.gb + "\r\n";
        break;
      case 1:
        body += std::string(c.gb) + c.big5 + "\r\n";
        break;
      case 2:
        body += c.big5 + unit_bytes(c.trad) + "\r\n";
        break;
      case 3:
        body += c.gb + unit_bytes(c.simp) + "\r\n";
        break;
      case 4:
        body += c.big5 + unit_bytes(c.simp) + "\r\n";
        break;
      case 5:
        body += c.gb + unit_bytes(c.trad) + "\r\n";
        break;
      case 6:
        body += unit_bytes(c.trad) + unit_bytes(c.simp) + std::string(2, '\0');
        break;
      case 7:
        body += unit_bytes(c.simp) + unit_bytes(c.trad) + std::string(2, '\0');
        break;
      case 8:
        body += unit_bytes(c.trad) + c.big5 + std::string(2, '\0');
        break;
      default:
        body += unit_bytes(c.simp) + c.gb + std::string(2, '\0');
        break;
    }
  }
  return body;
}

// Loads `slot` of `env` with the five characters' table, written once into
// `dir` (rewriting a file in place is slow on some file systems).
inline int LoadCharTable(VokHandle env, const std::filesystem::path& dir, int slot) {
  std::string path = (dir / ("slot" + std::to_string(slot) + ".cct")).string();
  if (!std::filesystem::exists(path)) WriteEngineFile(path, 0, 1, CharTableBody(slot));
  return _VokLoadCCT(env, slot, path.c_str(), 0, 0);
}

// The statement's phrase log, read through its exports; empty while logging
// is off.
inline std::vector<vokref::LogEntry> ReadPhraseLog(VokHandle stmt) {
  std::vector<vokref::LogEntry> entries;
  VokHandle log = nullptr;
  EXPECT_EQ(_VokGetPhraseLog(stmt, &log), 0);
  int count = 0;
  if (!log || _VokPhraseLogGetItemCount(log, &count) != 0) return entries;
  for (int i = 0; i < count; ++i) {
    vokref::LogEntry e;
    char src[256], tgt[256];
    int src_len = sizeof src, tgt_len = sizeof tgt;
    EXPECT_EQ(_VokPhraseLogGetItem(log, i, &e.src_pos, src, &src_len, &e.tgt_pos, tgt, &tgt_len),
              0);
    e.src.assign(src, static_cast<std::size_t>(src_len));
    e.tgt.assign(tgt, static_cast<std::size_t>(tgt_len));
    entries.push_back(e);
  }
  return entries;
}

}  // namespace vokt

#endif  // VOKC_TESTS_PIPELINE_TEST_UTIL_H_
