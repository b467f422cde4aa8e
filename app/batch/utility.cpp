#include "batch/utility.h"

#include "batch/batch_file_list.h"
#include "batch/extensions.h"
#include "batch/list_pictures.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

// Runs a recheck of the list, logging a failure under the operation's name.
template <class Operation>
bool Guarded(const char* name, Operation operation) {
  try {
    operation();
    return true;
  } catch (...) {
    LogError(QString::fromLatin1(name));
    return false;
  }
}

void ViewCell(vok::BatchFileList& lstFG, bool output) {
  const int row = lstFG.CurrentRow();
  if (row < 0) return;
  const QString path = output ? lstFG.rows().Output(row) : lstFG.rows().Input(row);
  if (!ShellOpenFile(path))
    ShowStatus(path + QLatin1Char(' ') + vok::ResString(vok::kNotValidFile));
  lstFG.SelectRow(row);
}

}  // namespace

void InitUtility() {
  vok::FillExtensionCollections();
  vok::LoadListPictures();
}

void SetRowDone(vok::BatchFileList& lstFG, int row) {
  lstFG.SelectRow(row);
  lstFG.rows().MarkDone(row);
}

void SetRowFailed(vok::BatchFileList& lstFG, int row) {
  lstFG.SelectRow(row);
  lstFG.rows().MarkFailed(row);
}

void ResetDoneMarks(vok::BatchFileList& lstFG) { lstFG.rows().ResetDone(); }

void DeleteSelectedRows(vok::BatchFileList& lstFG, int keyCode) {
  const vok::ListBlock block = lstFG.SelectedBlock();
  if (block.first < 0 || keyCode != kDeleteKeyCode) return;
  vok::BatchListModel& rows = lstFG.rows();
  rows.RemoveBlock(block.first, block.last);
  lstFG.SelectRow(std::min(block.first, rows.Count() - 1));
}

void CheckHtmlExt(vok::BatchFileList& lstFG, const QStringList& extensions) {
  Guarded("CheckHtmlExt", [&] { lstFG.rows().MarkTextType(extensions); });
}

void CheckFGFile(vok::BatchFileList& lstFG) {
  Guarded("CheckFGFile", [&] { lstFG.rows().Recheck(); });
}

void PrjFileListALL(vok::BatchFileList& lstFG) {
  CheckFGFile(lstFG);
  Guarded("PrjFileListALL", [&] { lstFG.rows().ShowAll(); });
}

void PrjFileListNEW(vok::BatchFileList& lstFG) {
  CheckFGFile(lstFG);
  Guarded("PrjFileListNEW", [&] { lstFG.rows().ShowDue(); });
}

void ClearFG(vok::BatchFileList& lstFG) {
  Guarded("ClearFG", [&] { lstFG.rows().Clear(); });
}

int ClearFGQMarkFile(vok::BatchFileList& lstFG) {
  int left = 0;
  Guarded("ClearFGQMarkFile", [&] { left = lstFG.rows().RemoveFailedAndMissing(); });
  return left;
}

bool CheckPCTOK() {
  const frmMain* main = frmMain::Instance();
  return CheckPCTOK(main ? main->features().PhraseTableList(*main) : nullptr);
}

bool CheckPCTOK(const vok::PictureRowModel* lstPCT) {
  bool ok = false;
  Guarded("CheckPCTOK", [&] {
    if (glPCTNum <= 0) return;
    if (giCurPCT() < 0 || giCurPCT() >= glPCTHandle.size()) vok::Fail(vok::kSubscriptRange);
    int items = 0;
    if (VokC::_VokPCTGetItemNum(glPCTHandle[giCurPCT()], &items) != 0 || items <= 0) return;
    if (!lstPCT) return;
    for (int row = 0; row < lstPCT->rowCount(); ++row) {
      if (lstPCT->RowWord(row) & MASK_PCT_ENABLE) {
        ok = true;
        return;
      }
    }
  });
  return ok;
}

void ShowStatus(const QString& text) {
  if (frmMain* main = frmMain::Instance()) main->ShowStatus(text);
}

bool ShellOpenFile(const QString& path) { return vok::dialogs().openFile(path); }

void ViewInFile(vok::BatchFileList& lstFG) { ViewCell(lstFG, false); }

void ViewOutFile(vok::BatchFileList& lstFG) { ViewCell(lstFG, true); }
