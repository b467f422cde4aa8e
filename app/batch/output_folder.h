// The folder a run writes a row's output into.
//
// Folders a run makes are made and entered by descriptor, one name at a time
// and never through a link: a link put where a folder of the output tree
// belongs is refused, so nothing is written where it leads.
#ifndef VOKAPP_BATCH_OUTPUT_FOLDER_H_
#define VOKAPP_BATCH_OUTPUT_FOLDER_H_

#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/failure.h"
#include "frame/state_files.h"

namespace vok {

// The folder an output names ("" when it names none), without looking at the disk.
QString OutputFolderOf(const QString& output);

// Creates the output's folder when it is missing: the folders that are there
// are taken as the user named them, the missing ones are made below them
// without following a link. The folder's path, or nullopt when the output
// names none or the folder cannot be made (logged under "MakeDir").
std::optional<QString> PrepareOutputFolder(const QString& output);

// Opens the folder `below` (names separated by "/", "" for `top` itself)
// under the open folder `top`, making what is missing when `make` is set,
// without following a link at any of its names. The descriptor, or an
// invalid one with *error set: ELOOP where a name is a link, ENOTDIR where
// it is something else but a folder, or the errno of the failure.
OpenedFile OpenFolderBelow(int top, const QByteArray& below, bool make, int* error);

// Opens the folder of the path, making it when missing: the folders that are
// there are taken as the user named them (links followed), the missing ones
// are made below them without following a link. On failure *error is set.
OpenedFile OpenMadeFolder(const QByteArray& path, int* error);

// The failure of a folder of the output side that OpenFolderBelow refused:
// a link or another entry where a folder belongs is named as such.
Failure OutputFolderFailure(int error, const QString& folder);

}  // namespace vok

#endif  // VOKAPP_BATCH_OUTPUT_FOLDER_H_
