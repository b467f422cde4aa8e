// The program folder: where the program, libVokC.so, the character tables,
// "master.cpt", "PCTS.LST", the logs and the default project live.
//
// It is the folder of the program file, unless the environment variable
// VOKAPP_PROGRAM_DIR names another folder: tests point it at a folder of their
// own, and a read-only installation at a folder the user can write. It is read
// at every call, so a test may set the variable before the code under test runs.
#ifndef VOKAPP_FRAME_PROGRAM_FOLDER_H_
#define VOKAPP_FRAME_PROGRAM_FOLDER_H_

#include <QString>

namespace vok {

inline constexpr char kProgramFolderVariable[] = "VOKAPP_PROGRAM_DIR";

// The program folder, without a trailing separator (except the root "/").
QString ProgramFolder();

// A file in the program folder: the folder, "/" and the name; no second
// separator when the folder already ends with one (the root).
QString ProgramFile(const QString& name);

// A file in the given folder, joined the same way.
QString FileInFolder(const QString& folder, const QString& name);

// The program file's name without its extension ("vokapp"); the logs are named after it.
QString ExecutableName();

}  // namespace vok

#endif  // VOKAPP_FRAME_PROGRAM_FOLDER_H_
