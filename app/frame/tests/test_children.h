// Child windows for the main window's tests: each writes what is done to it
// into a shared journal, so a test can read the order of the calls.
#ifndef VOKAPP_FRAME_TESTS_TEST_CHILDREN_H_
#define VOKAPP_FRAME_TESTS_TEST_CHILDREN_H_

#include <QStringList>
#include <functional>
#include <memory>

#include "frame/child_window.h"
#include "frame/frmMain.h"
#include "resources/main_menu.h"
#include "testsupport/journal_schedule_tick.h"
#include "testsupport/scripted_features.h"

namespace vok::test {

class TestChild : public ChildWindow {
 public:
  TestChild(frmMain& main, QString name, QStringList& journal)
      : ChildWindow(main), name_(std::move(name)), journal_(journal) {
    setObjectName(name_);
    journal_ << name_ + ".load";
  }
  ~TestChild() override { journal_ << name_ + ".unload"; }

  // ShowMenu notes whether the window is shown and covers the client area,
  // and whether every other child is hidden.
  void ShowMenu() override {
    const bool fits = geometry() == main().frmClient()->rect();
    bool othersHidden = true;
    for (QObject* sibling : main().frmClient()->children()) {
      auto* other = qobject_cast<ChildWindow*>(sibling);
      if (other && other != this && other->isVisible()) othersHidden = false;
    }
    journal_ << name_ + ".ShowMenu" + (isVisible() ? "" : " hidden") + (fits ? "" : " unsized") +
                    (othersHidden ? "" : " overlapped");
    if (onShowMenu) onShowMenu();
  }
  void MenuProc(const QString& command) override { journal_ << name_ + ".MenuProc " + command; }
  void ExitHook() override { journal_ << name_ + ".ExitHook" + (isVisible() ? " shown" : ""); }

  std::function<void()> onShowMenu;

 protected:
  QString name_;
  QStringList& journal_;
};

class TestInstantWindow : public TestChild, public UnsavedText {
 public:
  using TestChild::TestChild;
  bool bFileChanged() const override { return changed; }
  void SetFileChanged(bool value) override { changed = value; }
  bool SaveToFile() override {
    journal_ << name_ + ".SaveToFile";
    return saves;
  }

  bool changed = false;
  bool saves = true;
};

// A plain window registered by name (the output settings and the dialogs that
// shutdown unloads).
class TestForm : public QWidget {
 public:
  TestForm(QWidget* parent, QString name, QStringList& journal)
      : QWidget(parent, Qt::Window), name_(std::move(name)), journal_(journal) {
    setObjectName(name_);
    journal_ << name_ + ".load";
  }
  ~TestForm() override { journal_ << name_ + ".unload"; }

 private:
  QString name_;
  QStringList& journal_;
};

// Parts with a test child for every one of the ten windows (the instant window
// with its unsaved text), the plain windows, and a scheduler for the tick that
// journals its calls.
inline ScriptedFeatures AllTestParts(QStringList& journal) {
  ScriptedFeatures parts;
  for (const ChildWindowEntry& entry : ChildWindowEntries()) {
    const QString name = QString::fromLatin1(entry.window.name);
    parts.forms.insert(name, [name, &journal](frmMain& main) -> QWidget* {
      if (name == "frmOnlineConv") return new TestInstantWindow(main, name, journal);
      return new TestChild(main, name, journal);
    });
  }
  for (const char* plain :
       {"frmOutputSetting", "frmChangeOutput", "dlgHtmlSelect", "dlgPhraseDetectDir"}) {
    const QString name = QString::fromLatin1(plain);
    parts.forms.insert(name, [name, &journal](frmMain& main) -> QWidget* {
      return new TestForm(&main, name, journal);
    });
  }
  parts.schedule = std::make_shared<JournalScheduleTick>(journal);
  return parts;
}

}  // namespace vok::test

#endif  // VOKAPP_FRAME_TESTS_TEST_CHILDREN_H_
