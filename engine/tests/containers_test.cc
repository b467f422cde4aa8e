#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine_string.h"
#include "int_key_map.h"
#include "phrase_index.h"
#include "ptr_array.h"

namespace vok {
namespace {

void* P(intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<intptr_t> Contents(const PtrArray& a) {
  std::vector<intptr_t> out;
  for (void* p : a) out.push_back(reinterpret_cast<intptr_t>(p));
  return out;
}

TEST(PtrArrayTest, GrowsByExactFirstThenStepsOfCountOverEight) {
  PtrArray a;
  a.SetAtGrow(0, P(1));
  EXPECT_EQ(a.size(), 1);
  EXPECT_EQ(a.capacity(), 1);  // no block yet: exactly what was asked
  a.Add(P(2));
  EXPECT_EQ(a.capacity(), 5);  // count 1 gives the minimum step of 4

  PtrArray big;
  big.SetSize(8200);
  EXPECT_EQ(big.capacity(), 8200);
  big.Add(P(1));
  EXPECT_EQ(big.capacity(), 8200 + 1024);  // 8200 / 8 = 1025, cut to 1024
  EXPECT_EQ(big.GetAt(8199), nullptr);     // new slots are zeroed

  PtrArray mid;
  mid.SetSize(100);
  mid.Add(P(1));
  EXPECT_EQ(mid.capacity(), 112);  // 100 / 8 = 12

  PtrArray fixed;
  fixed.SetSize(3, 10);
  fixed.Add(P(1));
  EXPECT_EQ(fixed.capacity(), 13);  // the owner's grow-by wins
  fixed.SetSize(30);
  EXPECT_EQ(fixed.capacity(), 30);  // a jump past capacity + step takes n
}

TEST(PtrArrayTest, InsertAndRemoveKeepOrder) {
  PtrArray a;
  for (intptr_t i = 1; i <= 4; ++i) a.Add(P(i));
  a.InsertAt(1, P(9), 2);
  EXPECT_EQ(Contents(a), (std::vector<intptr_t>{1, 9, 9, 2, 3, 4}));
  a.RemoveAt(0, 3);
  EXPECT_EQ(Contents(a), (std::vector<intptr_t>{2, 3, 4}));
  a.InsertAt(5, P(7));  // past the end: the gap is null
  EXPECT_EQ(Contents(a), (std::vector<intptr_t>{2, 3, 4, 0, 0, 7}));

  PtrArray other;
  other.Add(P(5));
  other.Add(P(6));
  a.InsertArrayAt(1, other);
  EXPECT_EQ(Contents(a), (std::vector<intptr_t>{2, 5, 6, 3, 4, 0, 0, 7}));
  PtrArray empty;
  a.InsertArrayAt(0, empty);
  EXPECT_EQ(a.size(), 8);

  a.SetSize(0);
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(a.capacity(), 0);
  a.Add(P(1));
  EXPECT_EQ(a.capacity(), 1);  // the block was released: exact again
}

TEST(IntKeyMapTest, AddIfAbsentKeepsTheFirstValue) {
  IntKeyMap map(10);
  EXPECT_TRUE(map.AddIfAbsent(42, P(1)));
  EXPECT_FALSE(map.AddIfAbsent(42, P(2)));
  void* value = nullptr;
  ASSERT_TRUE(map.Lookup(42, &value));
  EXPECT_EQ(value, P(1));
  EXPECT_FALSE(map.Lookup(43, &value));
  EXPECT_EQ(map.size(), 1);
}

TEST(IntKeyMapTest, NodesComeFromBlocksAndTheEmptiedMapReleasesEverything) {
  IntKeyMap map(10);
  EXPECT_FALSE(map.has_bucket_array());
  for (int k = 1; k <= 10; ++k) map.AddIfAbsent(k * 1000, P(k));
  EXPECT_TRUE(map.has_bucket_array());
  EXPECT_EQ(map.block_count(), 1);
  map.AddIfAbsent(11000, P(11));
  EXPECT_EQ(map.block_count(), 2);

  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(map.Remove(k * 1000));
  EXPECT_EQ(map.block_count(), 2);  // blocks stay while keys remain
  EXPECT_TRUE(map.Remove(11000));
  EXPECT_FALSE(map.has_bucket_array());
  EXPECT_EQ(map.block_count(), 0);
  EXPECT_FALSE(map.Remove(11000));

  map.AddIfAbsent(5, P(5));  // the next addition allocates them again
  EXPECT_TRUE(map.has_bucket_array());
  EXPECT_EQ(map.block_count(), 1);
}

TEST(IntKeyMapTest, IteratesBucketsInOrderEachFromItsHead) {
  IntKeyMap map(10);
  map.SetBucketCount(31, false);
  // Keys 0x10 and 0x200 share bucket 1 with 31 buckets ((k >> 4) % 31):
  // 0x10 -> 1, 0x200 -> 32 % 31 = 1. Key 0x20 goes to bucket 2, key 1 to 0.
  for (int key : {0x20, 0x10, 0x200, 1}) map.AddIfAbsent(key, P(key));
  std::vector<int> order;
  for (const IntKeyMap::Node* n = map.First(); n; n = map.Next(n)) order.push_back(n->key);
  EXPECT_EQ(order, (std::vector<int>{1, 0x200, 0x10, 0x20}));
}

TEST(EngineStringTest, EmptyStringsShareTheStaticText) {
  NarrowStr a;
  NarrowStr b("");
  NarrowStr c(static_cast<const char*>(nullptr));
  for (NarrowStr* s : {&a, &b, &c}) {
    EXPECT_EQ(s->length(), 0);
    EXPECT_TRUE(s->uses_shared_empty());
    EXPECT_STREQ(s->c_str(), "");
  }
  EXPECT_EQ(a.c_str(), b.c_str());
  a.Clear();  // releases nothing
  EXPECT_TRUE(a.uses_shared_empty());

  NarrowStr text("abc");
  EXPECT_FALSE(text.uses_shared_empty());
  text.Assign("");
  EXPECT_TRUE(text.uses_shared_empty());
}

TEST(EngineStringTest, AppendAdoptAndAssign) {
  NarrowStr s("ab");
  s.Append(s);  // may name itself
  EXPECT_EQ(s.view(), "abab");
  s.Append("c");
  EXPECT_EQ(s.view(), "ababc");
  EXPECT_EQ(s.c_str()[5], '\0');

  char* buffer = static_cast<char*>(std::malloc(4));
  std::memcpy(buffer, "xyz", 4);
  s.Adopt(buffer, -1);
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s.c_str(), buffer);

  WideStr w(u"\u4E2D");
  w.Append(u"\u6587");
  EXPECT_EQ(w.length(), 2);
  EXPECT_EQ(w.view(), u"\u4E2D\u6587");
  EXPECT_EQ(w.c_str()[2], 0);

  NarrowStr moved(std::move(s));
  EXPECT_EQ(moved.view(), "xyz");
  EXPECT_TRUE(s.uses_shared_empty());
}

TEST(PhraseIndexTest, FindsNonEmptyBucketsOfTheSourceColumn) {
  PhraseIndex index;
  PhraseItem a(1, "\xA4\xA4\xA4\xE5", "\xA4\xA4");
  index.AddItem(&a);
  const int32_t key = FirstCharKey("\xA4\xA4");
  ASSERT_NE(index.FindBucket(key, 0x0001), nullptr);  // column 0
  ASSERT_NE(index.FindBucket(key, 0x0100), nullptr);  // column 1
  EXPECT_EQ(index.FindBucket(key, 0x0201), nullptr);  // column 2 is empty
  EXPECT_EQ(index.FindBucket(key, 0x0006), nullptr);  // target column out of range
  EXPECT_EQ(index.FindBucket(key, 0x0600), nullptr);  // source column out of range
  EXPECT_EQ(index.FindBucketBySwitch(key, true), index.FindBucket(key, 0x0001));

  index.RemoveItem(&a);  // the emptied bucket counts as absent
  EXPECT_EQ(index.FindBucket(key, 0x0001), nullptr);
  EXPECT_EQ(index.column_map(0).size(), 1);
}

TEST(FirstCharKeyTest, Rules) {
  struct Case {
    std::string_view text;
    int32_t key;
  } cases[] = {
      {"", 0},
      {"A", 'A'},
      {"AB", 'A'},
      {"\xA4\x40", 0x40A4},  // lead byte with a second byte: little-endian
      {"\xA4", 0xFFA4},      // a lone lead byte is sign-extended
      {"\x7F\xA4", 0x7F},    // a byte below 0x80 is its own key
  };
  for (const Case& c : cases) EXPECT_EQ(FirstCharKey(c.text), c.key) << c.text;
}

}  // namespace
}  // namespace vok
