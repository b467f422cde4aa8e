/*
 * Gives the batch windows their start-up, the test whether phrase conversion has anything to do,
 * and the status text. CheckPCTOK without arguments takes the row list from the main window and
 * passes it to the overload that does the testing.
 */
#include "batch/utility.h"

#include "batch/batch_file_list.h"
#include "batch/extensions.h"
#include "batch/guarded.h"
#include "batch/list_pictures.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

void InitUtility() {
  vok::FillExtensionCollections();
  vok::LoadListPictures();
}

bool CheckPCTOK() {
  const frmMain* main = frmMain::Instance();
  // With no main window the list is null, and the overload then answers false.
  return CheckPCTOK(main ? main->features().PhraseTableList(*main) : nullptr);
}

bool CheckPCTOK(const vok::PictureRowModel* lstPCT) {
  bool ok = false;
  vok::Guarded("CheckPCTOK", [&] {
    if (glPCTNum <= 0) return;
    if (giCurPCT() < 0 || giCurPCT() >= glPCTHandle.size()) vok::Fail(vok::kSubscriptRange);
    int items = 0;
    if (VokC::_VokPCTGetItemNum(glPCTHandle[giCurPCT()], &items) != 0 || items <= 0) return;
    if (!lstPCT) return;
    for (int row = 0; row < lstPCT->rowCount(); ++row) {
      // One enabled row is enough, so the search stops at the first.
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
