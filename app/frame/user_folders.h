// Where each of the user's files lives.
//
// The program folder (program_folder.h) holds only what ships: the program,
// libVokC.so, the tables, the office component and the help. It may be
// read-only and several accounts may share it, so everything a user makes or
// changes lives in that user's own folders, after the XDG base directories:
//
//   $XDG_CONFIG_HOME/vokline  settings and lists: "PCTS.LST", "ConnParam.sys",
//                             "Sched.lst", the protection key
//   $XDG_STATE_HOME/vokline   the logs ("vokapp.ERR", "vokapp.LOG",
//                             "SchedLog.txt"), the default project and
//                             the list of the runs' outputs
//   $XDG_DATA_HOME/vokline    the user's phrase tables, the default output
//                             folder ("tmp") and database ("DBOUT.db"); relative
//                             paths (the table list's among them) resolve here
//
// An unset or relative variable stands for ~/.config, ~/.local/state and
// ~/.local/share. The variables are read at every call, so a test may point
// them at folders of its own. Each folder is made when asked for.
#ifndef VOKAPP_FRAME_USER_FOLDERS_H_
#define VOKAPP_FRAME_USER_FOLDERS_H_

#include <QString>
#include <QStringList>

namespace vok {

// The three folders, without a trailing separator.
QString ConfigFolder();
QString StateFolder();
QString DataFolder();

// The user's files.
QString TableListFile();                      // the phrase-table list "PCTS.LST"
QString SavedConnectionsFile();               // "ConnParam.sys"
QString ScheduleListFile();                   // "Sched.lst"
QString ScheduleLogFile();                    // "SchedLog.txt"
QString DefaultProjectFile();                 // "default.qmj"
QString LogFileOf(const QString& extension);  // "vokapp" + extension (".ERR", ".LOG")
QString InstanceLockFile();                   // held while the program runs for this user
QString OutputLedgerFile();                   // the outputs the runs wrote, "outputs.lst"
QString DefaultOutputFolderPath();            // "tmp"
QString DefaultOutputDatabase();              // "DBOUT.db"

// A path as the user gives or a list keeps it: relative ones are taken in the data folder.
QString UserPath(const QString& path);

// The user's folders that cannot be made or written to, each once.
QStringList UnwritableUserFolders();

// Files that a writable program folder kept for its users before they got
// folders of their own are taken into the user's folders, where the user has
// none of that name yet: the first user to start takes them, so no other
// account sees that user's connections, schedule or logs. They become the
// user's own files: what another account owns is copied into new files of the
// user's and then removed from the program folder where it can be. The
// program folder's table list is copied and stays (it is also the list that ships).
void PickUpProgramFolderFiles();

// The user's table list, made on first start from the one that ships. A
// relative path in it names a file of the data folder; where that file is
// missing and the program folder has one of the name, a link to it is made, so
// the list finds the shipped table. An edited table is saved by replacing the
// link with a file (the engine writes beside it and renames over it), which
// leaves the shipped table as it is. False when no list can be made.
bool PrepareTableList();

// A shipped table (one the shipped list names, or any table of a shipped
// folder that cannot be written), as the user opens it: the path of a link to it in the data folder
// (made when missing), so that a save writes a copy there. Any other path comes back as it is.
QString UserTableOf(const QString& path);

}  // namespace vok

#endif  // VOKAPP_FRAME_USER_FOLDERS_H_
