// Shared helpers of the conversion tests: environments with a master table of
// the test's own, and character-table files.
#ifndef VOKC_TESTS_PIPELINE_TEST_UTIL_H_
#define VOKC_TESTS_PIPELINE_TEST_UTIL_H_

#include <filesystem>
#include <fstream>
#include <string>

#include "env.h"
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

}  // namespace vokt

#endif  // VOKC_TESTS_PIPELINE_TEST_UTIL_H_
