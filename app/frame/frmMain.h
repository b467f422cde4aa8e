// The main window: the program's one top-level window.
//
// It hosts one child window at a time in its client area frmClient, owns the
// menu bar that every child shares (built from resources/main_menu.h), the
// toolbar of window buttons FuncToolbar, the status bar StatusBar1, the
// project dialog's settings and the scheduler tick Timer1. Every menu item
// hands its own name to MenuCommand, which handles the window switches, the
// project commands, help, About and exit, and passes every other name to the
// active child's MenuProc.
//
// Start-up (startup.h) fills the window; closing it runs the shutdown.
#ifndef VOKAPP_FRAME_FRMMAIN_H_
#define VOKAPP_FRAME_FRMMAIN_H_

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/dialogs.h"
#include "frame/features.h"
#include "frame/session.h"

class QAction;
class QActionGroup;
class QLabel;
class QLockFile;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace vok {
class ChildWindow;
class HelpWindow;
}  // namespace vok

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(std::unique_ptr<vok::Features> features, QWidget* parent = nullptr);
  // The main window of features given by value.
  template <std::derived_from<vok::Features> F>
  explicit frmMain(F features, QWidget* parent = nullptr)
      : frmMain(std::make_unique<F>(std::move(features)), parent) {}
  ~frmMain() override;

  // The program's main window while one exists.
  static frmMain* Instance();

  // The menu bar's items and menus by name ("IDM_FILE_RUN", "IDM_VIEW"); a
  // menu is given as its menu action, so hiding it hides the whole menu.
  // nullptr for an unknown name.
  QAction* MenuItem(const QString& name) const;
  // A menu by name; the pop-up menus "IDM_PCT_RIGHTMOUSE" and "IDM_ITEM_RIGHTMOUSE"
  // are shown with exec() by the window that owns the grid.
  QMenu* Menu(const QString& name) const;

  QWidget* frmClient() const { return frmClient_; }
  QToolBar* FuncToolbar() const { return FuncToolbar_; }
  QStatusBar* StatusBar1() const;
  QTimer* Timer1() const { return Timer1_; }

  // The status text: the first panel of the status bar.
  void ShowStatus(const QString& text);
  QString StatusText() const;

  // The caption: the application title, " - " and the current project.
  void ShowProjectCaption();

  // The project dialog's settings (filter, folder, default extension), set by start-up.
  vok::FileRequest dlgPrjFile;
  // The working state as the current project was last started, opened or
  // saved (project_commands.h); nullopt while it is not known.
  std::optional<QByteArray> savedProjectState;

  // Windows by name. Form loads a registered window on its first use and
  // returns nullptr for a name the program has no window for; LoadedForm never
  // loads. UnloadForm hides and deletes a loaded window (it is loaded again on
  // its next use).
  bool HasForm(const QString& name) const;
  QWidget* Form(const QString& name);
  QWidget* LoadedForm(const QString& name) const;
  vok::ChildWindow* Child(const QString& name);
  void UnloadForm(const QString& name);
  // Takes a loaded window out of the program without deleting it (nullptr when
  // it is not loaded), so that its next use loads a new one; PutBackForm
  // unloads that new one and makes the window taken the program's again.
  QWidget* TakeForm(const QString& name);
  void PutBackForm(const QString& name, QWidget* form);
  const vok::Features& features() const { return *features_; }

  // The user's session (frame/session.h).
  vok::Session& session() { return session_; }
  const vok::Session& session() const { return session_; }

  // The child window shown in frmClient.
  vok::ChildWindow* ActiveForm() const;
  void SetActiveForm(vok::ChildWindow* window);

  // Makes the window the active child: the exit hooks, hide the old child,
  // show the new one sized to frmClient, and its ShowMenu.
  void SwitchForm(vok::ChildWindow* window);
  // Presses the toolbar button at the position (from 1) and switches to the window.
  void SelectWindow(int index, vok::ChildWindow* window);
  // Shows the button of the key pressed (and every other button released).
  void PressButton(const QString& key);
  QString PressedButton() const;
  // The window button of the key; nullptr for a key outside the toolbar.
  QAction* WindowButton(const QString& key) const;

  // The dispatcher: every menu item hands its name to it.
  void MenuCommand(const QString& name);
  // Passes the name unchanged to the active child's MenuProc.
  void ForwardMenu(const QString& name);

  // The exit hooks of the phrase-table manager and the instant window, in that order.
  void CallExitHooks();

  // The instance lock of the program, held until the window is destroyed.
  void KeepInstanceLock(std::unique_ptr<QLockFile> lock);

  // A batch run holds one from its start to its end, whatever it shows (a
  // progress window or none, attended or scheduled): while one lives the
  // scheduler tick does nothing, and the commands that would change a list,
  // start a run, switch projects or quit are refused. Work that lets events
  // run on its own (RunBesideEvents) holds one too.
  class BatchRun {
   public:
    explicit BatchRun(frmMain& main);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

   private:
    QPointer<frmMain> main_;
  };
  bool BatchRunning() const { return batchRuns_ > 0; }
  // Calls `shown` once no batch run lives: now, or as the last one ends. A
  // run's closing message goes this way, so that a scheduled project may run
  // while the message waits for the user.
  void AfterBatchRun(std::function<void()> shown);

  // The tick's period in milliseconds.
  static constexpr int kTickInterval = 10000;

  // Start-up's last step: from here on Timer1 runs and its tick checks the
  // schedule. Before it (a start refused as a second instance, a message of
  // start-up waiting) no tick runs anything, whatever starts the timer.
  void StartTick();

 public slots:
  // One tick of the scheduler: the features' scheduler (Features::Schedule)
  // checks the schedule once per minute, once start-up has finished, so that
  // saved schedules run without the scheduler's window being opened.
  void Timer1_Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void OnMenuTriggered(QAction* action, bool checked);
  void OnToolbarTriggered(QAction* button);
  void FitActiveForm();
  void ShowHelp();
  const char* WindowOfKey(const QString& key) const;

  std::unique_ptr<vok::Features> features_;
  vok::Session session_;
  QHash<QString, QPointer<QWidget>> loaded_;
  QPointer<vok::ChildWindow> activeForm_;

  QWidget* frmClient_ = nullptr;
  QToolBar* FuncToolbar_ = nullptr;
  QActionGroup* windowButtons_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QTimer* Timer1_ = nullptr;
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QPointer<vok::HelpWindow> help_;

  std::unique_ptr<QLockFile> instanceLock_;
  int batchRuns_ = 0;
  std::vector<std::function<void()>> afterRun_;
  bool tickStarted_ = false;
  bool tickRunning_ = false;
  QDateTime lastTickMinute_;

  friend class ClientArea;
};

// The status text of the program's main window, while there is one.
void ShowStatus(const QString& text);

#endif  // VOKAPP_FRAME_FRMMAIN_H_
