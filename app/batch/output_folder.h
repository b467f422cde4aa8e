// The folder a run writes a row's output into.
#ifndef VOKAPP_BATCH_OUTPUT_FOLDER_H_
#define VOKAPP_BATCH_OUTPUT_FOLDER_H_

#include <QString>
#include <optional>

namespace vok {

// The folder an output names ("" when it names none), without looking at the disk.
QString OutputFolderOf(const QString& output);
// Creates the output's folder when it is missing; the folder's path, or
// nullopt when the output names none.
std::optional<QString> PrepareOutputFolder(const QString& output);

}  // namespace vok

#endif  // VOKAPP_BATCH_OUTPUT_FOLDER_H_
