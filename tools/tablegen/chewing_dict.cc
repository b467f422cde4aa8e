/*
 * Walks the index tree from the root with an explicit stack and gathers the words its leaves point
 * to. Each failed check returns a fresh result that holds a reason and no words, so the caller
 * gets the whole list or none of it.
 */
#include "chewing_dict.h"

#include <algorithm>
#include <vector>

#include "text_dict.h"

namespace vok::tablegen {
namespace {

constexpr std::size_t kRecordSize = 8;

// Each byte passes through uint8_t first, because a plain char of 0x80 or more could sign-extend
// and set the higher bits.
uint32_t ThreeBytes(std::string_view record, std::size_t at) {
  return static_cast<uint8_t>(record[at]) | static_cast<uint8_t>(record[at + 1]) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(record[at + 2])) << 16;
}

ChewingWords Refuse(std::string why) {
  return ChewingWords{{}, "not the word-list layout of libchewing 0.5: " + std::move(why)};
}

}  // namespace

ChewingWords ReadChewingDict(std::string_view index_tree, std::string_view dictionary) {
  if (index_tree.empty() || index_tree.size() % kRecordSize != 0) {
    return Refuse("index_tree.dat is not a whole number of 8-byte records");
  }
  if (dictionary.empty() || dictionary.back() != '\0') {
    return Refuse("dictionary.dat does not end with NUL");
  }
  const std::size_t count = index_tree.size() / kRecordSize;
  auto record = [&](std::size_t i) { return index_tree.substr(i * kRecordSize, kRecordSize); };
  // The walk's leaf test exempts record 0, so a zero key there would otherwise pass as an inner
  // node.
  if (record(0)[0] == 0 && record(0)[1] == 0) return Refuse("the root record is a leaf");

  ChewingWords result;
  std::vector<bool> reached(count, false);
  std::vector<std::size_t> pending = {0};
  std::size_t reached_count = 0;
  while (!pending.empty()) {
    std::size_t i = pending.back();
    pending.pop_back();
    if (reached[i]) return Refuse("record " + std::to_string(i) + " has two parents");
    reached[i] = true;
    ++reached_count;
    std::string_view r = record(i);
    bool leaf = i != 0 && r[0] == 0 && r[1] == 0;
    uint32_t first = ThreeBytes(r, 2), second = ThreeBytes(r, 5);
    if (!leaf) {
      // Children must come after their parent, which rules out cycles. Equal bounds mean no
      // children, and `second` may equal `count` because it is exclusive.
      if (first <= i || first > second || second > count) {
        return Refuse("record " + std::to_string(i) + " has children outside the file");
      }
      for (uint32_t child = first; child < second; ++child) pending.push_back(child);
      continue;
    }
    // A word starts at offset 0 or just after a NUL: in "AB\0CD\0" offset 3 is accepted and 4
    // refused.
    if (first >= dictionary.size() || (first > 0 && dictionary[first - 1] != '\0')) {
      return Refuse("record " + std::to_string(i) + " points inside a word");
    }
    std::string_view word = dictionary.substr(first);
    word = word.substr(0, word.find('\0'));
    if (word.empty() || !DecodeUtf8(word)) {
      return Refuse("record " + std::to_string(i) + " points to no UTF-8 word");
    }
    // A word listed with 5 and later with 3 keeps 5.
    uint32_t& frequency = result.words[std::string(word)];
    frequency = std::max(frequency, second);
  }
  // No record is counted twice, so the difference is exactly the number of records the root
  // doesn't reach.
  if (reached_count != count) {
    return Refuse(std::to_string(count - reached_count) + " of " + std::to_string(count) +
                  " records are outside the tree");
  }
  return result;
}

}  // namespace vok::tablegen
