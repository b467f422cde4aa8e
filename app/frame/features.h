// What the main window asks of the features in the layers above it: their
// windows, made on first use, the project files, the phrase-table manager's
// tables and the scheduler that its tick drives. The program implements it
// (program/register_features.h) and hands it to the main window, which keeps
// it for its life.
//
// The frame is complete without the features: FormTable is the frame's own
// implementation, a table of windows and no services. A window that is not
// there leaves its toolbar button and window item disabled, and a start-up or
// shutdown step that needs a missing service does nothing. Adding a window or
// a service is a change to the program's wiring, never to the main window.
#ifndef VOKAPP_FRAME_FEATURES_H_
#define VOKAPP_FRAME_FEATURES_H_

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/schedule_tick.h"
#include "frame/window_records.h"

class frmMain;

namespace vok {

class PictureRowModel;

class Features {
 public:
  virtual ~Features() = default;

  // The window of the name (frame/form_names.h), made for the main window: a
  // child window (child_window.h) inside frmClient, any other window with the
  // main window as its parent; the main window owns it. nullptr when the
  // program has no window of that name.
  virtual QWidget* MakeForm(frmMain& main, const QString& name) const = 0;
  virtual bool HasForm(const QString& name) const = 0;

  // Builds the file-extension collections of the batch lists (start-up).
  virtual void InitUtility() const = 0;

  // The project files. PrjFileSave returns false when the file was not
  // written; PrjFileShow returns false, with the reason, when the file was
  // refused whole or could not be read (and nothing changed);
  // ClearProjectLists empties the lists that a new project empties.
  virtual bool PrjFileSave(const QString& path) const = 0;
  virtual bool PrjFileShow(const QString& path, QString* refusal) const = 0;
  virtual void ClearProjectLists() const = 0;
  // The working state a project save would keep, as one comparable value:
  // equal values mean there is nothing new to save; nullopt when the program
  // cannot tell (then the project always counts as changed).
  virtual std::optional<QByteArray> ProjectState() const = 0;

  // The phrase-table manager's table list while the manager is loaded, else
  // nullptr (the batch windows' phrase check reads its enabled rows).
  virtual const PictureRowModel* PhraseTableList(const frmMain& main) const = 0;
  // The manager, while it is loaded, shows the session's current table again
  // (a scheduled run has put back the user's session).
  virtual void ShowCurrentPhraseTable(frmMain& main) const = 0;

  // The scheduler the main window's tick drives (schedule_tick.h); nullptr
  // when the program schedules nothing.
  virtual ScheduleTick* Schedule() const = 0;
};

// Creates a window when the program first uses it (Features::MakeForm).
using FormFactory = std::function<QWidget*(frmMain&)>;

// The frame without features: the windows of a table, and no services. No
// project file is written (a save fails) or read (a project is taken as it
// is, with nothing to show), no phrase-table manager is there, and the tick
// checks the scheduler of the table, if it has one.
class FormTable : public Features {
 public:
  // The windows by name (frame/form_names.h).
  QHash<QString, FormFactory> forms;
  // The scheduler, shared with the windows that show it.
  std::shared_ptr<ScheduleTick> schedule;

  QWidget* MakeForm(frmMain& main, const QString& name) const override {
    const FormFactory factory = forms.value(name);
    return factory ? factory(main) : nullptr;
  }
  bool HasForm(const QString& name) const override { return forms.contains(name); }
  void InitUtility() const override {}
  bool PrjFileSave(const QString&) const override { return false; }
  bool PrjFileShow(const QString&, QString*) const override { return true; }
  void ClearProjectLists() const override {}
  std::optional<QByteArray> ProjectState() const override { return std::nullopt; }
  const PictureRowModel* PhraseTableList(const frmMain&) const override { return nullptr; }
  void ShowCurrentPhraseTable(frmMain&) const override {}
  ScheduleTick* Schedule() const override { return schedule.get(); }
};

// Registers the program's window of the record with the factory that makes it.
inline void RegisterWindow(FormTable& features, const WindowRecord& window, FormFactory make) {
  features.forms.insert(QString::fromLatin1(window.name), std::move(make));
}

}  // namespace vok

#endif  // VOKAPP_FRAME_FEATURES_H_
