/*
 * Builds a phrase item, leaving columns 2 to 5 in their default state.
 */
#include "phrase_item.h"

namespace vok {

PhraseItem::PhraseItem(int32_t flags, std::string_view column0, std::string_view column1)
    : flags_(flags) {
  columns_[0].Assign(column0);
  columns_[1].Assign(column1);
}

}  // namespace vok
