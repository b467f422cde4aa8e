// The match pair: the first phrase pair whose source phrase begins a UCS-2
// text, handed to callers as an OLE Automation variant.
#ifndef VOKC_MATCH_PAIR_H_
#define VOKC_MATCH_PAIR_H_

#include <cstdint>
#include <optional>
#include <string>

#include "oleauto.h"
#include "status.h"

namespace vok {

class EngineEnv;
class EngineStmt;

struct MatchPair {
  std::u16string source;  // as Traditional UCS-2
  std::u16string target;
};

// The first item, over the user tables in use in list order and their enabled
// items in order, whose source phrase (column 0 with `column0_source`, else
// column 1) mapped to Traditional UCS-2 is non-empty and begins `text`; the
// target is the other column, mapped the same way. When the slots that give a
// Big5 key are loaded (8, 9 and 1), only the table's bucket for the key of
// the text's first unit is tried, as conversion does. `env` is the
// statement's live environment. Throws std::bad_alloc.
std::optional<MatchPair> FindMatchPair(const EngineStmt& stmt, const EngineEnv& env,
                                       const uint16_t* text, int32_t count, bool column0_source);

// Makes `variant` (empty on entry) hold a one-dimensional array, lower bound
// 0, of two BSTRs: the source at 0 and the target at 1. On failure
// (kOutOfMemory) the variant stays empty and nothing is left allocated.
Status StorePairInVariant(const MatchPair& pair, VARIANT* variant) noexcept;

}  // namespace vok

#endif  // VOKC_MATCH_PAIR_H_
