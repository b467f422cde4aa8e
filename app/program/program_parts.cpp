/*
 * Fills the parts table with window factories, keyed by form name, and with pointers to the
 * utility and project functions. Registering builds no window: a factory runs only when it is
 * called, with the main window as its argument. The phrase manager adds its own entries through
 * AddPhraseManagerParts, while the office and file runs are installed by functions that do not
 * take the table.
 */
#include "program/program_parts.h"

#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/frmOutputSetting.h"
#include "batch/frmSchedule.h"
#include "batch/utility.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_runs.h"
#include "fileconv/file_windows.h"
#include "frame/frmMain.h"
#include "office/office_runs.h"
#include "office/office_windows.h"
#include "phrase/frmPhraseMgr.h"
#include "program/project_windows.h"
#include "textconv/frmOnlineConv.h"

namespace vok {

void RegisterProgramParts(ProgramParts& parts) {
  // The explicit QWidget* return type gives each factory the same signature; without it a lambda
  // would return a pointer to its own window class.
  parts.forms.insert(QStringLiteral("frmOnlineConv"),
                     [](frmMain& main) -> QWidget* { return new frmOnlineConv(main); });
  AddPhraseManagerParts(parts);
  parts.forms.insert(QStringLiteral("frmSchedule"),
                     [](frmMain& main) -> QWidget* { return new frmSchedule(main); });
  parts.forms.insert(QStringLiteral("frmOutputSetting"),
                     [](frmMain& main) -> QWidget* { return new frmOutputSetting(&main); });
  parts.forms.insert(QStringLiteral("dlgHtmlSelect"),
                     [](frmMain& main) -> QWidget* { return new dlgHtmlSelect(&main); });
  // These are plain function pointers and need no window to exist yet; the project functions find
  // the main window themselves when they are called.
  parts.InitUtility = &InitUtility;
  parts.ClearProjectLists = &ClearBatchLists;
  parts.PrjFileSave = &PrjFileSave;
  parts.PrjFileShow = &PrjFileShow;
  parts.ProjectState = &ProjectState;
  parts.forms.insert(QStringLiteral("frmDocConv"),
                     [](frmMain& main) -> QWidget* { return new frmDocConv(main); });
  parts.forms.insert(QStringLiteral("frmXlsConv"),
                     [](frmMain& main) -> QWidget* { return new frmXlsConv(main); });
  parts.forms.insert(QStringLiteral("frmPptConv"),
                     [](frmMain& main) -> QWidget* { return new frmPptConv(main); });
  InstallOfficeRuns();
  parts.forms.insert(QStringLiteral("frmHtmlConv"),
                     [](frmMain& main) -> QWidget* { return new frmHtmlConv(main); });
  parts.forms.insert(QStringLiteral("frmPathConv"),
                     [](frmMain& main) -> QWidget* { return new frmPathConv(main); });
  parts.forms.insert(QStringLiteral("frmSpecConv"),
                     [](frmMain& main) -> QWidget* { return new frmSpecConv(main); });
  InstallFileRuns();
  parts.forms.insert(QStringLiteral("frmDBConv"),
                     [](frmMain& main) -> QWidget* { return new frmDBConv(main); });
}

}  // namespace vok
