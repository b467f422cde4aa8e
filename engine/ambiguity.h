// Ambiguity detection: enabled items of enabled user tables that share the
// same key phrase, gathered into sets.
#ifndef VOKC_AMBIGUITY_H_
#define VOKC_AMBIGUITY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

// Groups equal keys. Returns one set per key that occurs more than once: the
// positions of its occurrences in increasing order. Sets are ordered by their
// first position. This is exactly what comparing each key with every later
// key not yet grouped yields, at linear cost.
std::vector<std::vector<uint32_t>> GroupEqualKeys(const std::vector<std::string_view>& keys);

}  // namespace vok

#endif  // VOKC_AMBIGUITY_H_
