// Phrase search.
#include "phrase_search.h"

#include <cstring>

#include "object.h"
#include "phrase_table.h"
#include "statement.h"

namespace vok {

bool ContainsAtCharacter(std::string_view column, std::string_view text) {
  if (column.empty()) return false;
  if (text.empty()) return true;
  // With the column bytes A4 41 42, pos goes 0, 2, so a search for 41 fails while one for 42
  // succeeds. A lead byte that ends the column moves pos one past its size, which still ends the
  // loop.
  for (std::size_t pos = 0; pos < column.size();
       pos += static_cast<unsigned char>(column[pos]) >= 0x80 ? 2 : 1) {
    // The size test must come first: it keeps memcmp inside the column, and the subtraction cannot
    // wrap because pos is below the size.
    if (column.size() - pos >= text.size() &&
        std::memcmp(column.data() + pos, text.data(), text.size()) == 0) {
      return true;
    }
  }
  return false;
}

namespace {

// Stops at the first matching column, so an item that matches in several still yields one entry.
bool ItemContains(const PhraseItem& item, std::string_view text) {
  for (int c = 0; c < kPhraseColumns; ++c) {
    if (ContainsAtCharacter(item.text(c), text)) return true;
  }
  return false;
}

}  // namespace

SearchResult::SearchResult(const EngineStmt& stmt, std::string_view text) {
  for (int32_t t = 0; t < stmt.table_count(); ++t) {
    const PhraseTable* table = stmt.table(t);
    for (int32_t i = 0; i < table->item_count(); ++i) {
      const PhraseItem& item = *table->item(i);
      if (!ItemContains(item, text)) continue;
      // This reference holds only until the next emplace_back, which may move the entries.
      SearchEntry& entry = entries_.emplace_back();
      entry.table = table;
      entry.item = i;
      entry.enabled = item.flags() == 1 ? 1 : 0;
      for (int c = 0; c < kPhraseColumns; ++c) entry.columns[c].assign(item.text(c));
    }
  }
}

SearchResult* SearchResult::NewHandle(const EngineStmt& stmt, std::string_view text) noexcept {
  return NewHandleObject<SearchResult>(kTagSearchResult, stmt, text);
}

SearchResult* SearchResult::FromHandle(const void* handle) noexcept {
  return AsHandle<SearchResult>(handle, kTagSearchResult, HandleTest::kTagAndSize);
}

}  // namespace vok
