// PhraseItem: one entry of a phrase table, and the first-character key.
//
// An item has a flags word (bit 0 set: the item takes part in conversion) and
// six columns of Big5 text: column 0 the phrase in Traditional usage, column 1
// in Simplified usage, columns 2 to 5 free further columns kept by six-column
// tables. The item owns its columns.
#ifndef VOKC_PHRASE_ITEM_H_
#define VOKC_PHRASE_ITEM_H_

#include <cstdint>
#include <string_view>

#include "engine_string.h"
#include "object.h"

namespace vok {

inline constexpr int kPhraseColumns = 6;

// The index key of a string's first character: for two or more bytes that
// start with a byte of 0x80 or more, the first two bytes as a little-endian
// 16-bit value; otherwise the first byte sign-extended to 16 bits (a lone
// 0xA4 gives 0xFFA4). The empty string has key 0, which is never indexed.
inline int32_t FirstCharKey(std::string_view text) noexcept {
  if (text.empty()) return 0;
  auto first = static_cast<uint8_t>(text[0]);
  if (text.size() >= 2 && first >= 0x80) {
    return first | static_cast<int32_t>(static_cast<uint8_t>(text[1])) << 8;
  }
  return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(first)));
}

// Column numbers of a column pair: high byte the source, low byte the target.
inline int PairSource(uint32_t pair) noexcept { return static_cast<int>((pair >> 8) & 0xFF); }
inline int PairTarget(uint32_t pair) noexcept { return static_cast<int>(pair & 0xFF); }
// True when both columns of the pair name one of the six columns.
inline bool IsValidPair(uint32_t pair) noexcept {
  return PairTarget(pair) < kPhraseColumns && pair < 0x600u;
}

class PhraseItem {
 public:
  PhraseItem() noexcept = default;
  // Columns 0 and 1 set, the others empty.
  PhraseItem(int32_t flags, std::string_view column0, std::string_view column1);
  PhraseItem(const PhraseItem&) = delete;
  PhraseItem& operator=(const PhraseItem&) = delete;
  ~PhraseItem() { tag_ = 0xFFFFFFFFu; }

  bool enabled() const noexcept { return (flags_ & 1) != 0; }
  int32_t flags() const noexcept { return flags_; }
  void set_flags(int32_t flags) noexcept { flags_ = flags; }

  // `c` is 0 to 5; the caller checks.
  const NarrowStr& column(int c) const noexcept { return columns_[c]; }
  NarrowStr& column(int c) noexcept { return columns_[c]; }
  std::string_view text(int c) const noexcept { return columns_[c].view(); }
  int32_t key(int c) const noexcept { return FirstCharKey(columns_[c].view()); }

  bool is_valid() const noexcept { return tag_ == kTagPhraseItem; }

 private:
  uint32_t tag_ = kTagPhraseItem;
  int32_t flags_ = 0;
  NarrowStr columns_[kPhraseColumns];
};

}  // namespace vok

#endif  // VOKC_PHRASE_ITEM_H_
