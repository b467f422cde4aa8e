// The item commands of the phrase-table manager, and its new-table and merge
// commands.
//
// Every item change stores the write-back of the texts involved (phrase_text.h)
// and then shows what the table holds, so the item list always mirrors the
// table. A write-back that fails stores nothing for that item and says so.
//
// The commands run inside frmPhraseMgr::MenuProc, which saves the list and
// every table file before and after each of them.
#ifndef VOKAPP_PHRASE_ITEM_COMMANDS_H_
#define VOKAPP_PHRASE_ITEM_COMMANDS_H_

#include <QString>

#include "phrase/phrase_commands.h"

class frmPhraseMgr;

namespace vok {

// Edits the current item in the phrase editor.
void ModifyPhraseItem(frmPhraseMgr& mgr);
// Inserts a new item, typed in the phrase editor, before the current one (as
// the first item of an empty table).
void AddPhraseItem(frmPhraseMgr& mgr);
// Inserts the items of a phrase-table file, or of a text import file
// (phrase_items.h), after the current item, in file order; the table stays
// current and the item list is filled again.
void ImportPhraseItems(frmPhraseMgr& mgr, const QString& path);
// Copies the selected items into the manager's copy buffer.
void CopyItems(frmPhraseMgr& mgr);
// Inserts the copied items, in order, before the current item.
void PastePhraseItems(frmPhraseMgr& mgr);

// Asks for a new table's name, writes the empty table file and opens it into
// the list (at the top, as a proper-noun table, when asked).
void NewPhraseTable(frmPhraseMgr& mgr);
// Shows the merge dialog, then returns to the marked table.
void MergePCT(frmPhraseMgr& mgr);

// IDM_FILE_ITEMINSERT, IDM_EDIT_ADDITEM, IDM_EDIT_MODIFY, IDM_EDIT_COPY, IDM_EDIT_INSERT.
void AddItemCommands(PhraseCommandTable& commands);
// IDM_FILE_NEWPCT and IDM_EDIT_MERGE.
void AddNewTableCommands(PhraseCommandTable& commands);

}  // namespace vok

#endif  // VOKAPP_PHRASE_ITEM_COMMANDS_H_
