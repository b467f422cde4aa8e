/*
 * Builds the phrase-table window and turns its buttons, keys and mouse events into edits of two
 * list models. A triggered toolbar button or the Delete key goes through MenuProc, which saves,
 * looks the command up by name, runs it, refreshes the menus and saves again. The edit routines
 * work on the list in mlstActive_, which ListGotFocus sets, so focus has to be settled before a
 * selection is read. giCurPCT(), the table marker and the item list describe one current table and
 * are changed together, with giCurPCT() set before the items are refilled.
 */
#include "phrase/frmPhraseMgr.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/picture_delegate.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

// Sizes of the layout, in twips (15 to a pixel on a 96 dpi screen).
constexpr int kTwipsPerPixel = 15;
// Integer division drops the remainder: 800 / 15 gives 53 pixels.
constexpr int kPictureColumnWidth = 800 / kTwipsPerPixel;
constexpr int kSimplifiedColumnWidth = 3000 / kTwipsPerPixel;
// Already in pixels, unlike the two widths above, so it is not divided.
constexpr int kSplitterBarWidth = 5;

// The toolbar tbPhrase: a button's key, its tool tip and the command it sends.
// A null key is a separator. lockPCT sends its own key, which no command
// handles, and is never shown.
struct ToolButton {
  // Serves three purposes: the icon's name, the action's object name, and the string by which
  // Button finds the action again.
  const char* key;
  const char* toolTip;
  const char* command;
};
// The array order is the order on the toolbar. A key named in SetButtonsEnabled or
// SetButtonsVisible must have a row here, because those methods use the found action without a
// null check.
constexpr ToolButton kToolbar[] = {
    {"OPEN", "添加词汇表", "IDM_FILE_OPEN"},
    {"ADDITEM", "新增项目", "IDM_EDIT_ADDITEM"},
    {nullptr, nullptr, nullptr},
    {"MOVEUP", "上移", "IDM_EDIT_MOVEUP"},
    {"MOVEDOWN", "下移", "IDM_EDIT_MOVEDOWN"},
    {nullptr, nullptr, nullptr},
    {"ACTIVE", "使用", "IDM_EDIT_ACTIVE"},
    {"DEACTIVE", "不使用", "IDM_EDIT_DEACTIVE"},
    {nullptr, nullptr, nullptr},
    {"DELETE", "删除", "IDM_EDIT_DELETE"},
    {nullptr, nullptr, nullptr},
    {"DETECT", "暧昧检测", "IDM_EDIT_DETECT"},
    {"SEARCH", "搜寻/替换", "IDM_EDIT_SEARCH"},
    {"MERGE", "合并", "IDM_EDIT_MERGE"},
    {"MODIFY", "更改", "IDM_EDIT_MODIFY"},
    {"COPY", "复制", "IDM_EDIT_COPY"},
    {"INSERT", "插入", "IDM_EDIT_INSERT"},
    {nullptr, nullptr, nullptr},
    {"lockPCT", "添加专有名词词汇表", "lockPCT"},
};

// The main window's items this window shows and hides.
constexpr const char* kShownItems[] = {
    "IDM_FILE_OPEN",       "IDM_FILE_NEWPCT",      "IDM_FILE_SAVEPCT",    "IDM_FILE_SEPERATOR",
    "IDM_FILE_EXIT",       "IDM_FILE_NEWPRJ",      "IDM_FILE_OPENPRJ",    "IDM_FILE_SAVEPRJ",
    "IDM_FILE_SAVEASPRJ",  "IDM_FILE_SEPERATOR_3", "IDM_FILE_ITEMINSERT", "IDM_FILE_SEPERATOR_2",
    "IDM_EDIT_MOVEUP",     "IDM_EDIT_MOVEDOWN",    "IDM_EDIT_ACTIVE",     "IDM_EDIT_DEACTIVE",
    "IDM_EDIT_SEPERATOR",  "IDM_EDIT_COPY",        "IDM_EDIT_DELETE",     "IDM_EDIT_DELETEALL",
    "IDM_EDIT_SEPERATOR2", "IDM_EDIT_DETECT",      "IDM_EDIT_SEARCH",     "IDM_EDIT_REPLACE",
    "IDM_EDIT_MERGE",      "IDM_EDIT_ADDITEM",     "IDM_EDIT_MODIFY",     "IDM_EDIT_INSERT",
};
// Hidden on each ShowMenu. A name that the main window does not know is skipped, as with the other
// two lists.
constexpr const char* kHiddenItems[] = {
    "IDM_FILE_SAVEAS",     "IDM_FILE_RUN",
    "IDM_FILE_L2R",        "IDM_FILE_R2L",
    "IDM_FEIL_SEPERATOR2", "IDM_EDIT_DIRSETTING",
    "IDM_EDIT_TYPE",       "IDM_EDIT_UNDO",
    "IDM_EDIT_CUT",        "IDM_EDIT_COPYUNICODE",
    "IDM_EDIT_PASTE",      "IDM_EDIT_SELECTALL",
    "IDM_EDIT_CLEARTYPE",  "IDM_VIEW",
    "IDM_OPTION",
};
// ShowMenu clears the check marks of these items after setting this window's own, so that one
// window appears as the open one.
constexpr const char* kOtherWindowItems[] = {
    "IDM_WINDOW_DOCCONVERT",  "IDM_WINDOW_XLSCONVERT",  "IDM_WINDOW_PPTCONVERT",
    "IDM_WINDOW_SPECCONVERT", "IDM_WINDOW_HTMLCONVERT", "IDM_WINDOW_ONLINECONVERT",
    "IDM_WINDOW_PATHCONVERT", "IDM_WINDOW_SCHEDULE",    "IDM_WINDOW_DBCONVERT",
};

// Starts with a line break so that it can be appended straight to a message: code 5 adds a second
// line "Return : 5".
QString ReturnCode(int code) { return QStringLiteral("\nReturn : ") + QString::number(code); }

}  // namespace

// The toolbar has to exist before the layout takes it, and the lists before the signals are
// connected. Nothing is loaded here; the models are filled by EnsureLoaded.
frmPhraseMgr::frmPhraseMgr(frmMain& main) : ChildWindow(main) {
  setObjectName(QString::fromLatin1(vok::kFrmPhraseMgr));
  BuildToolbar();

  wndSplit_ = new QSplitter(Qt::Vertical, this);
  wndSplit_->setObjectName(QStringLiteral("wndSplit"));
  wndSplit_->setHandleWidth(kSplitterBarWidth);
  wndSplit_->setChildrenCollapsible(false);
  lstPCT_ = MakeList(tables_, QStringLiteral("lstPCT"));
  lstPhrase_ = MakeList(items_, QStringLiteral("lstPhrase"));
  // The width can be set only once MakeList has attached the model, since the header has no
  // columns before that.
  lstPhrase_->setColumnWidth(vok::PhraseItemModel::kSimplifiedColumn, kSimplifiedColumnWidth);
  wndSplit_->addWidget(lstPCT_);
  wndSplit_->addWidget(lstPhrase_);
  // Stretch factors 1 and 2 favour the item list when the splitter shares out height.
  wndSplit_->setStretchFactor(0, 1);
  wndSplit_->setStretchFactor(1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbPhrase_);
  layout->addWidget(wndSplit_, 1);

  connect(lstPCT_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { MakeTableCurrent(index.row()); });
  // Goes through MenuProc and so is saved like a menu command, while a double click on a table
  // just changes what is shown and needs no save.
  connect(lstPhrase_, &QTableView::doubleClicked, this,
          [this] { MenuProc(QStringLiteral("IDM_EDIT_MODIFY")); });

  vok::RegisterPhraseCommands(commands_);
  // Gives the edit routines a valid list even before the first focus event.
  mlstActive_ = lstPhrase_;
}

// Creates one of the two lists with the settings they share. Both the list and its delegate get a
// Qt parent, which deletes them.
QTableView* frmPhraseMgr::MakeList(QAbstractItemModel& model, const QString& name) {
  auto* list = new QTableView(this);
  list->setObjectName(name);
  list->setModel(&model);
  list->setItemDelegate(new vok::CentredPictureDelegate(list));
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One unbroken block is what the move, use and delete routines expect: SelectedBlock returns
  // just a first and a last row, so gaps between them would be lost.
  list->setSelectionMode(QAbstractItemView::ContiguousSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then leaves the list for the next control instead of walking through its cells.
  list->setTabKeyNavigation(false);
  list->setWordWrap(false);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->horizontalHeader()->setStretchLastSection(true);
  list->horizontalHeader()->setHighlightSections(false);
  list->horizontalHeader()->setSectionsClickable(false);
  list->setColumnWidth(0, kPictureColumnWidth);
  ShowSelection(list, false);
  // Two filters are needed: focus and key events arrive at the list itself, mouse events at its
  // viewport.
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  return list;
}

// The selection shows only while the list has the focus, so that the user
// sees which list the edit commands act on.
void frmPhraseMgr::ShowSelection(QTableView* list, bool show) {
  // Starts from the application's palette each time, so showing the selection again needs no undo:
  // the colours overridden below are simply absent.
  QPalette palette = QApplication::palette(list);
  if (!show) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      // Painting the highlight in the normal background and text colours hides the selection
      // without clearing it, so SelectedBlock still finds it.
      palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
      palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
  }
  list->setPalette(palette);
}

void frmPhraseMgr::BuildToolbar() {
  tbPhrase_ = new QToolBar(this);
  tbPhrase_->setObjectName(QStringLiteral("tbPhrase"));
  tbPhrase_->setIconSize(QSize(24, 24));
  for (const ToolButton& button : kToolbar) {
    // Separators have no key, command or action name, so they must be handled before the strings
    // are converted.
    if (!button.key) {
      tbPhrase_->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(button.key);
    QAction* action =
        tbPhrase_->addAction(vok::ToolbarIcon(key), QString::fromUtf8(button.toolTip));
    action->setObjectName(key);
    action->setToolTip(QString::fromUtf8(button.toolTip));
    const QString command = QString::fromLatin1(button.command);
    // The command is captured by value because the lambda outlives this pass of the loop.
    connect(action, &QAction::triggered, this, [this, command] { MenuProc(command); });
  }
  // Must follow the loop, since Button can find only actions that have been added.
  Button("lockPCT")->setVisible(false);
}

// Searches the toolbar's direct children by object name. The result is null for a key that is not
// in kToolbar.
QAction* frmPhraseMgr::Button(const char* key) const {
  return tbPhrase_->findChild<QAction*>(QString::fromLatin1(key), Qt::FindDirectChildrenOnly);
}

void frmPhraseMgr::ShowStatus(const QString& text) { main().ShowStatus(text); }

// ---- loading ---------------------------------------------------------------------

void frmPhraseMgr::EnsureLoaded() {
  if (mbLoaded_) return;
  // Set before the filling starts, so that a nested call during the filling returns at once
  // instead of starting over.
  mbLoaded_ = true;
  if (tables_.Fill() == 0) {
    items_.Clear();
    ShowStatus(vok::ResString(vok::kItemOrder) + QStringLiteral("0"));
  } else {
    SelectBlock(lstPCT_, {0, 0});
    PopulatePhraseList();
    ShowStatus(vok::ResString(vok::kItemOrder) + QStringLiteral("1"));
  }
  mlstActive_ = lstPhrase_;
  // Called directly because a window that is still hidden gets no focus event, yet its menus and
  // buttons must already match the item list.
  ListGotFocus(lstPhrase_);
}

void frmPhraseMgr::showEvent(QShowEvent* event) {
  EnsureLoaded();
  ChildWindow::showEvent(event);
}

// ---- focus -------------------------------------------------------------------------

void frmPhraseMgr::ListGotFocus(QTableView* list) {
  mlstActive_ = list;
  if (list == lstPCT_) {
    UpdateMenusPCT();
    return;
  }
  // Gaining focus reduces the item list to its current row, or to row 0 if there is none. With
  // rows 2 to 5 selected and row 5 current, only row 5 stays selected. The table list returns
  // above and keeps its block.
  const int current = list->currentIndex().isValid() ? list->currentIndex().row() : 0;
  if (current < items_.rowCount()) SelectBlock(list, {current, current});
  // The table layout runs first because it also sets menu items the item layout leaves alone, such
  // as "IDM_FILE_SAVEPCT" and "IDM_EDIT_MERGE". The item layout then overrides what they share.
  UpdateMenusPCT();
  UpdateMenusPhrase();
}

void frmPhraseMgr::TakeFocus(QTableView* list) {
  // Leaving early keeps a block selected in the item list; running the focus rules again would
  // shrink it to one row.
  if (list->hasFocus()) return;
  // For a list in the active window, setFocus sends FocusIn at once, and eventFilter calls
  // ListGotFocus from it.
  if (list->isVisible()) list->setFocus(Qt::OtherFocusReason);
  // Without an active window no focus event comes; the rules still apply.
  if (!list->hasFocus() && mlstActive_ != list) ListGotFocus(list);
}

// Returning true withholds an event from the list; returning false lets the list handle it as
// usual.
bool frmPhraseMgr::eventFilter(QObject* watched, QEvent* event) {
  for (QTableView* list : {lstPCT_, lstPhrase_}) {
    // MakeList installs the filter before the constructor has stored the pointer, so events can
    // arrive while a list is still null.
    if (!list) continue;
    if (watched == list) {
      if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        ShowSelection(list, event->type() == QEvent::FocusIn);
      if (event->type() == QEvent::FocusIn) ListGotFocus(list);
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // A list that receives keys has the focus and is therefore mlstActive_, so the command
        // acts on the list in which Delete was pressed.
        MenuProc(QStringLiteral("IDM_EDIT_DELETE"));
        return true;
      }
      return false;
    }
    if (watched != list->viewport()) continue;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::RightButton) return false;
      // The right button opens the pop-up menu over the rows as they are selected.
      if (event->type() == QEvent::MouseButtonPress && list->model()->rowCount() > 0) {
        // Comes before the menu opens, so that its items are enabled for this list and not for the
        // one used before.
        TakeFocus(list);
        OpenPopup(list, mouse->globalPosition().toPoint());
      }
      // Swallows right presses and right double clicks even when the list is empty, so the view
      // does not change the selection.
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The selection is complete once the view has handled the release.
      QMetaObject::invokeMethod(
          this, [this, list] { ShowRowRange(list); }, Qt::QueuedConnection);
    }
    return false;
  }
  return ChildWindow::eventFilter(watched, event);
}

void frmPhraseMgr::OpenPopup(QTableView* list, const QPoint& where) {
  const QString name = list == lstPCT_ ? QStringLiteral("IDM_PCT_RIGHTMOUSE")
                                       : QStringLiteral("IDM_ITEM_RIGHTMOUSE");
  // exec returns when the menu closes; a chosen item runs through its own action, not from here.
  if (QMenu* menu = main().Menu(name)) menu->exec(where);
}

void frmPhraseMgr::ShowRowRange(QTableView* list) {
  const std::optional<vok::RowBlock> block = SelectedBlock(list);
  if (!block) return;
  QString rows = QString::number(vok::GridRow(block->first));
  // A single row shows as one number, a longer block as first and last joined by a hyphen.
  if (block->count() > 1) rows += QLatin1Char('-') + QString::number(vok::GridRow(block->last));
  ShowStatus(vok::ResString(list == lstPCT_ ? vok::kTableOrder : vok::kItemOrder) + rows);
}

// ---- selection ---------------------------------------------------------------------

std::optional<vok::RowBlock> frmPhraseMgr::SelectedBlock(QTableView* list) const {
  const int count = list->model()->rowCount();
  if (count == 0) return std::nullopt;
  // Starting values that any real range replaces; last still at -1 after the loop means nothing is
  // selected.
  int first = count;
  int last = -1;
  for (const QItemSelectionRange& range : list->selectionModel()->selection()) {
    first = qMin(first, range.top());
    last = qMax(last, range.bottom());
  }
  if (last < 0) {
    if (!list->currentIndex().isValid()) return std::nullopt;
    first = last = list->currentIndex().row();
  }
  // Clamps both ends to existing rows: with 4 rows, a last row of 6 becomes 3.
  return vok::RowBlock{qBound(0, first, count - 1), qBound(0, last, count - 1)};
}

void frmPhraseMgr::SelectBlock(QTableView* list, vok::RowBlock block, int current) {
  QAbstractItemModel* model = list->model();
  // A block that reaches outside the model is ignored whole, leaving selection and current row as
  // they were.
  if (block.first < 0 || block.last >= model->rowCount()) return;
  const QModelIndex currentIndex = model->index(current >= 0 ? current : block.first, 0);
  QItemSelectionModel* selection = list->selectionModel();
  // NoUpdate moves the current row without touching the selection; the select call below then
  // replaces the selection in one step.
  selection->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
  selection->select(QItemSelection(model->index(block.first, 0),
                                   model->index(block.last, model->columnCount() - 1)),
                    QItemSelectionModel::ClearAndSelect);
  list->scrollTo(currentIndex);
}

// ---- menus -------------------------------------------------------------------------

void frmPhraseMgr::SetMenuEnabled(std::initializer_list<const char*> names, bool enabled) {
  for (const char* name : names)
    if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
}

void frmPhraseMgr::SetButtonsEnabled(std::initializer_list<const char*> keys, bool enabled) {
  for (const char* key : keys) Button(key)->setEnabled(enabled);
}

void frmPhraseMgr::SetButtonsVisible(std::initializer_list<const char*> keys, bool visible) {
  for (const char* key : keys) Button(key)->setVisible(visible);
}

void frmPhraseMgr::ShowMenu() {
  // The menus depend on row counts, and this can be called before the window is first shown.
  EnsureLoaded();
  const auto item = [this](const char* name) { return main().MenuItem(QString::fromLatin1(name)); };
  if (QAction* open = item("IDM_FILE_OPEN")) open->setText(vok::ResString(vok::kOpenTableCaption));
  for (const char* name : kShownItems)
    if (QAction* shown = item(name)) shown->setVisible(true);
  for (const char* name : kHiddenItems)
    if (QAction* hidden = item(name)) hidden->setVisible(false);
  // A starting state: UpdateMenus, at the end of this method, sets these four again from the row
  // counts.
  SetMenuEnabled({"IDM_EDIT_SEARCH", "IDM_EDIT_REPLACE", "IDM_EDIT_DELETEALL", "IDM_EDIT_DELETE"},
                 true);
  if (QAction* own = item("IDM_WINDOW_PHRASEMGR")) own->setChecked(true);
  for (const char* name : kOtherWindowItems)
    if (QAction* other = item(name)) other->setChecked(false);
  ShowStatus(vok::ResString(vok::kManagerTitle));
  UpdateMenus();
}

void frmPhraseMgr::UpdateMenusPCT() {
  const bool tables = tables_.rowCount() > 0;
  SetButtonsVisible({"OPEN", "DETECT", "SEARCH", "MERGE"}, true);
  SetButtonsVisible({"ADDITEM", "MODIFY", "COPY", "INSERT", "lockPCT"}, false);
  // These commands belong to the item list, so they are off here whatever the table count.
  SetMenuEnabled({"IDM_EDIT_COPY", "IDM_EDIT_MODIFY", "IDM_EDIT_INSERT", "IDM_EDIT_ADDITEM"},
                 false);
  SetMenuEnabled({"IDM_FILE_SAVEPCT", "IDM_EDIT_DETECT", "IDM_EDIT_SEARCH", "IDM_EDIT_REPLACE",
                  "IDM_EDIT_MERGE", "IDM_EDIT_MOVEUP", "IDM_EDIT_MOVEDOWN", "IDM_EDIT_ACTIVE",
                  "IDM_EDIT_DEACTIVE", "IDM_EDIT_DELETE", "IDM_EDIT_DELETEALL"},
                 tables);
  SetButtonsEnabled(
      {"MOVEUP", "MOVEDOWN", "ACTIVE", "DEACTIVE", "DELETE", "DETECT", "SEARCH", "MERGE"}, tables);
}

void frmPhraseMgr::UpdateMenusPhrase() {
  const bool tables = tables_.rowCount() > 0;
  const bool items = items_.rowCount() > 0;
  SetButtonsVisible({"ADDITEM", "MODIFY", "COPY", "INSERT"}, true);
  SetButtonsVisible({"OPEN", "DETECT", "SEARCH", "MERGE", "lockPCT"}, false);
  // Row commands follow the item count here, but the table count in UpdateMenusPCT.
  SetMenuEnabled({"IDM_EDIT_COPY", "IDM_EDIT_MODIFY", "IDM_EDIT_MOVEUP", "IDM_EDIT_MOVEDOWN",
                  "IDM_EDIT_ACTIVE", "IDM_EDIT_DEACTIVE", "IDM_EDIT_DELETE", "IDM_EDIT_DELETEALL"},
                 items);
  SetButtonsEnabled(
      {"MOVEUP", "MOVEDOWN", "ACTIVE", "DEACTIVE", "DELETE", "SEARCH", "MODIFY", "COPY"}, items);
  // An item can be added to an empty table, but not when there is no table.
  SetMenuEnabled({"IDM_EDIT_ADDITEM"}, tables);
  SetButtonsEnabled({"ADDITEM"}, tables);
  // Depends on the copy buffer alone, so copied items can go into a table that is still empty.
  SetMenuEnabled({"IDM_EDIT_INSERT"}, !PhraseCopyBuffer.isEmpty());
  SetButtonsEnabled({"INSERT"}, !PhraseCopyBuffer.isEmpty());
}

void frmPhraseMgr::UpdateMenus() {
  // The two layouts share items and buttons: the focused list's comes last.
  if (TablesActive()) {
    // With 3 tables, an empty current table and the table list active, this call disables "MOVEUP"
    // and the next enables it again.
    UpdateMenusPhrase();
    UpdateMenusPCT();
  } else {
    UpdateMenusPCT();
    UpdateMenusPhrase();
  }
}

// ---- commands ----------------------------------------------------------------------

void frmPhraseMgr::SaveAroundCommand() {
  const int rc = vok::SaveTableList();
  if (rc == VOK_OK) {
    // A successful save rearms the message, so a later failure is reported again.
    saveFailureShown_ = false;
    return;
  }
  if (saveFailureShown_) return;
  // Set before the box opens, so a command that runs while it is up does not open a second one.
  saveFailureShown_ = true;
  vok::MsgBox(vok::ResString(vok::kTableSaveFailed) + ReturnCode(rc), vok::MsgButtons::kOK,
              vok::MsgIcon::kExclamation, vok::ResString(vok::kManagerTitle), this);
}

void frmPhraseMgr::MenuProc(const QString& name) {
  // A command can lead to another MenuProc call. Keeping the outer flag stops an abandoned inner
  // command from also cancelling the outer one's menu update and save.
  const bool outerAbandoned = abandoned_;
  abandoned_ = false;
  try {
    EnsureLoaded();
    vok::WaitCursor wait;
    SaveAroundCommand();
    try {
      // An unknown name yields an empty handler and nothing runs, but the saves around it still
      // take place.
      if (const vok::PhraseCommand command = commands_.value(name)) command(*this);
    } catch (...) {
      // Whatever the command changed before it failed is still saved below.
      LogError(QStringLiteral("MenuProc"));
    }
    // Also reached after a command has thrown, since the inner catch has ended the exception by
    // then.
    if (!abandoned_) {
      UpdateMenus();
      SaveAroundCommand();
    }
  } catch (...) {
    // Takes failures of loading, saving or the menu update, so that they do not escape into Qt's
    // event loop.
    LogError(QStringLiteral("MenuProc"));
  }
  // Stands after both try blocks so that the outer flag is restored on failure too.
  abandoned_ = outerAbandoned;
}

// ---- the hand-over -----------------------------------------------------------------

int frmPhraseMgr::ExitPhraseMgr() {
  // A window that was not loaded has no row order of its own to hand over.
  if (!mbLoaded_) return 0;
  const vok::PctListModel::HandOverResult result = tables_.HandOver();
  if (!result.lost.isEmpty()) {
    QString text = vok::ResString(vok::kSomeTablesLost);
    for (const auto& lost : result.lost)
      text += QLatin1Char('\n') + lost.path + ReturnCode(lost.code);
    vok::MsgBox(text, vok::MsgButtons::kOK, vok::MsgIcon::kCritical,
                vok::ResString(vok::kManagerTitle), this);
    // Lost tables can include the current one, whose items would otherwise stay on screen.
    if (result.currentChanged) PopulatePhraseList();
    UpdateMenus();
  }
  // Independent of the lost tables: one hand-over can show both messages.
  if (result.code != VOK_OK)
    vok::MsgBox(vok::ResString(vok::kTableSaveFailed) + ReturnCode(result.code),
                vok::MsgButtons::kOK, vok::MsgIcon::kExclamation,
                vok::ResString(vok::kManagerTitle), this);
  return result.code;
}

// ---- tables and items ----------------------------------------------------------------

VokHandle frmPhraseMgr::CurrentTable() const {
  // The index is checked against the table count and the array's real size, as these are separate
  // shared values. An index of -1 gives null.
  return giCurPCT() >= 0 && giCurPCT() < glPCTNum && giCurPCT() < glPCTHandle.size()
             ? glPCTHandle[giCurPCT()]
             : nullptr;
}

void frmPhraseMgr::PopulatePhraseList() {
  vok::WaitCursor wait;
  items_.Populate(CurrentTable());
  // Refilling drops the earlier item selection and starts again at the first row.
  if (items_.rowCount() > 0) SelectBlock(lstPhrase_, {0, 0});
}

void frmPhraseMgr::MakeTableCurrent(int row) {
  if (row < 0 || row >= tables_.rowCount()) return;
  SelectBlock(lstPCT_, {row, row});
  // Must precede PopulatePhraseList, which finds its table through giCurPCT().
  giCurPCT() = row;
  PopulatePhraseList();
  SetRowSelected(row);
  // Skipped for a hidden list, because TakeFocus would still make it mlstActive_ and change the
  // menus.
  if (lstPhrase_->isVisible()) TakeFocus(lstPhrase_);
}

void frmPhraseMgr::ReselectCurrentTable() {
  const int row = GetRowSelected();
  if (row >= 0) MakeTableCurrent(row);
}

void frmPhraseMgr::SetRowSelected(int row) {
  if (row < 0 || row >= tables_.rowCount()) return;
  tables_.SetMarker(row);
  // Brings the marked row to the top of the view, unlike SelectBlock, which scrolls just far
  // enough to show its row.
  lstPCT_->scrollTo(tables_.index(row, 0), QAbstractItemView::PositionAtTop);
}

// Returns the row that carries the marker, which can differ from the row the user has selected.
int frmPhraseMgr::GetRowSelected() const { return tables_.MarkedRow(); }

void frmPhraseMgr::ActiveItem(bool use) {
  QTableView* list = mlstActive_;
  // Comes before SelectedBlock because gaining focus can change the item list's selection.
  TakeFocus(list);
  const std::optional<vok::RowBlock> block = SelectedBlock(list);
  if (!block) return;
  if (list == lstPCT_) {
    tables_.SetUsed(*block, use);
  } else if (VokHandle table = CurrentTable()) {
    items_.SetUsed(table, *block, use);
  }
  SelectBlock(list, *block);
}

void frmPhraseMgr::MoveRowsUp() {
  QTableView* list = mlstActive_;
  TakeFocus(list);
  const std::optional<vok::RowBlock> block = SelectedBlock(list);
  if (!block || block->first == 0) return;
  // The row above the block goes below it.
  if (list == lstPCT_) {
    // Moving the one neighbour shifts the whole block. For rows 3 to 5, row 2 goes to position 5
    // and the block becomes rows 2 to 4.
    tables_.MoveRow(block->first - 1, block->last);
  } else {
    VokHandle table = CurrentTable();
    // A refused move returns here, so the selection does not shift away from rows that stayed in
    // place.
    if (!table || !items_.MoveRow(table, block->first - 1, block->last)) return;
  }
  SelectBlock(list, {block->first - 1, block->last - 1});
}

void frmPhraseMgr::MoveRowsDown() {
  QTableView* list = mlstActive_;
  TakeFocus(list);
  const std::optional<vok::RowBlock> block = SelectedBlock(list);
  if (!block || block->last >= list->model()->rowCount() - 1) return;
  // The row below the block goes above it.
  if (list == lstPCT_) {
    // The mirror of moving up: for rows 3 to 5, row 6 goes to position 3 and the block becomes
    // rows 4 to 6.
    tables_.MoveRow(block->last + 1, block->first);
  } else {
    VokHandle table = CurrentTable();
    if (!table || !items_.MoveRow(table, block->last + 1, block->first)) return;
  }
  SelectBlock(list, {block->first + 1, block->last + 1});
}

void frmPhraseMgr::DeleteListRows() {
  QTableView* list = mlstActive_;
  const std::optional<vok::RowBlock> block = SelectedBlock(list);
  if (!block) return;
  if (list == lstPCT_) {
    if (tables_.Remove(*block)) PopulatePhraseList();
  } else if (VokHandle table = CurrentTable()) {
    items_.Remove(table, *block);
  }
  const int remaining = list->model()->rowCount();
  if (remaining > 0) {
    // Selects the row that moved into the gap, or the new last row. Deleting rows 3 and 4 of 5
    // leaves 3 rows, so row 2 is selected.
    const int row = qMin(block->first, remaining - 1);
    SelectBlock(list, {row, row});
  }
}

int frmPhraseMgr::AddPCT(const QString& path) {
  const vok::PctListModel::Opened opened = tables_.Add(path);
  switch (opened.outcome) {
    case vok::PctListModel::Opened::kOpened:
      // Selects the new row but does not refill the item list; that is left to the caller.
      SelectBlock(lstPCT_, {opened.row, opened.row});
      return 0;
    case vok::PctListModel::Opened::kAlreadyOpen:
      vok::MsgBox(opened.name + vok::ResString(vok::kAlreadyOpen), vok::MsgButtons::kOK,
                  vok::MsgIcon::kNone, AppTitle(), this);
      // A code of its own lets callers tell a table already in the list from a refused one.
      return -2;
    case vok::PctListModel::Opened::kLimit:
      vok::MsgBox(vok::ResString(vok::kTableLimit), vok::MsgButtons::kOK, vok::MsgIcon::kCritical,
                  main().windowTitle(), this);
      return -1;
    case vok::PctListModel::Opened::kRefused:
      vok::MsgBox(
          path + QLatin1Char(' ') + vok::ResString(vok::kNotValidFile) + ReturnCode(opened.code),
          vok::MsgButtons::kOK, vok::MsgIcon::kCritical, main().windowTitle(), this);
      return -1;
  }
  return -1;
}

void frmPhraseMgr::MakeLastTableProperNoun() {
  const int last = tables_.rowCount() - 1;
  if (last < 0) return;
  // Has to come before the move, while the table is still at index last.
  tables_.SetProperNoun(last);
  TakeFocus(lstPCT_);
  tables_.MoveRow(last, 0);
  // The table now sits in row 0, so the index must follow before the marker is set and the items
  // are read.
  giCurPCT() = 0;
  SetRowSelected(0);
  PopulatePhraseList();
  SelectBlock(lstPCT_, {0, 0});
}

namespace {

// The cast also yields null when no form is loaded under that name, so callers need just one
// check.
frmPhraseMgr* LoadedManager(const frmMain& main) {
  return qobject_cast<frmPhraseMgr*>(main.LoadedForm(QString::fromLatin1(vok::kFrmPhraseMgr)));
}

}  // namespace

// The returned model is a member of the manager, so the pointer must not be kept beyond the
// window's life.
const vok::PictureRowModel* vok::LoadedPhraseTables(const frmMain& main) {
  frmPhraseMgr* manager = LoadedManager(main);
  return manager ? &manager->tables() : nullptr;
}

void vok::ShowCurrentPhraseTable(frmMain& main) {
  frmPhraseMgr* manager = LoadedManager(main);
  const int row = giCurPCT();
  // Does nothing when the marker is already on that row, which spares a refill and keeps the
  // user's item selection.
  if (manager && row >= 0 && manager->tables().MarkedRow() != row) manager->MakeTableCurrent(row);
}
