// The phrase-table manager: the child window in which users manage the user
// phrase tables and their items.
//
// Two lists, one above the other in a splitter: the table list lstPCT (model
// PctListModel: the loaded tables in list order, over the shared table arrays)
// and the item list lstPhrase (model PhraseItemModel: the items of the current
// table giCurPCT()). Every change goes straight into the engine's statement; the
// window never writes a table file itself, it asks the engine to save.
//
// Commands. MenuProc runs one command by name, from the main window's menus,
// the toolbar tbPhrase, the two pop-up menus and the lists' keys. Around every
// command it saves the table list "PCTS.LST" (and with it every loaded table
// file), before and after, so each change is on disk when its command ends.
// The commands come from a table of handlers (phrase_commands.h); a command
// the table lacks does nothing.
//
// Focus. The edit commands (move, use, delete) act on the list that last had
// the focus, mlstActive; the toolbar and the menus follow it: the table
// layout while lstPCT has it, the item layout while lstPhrase has it.
//
// Hand-over. The engine keeps its own table order while the user rearranges
// the rows; ExitPhraseMgr, which the main window calls on every window switch
// and before the program closes, hands the rows' order and statuses to the
// engine, so conversions see a new order once the user leaves the window.
//
// The window is created hidden by the main window and loaded (filled from the
// shared arrays) the first time it is shown or used.
#ifndef VOKAPP_PHRASE_FRMPHRASEMGR_H_
#define VOKAPP_PHRASE_FRMPHRASEMGR_H_

#include <QHash>
#include <QString>
#include <optional>

#include "frame/child_window.h"
#include "phrase/item_list.h"
#include "phrase/pct_list.h"
#include "phrase/phrase_commands.h"
#include "phrase/phrase_items.h"

class QAction;
class QSplitter;
class QTableView;
class QToolBar;

class frmPhraseMgr final : public vok::ChildWindow {
  Q_OBJECT

 public:
  explicit frmPhraseMgr(frmMain& main);

  // The child-window contract.
  void ShowMenu() override;
  void MenuProc(const QString& name) override;
  void ExitHook() override { ExitPhraseMgr(); }

  // Hands the rows' order and statuses to the engine and saves the list; the
  // result code of the save (0 when the window was never loaded).
  int ExitPhraseMgr();

  // Fills the lists from the shared arrays, once; later calls do nothing.
  void EnsureLoaded();
  bool mbLoaded() const { return mbLoaded_; }

  // ---- what the commands work with ----

  QToolBar* tbPhrase() const { return tbPhrase_; }
  QSplitter* wndSplit() const { return wndSplit_; }
  QTableView* lstPCT() const { return lstPCT_; }
  QTableView* lstPhrase() const { return lstPhrase_; }
  vok::PctListModel& tables() { return tables_; }
  vok::PhraseItemModel& items() { return items_; }

  // The list that last had the focus, and whether it is the table list.
  QTableView* mlstActive() const { return mlstActive_; }
  bool TablesActive() const { return mlstActive_ == lstPCT_; }

  // The items of the last copy (the item commands fill it).
  vok::CopiedItems PhraseCopyBuffer;

  // The handle of the current table; null when there is none.
  VokHandle CurrentTable() const;

  // The selected block of a list: from the smaller to the larger of its
  // current row and the other end of its selection (the current row alone
  // when nothing is selected); nullopt when the list has no row to act on.
  std::optional<vok::RowBlock> SelectedBlock(QTableView* list) const;
  // Selects whole rows first to last, the current row at `current` (-1: first).
  void SelectBlock(QTableView* list, vok::RowBlock block, int current = -1);

  // The list takes the focus (when it is shown) and the focus rules run: it
  // becomes mlstActive and the toolbar and menus take its layout.
  void TakeFocus(QTableView* list);

  // The toolbar and menus for the table count, the item count, the copy
  // buffer and the focused list, whose layout comes last.
  void UpdateMenusPCT();
  void UpdateMenusPhrase();
  void UpdateMenus();

  // Fills the item list with the items of the current table.
  void PopulatePhraseList();
  // Makes the table of the row current: giCurPCT(), the marker and the item
  // list together (a double click on the table list).
  void MakeTableCurrent(int row);
  // Returns to the marked table after a dialog that may have changed any table.
  void ReselectCurrentTable();

  // The current-table marker (row numbers from 0; -1: no row carries it).
  void SetRowSelected(int row);
  int GetRowSelected() const;

  // The table-list routines, each on the focused list: switch the selected
  // rows on or off, move them by one row, remove them.
  void ActiveItem(bool use);
  void MoveRowsUp();
  void MoveRowsDown();
  void DeleteListRows();

  // Opens a table file into the list: 0 opened (now the current table, in the
  // last row), -1 refused, -2 already in the list. The refusal is shown.
  int AddPCT(const QString& path);
  // Makes the table in the last row a proper-noun table and moves it to the
  // top, current: what opening or creating a proper-noun table ends with.
  void MakeLastTableProperNoun();

  // Ends the running command at once: no menu update, no closing save.
  void AbandonCommand() { abandoned_ = true; }

  // The status text of the main window.
  void ShowStatus(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QTableView* MakeList(QAbstractItemModel& model, const QString& name);
  void BuildToolbar();
  void ListGotFocus(QTableView* list);
  void ShowSelection(QTableView* list, bool show);
  void ShowRowRange(QTableView* list);
  void OpenPopup(QTableView* list, const QPoint& where);
  void SaveAroundCommand();
  QAction* Button(const char* key) const;
  void SetMenuEnabled(std::initializer_list<const char*> names, bool enabled);
  void SetButtonsEnabled(std::initializer_list<const char*> keys, bool enabled);
  void SetButtonsVisible(std::initializer_list<const char*> keys, bool visible);

  vok::PctListModel tables_;
  vok::PhraseItemModel items_;
  vok::PhraseCommandTable commands_;

  QToolBar* tbPhrase_ = nullptr;
  QSplitter* wndSplit_ = nullptr;
  QTableView* lstPCT_ = nullptr;
  QTableView* lstPhrase_ = nullptr;
  QTableView* mlstActive_ = nullptr;

  bool mbLoaded_ = false;
  bool abandoned_ = false;
  // A failed save is shown once, not after every command, until a save succeeds.
  bool saveFailureShown_ = false;
};

namespace vok {

// The manager's table list while the manager is loaded, else nullptr (the
// batch windows' phrase check reads its enabled rows).
const PictureRowModel* LoadedPhraseTables(const frmMain& main);
// The loaded manager shows the session's current table (giCurPCT()) again.
void ShowCurrentPhraseTable(frmMain& main);

}  // namespace vok

#endif  // VOKAPP_PHRASE_FRMPHRASEMGR_H_
