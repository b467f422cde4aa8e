/*
 * Gives the batch windows their common body: a toolbar with two conversion boxes above a file
 * list, and the commands that act on it. Buttons, the Delete key and double clicks meet in
 * MenuProc, which refuses commands that change the list during a run, carries out the others and
 * refreshes what is enabled. Files enter through the open dialog or a drop, in both cases after
 * GetConvertOption has read the boxes. Load must come before the calls that use the list or the
 * toolbar. The menu bar is shared between windows, so what is enabled there is set by the active
 * one.
 */
#include "batch/batch_window.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "batch/batch_file_list.h"
#include "batch/batch_kinds.h"
#include "batch/dlgFontMap.h"
#include "batch/extensions.h"
#include "batch/frmOutputSetting.h"
#include "batch/list_commands.h"
#include "batch/output_settings.h"
#include "batch/row_dialogs.h"
#include "batch/row_marks.h"
#include "batch/scheduled_run.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/last_folders.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

// A null key makes a separator. The key is the button's icon name and object name, by which Button
// finds it; the last text is the command its click sends to MenuProc.
const ToolbarDesign kBatchToolbar = {{
    {"OPEN", "添加文件", "IDM_FILE_OPEN"},
    {nullptr, nullptr, nullptr},
    {"DELETE", "删除", "IDM_EDIT_DELETE"},
    {nullptr, nullptr, nullptr},
    {"OUTDIR", "输出信息夹默认", "IDM_OPTION_SETTING"},
    {"FILEDIR", "文件信息夹设置", "IDM_EDIT_DIRSETTING"},
    {nullptr, nullptr, nullptr},
    {"VIEWIN", "检视输入文件", "IDM_VIEW_INFILE"},
    {"VIEWOUT", "检视输出文件", "IDM_VIEW_OUTFILE"},
    {nullptr, nullptr, nullptr},
    {"LISTALL", "列出全部文件", "IDM_VIEW_LISTALL"},
    {"LISTNEW", "只列更改过文件", "IDM_VIEW_LISTNEW"},
    {nullptr, nullptr, nullptr},
    {"TYPECONV", "改变转换类型", "IDM_EDIT_TYPE"},
    {nullptr, nullptr, nullptr},
    {"RUN", "开始运行文件转换", "IDM_FILE_RUN"},
}};

namespace {

// ShowMenu checks the one that matches the window's design and unchecks the rest.
constexpr const char* kWindowItems[] = {
    "IDM_WINDOW_DOCCONVERT",  "IDM_WINDOW_XLSCONVERT",  "IDM_WINDOW_PPTCONVERT",
    "IDM_WINDOW_SPECCONVERT", "IDM_WINDOW_HTMLCONVERT", "IDM_WINDOW_ONLINECONVERT",
    "IDM_WINDOW_PHRASEMGR",   "IDM_WINDOW_PATHCONVERT", "IDM_WINDOW_SCHEDULE",
    "IDM_WINDOW_DBCONVERT",
};

constexpr const char* kShownItems[] = {
    "IDM_FILE_SEPERATOR",  "IDM_FILE_RUN",       "IDM_FEIL_SEPERATOR2",
    "IDM_FILE_EXIT",       "IDM_FILE_NEWPRJ",    "IDM_FILE_OPENPRJ",
    "IDM_FILE_SAVEPRJ",    "IDM_FILE_SAVEASPRJ", "IDM_FILE_SEPERATOR_3",
    "IDM_EDIT_DIRSETTING", "IDM_EDIT_TYPE",      "IDM_EDIT_SEPERATOR",
    "IDM_EDIT_DELETE",     "IDM_EDIT_SELECTALL", "IDM_EDIT_DELETEALL",
    "IDM_EDIT_CLEARTYPE",  "IDM_VIEW",           "IDM_OPTION",
    "IDM_OPTION_FONTMAP",
};

// Applied together with kShownItems each time ShowMenu runs, because another window may have left
// the shared menu bar in a different state.
constexpr const char* kHiddenItems[] = {
    "IDM_FILE_NEWPCT",     "IDM_FILE_SAVEAS",     "IDM_FILE_SAVEPCT",     "IDM_FILE_L2R",
    "IDM_FILE_R2L",        "IDM_FILE_ITEMINSERT", "IDM_FILE_SEPERATOR_2", "IDM_EDIT_UNDO",
    "IDM_EDIT_MOVEUP",     "IDM_EDIT_MOVEDOWN",   "IDM_EDIT_ACTIVE",      "IDM_EDIT_DEACTIVE",
    "IDM_EDIT_CUT",        "IDM_EDIT_COPY",       "IDM_EDIT_COPYUNICODE", "IDM_EDIT_PASTE",
    "IDM_EDIT_SEPERATOR2", "IDM_EDIT_DETECT",     "IDM_EDIT_SEARCH",      "IDM_EDIT_REPLACE",
    "IDM_EDIT_MERGE",      "IDM_EDIT_ADDITEM",    "IDM_EDIT_MODIFY",      "IDM_EDIT_INSERT",
};

// The row commands, enabled while the list has rows.
constexpr const char* kRowItems[] = {
    "IDM_EDIT_DIRSETTING", "IDM_EDIT_DELETE", "IDM_EDIT_SELECTALL",
    "IDM_EDIT_DELETEALL",  "IDM_EDIT_TYPE",   "IDM_EDIT_CLEARTYPE",
    "IDM_FILE_RUN",        "IDM_VIEW_INFILE", "IDM_VIEW_OUTFILE",
};
// OPEN and OUTDIR are left out: adding files and changing the defaults must work on an empty list.
constexpr const char* kRowButtons[] = {"DELETE",  "FILEDIR", "VIEWIN",   "VIEWOUT",
                                       "LISTALL", "LISTNEW", "TYPECONV", "RUN"};

}  // namespace

// The phrase box has two meanings. For codes 0 and 1 its first item switches the third value on;
// for 2 and 3 that value is fixed and the box chooses the fourth. Code 1 with phrase 1 gives
// {true, true, false, true}; code 2 with phrase 1 gives {false, false, true, false}. An unset code
// box, index -1, gives no options.
std::optional<ConvertOptions> OptionsOfBoxes(int code, int phrase) {
  switch (code) {
    case 0:
      return ConvertOptions{false, true, phrase == 0, false};
    case 1:
      return ConvertOptions{true, true, phrase == 0, true};
    case 2:
      return ConvertOptions{false, false, true, phrase != 1};
    case 3:
      return ConvertOptions{true, false, true, phrase != 1};
    default:
      return std::nullopt;
  }
}

std::array<StringId, 2> PhraseItemsOfCode(int code) {
  if (code < 2) return {kCodeAndPhrases, kCodeOnly};
  return {kSimplifiedPhrasing, kTraditionalPhrasing};
}

void RegisterBatchKind(FormTable& features, BatchKindRecord record) {
  const bool known =
      std::any_of(kBatchKinds.begin(), kBatchKinds.end(),
                  [&](const BatchKind& kind) { return qstrcmp(kind.name, record.kind.name) == 0; });
  if (!known || !record.make) Fail(kInvalidCall, QString::fromLatin1(record.kind.name));
  features.forms.insert(
      QString::fromLatin1(record.kind.name),
      [make = std::move(record.make), run = std::move(record.run)](frmMain& main) {
        // The factory may return null. Each window gets a copy of the run, so one registration
        // serves windows made again later.
        BatchWindow* window = make(main);
        if (window) window->SetRun(run);
        return static_cast<QWidget*>(window);
      });
}

// Wraps the registered factory instead of changing it: a window first gets its old run, then this
// one. Wrapping again nests, and the last run set wins. Windows made earlier keep the run they
// have.
void SetBatchRun(FormTable& features, const char* window, BatchRun run) {
  const QString name = QString::fromLatin1(window);
  const FormFactory made = features.forms.value(name);
  if (!made) Fail(kInvalidCall, name);
  features.forms.insert(name, [made, run = std::move(run)](frmMain& main) {
    QWidget* form = made(main);
    if (auto* batch = qobject_cast<BatchWindow*>(form)) batch->SetRun(run);
    return form;
  });
}

void ClearBatchLists() {
  frmMain* main = frmMain::Instance();
  if (!main) return;
  for (const BatchKind& kind : kBatchKinds) {
    if (kind.project != ProjectPlace::kEmptiedByNewProject) continue;
    // Only a window that is already loaded has a list to empty; the cast gives null for the rest.
    if (auto* window =
            qobject_cast<BatchWindow*>(main->LoadedForm(QString::fromLatin1(kind.name)))) {
      ClearFG(window->list());
      window->EnableMenu();
    }
  }
}

BatchWindow::BatchWindow(frmMain& main, const BatchWindowDesign& design)
    : ChildWindow(main), design_(design) {
  setObjectName(QString::fromLatin1(design.name));
}

void BatchWindow::Load() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The toolbar comes first because the boxes are made as its children.
  BuildToolbar();
  layout->addWidget(toolbar_);
  BuildBoxes();
  list_ = new BatchFileList(design_.kind, this);
  list_->setObjectName(QString::fromLatin1(design_.gridName));
  layout->addWidget(list_);
  // The design's widths are where the columns start; a list of many rows is
  // never measured. The last column takes whatever the window has left, and
  // a path too long for its cell loses its middle, not its file name.
  QHeaderView* header = list_->horizontalHeader();
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  list_->setTextElideMode(Qt::ElideMiddle);
  // Widths are read by column number, so the design needs one for each visible column; the hidden
  // ordinal column is passed over.
  for (int column = 0; column < list_->rows().columnCount(); ++column)
    if (!list_->isColumnHidden(column))
      list_->setColumnWidth(column, Pixels(design_.columnTwips[column]));
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // 260 twips are 17 pixels at 96 dpi; a taller font raises the row height so that the text still
  // fits.
  list_->verticalHeader()->setDefaultSectionSize(std::max(Pixels(260), fontMetrics().height() + 4));
  connect(list_, &BatchFileList::filesDropped, this, &BatchWindow::OnDrop);
  connect(list_, &BatchFileList::deleteKeyPressed, this,
          [this] { MenuProc(QStringLiteral("IDM_EDIT_DELETE")); });
  connect(list_, &QAbstractItemView::doubleClicked, this,
          [this] { MenuProc(QStringLiteral("IDM_EDIT_DIRSETTING")); });
  // The current row changes, or a run marks it.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &BatchWindow::ShowRowStatus);
  connect(&list_->rows(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last) {
            // Without a current row this is -1, below any changed range. A run marking another row
            // leaves the status text alone.
            const int row = list_->CurrentRow();
            if (row >= first.row() && row <= last.row()) ShowRowStatus();
          });
}

// The status line is shared, so an inactive window stays silent. With no current row the reason is
// empty and the window's usual text shows.
void BatchWindow::ShowRowStatus() {
  if (main().ActiveForm() != this) return;
  const QString reason = list_->rows().FailureReason(list_->CurrentRow());
  ShowStatus(reason.isEmpty() ? StatusText() : reason);
}

// A twip is 1/1440 inch: 1455 twips at 96 dpi make 97 pixels. The division drops the fraction, and
// multiplying first keeps the precision.
int BatchWindow::Pixels(int twips) const { return twips * logicalDpiX() / 1440; }

void BatchWindow::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QString::fromLatin1(design_.toolbarName));
  toolbar_->setIconSize(QSize(24, 24));
  for (const ToolButton& button : design_.buttons) {
    if (!button.key) {
      toolbar_->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(button.key);
    QAction* action = toolbar_->addAction(ToolbarIcon(key), QString::fromUtf8(button.tip));
    action->setObjectName(key);
    action->setToolTip(QString::fromUtf8(button.tip));
    const QString command = QString::fromLatin1(button.command);
    connect(action, &QAction::triggered, this, [this, command] { MenuProc(command); });
  }
  toolbar_->addSeparator();
}

QComboBox* BatchWindow::AddBox(const char* name, int widthTwips, const QList<StringId>& items) {
  auto* box = new QComboBox(toolbar_);
  box->setObjectName(QString::fromLatin1(name));
  for (StringId item : items) box->addItem(ResString(item));
  FitBox(*box, widthTwips, items);
  toolbar_->addWidget(box);
  return box;
}

// Fixes the width, so refilling the box later does not move the toolbar. The given width is the
// floor; longer texts widen the box. The probe is never shown, it only measures in the box's own
// font.
void BatchWindow::FitBox(QComboBox& box, int widthTwips, const QList<StringId>& texts) const {
  // A box laid out as the style lays out one holding exactly these texts.
  QComboBox probe;
  probe.setFont(box.font());
  probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (StringId text : texts) probe.addItem(ResString(text));
  const int fitting = texts.isEmpty() ? 0 : probe.sizeHint().width();
  box.setFixedWidth(std::max(Pixels(widthTwips), fitting));
}

void BatchWindow::BuildBoxes() {
  cbCodeConv = AddBox(
      "cbCodeConv", 1455,
      {kSimplifiedToTraditional, kTraditionalToSimplified, kSimplifiedFile, kTraditionalFile});
  cbPhraseConv = AddBox("cbPhraseConv", 1455, {});
  QList<StringId> phrases;
  // Codes 0 and 2 stand for the two sets of phrase items, so the box is wide enough for either
  // set.
  for (int code : {0, 2})
    for (StringId item : PhraseItemsOfCode(code)) phrases << item;
  FitBox(*cbPhraseConv, 1455, phrases);
  connect(cbCodeConv, &QComboBox::currentIndexChanged, this, &BatchWindow::RefillPhraseBox);
  // Filling the code box already made index 0 current, so setting 0 alone would emit nothing and
  // leave the phrase box empty. The step through -1 forces the signal that runs RefillPhraseBox.
  cbCodeConv->setCurrentIndex(-1);
  cbCodeConv->setCurrentIndex(0);
  cbPhraseConv->setCurrentIndex(0);
}

// A change of code puts the phrase choice back to the first item, even from code 0 to 1, which
// share the same items.
void BatchWindow::RefillPhraseBox() {
  cbPhraseConv->clear();
  for (StringId item : PhraseItemsOfCode(cbCodeConv->currentIndex()))
    cbPhraseConv->addItem(ResString(item));
  cbPhraseConv->setCurrentIndex(0);
}

QAction* BatchWindow::Button(const QString& key) const {
  return toolbar_->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

void BatchWindow::SetButtonsEnabled(std::initializer_list<const char*> keys, bool enabled) {
  for (const char* key : keys)
    if (QAction* button = Button(QString::fromLatin1(key))) button->setEnabled(enabled);
}

void BatchWindow::SetButtonsVisible(std::initializer_list<const char*> keys, bool visible) {
  for (const char* key : keys)
    if (QAction* button = Button(QString::fromLatin1(key))) button->setVisible(visible);
}

void BatchWindow::SetItemsEnabled(std::initializer_list<const char*> names, bool enabled) {
  // The menu bar is shared: only the window shown may set it.
  if (main().ActiveForm() != this) return;
  for (const char* name : names)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
}

void BatchWindow::SetItemsVisible(std::initializer_list<const char*> names, bool visible) {
  for (const char* name : names)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setVisible(visible);
}

QString BatchWindow::StatusText() const { return ResString(design_.statusString); }

void BatchWindow::ShowMenu() {
  if (QAction* open = main().MenuItem(QStringLiteral("IDM_FILE_OPEN"))) {
    open->setVisible(true);
    open->setText(ResString(kAddFileCaption));
  }
  for (const char* name : kShownItems)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setVisible(true);
  for (const char* name : kHiddenItems)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setVisible(false);
  for (const char* name : kWindowItems)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name)))
      item->setChecked(qstrcmp(name, design_.windowItem) == 0);
  // Comes after the common items, so that they do not overwrite what it sets, and before
  // EnableMenu.
  AdjustMenu();
  ShowStatus(StatusText());
  ShowRowStatus();
  EnableMenu();
  if (QAction* all = Button(QStringLiteral("LISTALL"))) all->setVisible(false);
  if (QAction* fresh = Button(QStringLiteral("LISTNEW"))) fresh->setVisible(true);
}

void BatchWindow::EnableMenu() {
  const bool rows = list_->rows().Count() > 0;
  if (main().ActiveForm() == this) {
    for (const char* name : kRowItems)
      if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setEnabled(rows);
  }
  if (rows) SetItemsEnabled({"IDM_FILE_SAVEPRJ", "IDM_FILE_SAVEASPRJ"}, true);
  for (const char* key : kRowButtons)
    if (QAction* button = Button(QString::fromLatin1(key))) button->setEnabled(rows);
  // Without a run there is nothing to start.
  const bool runnable = rows && static_cast<bool>(run_);
  // The loops above have set RUN by the rows alone; this narrows it, so it has to follow them.
  SetItemsEnabled({"IDM_FILE_RUN"}, runnable);
  SetButtonsEnabled({"RUN"}, runnable);
}

// Each name runs one command, and the row commands are refreshed afterwards because the rows may
// have changed. Selecting and viewing stay allowed during a run.
void BatchWindow::MenuProc(const QString& name) {
  // A run lets events run between its rows: a command that would start
  // another run or change the list under it is refused.
  static const QStringList kListCommands{
      "IDM_FILE_RUN",       "IDM_FILE_OPEN",       "IDM_EDIT_DELETE",
      "IDM_EDIT_DELETEALL", "IDM_EDIT_DIRSETTING", "IDM_EDIT_TYPE",
      "IDM_EDIT_CLEARTYPE", "IDM_VIEW_LISTALL",    "IDM_VIEW_LISTNEW"};
  if (main().BatchRunning() && kListCommands.contains(name)) return;
  WaitCursor wait;
  BatchFileList& lst = *list_;
  if (name == QLatin1String("IDM_FILE_OPEN")) {
    OpenFiles();
  } else if (name == QLatin1String("IDM_FILE_RUN")) {
    Run();
  } else if (name == QLatin1String("IDM_EDIT_DIRSETTING")) {
    ChangeOutput();
  } else if (name == QLatin1String("IDM_EDIT_TYPE")) {
    ChangeType();
  } else if (name == QLatin1String("IDM_EDIT_DELETE")) {
    DeleteSelectedRows(lst, kDeleteKeyCode);
  } else if (name == QLatin1String("IDM_EDIT_SELECTALL")) {
    lst.SelectAllRows();
  } else if (name == QLatin1String("IDM_EDIT_DELETEALL")) {
    MenuProc(QStringLiteral("IDM_EDIT_SELECTALL"));
    MenuProc(QStringLiteral("IDM_EDIT_DELETE"));
  } else if (name == QLatin1String("IDM_EDIT_CLEARTYPE")) {
    ResetDoneMarks(lst);
  } else if (name == QLatin1String("IDM_VIEW_INFILE")) {
    ViewInFile(lst);
  } else if (name == QLatin1String("IDM_VIEW_OUTFILE")) {
    ViewOutFile(lst);
  } else if (name == QLatin1String("IDM_OPTION_SETTING")) {
    frmOutputSetting::Instance().ShowDlg();
  } else if (name == QLatin1String("IDM_VIEW_LISTALL")) {
    PrjFileListALL(lst);
    // The two buttons take turns: the one shown offers the listing not in force. A window's
    // toolbar has to carry both keys for these commands.
    Button(QStringLiteral("LISTALL"))->setVisible(false);
    Button(QStringLiteral("LISTNEW"))->setVisible(true);
  } else if (name == QLatin1String("IDM_VIEW_LISTNEW")) {
    PrjFileListNEW(lst);
    Button(QStringLiteral("LISTALL"))->setVisible(true);
    Button(QStringLiteral("LISTNEW"))->setVisible(false);
  } else {
    OwnCommand(name);
  }
  EnableMenu();
}

// Takes the commands MenuProc has no branch for; true means the name was handled, false that it
// was not known.
bool BatchWindow::OwnCommand(const QString& name) {
  if (name != QLatin1String("IDM_OPTION_FONTMAP")) return false;
  dlgFontMap fontMap(&main());
  fontMap.ShowDlg();
  return true;
}

// Once accepted, the settings are not asked for again while the flag stays true. A cancelled
// dialog leaves it false, so the next addition or run asks anew.
bool BatchWindow::ConfirmOutputSettings() {
  if (gbOutputSettingOK()) return true;
  if (!frmOutputSetting::Instance().ShowDlg()) return false;
  gbOutputSettingOK() = true;
  return true;
}

// False means the user cancelled the settings; the conversion flags then keep their earlier values
// and the caller must stop.
bool BatchWindow::GetConvertOption() {
  if (!ConfirmOutputSettings()) return false;
  ReadBoxOptions();
  return true;
}

void BatchWindow::ReadBoxOptions() {
  const auto options = OptionsOfBoxes(cbCodeConv->currentIndex(), cbPhraseConv->currentIndex());
  if (!options) return;
  bB52GB = ToFlag(options->bB52GB);
  bCode = ToFlag(options->bCode);
  bPhrase = ToFlag(options->bPhrase);
  bL2R = ToFlag(options->bL2R);
}

RowOptions BatchWindow::AddOptions(bool addTag) const {
  return {bB52GB != 0, bCode != 0, bPhrase != 0, bL2R != 0, addTag};
}

void BatchWindow::OpenFiles() {
  FileRequest request;
  request.mode = FileRequest::kOpenMany;
  request.filter = QString::fromUtf8(design_.fileFilter);
  request.filterIndex = 2;  // the window's own documents
  const QString window = QString::fromLatin1(design_.name);
  request.folder = LastFolder(window, DataFolder());
  const FileAnswer answer = dialogs().chooseFiles(&main(), request);
  if (!answer.ok()) return;
  // Remembered before the options are confirmed, so a cancel there still keeps the folder for the
  // next opening.
  RememberFileFolder(window, answer.file());
  if (!GetConvertOption()) return;
  AddChosen(answer.files);
}

void BatchWindow::AddChosen(const QStringList& paths) {
  FileListFilesAdd(*list_, paths, gcolTxtExt, gcolWordExt, AddOptions(false));
}

void BatchWindow::AddDropped(const QStringList& paths) {
  FileListDropAdd(*list_, paths, gcolTxtExt, gcolWordExt, AddOptions(false));
}

// Drops do not pass through MenuProc, so the run check, the wait cursor and the menu refresh are
// repeated here. The inner block ends the wait cursor before the refresh.
void BatchWindow::OnDrop(const QStringList& paths) {
  if (main().BatchRunning()) return;
  {
    WaitCursor wait;
    main().activateWindow();
    if (GetConvertOption()) AddDropped(paths);
  }
  EnableMenu();
}

void BatchWindow::ChangeType() { ChangeDocType(*list_); }

void BatchWindow::ChangeOutput() { ChangeRowOutput(*list_, false); }

int BatchWindow::ScheduledRows() const { return list_->rows().Count(); }

// Takes the same way as the RUN command, so unconfirmed output settings bring up their dialog here
// too.
std::optional<RunOutcome> BatchWindow::RunScheduled() { return Run(); }

void BatchWindow::SetRun(BatchRun run) { run_ = std::move(run); }

// Three endings: no value when the window has no run, a default outcome when the settings were
// cancelled, otherwise what the run returns. The guard is taken before the settings are asked for,
// so list commands and drops arriving meanwhile are refused.
std::optional<RunOutcome> BatchWindow::Run() {
  if (!run_) return std::nullopt;
  // A copy: the run may outlive a SetRun made while it lasts.
  const BatchRun run = run_;
  // The run holds the guard whatever it shows, from its options to its last
  // row; its closing message shows once the guard is gone.
  const frmMain::BatchRun guard(main());
  if (!GetConvertOption()) return RunOutcome{};
  return RunList(run);
}

// The run gets the window itself; by now GetConvertOption has read the boxes.
RunOutcome BatchWindow::RunList(const BatchRun& run) { return run(*this); }

}  // namespace vok
