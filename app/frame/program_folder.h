// The program folder and the files that ship with the program: libVokC.so,
// the character tables, "master.cpt", the regional table and the list that
// names it, the office component and the help. Nothing the user makes lives
// here (user_folders.h); the folder may be read-only.
//
// It is the folder of the program file, unless the environment variable
// VOKAPP_PROGRAM_DIR names another folder (tests point it at a folder of their
// own). It is read at every call, so a test may set the variable before the
// code under test runs. A build keeps the shipped files in the program folder
// itself; an installed program (PREFIX/bin/vokapp) finds them in
// PREFIX/share/vokline and PREFIX/lib.
#ifndef VOKAPP_FRAME_PROGRAM_FOLDER_H_
#define VOKAPP_FRAME_PROGRAM_FOLDER_H_

#include <QString>
#include <QStringList>

namespace vok {

inline constexpr char kProgramFolderVariable[] = "VOKAPP_PROGRAM_DIR";

// The program folder, without a trailing separator (except the root "/").
QString ProgramFolder();

// A shipped file: the first of the program folder, PREFIX/share/vokline and
// PREFIX/lib that holds it, else the program folder's path of it (the folder,
// "/" and the name; no second separator when the folder is the root).
QString ProgramFile(const QString& name);

// The folders ProgramFile looks in, in its order.
QStringList ShippedFolders();

// A file in the given folder, joined the same way.
QString FileInFolder(const QString& folder, const QString& name);

// The program file's name without its extension ("vokapp"); the logs are named after it.
QString ExecutableName();

}  // namespace vok

#endif  // VOKAPP_FRAME_PROGRAM_FOLDER_H_
