// What the table fuzz targets do with whatever they loaded: every string
// conversion in every direction with and without the user phrase pass, a
// phrase search and an ambiguity detection over all tables, each result read
// to its end. Failures are fine; crashes and sanitizer reports are not.
#ifndef VOKC_FUZZ_FUZZ_ENGINE_USE_H_
#define VOKC_FUZZ_FUZZ_ENGINE_USE_H_

#include <cstdlib>

#include "env.h"
#include "fileconv_fixture.h"
#include "vokc.h"

namespace vok::fuzz {

// An environment with the test characters in all ten slots and a statement
// on it, made once for the run.
struct FuzzEngine {
  EngineEnv* env = nullptr;
  VokHandle stmt = nullptr;
};

inline FuzzEngine& TheFuzzEngine() {
  static FuzzEngine engine = [] {
    FuzzEngine made;
    made.env = EngineEnv::NewHandle();
    if (!made.env) std::abort();
    testing::FillTestSlots(*made.env);
    if (_VokCreateStmt(made.env, &made.stmt, 1000) != VOK_OK) std::abort();
    return made;
  }();
  return engine;
}

inline void UseConversions(VokHandle stmt) {
  // 中國文體 in Big5, and 中国 in UCS-2.
  static const char kBig5[] = "\xA4\xA4\xB0\xEA\xA4\xE5\xC5\xE9 ab";
  static const VokWChar kUnits[] = {0x4E2D, 0x56FD, 0x0061};
  for (int direction = 0; direction < 4; ++direction) {
    for (int phrase = 0; phrase < 2; ++phrase) {
      VokHandle result = nullptr;
      if (_VokConvertStringDD(stmt, kBig5, sizeof kBig5 - 1, direction, phrase, &result) ==
          VOK_OK) {
        _VokCloseHandle(result);
      }
      result = nullptr;
      if (_VokConvertStringUU(stmt, kUnits, 3, direction, phrase, &result) == VOK_OK) {
        _VokCloseHandle(result);
      }
    }
  }
}

inline void UseSearches(VokHandle stmt) {
  char text1[64], text2[64];
  VokHandle table = nullptr;
  int item = 0, enabled = 0;
  VokHandle search = nullptr;
  if (_VokPhraseSearch(stmt, "\xA4\xA4", &search) == VOK_OK && search) {
    int count = 0;
    _VokPhraseSearchTotalPhraseNum(search, &count);
    for (int i = 0; i < count; ++i) {
      int len1 = sizeof text1, len2 = sizeof text2;
      _VokPhraseSearchGetPhrase(search, i, &table, &item, &enabled, text1, &len1, text2, &len2);
    }
    _VokCloseHandle(search);
  }
  VokHandle sets = nullptr;
  if (_VokAmbiguousDetect(stmt, 1, &sets) == VOK_OK && sets) {
    int set_count = 0;
    _VokAmbiguousTotalSetNum(sets, &set_count);
    for (int set = 0; set < set_count; ++set) {
      int entries = 0;
      _VokAmbiguousGetSetItemCount(sets, set, &entries);
      for (int e = 0; e < entries; ++e) {
        int len1 = sizeof text1, len2 = sizeof text2;
        _VokAmbiguousGetPhrase(sets, set, e, &table, &item, &enabled, text1, &len1, text2, &len2);
      }
    }
    _VokCloseHandle(sets);
  }
}

}  // namespace vok::fuzz

#endif  // VOKC_FUZZ_FUZZ_ENGINE_USE_H_
