#include "phrase/item_commands.h"

#include <QFile>
#include <QTableView>

#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/state_files.h"
#include "frame/wait_cursor.h"
#include "phrase/dlgMergePCT.h"
#include "phrase/dlgNewPCT.h"
#include "phrase/dlgPhraseEdit.h"
#include "phrase/frmPhraseMgr.h"
#include "phrase/phrase_items.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr char kImportFilter[] = "所有文件 (*.*)|*.*|PCT 词汇文件 (*.txt;*.pct)|*.txt;*.pct";
constexpr char kNewTableTitle[] = "新增词汇表";
// Phrases named in one message at most; an import may fail for thousands.
constexpr int kNamedPhrases = 20;

QString ReturnLine(int code) { return QStringLiteral("\nReturn : ") + QString::number(code); }

// The item list's current row; -1 when the list is empty.
int CurrentItemRow(frmPhraseMgr& mgr) {
  if (mgr.items().rowCount() == 0) return -1;
  const QModelIndex current = mgr.lstPhrase()->currentIndex();
  return current.isValid() ? current.row() : 0;
}

// Tells the user which phrases were not stored because their write-back failed.
void ReportUnstored(frmPhraseMgr& mgr, const QList<PhrasePair>& unstored) {
  if (unstored.isEmpty()) return;
  QStringList lines;
  for (const PhrasePair& pair : unstored.first(qMin(unstored.size(), qsizetype(kNamedPhrases))))
    lines << pair.simplified + QStringLiteral(" / ") + pair.traditional;
  if (unstored.size() > kNamedPhrases) lines << QStringLiteral("...");
  MsgBox(ResString(kNotStored) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), MsgButtons::kOK,
         MsgIcon::kExclamation, ResString(kManagerTitle), &mgr);
}

// Tells the user which line pairs of an import file were not GB text.
void ReportRefusedLines(frmPhraseMgr& mgr, const QList<int>& lines) {
  if (lines.isEmpty()) return;
  QStringList numbers;
  for (const int line : lines.first(qMin(lines.size(), qsizetype(kNamedPhrases))))
    numbers << QString::number(line);
  if (lines.size() > kNamedPhrases) numbers << QStringLiteral("...");
  MsgBox(ResString(kNotGbText) + numbers.join(QStringLiteral(", ")), MsgButtons::kOK,
         MsgIcon::kExclamation, ResString(kManagerTitle), &mgr);
}

// The row that shows an item as the table now holds it.
PhraseItemModel::ItemRow StoredRow(VokHandle table, int index,
                                   const PhraseItemModel::ItemRow& typed) {
  if (const std::optional<ShownItem> shown = ShowPhraseItem(table, index))
    return {shown->enabled ? 1 : 0, shown->pair};
  return typed;
}

// The columns an edited item is to store; nullopt when a write-back fails. A
// proper-noun table holds one word in both columns, so there the Simplified
// column follows the Traditional one.
std::optional<StoredPair> EditedColumns(VokHandle table, int row, const PhrasePair& shown,
                                        const PhrasePair& edited) {
  const std::optional<StoredItem> item = ReadPhraseItem(table, row);
  if (!item) return WriteBackPair(edited);
  std::optional<StoredPair> columns = WriteBackChanges(*item, shown, edited);
  if (columns && giCurPCT() >= 0 && giCurPCT() < glPCTStatus.size() && glPCTStatus[giCurPCT()] > 1)
    columns->column1 = columns->column0;
  return columns;
}

// Inserts the write-back of the pair as a new item before `position`. False
// when nothing was stored; a failed write-back is added to `unstored`.
bool StoreNewItem(VokHandle table, int position, const PhraseItemModel::ItemRow& row,
                  QList<PhrasePair>& unstored) {
  const std::optional<StoredPair> stored = WriteBackPair(row.pair);
  if (!stored) {
    unstored << row.pair;
    return false;
  }
  return VokC::_VokPCTInsertItem(table, position, stored->column0.constData(),
                                 stored->column1.constData(), row.word != 0 ? 1 : 0) == VOK_OK;
}

// Stores the new item and shows it in its row of the item list.
bool InsertItem(frmPhraseMgr& mgr, VokHandle table, int position,
                const PhraseItemModel::ItemRow& row, QList<PhrasePair>& unstored) {
  if (!StoreNewItem(table, position, row, unstored)) return false;
  mgr.items().InsertRow(position, StoredRow(table, position, row));
  return true;
}

// Inserts the pairs of a text import file from `position` on; the number stored.
// The item list is filled again afterwards.
int ImportTextFile(frmPhraseMgr& mgr, VokHandle table, int position, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const ImportFile contents = ReadImportPairs(file.readAll());
  file.close();
  QList<PhrasePair> unstored;
  int stored = 0;
  for (const PhrasePair& pair : contents.pairs) {
    if (StoreNewItem(table, position + stored, {1, pair}, unstored)) ++stored;
  }
  ReportRefusedLines(mgr, contents.refusedLines);
  ReportUnstored(mgr, unstored);
  return stored;
}

}  // namespace

void ModifyPhraseItem(frmPhraseMgr& mgr) {
  mgr.TakeFocus(mgr.lstPhrase());
  const int row = CurrentItemRow(mgr);
  VokHandle table = mgr.CurrentTable();
  if (row < 0 || !table) return;
  const PhraseItemModel::ItemRow before = mgr.items().Row(row);
  dlgPhraseEdit edit(&mgr);
  edit.strFrom = before.pair.simplified;
  edit.strTo = before.pair.traditional;
  edit.spct = giCurPCT();
  if (edit.LoadForm()) {
    const PhraseItemModel::ItemRow typed{before.word, {edit.strFrom, edit.strTo}};
    if (const std::optional<StoredPair> stored =
            EditedColumns(table, row, before.pair, typed.pair)) {
      if (VokC::_VokPCTModifyItem(table, row, stored->column0.constData(),
                                  stored->column1.constData()) == VOK_OK)
        mgr.items().SetRow(row, StoredRow(table, row, typed));
    } else {
      ReportUnstored(mgr, {typed.pair});
    }
  }
  mgr.SelectBlock(mgr.lstPhrase(), {row, row});
}

void AddPhraseItem(frmPhraseMgr& mgr) {
  if (mgr.tables().rowCount() == 0) return;
  mgr.TakeFocus(mgr.lstPhrase());
  VokHandle table = mgr.CurrentTable();
  if (!table) return;
  const int position = qMax(0, CurrentItemRow(mgr));
  dlgPhraseEdit edit(&mgr);
  edit.spct = giCurPCT();
  if (edit.LoadForm()) {
    QList<PhrasePair> unstored;
    InsertItem(mgr, table, position, {1, {edit.strFrom, edit.strTo}}, unstored);
    ReportUnstored(mgr, unstored);
  }
  if (mgr.items().rowCount() > 0) {
    const int row = qMin(position, mgr.items().rowCount() - 1);
    mgr.SelectBlock(mgr.lstPhrase(), {row, row});
  }
}

void ImportPhraseItems(frmPhraseMgr& mgr, const QString& path) {
  VokHandle table = mgr.CurrentTable();
  if (!table) return;
  // The engine would wait on a FIFO for good and read a device without end.
  if (const auto refused = NotRegularInput(path)) {
    MsgBox(refused->text, MsgButtons::kOK, MsgIcon::kCritical, mgr.main().windowTitle(), &mgr);
    return;
  }
  mgr.TakeFocus(mgr.lstPhrase());
  WaitCursor wait;
  // After the current item; at the start of an empty table.
  const int position = CurrentItemRow(mgr) + 1;
  int imported = 0;
  const int rc =
      VokC::_VokPCTImport(table, position, QFile::encodeName(path).constData(), &imported);
  if (rc == VOK_E_PCT_FILE) {
    imported = ImportTextFile(mgr, table, position, path);
  } else if (rc != VOK_OK) {
    MsgBox(path + QLatin1Char(' ') + ResString(kNotValidFile) + ReturnLine(rc), MsgButtons::kOK,
           MsgIcon::kCritical, mgr.main().windowTitle(), &mgr);
  }
  // The table imported into stays current, whichever row of the table list
  // the user has moved to since.
  mgr.PopulatePhraseList();
  if (imported > 0) mgr.SelectBlock(mgr.lstPhrase(), {position, position + imported - 1}, position);
}

void CopyItems(frmPhraseMgr& mgr) {
  QTableView* list = mgr.lstPhrase();
  const std::optional<RowBlock> block = mgr.SelectedBlock(list);
  if (!block) return;
  mgr.TakeFocus(list);
  mgr.PhraseCopyBuffer.clear();
  for (int row = block->first; row <= block->last; ++row) {
    const PhraseItemModel::ItemRow& item = mgr.items().Row(row);
    mgr.PhraseCopyBuffer.append({item.word, item.pair});
  }
  mgr.SelectBlock(list, *block);
}

void PastePhraseItems(frmPhraseMgr& mgr) {
  if (mgr.tables().rowCount() == 0) return;
  if (mgr.PhraseCopyBuffer.isEmpty()) {
    MsgBox(ResString(kCopyFirst), MsgButtons::kOK, MsgIcon::kNone, ResString(kManagerTitle), &mgr);
    return;
  }
  VokHandle table = mgr.CurrentTable();
  if (!table) return;
  mgr.TakeFocus(mgr.lstPhrase());
  const int position = qMax(0, CurrentItemRow(mgr));
  QList<PhrasePair> unstored;
  int pasted = 0;
  for (const CopiedItem& item : mgr.PhraseCopyBuffer) {
    if (InsertItem(mgr, table, position + pasted, {item.flag != 0 ? 1 : 0, item.pair}, unstored))
      ++pasted;
  }
  if (pasted > 0) mgr.SelectBlock(mgr.lstPhrase(), {position, position + pasted - 1}, position);
  ReportUnstored(mgr, unstored);
}

void NewPhraseTable(frmPhraseMgr& mgr) {
  dlgNewPCT dialog(&mgr);
  if (!dialog.ShowDlg()) return;
  const QByteArray path = QFile::encodeName(dialog.PCTName);
  VokHandle table = nullptr;
  int rc = VokC::_VokNewPCT(ghStmt, path.constData(), &table);
  if (rc == VOK_E_LIMIT) {
    MsgBox(ResString(kTableLimit), MsgButtons::kOK, MsgIcon::kCritical, mgr.main().windowTitle(),
           &mgr);
    mgr.AbandonCommand();
    return;
  }
  if (rc == VOK_OK) {
    // The table lives in the engine only until its empty file is written;
    // the file then opens like any other.
    rc = VokC::_VokSavePCT(table, path.constData(), 0);
    VokC::_VokUnloadPCT(ghStmt, table);
    if (rc != VOK_OK) QFile::remove(dialog.PCTName);  // the name was free: nothing of the user's
  }
  if (rc != VOK_OK) {
    MsgBox(ResString(kNewTableFailed) + ReturnLine(rc), MsgButtons::kOK, MsgIcon::kCritical,
           QString::fromUtf8(kNewTableTitle), &mgr);
    return;
  }
  if (mgr.AddPCT(dialog.PCTName) == 0 && dialog.bLockPCT) mgr.MakeLastTableProperNoun();
  mgr.PopulatePhraseList();
}

void MergePCT(frmPhraseMgr& mgr) {
  try {
    dlgMergePCT dialog(&mgr);
    dialog.ShowDlg();
    mgr.ReselectCurrentTable();
  } catch (...) {
    LogError(QStringLiteral("MergePCT"));
  }
}

void AddItemCommands(PhraseCommandTable& commands) {
  commands.insert(QStringLiteral("IDM_FILE_ITEMINSERT"), [](frmPhraseMgr& mgr) {
    if (!mgr.CurrentTable()) return;
    FileRequest request;
    request.filter = QString::fromUtf8(kImportFilter);
    request.filterIndex = 2;
    const FileAnswer answer = dialogs().chooseFiles(&mgr, request);
    if (answer.ok()) ImportPhraseItems(mgr, answer.file());
  });
  commands.insert(QStringLiteral("IDM_EDIT_ADDITEM"), AddPhraseItem);
  commands.insert(QStringLiteral("IDM_EDIT_MODIFY"), ModifyPhraseItem);
  commands.insert(QStringLiteral("IDM_EDIT_COPY"), CopyItems);
  commands.insert(QStringLiteral("IDM_EDIT_INSERT"), PastePhraseItems);
}

void AddNewTableCommands(PhraseCommandTable& commands) {
  commands.insert(QStringLiteral("IDM_FILE_NEWPCT"), NewPhraseTable);
  commands.insert(QStringLiteral("IDM_EDIT_MERGE"), MergePCT);
}

}  // namespace vok
