// Phrase search: the items of a statement's user tables whose columns contain
// a given text.
#ifndef VOKC_PHRASE_SEARCH_H_
#define VOKC_PHRASE_SEARCH_H_

#include <string_view>

namespace vok {

// True when `text` occurs in `column` at a character start. Double-byte text
// is walked character by character (a byte of 0x80 or more leads a pair), so
// a match never starts on the trail byte of a pair; a match may not run past
// the column. An empty text is contained in every non-empty column; an empty
// column contains nothing.
bool ContainsAtCharacter(std::string_view column, std::string_view text);

}  // namespace vok

#endif  // VOKC_PHRASE_SEARCH_H_
