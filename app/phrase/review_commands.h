// The manager's review commands: search and replace across the tables
// (IDM_EDIT_SEARCH, IDM_EDIT_REPLACE) and the ambiguity review
// (IDM_EDIT_DETECT). Each opens its dialog only while a table is loaded, and
// then makes the marked table current again, so that the item list shows
// what the dialog may have written.
#ifndef VOKAPP_PHRASE_REVIEW_COMMANDS_H_
#define VOKAPP_PHRASE_REVIEW_COMMANDS_H_

#include "phrase/phrase_commands.h"

namespace vok {

void SearchPhrase(frmPhraseMgr& mgr);
void ReplacePhrase(frmPhraseMgr& mgr);
// Asks for the direction (the question keeps its last answer while the
// manager lives), then reviews the sets of that direction.
void DetectPhrase(frmPhraseMgr& mgr);

void AddReviewCommands(PhraseCommandTable& commands);

}  // namespace vok

#endif  // VOKAPP_PHRASE_REVIEW_COMMANDS_H_
