// Ambiguity detection.
#include "ambiguity.h"

#include <unordered_map>

namespace vok {

std::vector<std::vector<uint32_t>> GroupEqualKeys(const std::vector<std::string_view>& keys) {
  // Number the distinct keys in order of first occurrence; the sets then come
  // out in the order of their first entries.
  std::unordered_map<std::string_view, uint32_t> group_of_key;
  group_of_key.reserve(keys.size());
  std::vector<uint32_t> group_of(keys.size());
  std::vector<uint32_t> group_size;
  for (uint32_t i = 0; i < keys.size(); ++i) {
    auto [it, added] = group_of_key.try_emplace(keys[i], static_cast<uint32_t>(group_size.size()));
    if (added) group_size.push_back(0);
    group_of[i] = it->second;
    ++group_size[it->second];
  }

  // Only groups of two or more become sets.
  constexpr uint32_t kNoSet = UINT32_MAX;
  std::vector<uint32_t> set_of_group(group_size.size(), kNoSet);
  std::vector<std::vector<uint32_t>> sets;
  for (uint32_t g = 0; g < group_size.size(); ++g) {
    if (group_size[g] < 2) continue;
    set_of_group[g] = static_cast<uint32_t>(sets.size());
    sets.emplace_back().reserve(group_size[g]);
  }
  for (uint32_t i = 0; i < keys.size(); ++i) {
    uint32_t set = set_of_group[group_of[i]];
    if (set != kNoSet) sets[set].push_back(i);
  }
  return sets;
}

}  // namespace vok
