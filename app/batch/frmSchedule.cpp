/*
 * Builds the schedule window and carries its commands to the scheduler's row model and on to the
 * file. The model belongs to the scheduler, so an edit here changes the rows the scheduler holds
 * at once, written or not. The current row links the parts: a change of it refills the editors,
 * and the row edits start by asking for it. Adding, deleting and updating change the model first,
 * then select a row, then save; a changed active state or project stays in memory until some later
 * save writes the whole list.
 */
#include "batch/frmSchedule.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/picture_delegate.h"
#include "frame/project_commands.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"
#include "frame/window_records.h"
#include "resources/main_menu.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

using vok::SchedEntry;
using vok::SchedListModel;

namespace {

constexpr char kTimeFormatMessage[] = "时间格式错误, hh:mm";
constexpr char kDateFormatMessage[] = "日期格式错误, MM/DD/YYYY";
// Ten bytes hold a caption exactly: three Chinese characters of three UTF-8 bytes each, and the
// closing NUL. A longer caption needs a larger array.
constexpr char kWeekdayCaptions[7][10] = {"星期一", "星期二", "星期三", "星期四",
                                          "星期五", "星期六", "星期日"};

// The column widths of lstSched, in twips (15 to a pixel on a 96 dpi screen),
// widened where the font needs more for the header or a full text.
constexpr int kTwipsPerPixel = 15;
constexpr int kColumnTwips[SchedListModel::kColumnCount] = {800, 3800, 1200, 800, 1000, 1600};
constexpr const char* kWidestTexts[SchedListModel::kColumnCount] = {
    "", "", "1234567", "00:00", "12/31/9999", ""};
constexpr int kCellPadding = 12;

// The last-run column is measured with the text LastRunText really gives, for a date with
// two-digit month and day, so its width follows that format. An empty text in kWidestTexts leaves
// the width to the header and kColumnTwips.
QString WidestText(int column) {
  if (column == SchedListModel::kLastRunColumn)
    return vok::LastRunText(QDateTime(QDate(2000, 12, 31), QTime(0, 0)), false);
  return QString::fromLatin1(kWidestTexts[column]);
}

// The width of a field that shows the text whole: the text, the field's own
// margins and the frame the style draws around it.
int FieldWidthFor(const QLineEdit& field, const QString& text) {
  constexpr int kFieldMargin = 2;  // the margin a line edit keeps each side of its text
  const QMargins margins = field.textMargins();
  const QSize contents(field.fontMetrics().horizontalAdvance(text) + 2 * kFieldMargin +
                           margins.left() + margins.right(),
                       field.fontMetrics().height());
  // The style decides how much it draws around the contents, so the option has to carry this
  // field's own state and frame width before the style is asked for the full size.
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
  return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &field).width();
}

// The main window's items this window shows; every other File and Edit item is hidden.
constexpr const char* kShownItems[] = {"IDM_FILE_OPEN", "IDM_FILE_EXIT", "IDM_EDIT_DELETE"};
// These are hidden whole, through the action that stands for the menu, while the File and Edit
// menus stay and lose single items.
constexpr const char* kHiddenMenus[] = {"IDM_VIEW", "IDM_OPTION"};

}  // namespace

frmSchedule::frmSchedule(frmMain& main, vok::Scheduler& scheduler)
    : ChildWindow(main), scheduler_(scheduler), rows_(scheduler.rows()) {
  setObjectName(QString::fromLatin1(vok::kFrmSchedule));
  try {
    BuildEditors();
    BuildList();
    BuildPopup();

    cmdAddPrj_ = new QPushButton(QStringLiteral("新增专案排程(&A)..."), this);
    cmdAddPrj_->setObjectName(QStringLiteral("cmdAddPrj"));
    cmdDelPrj_ = new QPushButton(QStringLiteral("删除专案排程(&D)..."), this);
    cmdDelPrj_->setObjectName(QStringLiteral("cmdDelPrj"));
    cmdOK_ = new QPushButton(QStringLiteral("完成"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdAddPrj_, &QPushButton::clicked, this, &frmSchedule::AddProject);
    connect(cmdDelPrj_, &QPushButton::clicked, this, &frmSchedule::DeleteRow);
    connect(cmdOK_, &QPushButton::clicked, this, &frmSchedule::OkClicked);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSchedule::CancelClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddPrj_);
    buttons->addWidget(cmdDelPrj_);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1_);
    layout->addLayout(buttons);
    layout->addWidget(lstSched_, 1);

    // The list, the editors and the selection connection must exist by now, because reading the
    // file selects the last row and that fills the editors. With no rows the editors keep the
    // format hints BuildEditors gave them.
    SchedLstShow();
    ListSchedule();
  } catch (...) {
    LogError(QStringLiteral("frmSchedule loading"));
  }
}

void frmSchedule::BuildEditors() {
  frame1_ = new QGroupBox(QStringLiteral("每周运行设置:"), this);
  frame1_->setObjectName(QStringLiteral("frame1"));
  auto* days = new QHBoxLayout;
  for (int day = 1; day <= 7; ++day) {
    // A reference to the array slot, so that the new box is stored in it. Day 1 is Monday in slot
    // 0, and the same number is the day's digit in an entry's weekdays.
    QCheckBox*& box = chkWeekDay_[day - 1];
    box = new QCheckBox(QString::fromUtf8(kWeekdayCaptions[day - 1]), frame1_);
    box->setObjectName(QStringLiteral("chkWeekDay%1").arg(day));
    days->addWidget(box);
  }
  days->addStretch(1);

  txtExecTime_ = new QLineEdit(QStringLiteral("HH:MM"), frame1_);
  txtExecTime_->setObjectName(QStringLiteral("txtExecTime"));
  txtEndDate_ = new QLineEdit(QStringLiteral("MM/DD/YYYY"), frame1_);
  txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
  // The underscore leaves room for one character beyond a full date. The time field takes the same
  // width, so the two match.
  const int fieldWidth = FieldWidthFor(*txtEndDate_, QStringLiteral("MM/DD/YYYY_"));
  txtExecTime_->setFixedWidth(fieldWidth);
  txtEndDate_->setFixedWidth(fieldWidth);
  chkActive_ = new QCheckBox(QStringLiteral("使用状态"), frame1_);
  chkActive_->setObjectName(QStringLiteral("chkActive"));
  cmdUpdate_ = new QPushButton(QStringLiteral("确定"), frame1_);
  cmdUpdate_->setObjectName(QStringLiteral("cmdUpdate"));
  connect(cmdUpdate_, &QPushButton::clicked, this, &frmSchedule::UpdateRow);

  auto* texts = new QHBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("运行时间:"), frame1_));
  texts->addWidget(txtExecTime_);
  texts->addSpacing(16);
  texts->addWidget(new QLabel(QStringLiteral("停止日期:"), frame1_));
  texts->addWidget(txtEndDate_);
  texts->addSpacing(16);
  texts->addWidget(chkActive_);
  texts->addStretch(1);
  texts->addWidget(cmdUpdate_);

  auto* layout = new QVBoxLayout(frame1_);
  layout->addLayout(days);
  layout->addLayout(texts);
}

void frmSchedule::BuildList() {
  lstSched_ = new QTableView(this);
  lstSched_->setObjectName(QStringLiteral("lstSched"));
  lstSched_->setModel(&rows_);
  lstSched_->setItemDelegate(new vok::CentredPictureDelegate(lstSched_));
  lstSched_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstSched_->setSelectionMode(QAbstractItemView::SingleSelection);
  lstSched_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstSched_->setWordWrap(false);
  lstSched_->setTextElideMode(Qt::ElideMiddle);  // a long project path keeps its file name
  lstSched_->verticalHeader()->hide();
  lstSched_->verticalHeader()->setDefaultSectionSize(lstSched_->fontMetrics().height() + 6);
  lstSched_->horizontalHeader()->setHighlightSections(false);
  lstSched_->horizontalHeader()->setSectionsClickable(false);
  lstSched_->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metrics = lstSched_->fontMetrics();
  for (int column = 0; column < SchedListModel::kColumnCount; ++column) {
    const QString header = rows_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Column 2 starts from 1200 / 15 = 80 pixels and gets more only when its header or "1234567",
    // plus 12 pixels of padding, is wider than that.
    const int text =
        std::max(metrics.horizontalAdvance(header), metrics.horizontalAdvance(WidestText(column)));
    lstSched_->setColumnWidth(column,
                              std::max(kColumnTwips[column] / kTwipsPerPixel, text + kCellPadding));
  }
  // An item view's mouse presses arrive at its viewport, so a filter on the view itself would miss
  // the right clicks.
  lstSched_->viewport()->installEventFilter(this);
  // Must follow setModel, which gives the view a new selection model; a connection made before it
  // would stay with the old one. The signal comes after the current index has changed, so
  // ListSchedule already finds the new row.
  connect(lstSched_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ListSchedule(); });
  connect(lstSched_, &QTableView::doubleClicked, this, &frmSchedule::ChooseRowProject);
}

// Each item acts on the current row, not on the row under the mouse, since eventFilter keeps a
// right click from moving it. The two activation items do not save.
void frmSchedule::BuildPopup() {
  SCHED_RIGHTMOUSE_ = new QMenu(this);
  SCHED_RIGHTMOUSE_->setObjectName(QStringLiteral("SCHED_RIGHTMOUSE"));
  const auto add = [this](const char* name, const char* caption, auto handler) {
    QAction* action = SCHED_RIGHTMOUSE_->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
  };
  add("mnuSchedADD", "新增", [this] { AddProject(); });
  add("mnuSchedDEL", "删除", [this] { DeleteRow(); });
  add("mnuSchedActive", "使用", [this] { SetRowActive(true); });
  add("mnuSchedDeActive", "不使用", [this] { SetRowActive(false); });
}

// ---- the child-window contract -------------------------------------------------------

void frmSchedule::ShowMenu() {
  frmMain& window = main();
  for (const char* menu : {"IDM_FILE", "IDM_EDIT"}) {
    const QMenu* items = window.Menu(QString::fromLatin1(menu));
    if (!items) continue;
    // Hiding everything first means an item added to either menu later stays hidden here until
    // kShownItems names it.
    for (QAction* item : items->actions()) item->setVisible(false);
  }
  for (const char* name : kShownItems)
    if (QAction* item = window.MenuItem(QString::fromLatin1(name))) item->setVisible(true);
  if (QAction* open = window.MenuItem(QStringLiteral("IDM_FILE_OPEN")))
    open->setText(vok::ResString(vok::kOpenCaption));
  for (const char* name : kHiddenMenus)
    if (QAction* menu = window.MenuItem(QString::fromLatin1(name))) menu->setVisible(false);
  // Leaves the check mark on this window's own item alone. The match is by object name, so the
  // name set in the constructor must stay the one in the window table.
  for (const vok::ChildWindowEntry& entry : vok::ChildWindowEntries()) {
    if (QAction* item = window.MenuItem(QString::fromLatin1(entry.menuItem)))
      item->setChecked(QLatin1String(entry.window.name) == objectName());
  }
  window.ShowStatus(vok::ResString(vok::kScheduleCaption));
  SchedLstShow();
  // Needed when the file could not be read: SchedLstShow then returns before selecting anything,
  // and this puts the kept current row back into the editors.
  ListSchedule();
}

void frmSchedule::MenuProc(const QString& name) {
  vok::WaitCursor hourglass;
  // Other names are ignored, among them IDM_FILE_EXIT, which ShowMenu shows but this window does
  // not act on.
  if (name == QLatin1String("IDM_FILE_OPEN"))
    AddProject();
  else if (name == QLatin1String("IDM_EDIT_DELETE"))
    DeleteRow();
}

bool frmSchedule::ShowDlg() {
  try {
    for (const vok::ChildWindowEntry& entry : vok::ChildWindowEntries()) {
      if (QLatin1String(entry.window.name) == objectName()) main().SelectWindow(entry.index, this);
    }
  } catch (...) {
    LogError(QStringLiteral("ShowDlg"));
  }
  // Nothing resets the flag on showing, so this is the result of the last OK or Cancel, and false
  // before either was clicked.
  return ok_;
}

// ---- the list and its file ----------------------------------------------------------

bool frmSchedule::SchedLstShow() {
  if (!scheduler_.ReadList()) return false;
  // An empty list selects nothing and leaves the editors as they were; CancelClicked clears them
  // itself for that reason.
  if (rows_.rowCount() > 0) SelectRow(rows_.rowCount() - 1);
  return true;
}

bool frmSchedule::SchedLstSave() {
  QString shown;
  // A failed write does not undo the change in the rows: the list goes on showing it, and the next
  // successful save includes it.
  if (scheduler_.WriteList(&shown)) return true;
  vok::MsgBox(shown, vok::MsgButtons::kOK, vok::MsgIcon::kCritical, {}, this);
  return false;
}

int frmSchedule::CurrentRow() const {
  const QModelIndex current = lstSched_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void frmSchedule::SelectRow(int row) {
  // The change signal comes only when the current row number changes. After an update that leaves
  // a row in place the number is the same but the entry is not, hence the direct call of
  // ListSchedule below.
  lstSched_->setCurrentIndex(rows_.index(row, 0));
  lstSched_->selectRow(row);
  ListSchedule();
}

void frmSchedule::DelLstItem() {
  try {
    const int row = CurrentRow();
    if (row < 0) return;
    rows_.Remove(row);
    // Without a current row ListSchedule returns at once, so the removed row's values would stay
    // in the editors if they were not cleared here.
    if (rows_.rowCount() == 0) {
      ClearEditors();
      return;
    }
    // The row that followed moves up into the same number and is selected. Removing the last of
    // five, row 4, leaves four rows, and min(4, 3) selects row 3.
    SelectRow(std::min(row, rows_.rowCount() - 1));
  } catch (...) {
    LogError(QStringLiteral("DelLstItem"));
  }
}

// ---- the editors -----------------------------------------------------------------

void frmSchedule::ListSchedule() {
  const int row = CurrentRow();
  if (row < 0) return;
  const SchedEntry& entry = rows_.entry(row);
  frame1_->setTitle(entry.project);
  // The weekdays are a string of day digits: "135" checks Monday, Wednesday and Friday and clears
  // the other four.
  for (int day = 1; day <= 7; ++day)
    chkWeekDay(day)->setChecked(entry.weekdays.contains(QString::number(day)));
  txtExecTime_->setText(entry.runTime);
  txtEndDate_->setText(entry.endDate);
  // A row with a problem shows as inactive even when its entry says 1.
  chkActive_->setChecked(entry.active == 1 && rows_.Problem(row).isEmpty());
}

void frmSchedule::ClearEditors() {
  for (QCheckBox* box : chkWeekDay_) box->setChecked(false);
  chkActive_->setChecked(false);
  txtExecTime_->setText(QStringLiteral("hh:mm"));
  txtEndDate_->setText(QStringLiteral("MM/DD/YYYY"));
}

std::optional<SchedEntry> frmSchedule::UpdSchedule(const SchedEntry& current) {
  // Both texts are checked before anything is copied, so a refused one leaves the row unchanged
  // and the user's typing in the editors.
  const std::optional<QString> runTime = vok::NormalizeRunTime(txtExecTime_->text());
  if (!runTime) {
    vok::MsgBox(QString::fromUtf8(kTimeFormatMessage), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                {}, this);
    return std::nullopt;
  }
  const std::optional<QDate> endDate = vok::ReadEndDate(txtEndDate_->text());
  if (!endDate) {
    vok::MsgBox(QString::fromUtf8(kDateFormatMessage), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                {}, this);
    return std::nullopt;
  }
  SchedEntry entry = current;
  // Rebuilt from Monday to Sunday, so the digits are in ascending order without duplicates,
  // whatever order the boxes were clicked in. No box checked gives an empty string.
  entry.weekdays.clear();
  for (int day = 1; day <= 7; ++day)
    if (chkWeekDay(day)->isChecked()) entry.weekdays += QString::number(day);
  entry.runTime = *runTime;
  // The date is stored as EndDateText writes it, not as typed, and the time likewise in its
  // normalized form.
  entry.endDate = vok::EndDateText(*endDate);
  entry.active = chkActive_->isChecked() ? 1 : 0;
  // An update drops the last run, even if no field was changed. Activating a row or replacing its
  // project keeps it.
  entry.lastRun.clear();
  return entry;
}

QString frmSchedule::ChooseProject(const QString& preset) {
  vok::FileRequest request;
  request.title = vok::ResString(vok::kOpenProjectTitle);
  request.filter = QString::fromUtf8(vok::kProjectFilter);
  request.defaultSuffix = QStringLiteral("qmj");
  // A row's project "/a/b.qmj" opens the dialog in "/a" with that file preset; a new one starts in
  // the state folder.
  request.folder = preset.isEmpty() ? vok::StateFolder() : QFileInfo(preset).absolutePath();
  request.fileName = preset;
  const QString chosen = vok::dialogs().chooseFiles(this, request).file();
  // A line of "Sched.lst" cannot hold a line break.
  if (chosen.contains(QLatin1Char('\n')) || chosen.contains(QLatin1Char('\r'))) {
    vok::MsgBox(chosen + ' ' + vok::ResString(vok::kNotValidFile), vok::MsgButtons::kOK,
                vok::MsgIcon::kExclamation, {}, this);
    // The same empty result as a cancelled dialog, so the callers need only one test to stop.
    return {};
  }
  return chosen;
}

// ---- the commands ------------------------------------------------------------------

void frmSchedule::AddProject() {
  // Caught here because this runs as a slot, and Qt does not support exceptions that leave a slot
  // through its signal code.
  try {
    const QString project = ChooseProject({});
    if (project.isEmpty()) return;
    // The new row goes to the end and stays there until an update sorts the list by run time.
    rows_.Append(vok::NewSchedEntry(project));
    SelectRow(rows_.rowCount() - 1);
    SchedLstSave();
  } catch (...) {
    LogError(QStringLiteral("cmdAddPrj"));
  }
}

void frmSchedule::DeleteRow() {
  DelLstItem();
  // Runs even when no row was removed. The save writes all rows, so activations and project
  // changes still waiting go into the file too.
  SchedLstSave();
}

void frmSchedule::UpdateRow() {
  try {
    const int row = CurrentRow();
    if (row < 0) return;
    const std::optional<SchedEntry> entry = UpdSchedule(rows_.entry(row));
    if (!entry) return;
    rows_.SetEntry(row, *entry);
    // Sorting can move the updated row, so the selection goes to the row number SortByRunTime
    // returns, not to the old one.
    SelectRow(rows_.SortByRunTime(row));
    SchedLstSave();
  } catch (...) {
    LogError(QStringLiteral("cmdUpdate_Click"));
  }
}

void frmSchedule::SetRowActive(bool active) {
  const int row = CurrentRow();
  // An unreadable row keeps its line as it is, and is never active.
  if (row < 0 || !rows_.Problem(row).isEmpty()) return;
  SchedEntry entry = rows_.entry(row);
  entry.active = active ? 1 : 0;
  rows_.SetEntry(row, entry);
  // Sets this box alone. Calling ListSchedule instead would overwrite a time or date being edited
  // but not yet updated.
  chkActive_->setChecked(active);
}

void frmSchedule::ChooseRowProject() {
  try {
    const int row = CurrentRow();
    if (row < 0) return;
    SchedEntry entry = rows_.entry(row);
    const QString project = ChooseProject(entry.project);
    if (project.isEmpty()) return;
    entry.project = project;
    rows_.SetEntry(row, entry);
    // The current row does not change here, so no signal refreshes the editors and the title with
    // the new path.
    ListSchedule();
  } catch (...) {
    LogError(QStringLiteral("lstSched_DblClick"));
  }
}

void frmSchedule::OkClicked() {
  // A failed save leaves the flag as it was; it does not clear it.
  if (SchedLstSave()) ok_ = true;
}

void frmSchedule::CancelClicked() {
  ok_ = false;
  // Taken before the read, which makes the last row current. If row 6 was current and the file has
  // four rows, min(6, 3) selects row 3. A file that cannot be read empties the list, so unsaved
  // edits are dropped in that case too.
  const int row = CurrentRow();
  if (!SchedLstShow()) rows_.SetEntries({});
  if (rows_.rowCount() == 0)
    ClearEditors();
  else if (row >= 0)
    SelectRow(std::min(row, rows_.rowCount() - 1));
}

bool frmSchedule::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstSched_->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // The menu opens only over a list with rows, but the right click is consumed either way. exec
    // returns once the menu has closed, after the chosen command has run.
    if (rows_.rowCount() > 0) {
      if (lstSched_->isVisible()) lstSched_->setFocus();
      SCHED_RIGHTMOUSE_->exec(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return true;  // the click leaves the current row where it is
  }
  return ChildWindow::eventFilter(watched, event);
}

// ---- registration ---------------------------------------------------------------

namespace vok {

void RegisterScheduler(FormTable& features) {
  // The window holds a plain reference to the scheduler. The table's pointer and the copy in the
  // factory function share ownership, so it lives as long as either of them.
  auto scheduler = std::make_shared<Scheduler>();
  features.schedule = scheduler;
  features.forms.insert(QString::fromLatin1(kFrmSchedule), [scheduler](frmMain& main) -> QWidget* {
    return new frmSchedule(main, *scheduler);
  });
}

}  // namespace vok
