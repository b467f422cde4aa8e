// Start-up and shutdown of the program, around the main window.
//
// Start-up refuses a second instance, sets up the logs, creates the engine's
// environment and statement, loads the character tables and the phrase-table
// list, names the default project and ends with the phrase-table manager as
// the visible child window. Shutdown offers to save the instant text and the
// project, hands the phrase tables to the engine and unloads the windows.
#ifndef VOKAPP_FRAME_STARTUP_H_
#define VOKAPP_FRAME_STARTUP_H_

#include <QString>

#include "table_files.h"

class frmMain;

namespace vok {

// Where the instance lock goes when none can be made in the user's state
// folder (user_folders.h): a file of the runtime folder named after that folder.
QString RuntimeInstanceLock(const QString& stateFolder);

// The user tables' list (user_folders.h), and the name a refused list is kept under.
inline constexpr char kTableListFile[] = "PCTS.LST";
QString KeepRefusedTableList(const QString& path);

struct StartupResult {
  bool running = false;  // false: the program ends with exitCode
  int exitCode = 0;
};

StartupResult Startup(frmMain& main);

// Runs when the main window is asked to close; false keeps the program running.
bool Shutdown(frmMain& main);

}  // namespace vok

#endif  // VOKAPP_FRAME_STARTUP_H_
