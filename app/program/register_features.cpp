#include "program/register_features.h"

#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/frmOutputSetting.h"
#include "batch/frmSchedule.h"
#include "batch/utility.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_runs.h"
#include "fileconv/file_windows.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "office/office_runs.h"
#include "office/office_windows.h"
#include "phrase/frmPhraseMgr.h"
#include "program/project_windows.h"
#include "textconv/frmOnlineConv.h"

namespace vok {

void RegisterFeatures(FeatureRegistry& features) {
  features.forms.insert(QString::fromLatin1(kFrmOnlineConv),
                        [](frmMain& main) -> QWidget* { return new frmOnlineConv(main); });
  RegisterPhraseManager(features);
  features.forms.insert(QString::fromLatin1(kFrmSchedule),
                        [](frmMain& main) -> QWidget* { return new frmSchedule(main); });
  features.forms.insert(QString::fromLatin1(kFrmOutputSetting),
                        [](frmMain& main) -> QWidget* { return new frmOutputSetting(&main); });
  features.forms.insert(QString::fromLatin1(kDlgHtmlSelect),
                        [](frmMain& main) -> QWidget* { return new dlgHtmlSelect(&main); });
  features.InitUtility = &InitUtility;
  features.ClearProjectLists = &ClearBatchLists;
  features.PrjFileSave = &PrjFileSave;
  features.PrjFileShow = &PrjFileShow;
  features.ProjectState = &ProjectState;
  features.forms.insert(QString::fromLatin1(kFrmDocConv),
                        [](frmMain& main) -> QWidget* { return new frmDocConv(main); });
  features.forms.insert(QString::fromLatin1(kFrmXlsConv),
                        [](frmMain& main) -> QWidget* { return new frmXlsConv(main); });
  features.forms.insert(QString::fromLatin1(kFrmPptConv),
                        [](frmMain& main) -> QWidget* { return new frmPptConv(main); });
  InstallOfficeRuns();
  features.forms.insert(QString::fromLatin1(kFrmHtmlConv),
                        [](frmMain& main) -> QWidget* { return new frmHtmlConv(main); });
  features.forms.insert(QString::fromLatin1(kFrmPathConv),
                        [](frmMain& main) -> QWidget* { return new frmPathConv(main); });
  features.forms.insert(QString::fromLatin1(kFrmSpecConv),
                        [](frmMain& main) -> QWidget* { return new frmSpecConv(main); });
  InstallFileRuns();
  features.forms.insert(QString::fromLatin1(kFrmDBConv),
                        [](frmMain& main) -> QWidget* { return new frmDBConv(main); });
}

}  // namespace vok
