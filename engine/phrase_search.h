// Phrase search: the items of a statement's user tables whose columns contain
// a given text.
//
// A SearchResult is a handle object (tag kTagSearchResult, tested with its
// size word). It is a snapshot: it owns copies of the found items' columns
// and names their tables by handle only, so it stays readable after the
// tables change or go; a table handle taken from it must be tested before use.
#ifndef VOKC_PHRASE_SEARCH_H_
#define VOKC_PHRASE_SEARCH_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "phrase_item.h"

namespace vok {

class EngineStmt;
class PhraseTable;

// True when `text` occurs in `column` at a character start. Double-byte text
// is walked character by character (a byte of 0x80 or more leads a pair), so
// a match never starts on the trail byte of a pair; a match may not run past
// the column. An empty text is contained in every non-empty column; an empty
// column contains nothing.
bool ContainsAtCharacter(std::string_view column, std::string_view text);

struct SearchEntry {
  const PhraseTable* table;  // a plain handle value, not owned
  int32_t item;              // the item's index in its table at search time
  // 1 when the item's flags are exactly 1, unlike conversion's bit 0: an item
  // made by appending (flags -1) converts but reports 0 here.
  int32_t enabled;
  std::array<std::string, kPhraseColumns> columns;
};

class SearchResult {
 public:
  // One entry per item of every user table, in list and item order, that has
  // a column containing `text`; disabled items and tables included. Throws
  // std::bad_alloc.
  SearchResult(const EngineStmt& stmt, std::string_view text);

  const std::vector<SearchEntry>& entries() const noexcept { return entries_; }

  // Creates the handle object; null when memory runs out.
  static SearchResult* NewHandle(const EngineStmt& stmt, std::string_view text) noexcept;
  // The result behind `handle`, or null when it fails the handle test.
  static SearchResult* FromHandle(const void* handle) noexcept;

 private:
  std::vector<SearchEntry> entries_;
};

}  // namespace vok

#endif  // VOKC_PHRASE_SEARCH_H_
