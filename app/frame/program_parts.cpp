/*
 * Fills a table that maps window names to small functions which build the window when called, and
 * adds the utility hook beside them.
 */
#include "frame/program_parts.h"

#include "batch/dlgHtmlSelect.h"
#include "batch/frmOutputSetting.h"
#include "batch/frmSchedule.h"
#include "batch/utility.h"
#include "frame/frmMain.h"
#include "phrase/frmPhraseMgr.h"
#include "textconv/frmOnlineConv.h"

namespace vok {

void RegisterProgramParts(ProgramParts& parts) {
  // Captures nothing: the main window comes in with each call, so registering neither creates a
  // window nor ties the entry to one.
  parts.forms.insert(QStringLiteral("frmOnlineConv"),
                     [](frmMain& main) -> QWidget* { return new frmOnlineConv(main); });
  parts.forms.insert(QStringLiteral("frmPhraseMgr"),
                     [](frmMain& main) -> QWidget* { return new frmPhraseMgr(main); });
  parts.forms.insert(QStringLiteral("frmSchedule"),
                     [](frmMain& main) -> QWidget* { return new frmSchedule(main); });
  parts.forms.insert(QStringLiteral("frmOutputSetting"),
                     [](frmMain& main) -> QWidget* { return new frmOutputSetting(&main); });
  parts.forms.insert(QStringLiteral("dlgHtmlSelect"),
                     [](frmMain& main) -> QWidget* { return new dlgHtmlSelect(&main); });
  // Only the address is stored; nothing runs here.
  parts.InitUtility = &InitUtility;
}

}  // namespace vok
