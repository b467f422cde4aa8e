// The row operations that the batch windows' commands and runs call on their
// file lists, and the small services beside them.
//
// Each takes the list first and keeps no state of its own beyond the
// program-wide extension collections (extensions.h) and list pictures
// (list_pictures.h). Rows are numbered from 0. The operations that recheck
// files on disk catch their failures and log them under their own names.
#ifndef VOKAPP_BATCH_UTILITY_H_
#define VOKAPP_BATCH_UTILITY_H_

#include <QString>
#include <QStringList>

namespace vok {
class BatchFileList;
class PictureRowModel;
}  // namespace vok

// The key code of the Delete key, which the delete commands pass on.
inline constexpr int kDeleteKeyCode = 46;

// Start-up: the extension collections and the list pictures.
void InitUtility();

// A run's marks on a row, which also becomes current. The flag word is the run's to set.
void SetRowDone(vok::BatchFileList& lstFG, int row);
void SetRowFailed(vok::BatchFileList& lstFG, int row);

// Every done row becomes due again and loses its done picture; "." texts stay.
void ResetDoneMarks(vok::BatchFileList& lstFG);

// With the Delete key's code, removes the selected block of rows; any other
// key, or no current row, changes nothing. Afterwards the row that took the
// block's place is current and selected (the row above when the block ended
// the list; none when the list is empty).
void DeleteSelectedRows(vok::BatchFileList& lstFG, int keyCode);

// Gives the text type to every row whose input's extension is in the collection.
void CheckHtmlExt(vok::BatchFileList& lstFG, const QStringList& extensions);

// Rechecks every row against its input and output on disk.
void CheckFGFile(vok::BatchFileList& lstFG);

// Recheck, then show every row with its pictures (the list-all view), or hide
// the done rows (the list-new view).
void PrjFileListALL(vok::BatchFileList& lstFG);
void PrjFileListNEW(vok::BatchFileList& lstFG);

// Removes every row.
void ClearFG(vok::BatchFileList& lstFG);

// Removes the rows marked "." and the rows whose input is gone; the number of rows left.
int ClearFGQMarkFile(vok::BatchFileList& lstFG);

// True when phrase conversion can change anything: user tables are loaded,
// the current table has items, and a row of the manager's table list is
// enabled. The first form reads the phrase-table manager's list, when loaded.
bool CheckPCTOK();
bool CheckPCTOK(const vok::PictureRowModel* lstPCT);

// The main window's status text.
void ShowStatus(const QString& text);

// Opens the file with its associated program; false when that failed.
bool ShellOpenFile(const QString& path);

// Open the current row's input or output file and select the row. Without a
// current row they do nothing; a file that cannot be opened is named in the
// status text.
void ViewInFile(vok::BatchFileList& lstFG);
void ViewOutFile(vok::BatchFileList& lstFG);

#endif  // VOKAPP_BATCH_UTILITY_H_
