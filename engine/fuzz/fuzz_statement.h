// A statement for the fuzz targets: the test characters in all ten slots, a
// master phrase and a user phrase table, so that every step of a conversion
// has work to do. Made once and kept for the whole run.
#ifndef VOKC_FUZZ_FUZZ_STATEMENT_H_
#define VOKC_FUZZ_FUZZ_STATEMENT_H_

#include <cstdlib>
#include <memory>

#include "fileconv_fixture.h"
#include "text_converter.h"
#include "vokc.h"

namespace vok::fuzz {

inline TextConverter& FuzzConverter() {
  static TextConverter* converter = [] {
    EngineEnv* env = EngineEnv::NewHandle();
    if (!env) std::abort();
    testing::FillTestSlots(*env);
    VokHandle stmt = nullptr, table = nullptr;
    if (_VokCreateStmt(env, &stmt, 1000) != VOK_OK ||
        _VokNewPCT(stmt, "fuzz.pct", &table) != VOK_OK) {
      std::abort();
    }
    // 中國 (Traditional usage) and 中文 (Simplified usage).
    _VokPCTAppendItem(table, "\xA4\xA4\xB0\xEA", "\xA4\xA4\xA4\xE5", 0);
    std::unique_ptr<TextConverter> made;
    if (ConverterForStatement(stmt, &made) != Status::kOk) std::abort();
    return made.release();
  }();
  return *converter;
}

}  // namespace vok::fuzz

#endif  // VOKC_FUZZ_FUZZ_STATEMENT_H_
