/*
 * Edits the current row through a dialog: the row's values are copied in, the dialog opens, and
 * the result goes back to the list's model only if there is one. The type commands share one
 * routine and differ only in the dialog method they pass.
 */
#include "batch/row_dialogs.h"

#include "batch/batch_file_list.h"
#include "batch/dlgChangeType.h"
#include "batch/frmChangeOutput.h"
#include "batch/row_flags.h"

namespace {

using TypeEntry = bool (dlgChangeType::*)();

void ChangeType(vok::BatchFileList& lstFG, TypeEntry entry) {
  const int row = lstFG.CurrentRow();
  if (row < 0) return;
  dlgChangeType dialog(lstFG.window());
  // lDocType carries the row's whole word in and out, not just its type bits, so option bits pass
  // through the dialog too.
  dialog.lDocType = lstFG.rows().RowWord(row);
  if (!(dialog.*entry)()) return;
  lstFG.rows().ChangeType(row, dialog.lDocType);
  lstFG.SelectRow(row);
}

}  // namespace

void ChangeRowOutput(vok::BatchFileList& lstFG, bool showAddTag) {
  const int row = lstFG.CurrentRow();
  if (row < 0) return;
  vok::BatchListModel& rows = lstFG.rows();
  frmChangeOutput edit(lstFG.window());
  edit.InputPath = rows.Input(row);
  edit.path = rows.Output(row);
  edit.addTag = (rows.RowWord(row) & MASK_ADD_TAG) != 0;
  edit.wantConvert = true;
  edit.showAddTag = showAddTag;
  edit.OpenForm();
  // An empty path after the form closes means there is nothing to store.
  if (edit.path.isEmpty()) return;
  rows.ChangeOutput(row, edit.path, edit.addTag);
  lstFG.SelectRow(row);
}

void ChangeDocType(vok::BatchFileList& lstFG) { ChangeType(lstFG, &dlgChangeType::ShowDlg); }

void ChangeXlsType(vok::BatchFileList& lstFG) { ChangeType(lstFG, &dlgChangeType::ShowDlgXLS); }

void ChangePptType(vok::BatchFileList& lstFG) { ChangeType(lstFG, &dlgChangeType::ShowDlgPPT); }

void ChangeHtmlType(vok::BatchFileList& lstFG) { ChangeType(lstFG, &dlgChangeType::ShowDlgHtml); }

void ChangeSpecDocType(vok::BatchFileList& lstFG) {
  ChangeType(lstFG, &dlgChangeType::ShowDlgSpec);
}
