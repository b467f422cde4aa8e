// The common design of the batch windows: a child window with one file list,
// a toolbar of sixteen positions holding the option boxes, and the list
// commands. Each window is a BatchWindow with its design (the values in which
// the windows differ) and overrides where it departs from the common design.
//
// The menu bar is shared: a window sets its items only while it is the one
// shown, so a command or a project load on a hidden window leaves the shown
// window's menu alone.
//
// The batch run itself belongs to the conversion subsystems: the program
// registers each batch kind with its run (batch/batch_kinds.h), and each
// window made gets it (SetRun). A window without a run offers no RUN, and a
// run asked of it reports failure.
#ifndef VOKAPP_BATCH_BATCH_WINDOW_H_
#define VOKAPP_BATCH_BATCH_WINDOW_H_

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

#include "batch/batch_list_model.h"
#include "batch/file_adders.h"
#include "batch/scheduled_run.h"
#include "frame/child_window.h"
#include "frame/convert_option.h"
#include "resources/string_ids.h"

class QComboBox;
class QAction;
class QToolBar;

namespace vok {

class BatchFileList;
class BatchWindow;

// The options of the code box's and the phrase box's positions; nullopt for a
// code position outside 0 to 3.
std::optional<ConvertOptions> OptionsOfBoxes(int code, int phrase);

// The phrase box's items (string numbers) for a code box position.
std::array<StringId, 2> PhraseItemsOfCode(int code);

// The run of a window's list, as the conversion subsystems make it: it reads
// the window's options and list and returns how the run ended.
using BatchRun = std::function<RunOutcome(BatchWindow&)>;

// A toolbar position: its key, tip text and command; a null key is a separator.
struct ToolButton {
  const char* key;
  const char* tip;
  const char* command;
};
using ToolbarDesign = std::array<ToolButton, 16>;
// The buttons of the common design.
extern const ToolbarDesign kBatchToolbar;

// New project: empties the lists of the Word, Excel, PowerPoint and HTML
// windows that are loaded.
void ClearBatchLists();

// What tells the windows apart.
struct BatchWindowDesign {
  const char* name;         // "frmDocConv"
  const char* gridName;     // "lstDoc"
  const char* toolbarName;  // "tbDoc"
  const char* windowItem;   // "IDM_WINDOW_DOCCONVERT"
  StringId statusString;    // kWordConvCaption; StringId{}: the window sets its own status
  BatchListModel::Kind kind;
  std::array<int, 5> columnTwips;  // the last only for the database list
  const char* fileFilter;          // the open-file dialog's; nullptr: no file dialog
  const ToolbarDesign& buttons = kBatchToolbar;
};

class BatchWindow : public ChildWindow, public ScheduledRun {
  Q_OBJECT

 public:
  // Derived windows call Load at the end of their constructor.
  BatchWindow(frmMain& main, const BatchWindowDesign& design);

  const BatchWindowDesign& design() const { return design_; }
  BatchFileList& list() const { return *list_; }

  void ShowMenu() override;
  // While a batch run lives, the commands that would start another run or
  // change a list are refused (runs let events run between their rows).
  void MenuProc(const QString& name) override;
  void EnableMenu() override;

  // The scheduler's view of the window.
  int ScheduledRows() const override;
  std::optional<RunOutcome> RunScheduled() override;

  // The run as IDM_FILE_RUN starts it: the options, then the window's run;
  // nullopt when it has none; not completed when the options were cancelled.
  virtual std::optional<RunOutcome> Run();
  // The window's run (the kind's, given when the window is made); an empty
  // one leaves the window without RUN.
  void SetRun(BatchRun run);

  // Shows the output settings while they are not confirmed (false: cancelled),
  // then sets the four options from the boxes.
  virtual bool GetConvertOption();

  // The toolbar button of a key ("RUN"); nullptr for none.
  QAction* Button(const QString& key) const;

  // The window's conversion options (16-bit Booleans, -1 set), as the last
  // GetConvertOption left them.
  qint16 bB52GB = 0;
  qint16 bCode = 0;
  qint16 bPhrase = 0;
  qint16 bL2R = 0;

  QComboBox* cbCodeConv = nullptr;  // absent in the text-file window
  QComboBox* cbPhraseConv = nullptr;

 protected:
  // The common load steps: toolbar, boxes (BuildBoxes), list, columns.
  void Load();
  // Shows the output settings while they are not confirmed; false when the
  // user cancelled them.
  static bool ConfirmOutputSettings();
  // Sets the four options from the code and phrase boxes.
  void ReadBoxOptions();
  // The options as the adders take them.
  RowOptions AddOptions(bool addTag) const;
  // Building: the toolbar's boxes and the window's own load steps.
  virtual void BuildBoxes();
  // Adding what the open-file dialog chose, and what was dropped.
  virtual void AddChosen(const QStringList& paths);
  virtual void AddDropped(const QStringList& paths);
  // IDM_FILE_OPEN: the file dialog, the options, AddChosen.
  virtual void OpenFiles();
  // IDM_EDIT_TYPE.
  virtual void ChangeType();
  // IDM_EDIT_DIRSETTING.
  virtual void ChangeOutput();
  // A command of the window's own; false when the name is not one.
  virtual bool OwnCommand(const QString& name);
  // Runs the window's run once the options are read.
  virtual RunOutcome RunList(const BatchRun& run);
  // The menu items the window shows and hides beyond the common design.
  virtual void AdjustMenu() {}
  // The status text of ShowMenu.
  virtual QString StatusText() const;

  void SetButtonsEnabled(std::initializer_list<const char*> keys, bool enabled);
  void SetButtonsVisible(std::initializer_list<const char*> keys, bool visible);
  void SetItemsEnabled(std::initializer_list<const char*> names, bool enabled);
  void SetItemsVisible(std::initializer_list<const char*> names, bool visible);
  QToolBar* toolbar() const { return toolbar_; }
  // Adds a box to the toolbar's box area.
  QComboBox* AddBox(const char* name, int widthTwips, const QList<StringId>& items);
  // Gives a box its design width, or more where one of the texts it may show
  // would be cut in the program's font.
  void FitBox(QComboBox& box, int widthTwips, const QList<StringId>& texts) const;
  int Pixels(int twips) const;

 private:
  void BuildToolbar();
  void RefillPhraseBox();
  void OnDrop(const QStringList& paths);
  // While the window is the active one: a selected failed row's reason in
  // the status bar, else the window's status text.
  void ShowRowStatus();

  const BatchWindowDesign& design_;
  BatchRun run_;
  QToolBar* toolbar_ = nullptr;
  BatchFileList* list_ = nullptr;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_BATCH_WINDOW_H_
