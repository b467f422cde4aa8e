// The current project and the main window's project commands: new, open,
// save and save as. Reading and writing project files is the project module's
// work (Features::PrjFileShow and PrjFileSave); these commands choose the
// file, ask the questions and keep the caption.
#ifndef VOKAPP_FRAME_PROJECT_COMMANDS_H_
#define VOKAPP_FRAME_PROJECT_COMMANDS_H_

#include <QString>

class frmMain;

// The path of the current project (Session::prjFile).
QString& gvPrjFile();

namespace vok {

// The project dialog's filter.
inline constexpr char kProjectFilter[] = "QMJ 专案文件 (*.qmj)|*.qmj|QMK 专案文件 (*.qmk)|*.qmk|";

// Writes the working state to the path. A save that fails (or a program
// without a project writer) is reported to the user; the result says whether
// the file was written.
bool SaveProject(frmMain& main, const QString& path);

// Asks whether to save the current project first, when anything changed since
// it was started, opened or saved; Yes saves it. The result is false only when
// Yes was answered and the save failed.
bool AskSaveProject(frmMain& main);

// Notes the working state as the current project's own (after it was started,
// opened or saved), and whether it has changed since. Without a way to read
// the state (Features::ProjectState) it always counts as changed.
void NoteProjectUnchanged(frmMain& main);
bool ProjectChanged(const frmMain& main);

void NewProject(frmMain& main);     // IDM_FILE_NEWPRJ
void OpenProject(frmMain& main);    // IDM_FILE_OPENPRJ
void SaveProjectAs(frmMain& main);  // IDM_FILE_SAVEASPRJ

}  // namespace vok

#endif  // VOKAPP_FRAME_PROJECT_COMMANDS_H_
