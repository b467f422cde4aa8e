#include "phrase_trie.h"

#include <bit>

namespace vok {

template <class Char>
int32_t PhraseTrie<Char>::Builder::NewDraft() {
  drafts_.emplace_back();
  return static_cast<int32_t>(drafts_.size()) - 1;
}

template <class Char>
void PhraseTrie<Char>::Builder::Add(uint32_t code, std::basic_string_view<Char> rest,
                                    int32_t number) {
  int32_t node = roots_.Find(code);
  if (node == kNoPhrase) node = roots_.At(code) = NewDraft();
  for (Char c : rest) {
    const uint16_t unit = UnitOf(c);
    int32_t next = -1;
    for (const auto& [u, kid] : drafts_[static_cast<std::size_t>(node)].kids) {
      if (u == unit) {
        next = kid;
        break;
      }
    }
    if (next < 0) {
      next = NewDraft();
      drafts_[static_cast<std::size_t>(node)].kids.emplace_back(unit, next);
    }
    node = next;
  }
  // Numbers arrive in order, so the first phrase to end here is the one.
  int32_t& entry = drafts_[static_cast<std::size_t>(node)].entry;
  if (entry == kNoPhrase) entry = number;
}

template <class Char>
void PhraseTrie<Char>::Builder::AddLoneLead(uint8_t lead, int32_t number) {
  if (lone_leads_.empty()) lone_leads_.assign(0x80, kNoPhrase);
  int32_t& entry = lone_leads_[lead - 0x80u];
  if (entry == kNoPhrase) entry = number;
}

template <class Char>
typename PhraseTrie<Char>::Node PhraseTrie<Char>::Builder::NodeOf(int32_t draft,
                                                                  uint16_t unit) const {
  const Draft& d = drafts_[static_cast<std::size_t>(draft)];
  Node node;
  node.unit = unit;
  node.entry = d.entry;
  node.below = d.below;
  node.first_edge = first_edge_[static_cast<std::size_t>(draft)];
  const auto kids = static_cast<uint32_t>(d.kids.size());
  node.hashed = kids > kMaxEdgesInARow;
  node.edges = node.hashed ? std::bit_ceil(std::max(16u, 2 * kids)) - 1 : kids;
  return node;
}

// Gives every node below the first characters its edge list: a few edges in
// a row, sorted; more in an open-addressed table at most half full.
template <class Char>
void PhraseTrie<Char>::Builder::LayOut(PhraseTrie& trie) {
  std::vector<bool> is_root(drafts_.size());
  for (uint32_t code = 0; code < 0x10000; ++code) {
    if (int32_t d = roots_.Find(code); d != kNoPhrase) is_root[static_cast<std::size_t>(d)] = true;
  }
  first_edge_.assign(drafts_.size(), 0);
  std::size_t total = 0;
  for (std::size_t d = 0; d < drafts_.size(); ++d) {
    const auto kids = static_cast<uint32_t>(drafts_[d].kids.size());
    if (is_root[d] || kids == 0) continue;
    first_edge_[d] = static_cast<uint32_t>(total);
    total += kids > kMaxEdgesInARow ? std::bit_ceil(std::max(16u, 2 * kids)) : kids;
  }
  trie.edges_.assign(total, Node{});
  for (std::size_t d = 0; d < drafts_.size(); ++d) {
    auto& kids = drafts_[d].kids;
    if (is_root[d] || kids.empty()) continue;
    Node* block = trie.edges_.data() + first_edge_[d];
    const Node self = NodeOf(static_cast<int32_t>(d), 0);
    if (!self.hashed) {
      std::sort(kids.begin(), kids.end());
      for (std::size_t i = 0; i < kids.size(); ++i)
        block[i] = NodeOf(kids[i].second, kids[i].first);
      continue;
    }
    for (const auto& [unit, kid] : kids) {
      uint32_t i = EdgeSlot(unit, self.edges);
      while (block[i].below >= 0) i = (i + 1) & self.edges;
      block[i] = NodeOf(kid, unit);
    }
  }
}

// The first step below each first character, and the screen of pairs.
template <class Char>
void PhraseTrie<Char>::Builder::FillPairs(
    PhraseTrie& trie, const std::vector<std::pair<uint32_t, int32_t>>& roots) const {
  uint32_t count = 0;
  for (const auto& root : roots) {
    count += static_cast<uint32_t>(drafts_[static_cast<std::size_t>(root.second)].kids.size());
  }
  const uint32_t slots = std::bit_ceil(std::max(16u, 2 * count));
  trie.pair_shift_ = 32 - std::countr_zero(slots);
  trie.pair_mask_ = slots - 1;
  trie.pairs_.assign(slots, PairSlot{});
  // About 16 bits of screen per pair lets some 6% of the others through.
  int bits_log2 = 6;
  while (bits_log2 < 21 && (uint64_t{1} << bits_log2) < uint64_t{16} * count) ++bits_log2;
  trie.pair_bit_shift_ = 32 - bits_log2;
  trie.pair_bits_.assign(std::size_t{1} << (bits_log2 - 6), 0);
  for (const auto& [code, root] : roots) {
    for (const auto& [unit, kid] : drafts_[static_cast<std::size_t>(root)].kids) {
      const uint32_t key = code << 16 | unit;
      uint32_t i = Hash(key) >> trie.pair_shift_;
      while (trie.pairs_[i].node.below >= 0) i = (i + 1) & trie.pair_mask_;
      trie.pairs_[i].key = key;
      trie.pairs_[i].node = NodeOf(kid, unit);
      const uint32_t bit = Hash(key) >> trie.pair_bit_shift_;
      trie.pair_bits_[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
  }
}

template <class Char>
PhraseTrie<Char> PhraseTrie<Char>::Builder::Finish() {
  // Children are made after their parents, so one backward sweep settles
  // the first phrase below every node.
  for (std::size_t d = drafts_.size(); d-- > 0;) {
    Draft& draft = drafts_[d];
    for (const auto& [unit, kid] : draft.kids) {
      const Draft& k = drafts_[static_cast<std::size_t>(kid)];
      draft.below = std::min({draft.below, k.entry, k.below});
    }
  }
  PhraseTrie trie;
  std::vector<std::pair<uint32_t, int32_t>> roots;
  trie.singles_.assign(0x10000 / 64, 0);
  for (uint32_t code = 0; code < 0x10000; ++code) {
    const int32_t d = roots_.Find(code);
    if (d == kNoPhrase) continue;
    roots.emplace_back(code, d);
    if (int32_t entry = drafts_[static_cast<std::size_t>(d)].entry; entry != kNoPhrase) {
      trie.singles_[code >> 6] |= uint64_t{1} << (code & 63);
      trie.has_singles_ = true;
      trie.single_phrases_.At(code) = entry;
    }
  }
  LayOut(trie);
  FillPairs(trie, roots);
  trie.lone_leads_ = std::move(lone_leads_);
  drafts_.clear();
  return trie;
}

template class PhraseTrie<char>;
template class PhraseTrie<char16_t>;

}  // namespace vok
