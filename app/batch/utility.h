// The small services of the batch windows: their start-up, the phrase check,
// the status text and opening a file with its program. The commands on the
// lists are in list_commands.h, a run's marks on a row in row_marks.h.
#ifndef VOKAPP_BATCH_UTILITY_H_
#define VOKAPP_BATCH_UTILITY_H_

#include <QString>

namespace vok {
class PictureRowModel;
}  // namespace vok

// Start-up: the extension collections and the list pictures.
void InitUtility();

// True when phrase conversion can change anything: user tables are loaded,
// the current table has items, and a row of the manager's table list is
// enabled. The first form reads the phrase-table manager's list, when loaded.
bool CheckPCTOK();
bool CheckPCTOK(const vok::PictureRowModel* lstPCT);

// The main window's status text.
void ShowStatus(const QString& text);

// Opens the file with its associated program; false when that failed.
bool ShellOpenFile(const QString& path);

#endif  // VOKAPP_BATCH_UTILITY_H_
