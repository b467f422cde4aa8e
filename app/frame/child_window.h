// The contract between the main window and the windows it hosts.
//
// A child window is a ChildWindow: a widget that lives in the main window's
// client area frmClient, one of them visible at a time. The main window knows
// its children only by name: each window adds a factory to the program's features
// (register_features.h) and the main window creates it on first use, keeps it
// (hidden when another is active) and deletes it when the program closes.
//
// What a child offers:
// - ShowMenu: sets the shared menu bar (visibility, enabled state, check mark
//   and caption of the items, through frmMain::MenuItem), the status text
//   (frmMain::ShowStatus) and its own toolbar for this window. The main window
//   resets nothing on a switch, so ShowMenu sets every item the window needs.
// - MenuProc: executes one command named like a menu item ("IDM_FILE_RUN").
//   A name the window does not know does nothing. The window handles the
//   failures of its own commands.
// - EnableMenu: enables the commands by the window's state; the window calls
//   it after its commands, and the scheduler after a run in its place.
// - ExitHook: work to do on every window switch and before the program closes.
//   The main window calls it on the phrase-table manager and then on the
//   instant window, whichever windows the switch involves.
//
// One more capability is found by name and by type: the instant window's
// unsaved text (UnsavedText).
#ifndef VOKAPP_FRAME_CHILD_WINDOW_H_
#define VOKAPP_FRAME_CHILD_WINDOW_H_

#include <QString>
#include <QWidget>

class frmMain;

namespace vok {

class ChildWindow : public QWidget {
  Q_OBJECT

 public:
  // The window is created hidden inside the main window's client area.
  explicit ChildWindow(frmMain& main);

  frmMain& main() const { return main_; }

  virtual void ShowMenu() = 0;
  virtual void MenuProc(const QString& name) = 0;
  virtual void EnableMenu() {}
  virtual void ExitHook() {}

 private:
  frmMain& main_;
};

// The instant window's text: before the program closes it offers to save it.
class UnsavedText {
 public:
  virtual ~UnsavedText() = default;
  virtual bool bFileChanged() const = 0;
  virtual void SetFileChanged(bool changed) = 0;
  // Saves the text through the save dialog; false when nothing was saved
  // (empty text, or the dialog was cancelled).
  virtual bool SaveToFile() = 0;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_CHILD_WINDOW_H_
