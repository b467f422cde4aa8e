#include "phrase/phrase_commands.h"

#include <QFile>
#include <QTableView>

#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/state_files.h"
#include "phrase/frmPhraseMgr.h"
#include "phrase/item_commands.h"
#include "phrase/review_commands.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr char kOpenFilter[] = "所有文件 (*.*)|*.*|PCT 词汇文件 (*.pct)|*.pct";
constexpr char kProperNounQuestion[] = "您正添加之词汇表是否为专有名词词汇表?";

void OpenTable(frmPhraseMgr& mgr) {
  FileRequest request;
  request.filter = QString::fromUtf8(kOpenFilter);
  request.filterIndex = 2;
  const FileAnswer answer = dialogs().chooseFiles(&mgr, request);
  if (!answer.ok()) return;
  // The engine would wait on a FIFO for good and read a device without end.
  if (const auto refused = NotRegularInput(answer.file())) {
    MsgBox(refused->text, MsgButtons::kOK, MsgIcon::kCritical, mgr.main().windowTitle(), &mgr);
    return;
  }
  const int opened = mgr.AddPCT(answer.file());
  if (opened == -1) return;
  if (opened == 0) {
    // No is the default answer: a proper-noun table jumps to the top of the list.
    const MessageRequest question{QString::fromUtf8(kProperNounQuestion), mgr.main().windowTitle(),
                                  MsgButtons::kYesNo, MsgIcon::kNone, kAnswerNo};
    if (dialogs().message(&mgr, question) == kAnswerYes) mgr.MakeLastTableProperNoun();
  }
  mgr.PopulatePhraseList();
}

// Writes a copy of the table in the table list's current row; the table keeps
// its own file.
void SaveTableAs(frmPhraseMgr& mgr) {
  const int row = mgr.lstPCT()->currentIndex().row();
  if (row < 0 || row >= glPCTNum) return;
  FileRequest request;
  request.mode = FileRequest::kSave;
  request.filter = ResString(kSaveAsFilter);
  request.filterIndex = 2;
  request.confirmOverwrite = true;
  const FileAnswer answer = dialogs().chooseFiles(&mgr, request);
  if (!answer.ok()) return;
  const int rc =
      VokC::_VokSavePCT(glPCTHandle[row], QFile::encodeName(answer.file()).constData(), 0);
  if (rc != VOK_OK)
    MsgBox(ResString(kTableSaveFailed) + QStringLiteral("\nReturn : ") + QString::number(rc),
           MsgButtons::kOK, MsgIcon::kExclamation, ResString(kManagerTitle), &mgr);
}

// The use flag (row word bit 0) of every row of the focused list.
QList<bool> UseFlags(frmPhraseMgr& mgr) {
  QList<bool> flags;
  if (mgr.TablesActive()) {
    for (int row = 0; row < mgr.tables().rowCount(); ++row)
      flags << ((mgr.tables().RowWord(row) & MASK_PCT_ENABLE) != 0);
  } else {
    for (int row = 0; row < mgr.items().rowCount(); ++row)
      flags << (mgr.items().Row(row).word != 0);
  }
  return flags;
}

// Switches the selected rows on or off. A switch that cannot be saved (the
// list or a table file cannot be written, as in a read-only program folder) is
// taken back: the next start reads the files, so the rows show what the files
// keep. The dispatcher's saves around the command tell of the failure.
void SwitchUse(frmPhraseMgr& mgr, bool use) {
  const QList<bool> before = UseFlags(mgr);
  mgr.ActiveItem(use);
  const QList<bool> after = UseFlags(mgr);
  if (after == before || SaveTableList() == VOK_OK) return;
  VokHandle table = mgr.CurrentTable();
  for (int row = 0; row < before.size() && row < after.size(); ++row) {
    if (before[row] == after[row]) continue;
    if (mgr.TablesActive())
      mgr.tables().SetUsed({row, row}, before[row]);
    else if (table)
      mgr.items().SetUsed(table, {row, row}, before[row]);
  }
}

void DeleteRows(frmPhraseMgr& mgr) {
  mgr.ShowStatus(ResString(kDeleting));
  mgr.DeleteListRows();
  mgr.ShowStatus(ResString(kDeleted));
}

void DeleteAllRows(frmPhraseMgr& mgr) {
  QTableView* list = mgr.mlstActive();
  const int count = list->model()->rowCount();
  if (count == 0) return;
  mgr.SelectBlock(list, {0, count - 1});
  mgr.DeleteListRows();
}

// A pop-up item runs its edit command as a command of its own.
PhraseCommand Runs(const char* name) {
  return [command = QString::fromLatin1(name)](frmPhraseMgr& mgr) { mgr.MenuProc(command); };
}

}  // namespace

void AddTableListCommands(PhraseCommandTable& commands) {
  commands.insert(QStringLiteral("IDM_FILE_OPEN"), OpenTable);
  commands.insert(QStringLiteral("IDM_FILE_SAVEPCT"), SaveTableAs);
  commands.insert(QStringLiteral("IDM_EDIT_MOVEUP"), [](frmPhraseMgr& mgr) { mgr.MoveRowsUp(); });
  commands.insert(QStringLiteral("IDM_EDIT_MOVEDOWN"),
                  [](frmPhraseMgr& mgr) { mgr.MoveRowsDown(); });
  commands.insert(QStringLiteral("IDM_EDIT_ACTIVE"),
                  [](frmPhraseMgr& mgr) { SwitchUse(mgr, true); });
  commands.insert(QStringLiteral("IDM_EDIT_DEACTIVE"),
                  [](frmPhraseMgr& mgr) { SwitchUse(mgr, false); });
  commands.insert(QStringLiteral("IDM_EDIT_DELETE"), DeleteRows);
  commands.insert(QStringLiteral("IDM_EDIT_DELETEALL"), DeleteAllRows);

  commands.insert(QStringLiteral("IDM_PCT_RIGHTMOUSE_MOVEUP"), Runs("IDM_EDIT_MOVEUP"));
  commands.insert(QStringLiteral("IDM_PCT_RIGHTMOUSE_MOVEDOWN"), Runs("IDM_EDIT_MOVEDOWN"));
  commands.insert(QStringLiteral("IDM_PCT_RIGHTMOUSE_ACTIVE"), Runs("IDM_EDIT_ACTIVE"));
  commands.insert(QStringLiteral("IDM_PCT_RIGHTMOUSE_DEACTIVE"), Runs("IDM_EDIT_DEACTIVE"));
  commands.insert(QStringLiteral("IDM_ITEM_RIGHTMOUSE_ADD"), Runs("IDM_EDIT_ADDITEM"));
  commands.insert(QStringLiteral("IDM_ITEM_RIGHTMOUSE_MODIFY"), Runs("IDM_EDIT_MODIFY"));
  commands.insert(QStringLiteral("IDM_ITEM_RIGHTMOUSE_ACTIVE"), Runs("IDM_EDIT_ACTIVE"));
  commands.insert(QStringLiteral("IDM_ITEM_RIGHTMOUSE_DEACTIVE"), Runs("IDM_EDIT_DEACTIVE"));
}

void RegisterPhraseCommands(PhraseCommandTable& commands) {
  AddTableListCommands(commands);
  AddItemCommands(commands);
  AddNewTableCommands(commands);
  AddReviewCommands(commands);
  // The item, new-table, merge, search and detection commands add theirs here.
}

}  // namespace vok
