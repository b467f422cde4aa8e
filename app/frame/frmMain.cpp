/*
 * Builds the main window from tables and routes user commands to the child windows and the frame's
 * own procedures. Menu items and toolbar buttons carry their table names as object names, and a
 * click is resolved by that name, so the tables and the handlers must agree. Windows are made
 * through features_ on first use, kept in loaded_ by name, and shown one at a time through
 * SwitchForm. A count of batch runs is shared by the dispatcher, the tick and closeEvent, which
 * hold back work that would disturb a run.
 */
#include "frame/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "frame/app_state.h"
#include "frame/child_window.h"
#include "frame/clock.h"
#include "frame/dlgAbout.h"
#include "frame/help_window.h"
#include "frame/logs.h"
#include "frame/project_commands.h"
#include "frame/startup.h"
#include "frame/wait_cursor.h"
#include "frame/window_records.h"
#include "resources/main_menu.h"
#include "resources/resources.h"

namespace {

// Set by the constructor and cleared by the destructor, so Instance() gives nullptr before a main
// window exists and after it is gone.
frmMain* gMainWindow = nullptr;

}  // namespace

// frmClient: the area between the toolbar and the status bar. The active child
// always covers it whole.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(frmMain& main) : QWidget(&main), main_(main) {
    setObjectName(QStringLiteral("frmClient"));
  }

 protected:
  // SwitchForm fits a child when it is shown; this keeps the fit when the area changes size later.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    main_.FitActiveForm();
  }

 private:
  frmMain& main_;
};

frmMain::frmMain(std::unique_ptr<vok::Features> features, QWidget* parent)
    : QMainWindow(parent),
      features_(features ? std::move(features) : std::make_unique<vok::FormTable>()),
      session_(vok::TheSession()) {
  gMainWindow = this;
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(AppTitle());
  setWindowIcon(vok::ProgramIcon());
  resize(900, 640);

  // The menus must exist before the toolbar: BuildToolbar looks up the menu item of each window to
  // enable or disable it.
  BuildMenus();
  BuildToolbar();

  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusPanel_ = new QLabel(statusBar());
  statusPanel_->setObjectName(QStringLiteral("StatusPanel1"));
  statusBar()->addWidget(statusPanel_, 1);

  frmClient_ = new ClientArea(*this);
  setCentralWidget(frmClient_);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  // The timer is only prepared here; StartTick sets it going.
  Timer1_->setInterval(kTickInterval);
  connect(Timer1_, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

frmMain::~frmMain() {
  // The windows go first, while the menus and the status bar they may touch still exist.
  activeForm_ = nullptr;
  // The entries are guarded pointers, so a window already deleted elsewhere reads as null and
  // deleting it does nothing.
  for (const QPointer<QWidget>& form : std::as_const(loaded_)) delete form.data();
  loaded_.clear();
  // Only the window that is the current instance hands its session on; one destroyed after a newer
  // window was built leaves the newer one registered.
  if (gMainWindow == this) {
    vok::SessionWithoutWindow() = session_;
    gMainWindow = nullptr;
  }
}

frmMain* frmMain::Instance() { return gMainWindow; }

// ---- menus -----------------------------------------------------------------

void frmMain::BuildMenus() {
  menuBar()->setObjectName(QStringLiteral("MenuBar"));
  // The menu that following entries are added to. The table must therefore open with a kMenu or
  // kPopup entry, and an item belongs to the last menu before it.
  QMenu* menu = nullptr;
  for (const vok::MenuEntry& entry : vok::MainMenuEntries()) {
    const QString name = QString::fromLatin1(entry.name);
    const QString caption = QString::fromUtf8(entry.caption);
    QAction* item = nullptr;
    switch (entry.role) {
      case vok::MenuRole::kMenu:
      case vok::MenuRole::kPopup:
        menu = new QMenu(caption, this);
        menu->setObjectName(name);
        // A popup stays off the menu bar and is reached through Menu(name).
        if (entry.role == vok::MenuRole::kMenu) menuBar()->addMenu(menu);
        menus_.insert(name, menu);
        item = menu->menuAction();
        break;
      case vok::MenuRole::kSeparator:
        item = menu->addSeparator();
        break;
      case vok::MenuRole::kFrame:
      case vok::MenuRole::kChild:
        item = menu->addAction(caption);
        item->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        item->setCheckable(entry.flags & vok::kMenuCheckable);
        item->setChecked(entry.flags & vok::kMenuChecked);
        connect(item, &QAction::triggered, this,
                [this, item](bool checked) { OnMenuTriggered(item, checked); });
        break;
    }
    item->setObjectName(name);
    // The hidden flag has no effect on a popup. For a kMenu entry it hides the menu's own action,
    // which removes the whole menu from the bar.
    if (entry.flags & vok::kMenuHidden && entry.role != vok::MenuRole::kPopup)
      item->setVisible(false);
    items_.insert(name, item);
  }
}

QAction* frmMain::MenuItem(const QString& name) const { return items_.value(name); }

QMenu* frmMain::Menu(const QString& name) const { return menus_.value(name); }

// Qt flips a checkable action before it emits triggered, so checked is already the new state and
// !checked restores the old one. setChecked does not emit triggered, so this does not call itself
// again.
void frmMain::OnMenuTriggered(QAction* action, bool checked) {
  // A click does not move a check mark: the window's ShowMenu does.
  if (action->isCheckable()) action->setChecked(!checked);
  // An exception must not leave a slot and pass through Qt's event loop, so it ends here as a log
  // entry.
  try {
    MenuCommand(action->objectName());
  } catch (...) {
    LogError(QStringLiteral("MenuCommand"));
  }
}

// ---- the window buttons --------------------------------------------------------

void frmMain::BuildToolbar() {
  FuncToolbar_ = new QToolBar(this);
  FuncToolbar_->setObjectName(QStringLiteral("FuncToolbar"));
  FuncToolbar_->setMovable(false);
  FuncToolbar_->setFloatable(false);
  FuncToolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FuncToolbar_->setIconSize(QSize(32, 32));
  addToolBar(Qt::TopToolBarArea, FuncToolbar_);

  windowButtons_ = new QActionGroup(this);
  windowButtons_->setExclusive(true);
  for (const vok::ChildWindowEntry& entry : vok::ChildWindowEntries()) {
    const QString key = QString::fromLatin1(entry.key);
    auto* button = new QAction(vok::ToolbarIcon(key), QString::fromUtf8(entry.caption), this);
    button->setObjectName(key);
    button->setToolTip(QString::fromUtf8(entry.toolTip));
    button->setWhatsThis(QString::fromUtf8(entry.description));
    button->setCheckable(true);
    // Buttons join the group in table order, which SelectWindow relies on when it picks one by
    // index.
    windowButtons_->addAction(button);
    FuncToolbar_->addAction(button);

    // A window the program does not have cannot be chosen.
    const bool present = features_->HasForm(QString::fromLatin1(entry.window.name));
    button->setEnabled(present);
    if (QAction* item = MenuItem(QString::fromLatin1(entry.menuItem))) item->setEnabled(present);
  }
  // The group's triggered signal comes from user activation, not from setChecked, so PressButton
  // and SelectWindow can move the pressed state without switching windows a second time.
  connect(windowButtons_, &QActionGroup::triggered, this, &frmMain::OnToolbarTriggered);
}

const char* frmMain::WindowOfKey(const QString& key) const {
  for (const vok::ChildWindowEntry& entry : vok::ChildWindowEntries())
    if (key == QLatin1String(entry.key)) return entry.window.name;
  return nullptr;
}

// The click has already checked the button, so this goes straight to SwitchForm instead of through
// SelectWindow.
void frmMain::OnToolbarTriggered(QAction* button) {
  try {
    const char* window = WindowOfKey(button->objectName());
    if (!window) return;
    if (vok::ChildWindow* child = Child(QString::fromLatin1(window))) SwitchForm(child);
  } catch (...) {
    LogError(QStringLiteral("FuncToolbar_ButtonClick"));
  }
}

QAction* frmMain::WindowButton(const QString& key) const {
  for (QAction* button : windowButtons_->actions())
    if (button->objectName() == key) return button;
  return nullptr;
}

void frmMain::PressButton(const QString& key) {
  if (QAction* button = WindowButton(key)) button->setChecked(true);
}

QString frmMain::PressedButton() const {
  const QAction* pressed = windowButtons_->checkedAction();
  return pressed ? pressed->objectName() : QString();
}

// ---- status bar, caption -------------------------------------------------------

QStatusBar* frmMain::StatusBar1() const { return statusBar(); }

void frmMain::ShowStatus(const QString& text) { statusPanel_->setText(text); }

QString frmMain::StatusText() const { return statusPanel_->text(); }

// Without a main window the text is dropped, so callers need not check for one.
void ShowStatus(const QString& text) {
  if (frmMain* main = frmMain::Instance()) main->ShowStatus(text);
}

void frmMain::ShowProjectCaption() {
  setWindowTitle(AppTitle() + QStringLiteral(" - ") + gvPrjFile());
}

// ---- windows by name -----------------------------------------------------------

bool frmMain::HasForm(const QString& name) const { return features_->HasForm(name); }

QWidget* frmMain::LoadedForm(const QString& name) const { return loaded_.value(name); }

// The window is recorded after its factory returns, so LoadedForm(name) still gives nullptr while
// the factory runs.
QWidget* frmMain::Form(const QString& name) {
  if (QWidget* loaded = LoadedForm(name)) return loaded;
  QWidget* form = features_->MakeForm(*this, name);
  if (!form) return nullptr;
  // The flags are passed explicitly because setParent with a parent alone resets them, which would
  // turn a dialog into an embedded widget.
  if (!form->parent()) form->setParent(this, form->windowFlags());
  loaded_.insert(name, form);
  return form;
}

// nullptr also when the window exists but is not a ChildWindow; Form has then still made and kept
// it.
vok::ChildWindow* frmMain::Child(const QString& name) {
  return qobject_cast<vok::ChildWindow*>(Form(name));
}

// The entry leaves the table first, so the next Form(name) makes a new window. Deletion waits for
// the event loop, which lets a window be unloaded from one of its own handlers.
void frmMain::UnloadForm(const QString& name) {
  const QPointer<QWidget> form = loaded_.take(name);
  if (!form) return;
  if (form == activeForm_) activeForm_ = nullptr;
  form->hide();
  form->deleteLater();
}

// Takes the window out of the table without hiding or deleting it; activeForm_ stays as it was.
QWidget* frmMain::TakeForm(const QString& name) { return loaded_.take(name); }

// Unloads whatever was made under the name in the meantime. The form must have been taken out with
// TakeForm before: one still in the table would itself be scheduled for deletion. A null form just
// unloads.
void frmMain::PutBackForm(const QString& name, QWidget* form) {
  UnloadForm(name);
  if (form) loaded_.insert(name, form);
}

// ---- switching -------------------------------------------------------------------

vok::ChildWindow* frmMain::ActiveForm() const { return activeForm_; }

void frmMain::SetActiveForm(vok::ChildWindow* window) { activeForm_ = window; }

void frmMain::CallExitHooks() {
  // Child makes a listed window that is not loaded yet, so its hook runs even on the first switch.
  for (const char* name : vok::kExitHookWindows)
    if (vok::ChildWindow* window = Child(QString::fromLatin1(name))) window->ExitHook();
}

// The hooks run while the old window is still active and visible. activeForm_ must change before
// FitActiveForm, which sizes whatever it points to, and ShowMenu comes last, when the new window
// is in place. A null window changes nothing, and no hook runs.
void frmMain::SwitchForm(vok::ChildWindow* window) {
  if (!window) return;
  CallExitHooks();
  if (activeForm_) activeForm_->hide();
  activeForm_ = window;
  window->show();
  FitActiveForm();
  window->ShowMenu();
}

void frmMain::SelectWindow(int index, vok::ChildWindow* window) {
  const QList<QAction*> buttons = windowButtons_->actions();
  // The index counts from 1, so index 3 checks buttons[2]; outside the range no button changes,
  // but the window is still shown.
  if (index >= 1 && index <= buttons.size()) buttons[index - 1]->setChecked(true);
  SwitchForm(window);
}

void frmMain::FitActiveForm() {
  if (activeForm_) activeForm_->setGeometry(frmClient_->rect());
}

// ---- the dispatcher ---------------------------------------------------------------

void frmMain::MenuCommand(const QString& name) {
  for (const vok::ChildWindowEntry& entry : vok::ChildWindowEntries()) {
    if (name != QLatin1String(entry.menuItem)) continue;
    if (vok::ChildWindow* window = Child(QString::fromLatin1(entry.window.name)))
      SelectWindow(entry.index, window);
    // A window's menu item ends here even when the window could not be made; it is not passed on
    // to the active child.
    return;
  }
  // A batch run lets events run between its rows: a command that replaces the
  // lists or ends the program would pull them from under it.
  if (BatchRunning() &&
      (name == QLatin1String("IDM_FILE_NEWPRJ") || name == QLatin1String("IDM_FILE_OPENPRJ") ||
       name == QLatin1String("IDM_FILE_EXIT"))) {
    QApplication::beep();
    return;
  }
  using Command = void (*)(frmMain&);
  static const QHash<QString, Command> kFrameCommands = {
      {QStringLiteral("IDM_FILE_EXIT"), [](frmMain& main) { main.close(); }},
      {QStringLiteral("IDM_FILE_NEWPRJ"), vok::NewProject},
      {QStringLiteral("IDM_FILE_OPENPRJ"), vok::OpenProject},
      {QStringLiteral("IDM_FILE_SAVEPRJ"),
       [](frmMain& main) { vok::SaveProject(main, gvPrjFile()); }},
      {QStringLiteral("IDM_FILE_SAVEASPRJ"), vok::SaveProjectAs},
      {QStringLiteral("IDM_HELP_ABOUT"), [](frmMain& main) { dlgAbout::ShowDlg(&main); }},
      {QStringLiteral("IDM_HELP_HELP"), [](frmMain& main) { main.ShowHelp(); }},
  };
  // An unknown name gives a null function pointer and falls through to the active child's
  // MenuProc.
  if (const Command command = kFrameCommands.value(name)) {
    command(*this);
    return;
  }
  ForwardMenu(name);
}

void frmMain::ForwardMenu(const QString& name) {
  if (activeForm_) activeForm_->MenuProc(name);
}

void frmMain::ShowHelp() {
  if (!help_) help_ = new vok::HelpWindow(this);
  help_->ShowContents();
}

// ---- the tick -------------------------------------------------------------------------

frmMain::BatchRun::BatchRun(frmMain& main) : main_(&main) { ++main.batchRuns_; }

frmMain::BatchRun::~BatchRun() {
  // Runs can nest: with two alive, the first to end lowers the count to 1 and returns, and the
  // last one shows what was queued.
  if (!main_ || --main_->batchRuns_ > 0) return;
  std::vector<std::function<void()>> shown;
  // Swapping empties the queue first, so a callback that starts another run and queues more does
  // not alter the list being walked.
  shown.swap(main_->afterRun_);
  for (const auto& show : shown) {
    // A destructor must not let an exception out, and one failing callback must not keep the rest
    // from running.
    try {
      show();
    } catch (...) {
      LogErrorQuiet(QStringLiteral("BatchRun"));
    }
  }
}

void frmMain::AfterBatchRun(std::function<void()> shown) {
  if (BatchRunning())
    afterRun_.push_back(std::move(shown));
  else
    shown();
}

void frmMain::StartTick() {
  // The flag guards Timer1_Timer itself, so a direct call before this point does nothing either.
  tickStarted_ = true;
  Timer1_->start();
}

void frmMain::Timer1_Timer() {
  // Scheduled projects need the engine, its tables and the extension lists,
  // and a second instance must not write over the first one's outputs.
  if (!tickStarted_) return;
  // A tick inside a tick or a batch run would start a project in the middle of
  // another. A message box stays on screen for the user while projects run
  // (they run in windows of their own), also the closing message of a run
  // that keeps the window disabled until it is answered; but a dialog in which
  // the user is editing holds them until it closes.
  if (tickRunning_ || BatchRunning()) return;
  vok::ScheduleTick* schedule = features_->Schedule();
  if (!schedule) return;
  if (QWidget* dialog = vok::OpenEditingDialog()) {
    schedule->HoldFor(dialog->windowTitle().isEmpty() ? dialog->objectName()
                                                      : dialog->windowTitle());
    return;
  }

  const QDateTime now = vok::Now();
  // Cut to the minute, ticks at 10:15:05 and 10:15:40 both give 10:15, and the second one returns.
  const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
  if (minute == lastTickMinute_) return;
  // Recorded after the checks above, so a tick held back by a dialog at 10:15:05 can still be
  // served at 10:15:40.
  lastTickMinute_ = minute;

  tickRunning_ = true;
  // The earlier state is put back instead of plain true, because a run may have the window
  // disabled already.
  const bool enabled = isEnabled();
  try {
    setEnabled(false);
    Timer1_->stop();
    vok::WaitCursor hourglass;
    schedule->ChkSchedPrj(*this);
  } catch (...) {
    LogErrorQuiet(QStringLiteral("Timer1_Timer"));
  }
  // Placed after the catch so that a failed check also gives back the window, the timer and the
  // flag; otherwise no later tick would run.
  setEnabled(enabled);
  Timer1_->start();
  tickRunning_ = false;
}

// ---- closing -----------------------------------------------------------------------------

void frmMain::KeepInstanceLock(std::unique_ptr<QLockFile> lock) { instanceLock_ = std::move(lock); }

void frmMain::closeEvent(QCloseEvent* event) {
  // Refused before Shutdown is called, so none of its steps begin during a run.
  if (BatchRunning()) {
    event->ignore();
    return;
  }
  if (vok::Shutdown(*this))
    event->accept();
  else
    event->ignore();
}
