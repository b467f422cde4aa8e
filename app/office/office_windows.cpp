/*
 * Sets up the three office batch windows from constant designs and gives the spreadsheet and
 * presentation windows their shared behaviour. Each constructor passes its design to the common
 * base and then loads the window. After that, the stored route decides which extensions the adders
 * accept and which type editor opens. A run first settles the phrase option, then works on the
 * window itself.
 */
#include "office/office_windows.h"

#include "batch/batch_file_list.h"
#include "batch/extensions.h"
#include "batch/phrase_check.h"
#include "batch/row_dialogs.h"
#include "batch/scheduled_run.h"
#include "frame/app_state.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"

namespace {

using Kind = vok::BatchListModel::Kind;

const vok::BatchWindowDesign kDocDesign{
    vok::kFrmDocConv,
    "lstDoc",
    "tbDoc",
    "IDM_WINDOW_DOCCONVERT",
    vok::kWordConvCaption,
    Kind::kFiles,
    {800, 800, 4000, 8000, 0},
    // The Word documents second, where the dialog starts.
    // Every document type of the list, today's formats among them.
    "所有文件 (*.*)|*.*|Word 文件 "
    "(*.doc;*.docx;*.docm;*.odt;*.rtf)|*.doc;*.docx;*.docm;*.odt;*.rtf|"
    "文本文件 (*.txt)|*.txt|其他文件 "
    "(*.rtf;*.pab;*.olk;*.scd;*.xls;*.xlw;*.wk1;*.wk3;*.wk4;*.sam;*.mcw;*.wri;*.cwi)|*.rtf;*.pab;"
    "*.olk;*.scd;*.xls;*.xlw;*.wk1;*.wk3;*.wk4;*.sam;*.mcw;*.wri;*.cwi"};

// Labels and patterns alternate between the bars, so the Excel formats form the second pair, as
// the Word formats do in the design above.
const vok::BatchWindowDesign kXlsDesign{
    vok::kFrmXlsConv,
    "lstXls",
    "tbXls",
    "IDM_WINDOW_XLSCONVERT",
    vok::kExcelConvCaption,
    Kind::kFiles,
    {800, 800, 4000, 8000, 0},
    "文本文件 (*.txt)|*.txt|Excel 文件 (*.xls;*.xlsx;*.xlsm;*.ods)|*.xls;*.xlsx;*.xlsm;*.ods|"
    "所有文件 (*.*)|*.*"};

const vok::BatchWindowDesign kPptDesign{
    vok::kFrmPptConv,
    "lstPpt",
    "tbPpt",
    "IDM_WINDOW_PPTCONVERT",
    vok::kPowerPointConvCaption,
    Kind::kFiles,
    {800, 800, 4000, 8000, 0},
    "文本文件 (*.txt)|*.txt|PowerPoint 文件 (*.ppt;*.pptx;*.pptm;*.odp)|*.ppt;*.pptx;*.pptm;*.odp|"
    "所有文件 (*.*)|*.*"};

}  // namespace

frmDocConv::frmDocConv(frmMain& main) : BatchWindow(main, kDocDesign) { Load(); }

namespace vok {

OfficeListWindow::OfficeListWindow(frmMain& main, const BatchWindowDesign& design,
                                   OutputRoute route)
    : BatchWindow(main, design), route_(route) {
  // Called after route_ is set, so an override reached from here already sees the right route.
  Load();
}

// Any route other than kPresentation gets the Excel extensions; ChangeType() splits the same way.
const QStringList& OfficeListWindow::OfficeExtensions() const {
  return route_ == OutputRoute::kPresentation ? gcolPptExt : gcolXlsExt;
}

void OfficeListWindow::AddChosen(const QStringList& paths) {
  FileListPopulateFiles4(list(), paths, OfficeExtensions(), gcolTxtExt, AddOptions(false), route_);
}

void OfficeListWindow::AddDropped(const QStringList& paths) {
  FileListPopulateFiles5(list(), paths, OfficeExtensions(), gcolTxtExt, AddOptions(false), route_);
}

void OfficeListWindow::ChangeType() {
  if (route_ == OutputRoute::kPresentation) return ChangePptType(list());
  ChangeXlsType(list());
}

RunOutcome OfficeListWindow::RunList(const BatchRun& run) {
  if (!CheckPCTOK()) {
    gvLastMsg = QStringLiteral("...PCT none active. bPhrase = False");
    // Cleared on the window because the run reads its options from there, so this must come before
    // run(*this).
    bPhrase = 0;
  }
  main().setEnabled(false);
  // The destructor enables the main window again on a normal return and when the run throws. It
  // acts only after run() has returned, so the window is still disabled during an end message
  // shown by the run.
  struct Enable {
    frmMain& main;
    ~Enable() { main.setEnabled(true); }
  } enableAfter{main()};
  return run(*this);
}

}  // namespace vok

// Design and route must name the same kind: the route alone steers the adders and the type editor.
frmXlsConv::frmXlsConv(frmMain& main)
    : vok::OfficeListWindow(main, kXlsDesign, vok::OutputRoute::kSpreadsheet) {}

frmPptConv::frmPptConv(frmMain& main)
    : vok::OfficeListWindow(main, kPptDesign, vok::OutputRoute::kPresentation) {}
