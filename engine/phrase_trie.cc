#include "phrase_trie.h"

#include <algorithm>
#include <bit>
#include <compare>

namespace vok {
namespace {

// Children a node keeps in a row; more go into an open-addressed table at
// most half full.
uint32_t EdgeSlots(uint32_t children, uint32_t most_in_a_row) {
  return children > most_in_a_row ? std::bit_ceil(std::max(16u, 2 * children)) : children;
}

}  // namespace

template <class Char>
void PhraseTrie<Char>::Builder::Add(uint32_t code, std::basic_string_view<Char> rest,
                                    int32_t number) {
  uint64_t prefix = code;
  for (std::size_t i = 0; i < 3; ++i)
    prefix = prefix << 16 | (i < rest.size() ? UnitOf(rest[i]) : 0);
  phrases_.push_back(Phrase{prefix, code, static_cast<uint32_t>(units_.size()),
                            static_cast<uint32_t>(rest.size()), number});
  for (Char c : rest) units_.push_back(UnitOf(c));
}

template <class Char>
void PhraseTrie<Char>::Builder::AddLoneLead(uint8_t lead, int32_t number) {
  if (lone_leads_.empty()) lone_leads_.assign(0x80, kNoPhrase);
  int32_t& entry = lone_leads_[lead - 0x80u];
  if (entry == kNoPhrase) entry = number;
}

template <class Char>
typename PhraseTrie<Char>::Builder::Frame PhraseTrie<Char>::Builder::Open(PhraseTrie& trie,
                                                                          std::size_t from,
                                                                          std::size_t to,
                                                                          std::size_t depth) const {
  Frame frame{};
  frame.node.entry = kNoPhrase;
  frame.below = kNoPhrase;
  frame.to = to;
  frame.depth = depth;
  // The phrases that end here sort first, the lowest number first.
  std::size_t i = from;
  if (phrases_[i].rest_length == depth) frame.node.entry = phrases_[i].number;
  while (i < to && phrases_[i].rest_length == depth) ++i;
  frame.next = i;
  // Then one run of phrases per child, in order of its unit.
  uint32_t children = 0;
  for (std::size_t k = i; k < to; ++children) {
    const uint16_t unit = UnitAt(phrases_[k], depth);
    while (k < to && UnitAt(phrases_[k], depth) == unit) ++k;
  }
  if (children > 0) {
    const uint32_t slots = EdgeSlots(children, kMaxEdgesInARow);
    frame.node.hashed = slots != children;
    frame.node.edges = frame.node.hashed ? slots - 1 : children;
    frame.node.first_edge = static_cast<uint32_t>(trie.edges_.size());
    trie.edges_.resize(trie.edges_.size() + slots);  // free slots, and room for the row
  }
  return frame;
}

template <class Char>
typename PhraseTrie<Char>::Node PhraseTrie<Char>::Builder::Build(PhraseTrie& trie, std::size_t from,
                                                                 std::size_t to, std::size_t depth,
                                                                 std::vector<Frame>& stack) const {
  stack.clear();
  stack.push_back(Open(trie, from, to, depth));
  while (true) {
    Frame& top = stack.back();
    if (top.next < top.to) {
      const std::size_t first = top.next;
      const uint16_t unit = UnitAt(phrases_[first], top.depth);
      std::size_t end = first;
      while (end < top.to && UnitAt(phrases_[end], top.depth) == unit) ++end;
      top.next = end;
      Frame child = Open(trie, first, end, top.depth + 1);
      child.node.unit = unit;
      stack.push_back(child);
      continue;
    }
    const Frame done = stack.back();
    stack.pop_back();
    Node node = done.node;
    node.deeper = done.below < node.entry;
    if (stack.empty()) return node;
    Frame& parent = stack.back();
    parent.below = std::min({parent.below, node.entry, done.below});
    const Node& p = parent.node;
    uint32_t at = p.hashed ? EdgeSlot(node.unit, p.edges) : parent.in_row++;
    while (p.hashed && trie.edges_[p.first_edge + at].entry != kFreeSlot) at = (at + 1) & p.edges;
    trie.edges_[p.first_edge + at] = node;
  }
}

// The first step below each first character, and the screen of pairs.
template <class Char>
void PhraseTrie<Char>::Builder::FillPairs(PhraseTrie& trie) const {
  // Pairs: the runs of phrases with one first character and one unit after it.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < phrases_.size();) {
    std::size_t end = i + 1;
    if (phrases_[i].rest_length > 0) {
      const uint32_t code = phrases_[i].code;
      const uint16_t unit = UnitAt(phrases_[i], 0);
      while (end < phrases_.size() && phrases_[end].code == code &&
             UnitAt(phrases_[end], 0) == unit) {
        ++end;
      }
      runs.emplace_back(i, end);
    }
    i = end;
  }
  const auto count = static_cast<uint32_t>(runs.size());
  const uint32_t slots = std::bit_ceil(std::max(16u, 2 * count));
  trie.pair_shift_ = 32 - std::countr_zero(slots);
  trie.pair_mask_ = slots - 1;
  trie.pairs_.assign(slots, PairSlot{});
  // About 16 bits of screen per pair lets some 6% of the others through.
  int bits_log2 = 6;
  while (bits_log2 < 21 && (uint64_t{1} << bits_log2) < uint64_t{16} * count) ++bits_log2;
  trie.pair_bit_shift_ = 32 - bits_log2;
  trie.pair_bits_.assign(std::size_t{1} << (bits_log2 - 6), 0);
  std::vector<Frame> stack;
  for (const auto& [from, to] : runs) {
    const uint16_t unit = UnitAt(phrases_[from], 0);
    const uint32_t key = phrases_[from].code << 16 | unit;
    Node node = Build(trie, from, to, 1, stack);
    node.unit = unit;
    uint32_t i = Hash(key) >> trie.pair_shift_;
    while (trie.pairs_[i].node.entry != kFreeSlot) i = (i + 1) & trie.pair_mask_;
    trie.pairs_[i].key = key;
    trie.pairs_[i].node = node;
    const uint32_t bit = Hash(key) >> trie.pair_bit_shift_;
    trie.pair_bits_[bit >> 6] |= uint64_t{1} << (bit & 63);
  }
}

// By first character, then the rest unit by unit (a phrase before the
// longer ones it begins), then number.
template <class Char>
void PhraseTrie<Char>::Builder::SortPhrases() {
  auto before = [this](const Phrase& a, const Phrase& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const uint16_t* a_rest = units_.data() + a.rest_at;
    const uint16_t* b_rest = units_.data() + b.rest_at;
    const std::strong_ordering order = std::lexicographical_compare_three_way(
        a_rest, a_rest + a.rest_length, b_rest, b_rest + b.rest_length);
    return order != 0 ? order < 0 : a.number < b.number;
  };
  if (phrases_.size() < 4096) {
    std::sort(phrases_.begin(), phrases_.end(), before);
    return;
  }
  // Many phrases: a stable radix sort by prefix, 16 bits at a time, keeps
  // phrases of one prefix in the order of their numbers; only those with
  // one prefix need comparing further.
  std::vector<Phrase> sorted(phrases_.size());
  std::vector<uint32_t> starts(0x10000);
  for (int shift = 0; shift < 64; shift += 16) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const Phrase& p : phrases_) ++starts[p.prefix >> shift & 0xFFFF];
    if (starts[phrases_.front().prefix >> shift & 0xFFFF] == phrases_.size()) continue;
    uint32_t at = 0;
    for (uint32_t& start : starts) at += std::exchange(start, at);
    for (const Phrase& p : phrases_) sorted[starts[p.prefix >> shift & 0xFFFF]++] = p;
    phrases_.swap(sorted);
  }
  for (auto run = phrases_.begin(); run != phrases_.end();) {
    auto end =
        std::find_if(run, phrases_.end(), [&](const Phrase& p) { return p.prefix != run->prefix; });
    if (end - run > 1) std::sort(run, end, before);
    run = end;
  }
}

template <class Char>
PhraseTrie<Char> PhraseTrie<Char>::Builder::Finish() {
  SortPhrases();
  PhraseTrie trie;
  trie.singles_.assign(0x10000 / 64, 0);
  for (std::size_t i = 0; i < phrases_.size(); ++i) {
    const Phrase& p = phrases_[i];
    if (p.rest_length != 0 || (i > 0 && phrases_[i - 1].code == p.code)) continue;
    trie.singles_[p.code >> 6] |= uint64_t{1} << (p.code & 63);
    trie.has_singles_ = true;
    trie.single_phrases_.At(p.code) = p.number;
  }
  // Shared beginnings leave fewer nodes than units; the guess keeps the edge
  // vector from growing step by step, and what is left over goes at the end.
  trie.edges_.reserve(units_.size() - units_.size() / 4);
  FillPairs(trie);
  trie.edges_.shrink_to_fit();
  trie.lone_leads_ = std::move(lone_leads_);
  phrases_.clear();
  units_.clear();
  return trie;
}

template class PhraseTrie<char>;
template class PhraseTrie<char16_t>;

}  // namespace vok
