/*
 * Tests in turn the loaded tables, the current table's item count and the enable bits of the
 * listed rows, stopping at the first enabled row.
 */
#include "batch/phrase_check.h"

#include "batch/guarded.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/frmMain.h"
#include "frame/picture_row_model.h"

bool CheckPCTOK() {
  const frmMain* main = frmMain::Instance();
  return CheckPCTOK(main ? main->features().PhraseTableList(*main) : nullptr);
}

bool CheckPCTOK(const vok::PictureRowModel* lstPCT) {
  // Stays false on the plain early returns, so a null list or failed item query answers false.
  bool ok = false;
  vok::Guarded("CheckPCTOK", [&] {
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
