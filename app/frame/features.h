// What the main window asks of the features in the layers above it: their
// windows, made on first use, the project files, and the phrase-table
// manager's tables. The program fills it (program/register_features.cpp) and
// hands it to the main window, which keeps it for its life.
//
// The frame is complete without the features: a window that is not registered
// is simply not there (its toolbar button and window item stay disabled), and
// a start-up or shutdown step that needs a missing feature is skipped. Adding a
// window or a service is one line in the program's wiring, never a change to
// the main window.
#ifndef VOKAPP_FRAME_FEATURE_REGISTRY_H_
#define VOKAPP_FRAME_FEATURE_REGISTRY_H_

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class frmMain;

namespace vok {

class PictureRowModel;

// Creates a window when the program first uses it. A child window
// (child_window.h) is created inside frmClient; any other window gets the main
// window as its parent. The main window owns what the factory returns.
using FormFactory = std::function<QWidget*(frmMain&)>;

struct FeatureRegistry {
  // The windows by name (frame/form_names.h): the ten child windows, and the
  // windows that start-up loads or shutdown unloads.
  QHash<QString, FormFactory> forms;

  // Builds the file-extension collections of the batch lists (start-up).
  std::function<void()> InitUtility;

  // The project files. PrjFileSave returns false when the file was not
  // written; PrjFileShow returns false, with the reason, when the file was
  // refused whole or could not be read (and nothing changed);
  // ClearProjectLists empties the word-processor, spreadsheet, presentation
  // and HTML lists for a new project.
  std::function<bool(const QString& path)> PrjFileSave;
  std::function<bool(const QString& path, QString* refusal)> PrjFileShow;
  std::function<void()> ClearProjectLists;
  // The working state a project save would keep, as one comparable value:
  // equal values mean there is nothing new to save.
  std::function<QByteArray()> ProjectState;

  // The phrase-table manager's table list while the manager is loaded, else
  // nullptr (the batch windows' phrase check reads its enabled rows).
  std::function<const PictureRowModel*(const frmMain& main)> PhraseTableList;
  // The manager's current table while it is loaded (else -1), and making a
  // row current again (a scheduled run puts back the user's table).
  std::function<int(const frmMain& main)> CurrentPhraseTable;
  std::function<void(frmMain& main, int row)> MakePhraseTableCurrent;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_FEATURE_REGISTRY_H_
