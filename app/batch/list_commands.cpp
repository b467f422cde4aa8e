/*
 * Acts on a batch list through its row model and its selection: removing rows, rechecking them,
 * switching views and opening a row's files. Both views recheck first, so what they show rests on
 * fresh row states.
 */
#include "batch/list_commands.h"

#include <algorithm>

#include "batch/batch_file_list.h"
#include "batch/guarded.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

void ViewCell(vok::BatchFileList& lstFG, bool output) {
  const int row = lstFG.CurrentRow();
  if (row < 0) return;
  const QString path = output ? lstFG.rows().Output(row) : lstFG.rows().Input(row);
  if (!vok::ShellOpenFile(path))
    ShowStatus(path + QLatin1Char(' ') + vok::ResString(vok::kNotValidFile));
  // Reached whether or not the file opened, so the row named in the status text is selected too.
  lstFG.SelectRow(row);
}

}  // namespace

void DeleteSelectedRows(vok::BatchFileList& lstFG, int keyCode) {
  const vok::ListBlock block = lstFG.SelectedBlock();
  if (block.first < 0 || keyCode != kDeleteKeyCode) return;
  vok::BatchListModel& rows = lstFG.rows();
  rows.RemoveBlock(block.first, block.last);
  // Of rows 0 to 4, removing 3 to 4 leaves three, so min(3, 2) selects row 2; an emptied list
  // gives -1, no row.
  lstFG.SelectRow(std::min(block.first, rows.Count() - 1));
}

void CheckHtmlExt(vok::BatchFileList& lstFG, const QStringList& extensions) {
  vok::Guarded("CheckHtmlExt", [&] { lstFG.rows().MarkTextType(extensions); });
}

void CheckFGFile(vok::BatchFileList& lstFG) {
  vok::Guarded("CheckFGFile", [&] { lstFG.rows().Recheck(); });
}

void PrjFileListALL(vok::BatchFileList& lstFG) {
  // The recheck has a guard of its own: when it fails, the view is still switched.
  CheckFGFile(lstFG);
  vok::Guarded("PrjFileListALL", [&] { lstFG.rows().ShowAll(); });
}

void PrjFileListNEW(vok::BatchFileList& lstFG) {
  CheckFGFile(lstFG);
  vok::Guarded("PrjFileListNEW", [&] { lstFG.rows().ShowDue(); });
}

void ClearFG(vok::BatchFileList& lstFG) {
  vok::Guarded("ClearFG", [&] { lstFG.rows().Clear(); });
}

int ClearFGQMarkFile(vok::BatchFileList& lstFG) {
  // Stays 0 when the removal fails before its count is assigned.
  int left = 0;
  vok::Guarded("ClearFGQMarkFile", [&] { left = lstFG.rows().RemoveFailedAndMissing(); });
  return left;
}

void ViewInFile(vok::BatchFileList& lstFG) { ViewCell(lstFG, false); }

void ViewOutFile(vok::BatchFileList& lstFG) { ViewCell(lstFG, true); }
