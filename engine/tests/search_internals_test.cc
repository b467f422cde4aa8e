// The building blocks of phrase search and ambiguity detection, tested on
// their own: the character-wise containment rule and the grouping of keys.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ambiguity.h"
#include "phrase_search.h"

namespace vok {
namespace {

TEST(ContainsAtCharacterTest, MatchesOnlyAtCharacterStarts) {
  // Big5 "中文" is A4 A4 A4 E5; "文中" is A4 E5 A4 A4.
  struct Case {
    std::string column;
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"\xA4\xA4\xA4\xE5", "\xA4\xE5", true},   // second character
      {"\xA4\xE5\xA4\xA4", "\xE5\xA4", false},  // straddles two characters
      {"\xA4\xA4\xA4\xE5", "\xA4", true},       // a lead byte at a start
      {"\xA4\xE5", "\xE5", false},              // a trail byte only
      {"a\xA4\xE5\x62", "b", true},             // single bytes around a pair
      {"a\xA4\xE5\x62", "\xE5\x62", false},
      {"a\xA4", "\xA4\xA4", false},  // a lead byte cut short at the end
      {"a\xA4", "\xA4", true},
      {"abc", "abcd", false},  // may not run past the column
      {"abc", "abc", true},
      {"abc", "", true},  // empty text: any non-empty column
      {"", "", false},    // empty column: nothing
      {"", "a", false},
      {"x\x80y", "y", false},  // 0x80 leads a pair too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsAtCharacter(c.column, c.text), c.found)
        << testing::PrintToString(c.column) << " / " << testing::PrintToString(c.text);
  }
}

// Each key against every later key not yet grouped: the rule the grouping
// must reproduce.
std::vector<std::vector<uint32_t>> GroupQuadratic(const std::vector<std::string_view>& keys) {
  std::vector<bool> grouped(keys.size(), false);
  std::vector<std::vector<uint32_t>> sets;
  for (uint32_t i = 0; i < keys.size(); ++i) {
    if (grouped[i]) continue;
    std::vector<uint32_t> set;
    for (uint32_t j = i + 1; j < keys.size(); ++j) {
      if (grouped[j] || keys[j] != keys[i]) continue;
      if (set.empty()) set.push_back(i);
      grouped[j] = true;
      set.push_back(j);
    }
    if (!set.empty()) sets.push_back(std::move(set));
  }
  return sets;
}

// The sets of GroupEqualKeys as lists of key positions, checked against the
// sizes it reports.
std::vector<std::vector<uint32_t>> Group(const std::vector<std::string_view>& keys) {
  KeySets key_sets = GroupEqualKeys(keys);
  EXPECT_EQ(key_sets.set_of.size(), keys.size());
  std::vector<std::vector<uint32_t>> sets(key_sets.set_sizes.size());
  for (uint32_t i = 0; i < key_sets.set_of.size(); ++i) {
    if (key_sets.set_of[i] != KeySets::kNoSet) sets.at(key_sets.set_of[i]).push_back(i);
  }
  for (std::size_t s = 0; s < sets.size(); ++s) EXPECT_EQ(sets[s].size(), key_sets.set_sizes[s]);
  return sets;
}

TEST(GroupEqualKeysTest, SetsInOrderOfTheirFirstEntry) {
  std::vector<std::string_view> keys = {"a", "b", "c", "b", "a", "d", "b"};
  std::vector<std::vector<uint32_t>> expected = {{0, 4}, {1, 3, 6}};
  EXPECT_EQ(Group(keys), expected);
  EXPECT_TRUE(Group({}).empty());
  EXPECT_TRUE(Group({"x", "y"}).empty());
  // Keys compare byte for byte: a prefix or a different case is another key.
  EXPECT_TRUE(Group({"ab", "a", "AB", std::string_view("a\0", 2)}).empty());
}

TEST(GroupEqualKeysTest, AgreesWithPairwiseComparisonOnRandomKeys) {
  std::mt19937 random(20240607);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> storage;
    int alphabet = 1 + round % 12;
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    int count = static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i)
      storage.push_back(std::string(1 + pick(random) % 2, 'a' + pick(random)));
    std::vector<std::string_view> keys(storage.begin(), storage.end());
    ASSERT_EQ(Group(keys), GroupQuadratic(keys)) << "round " << round;
  }
}

}  // namespace
}  // namespace vok
