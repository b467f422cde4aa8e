// Shared helpers of the engine-core tests: a scratch folder and table files.
#ifndef VOKC_TESTS_CORE_TEST_UTIL_H_
#define VOKC_TESTS_CORE_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "env.h"
#include "table_file.h"
#include "vokc.h"

namespace vok::testing {

// A test with its own empty folder, removed afterwards.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vok_core_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // Writes an engine file with the given header fields and clear body.
  std::string WriteTable(const std::string& name, int16_t protection, int16_t kind,
                         const std::string& body) const {
    std::string path = PathOf(name);
    TableFileHeader header = FreshTableHeader(protection, kind, 1000);
    WriteRaw(path, EncodeTableFile(header, body, 1000));
    return path;
  }

  static void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Unscramble(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(c ^ kScrambleMask);
    return bytes;
  }
  // The clear body of an engine file written by the engine.
  static std::string ClearBody(const std::string& path) {
    return Unscramble(ReadRaw(path)).substr(kTableHeaderSize);
  }
  static int32_t Int32At(const std::string& clear, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(clear[at + i]);
    return static_cast<int32_t>(v);
  }
  static int16_t Int16At(const std::string& clear, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(clear[at]) |
                                static_cast<uint8_t>(clear[at + 1]) << 8);
  }

  std::filesystem::path dir_;
};

// A scratch folder, an environment without a master table, and a statement
// on it with a limit of 1000 tables.
class StatementFixture : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    env_ = EngineEnv::NewHandle();
    ASSERT_NE(env_, nullptr);
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), VOK_OK);
  }
  void TearDown() override {
    _VokCloseHandle(stmt_);
    _VokCloseHandle(env_);
    ScratchDirTest::TearDown();
  }

  EngineEnv* env_ = nullptr;
  VokHandle stmt_ = nullptr;
};

}  // namespace vok::testing

#endif  // VOKC_TESTS_CORE_TEST_UTIL_H_
