/*
 * Fills the table from which the main window gets its windows, and passes the project, batch-list
 * and phrase-table calls on to free functions. The constructor needs no main window: it stores
 * pointers to maker templates, which run later with the frmMain they are to serve. A batch kind is
 * registered as one record of kind, maker and run function, so its window and its run cannot be
 * registered apart.
 */
#include "program/register_features.h"

#include "batch/batch_kinds.h"
#include "batch/batch_startup.h"
#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/frmOutputSetting.h"
#include "batch/frmSchedule.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_runs.h"
#include "fileconv/file_windows.h"
#include "frame/frmMain.h"
#include "frame/window_records.h"
#include "office/office_runs.h"
#include "office/office_windows.h"
#include "phrase/frmPhraseMgr.h"
#include "program/project_windows.h"
#include "textconv/frmOnlineConv.h"

namespace vok {

namespace {

// A window made inside the main window.
template <class Window>
QWidget* MakeChild(frmMain& main) {
  return new Window(main);
}

// A dialog with the main window as its parent.
template <class Window>
QWidget* MakeDialog(frmMain& main) {
  return new Window(&main);
}

// Returning BatchWindow* makes the compiler refuse a class that is not derived from BatchWindow.
template <class Window>
BatchWindow* MakeBatch(frmMain& main) {
  return new Window(main);
}

}  // namespace

ProgramFeatures::ProgramFeatures() {
  RegisterWindow(*this, kOnlineWindow, &MakeChild<frmOnlineConv>);
  RegisterWindow(*this, kPhraseMgrWindow, &MakeChild<frmPhraseMgr>);
  RegisterWindow(*this, kOutputSettingWindow, &MakeDialog<frmOutputSetting>);
  RegisterWindow(*this, kHtmlSelectWindow, &MakeDialog<dlgHtmlSelect>);
  // Elements of a braced list are const, so the loop takes each record by value; that copy can
  // then be moved into the table.
  for (BatchKindRecord record : {
           BatchKindRecord{kDocKind, &MakeBatch<frmDocConv>, &RunDocWindow},
           BatchKindRecord{kXlsKind, &MakeBatch<frmXlsConv>, &RunXlsWindow},
           BatchKindRecord{kPptKind, &MakeBatch<frmPptConv>, &RunPptWindow},
           BatchKindRecord{kHtmlKind, &MakeBatch<frmHtmlConv>, &RunHtmlWindow},
           BatchKindRecord{kPathKind, &MakeBatch<frmPathConv>, &RunPathWindow},
           BatchKindRecord{kSpecKind, &MakeBatch<frmSpecConv>, &RunSpecWindow},
           BatchKindRecord{kDBKind, &MakeBatch<frmDBConv>, &RunDatabaseWindow},
       })
    RegisterBatchKind(*this, std::move(record));
  RegisterScheduler(*this);
}

// The leading :: is needed: a plain InitUtility() would find this member first and call itself
// without end.
void ProgramFeatures::InitUtility() const { ::InitUtility(); }

bool ProgramFeatures::PrjFileSave(const QString& path) const { return ::PrjFileSave(path); }

bool ProgramFeatures::PrjFileShow(const QString& path, QString* refusal) const {
  return ::PrjFileShow(path, refusal);
}

void ProgramFeatures::ClearProjectLists() const { ClearBatchLists(); }

std::optional<QByteArray> ProgramFeatures::ProjectState() const { return ::ProjectState(); }

const PictureRowModel* ProgramFeatures::PhraseTableList(const frmMain& main) const {
  return LoadedPhraseTables(main);
}

void ProgramFeatures::ShowCurrentPhraseTable(frmMain& main) const {
  vok::ShowCurrentPhraseTable(main);
}

}  // namespace vok
