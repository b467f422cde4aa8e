// The commands of the phrase-table manager, by name.
//
// frmPhraseMgr::MenuProc looks a command name up in a table of handlers and
// runs the handler between its two saves of the table list. Each part of the
// manager adds its own commands to the table in a function of its own, called
// from RegisterPhraseCommands (phrase_commands.cpp):
//
//   void AddItemCommands(PhraseCommandTable& commands) {
//     commands.insert("IDM_EDIT_MODIFY", [](frmPhraseMgr& mgr) { ModifyPhraseItem(mgr); });
//   }
//
// A handler works through the window's public operations (frmPhraseMgr.h). A
// handler that must end its command without the menu update and the closing
// save calls mgr.AbandonCommand().
#ifndef VOKAPP_PHRASE_PHRASE_COMMANDS_H_
#define VOKAPP_PHRASE_PHRASE_COMMANDS_H_

#include <QHash>
#include <QString>
#include <functional>

class frmPhraseMgr;

namespace vok {

using PhraseCommand = std::function<void(frmPhraseMgr&)>;
using PhraseCommandTable = QHash<QString, PhraseCommand>;

// Every command the manager has.
void RegisterPhraseCommands(PhraseCommandTable& commands);

// The table list: open and save-as, move, use, delete, and the pop-up items
// that run those commands.
void AddTableListCommands(PhraseCommandTable& commands);

}  // namespace vok

#endif  // VOKAPP_PHRASE_PHRASE_COMMANDS_H_
