// PhraseTrie: the source phrases of a prepared phrase pass, compiled for
// finding, at a position of a text, the matching phrase that comes first.
//
// Every phrase has a number; the first match is the matching phrase with the
// smallest number, however long. A phrase starts
// with a character (a UCS-2 unit, or in double-byte text a byte below 0x80 or
// a lead byte and its trail, given as one 16-bit code) and goes on unit by
// unit (UCS-2 units or bytes).
//
// Most positions of a text start no phrase, so a match first passes a screen
// that fits in a processor's cache: a bit per character that is a whole
// phrase by itself, and a hashed bit per pair of a first character and the
// unit after it. Only then are the trie's nodes read. The first step below a
// character comes from one hash table keyed by that pair; each further step
// reads one edge list, whose edges carry everything the next step needs.
#ifndef VOKC_PHRASE_TRIE_H_
#define VOKC_PHRASE_TRIE_H_

#include <algorithm>
#include <array>
#include <climits>
#include <compare>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vok {

// No phrase: larger than every phrase number, so that the first is a min.
inline constexpr int32_t kNoPhrase = INT32_MAX;

template <class Char>
class PhraseTrie {
 public:
  class Builder;

  PhraseTrie() = default;

  // The first phrase matching the text at a character whose code is `code`,
  // with the rest of the text in [next, end); kNoPhrase when none matches.
  int32_t FirstMatch(uint32_t code, const Char* next, const Char* end) const noexcept {
    const bool whole = Test(singles_.data(), code);
    if (next == end) return whole ? single_phrases_.Find(code) : kNoPhrase;
    const uint32_t key = code << 16 | UnitOf(*next);
    if (!whole && !Test(pair_bits_.data(), Hash(key) >> pair_bit_shift_)) return kNoPhrase;
    int32_t best = whole ? single_phrases_.Find(code) : kNoPhrase;
    const Node* node = FindPair(key);
    if (!node) return best;
    best = std::min(best, node->entry);
    for (const Char* at = next + 1; node->deeper && at != end; ++at) {
      node = Child(*node, UnitOf(*at));
      if (!node) break;
      best = std::min(best, node->entry);
    }
    return best;
  }

  // The first character from `at` on (at a character boundary) where a match
  // may start: no match starts at the characters before it. The last
  // character of the text is always returned, or `end`.
  const Char* Skip(const Char* at, const Char* end) const noexcept {
    const uint64_t* pair_bits = pair_bits_.data();
    const int shift = pair_bit_shift_;
    auto passes = [&](uint32_t code, uint16_t next) {
      return (has_singles_ && Test(singles_.data(), code)) ||
             Test(pair_bits, Hash(code << 16 | next) >> shift);
    };
    if constexpr (std::is_same_v<Char, char16_t>) {
      for (; end - at > 1; ++at) {
        if (passes(UnitOf(at[0]), UnitOf(at[1]))) return at;
      }
    } else {
      while (end - at > 1) {
        uint32_t code = UnitOf(at[0]);
        std::size_t step = 1;
        if (code >= 0x80) {
          code = code << 8 | UnitOf(at[1]);
          step = 2;
          if (end - at == 2) return at;
        }
        if (passes(code, UnitOf(at[step]))) return at;
        at += step;
      }
    }
    return at;
  }

  // Double-byte text: the first phrase matching a lead byte that ends it.
  int32_t LoneLeadMatch(uint8_t lead) const noexcept {
    return lone_leads_.empty() ? kNoPhrase : lone_leads_[lead - 0x80u];
  }

 private:
  static constexpr uint32_t kMaxEdgesInARow = 6;
  static constexpr int32_t kFreeSlot = -1;

  // A node below a first character, as its parent's edge to it.
  struct Node {
    uint16_t unit = 0;   // the unit that leads here
    uint8_t hashed = 0;  // 1: the edges below form an open-addressed table
    // 1: a phrase that ends further down comes before the one ending here
    // (or none ends here), so a match here may not be the first.
    uint8_t deeper = 0;
    int32_t entry = kFreeSlot;  // the first phrase ending here, or kNoPhrase
    uint32_t first_edge = 0;
    uint32_t edges = 0;  // edges in a row, or the table's mask when hashed
  };
  struct PairSlot {
    uint32_t key = 0;  // first character << 16 | next unit
    Node node;
  };

  // Values by a 16-bit character code, in blocks of 256 made as needed.
  class CodeTable {
   public:
    int32_t Find(uint32_t code) const noexcept {
      const int32_t* block = blocks_[code >> 8].get();
      return block ? block[code & 0xFF] : kNoPhrase;
    }
    int32_t& At(uint32_t code) {
      std::unique_ptr<int32_t[]>& block = blocks_[code >> 8];
      if (!block) {
        block = std::make_unique<int32_t[]>(256);
        std::fill_n(block.get(), 256, kNoPhrase);
      }
      return block[code & 0xFF];
    }

   private:
    std::array<std::unique_ptr<int32_t[]>, 256> blocks_;
  };

  static uint16_t UnitOf(Char c) noexcept {
    return static_cast<uint16_t>(static_cast<std::make_unsigned_t<Char>>(c));
  }
  static uint32_t Hash(uint32_t key) noexcept { return key * 0x9E3779B1u; }
  static uint32_t EdgeSlot(uint16_t unit, uint32_t mask) noexcept {
    return Hash(unit) >> 15 & mask;
  }
  static bool Test(const uint64_t* bits, uint32_t bit) noexcept {
    return (bits[bit >> 6] >> (bit & 63)) & 1;
  }

  const Node* FindPair(uint32_t key) const noexcept {
    for (uint32_t i = Hash(key) >> pair_shift_;; i = (i + 1) & pair_mask_) {
      const PairSlot& slot = pairs_[i];
      if (slot.node.entry == kFreeSlot) return nullptr;
      if (slot.key == key) return &slot.node;
    }
  }

  const Node* Child(const Node& node, uint16_t unit) const noexcept {
    const Node* edges = edges_.data() + node.first_edge;
    if (!node.hashed) {
      for (uint32_t i = 0; i < node.edges; ++i) {
        if (edges[i].unit == unit) return &edges[i];
      }
      return nullptr;
    }
    for (uint32_t i = EdgeSlot(unit, node.edges);; i = (i + 1) & node.edges) {
      if (edges[i].entry == kFreeSlot) return nullptr;
      if (edges[i].unit == unit) return &edges[i];
    }
  }

  // Characters that are whole phrases: a bit each, and their first phrase.
  std::vector<uint64_t> singles_;
  bool has_singles_ = false;
  CodeTable single_phrases_;
  // The screen of pairs, by the top bits of Hash(key).
  std::vector<uint64_t> pair_bits_;
  int pair_bit_shift_ = 31;
  // The first step below every first character, by pair.
  std::vector<PairSlot> pairs_;
  int pair_shift_ = 31;
  uint32_t pair_mask_ = 0;
  // Every further step: the edge lists of the nodes.
  std::vector<Node> edges_;
  // Double-byte text: by lead byte - 0x80.
  std::vector<int32_t> lone_leads_;
};

// Collects phrases, then compiles them: sorted, the phrases that share a
// beginning lie together, so every node and its edge list are made in one
// pass, with no list of children kept per node on the way.
template <class Char>
class PhraseTrie<Char>::Builder {
 public:
  // Phrase `number`, which starts with the character `code` and goes on with
  // `rest`. Numbers never decrease from one call to the next.
  void Add(uint32_t code, std::basic_string_view<Char> rest, int32_t number);
  // A double-byte phrase that is a lead byte alone, as it matches a lead byte
  // that ends the text.
  void AddLoneLead(uint8_t lead, int32_t number);
  PhraseTrie Finish();

 private:
  struct Phrase {
    // The code and the first three units of the rest (0 past its end): most
    // comparisons of the sort end here.
    uint64_t prefix;
    uint32_t code;
    uint32_t rest_at;  // in units_
    uint32_t rest_length;
    int32_t number;
  };

  uint16_t UnitAt(const Phrase& phrase, std::size_t depth) const noexcept {
    return units_[phrase.rest_at + depth];
  }
  // A node being built: the phrases [next, to) are those of its children
  // not built yet.
  struct Frame {
    Node node;
    int32_t below;  // the first phrase that ends below the node
    std::size_t next;
    std::size_t to;
    std::size_t depth;
    uint32_t in_row;  // children placed in a row so far
  };

  // The node of the phrases [from, to), which share their first `depth`
  // units after the first character, with all the edge lists below it laid
  // out. Depth first, on `stack` rather than the call stack: a phrase may be
  // as long as any line of a table file.
  Node Build(PhraseTrie& trie, std::size_t from, std::size_t to, std::size_t depth,
             std::vector<Frame>& stack) const;
  // Starts the node of [from, to) at `depth`: its own phrase, and room for
  // its edge list.
  Frame Open(PhraseTrie& trie, std::size_t from, std::size_t to, std::size_t depth) const;
  void SortPhrases();
  void FillPairs(PhraseTrie& trie) const;

  std::vector<Phrase> phrases_;
  std::vector<uint16_t> units_;
  std::vector<int32_t> lone_leads_;
};

extern template class PhraseTrie<char>;
extern template class PhraseTrie<char16_t>;

}  // namespace vok

#endif  // VOKC_PHRASE_TRIE_H_
