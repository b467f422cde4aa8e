// The commands of the batch windows on their file lists.
//
// Each takes the list first and keeps no state of its own. Rows are numbered
// from 0. The operations that recheck files on disk catch their failures and
// log them under their own names.
#ifndef VOKAPP_BATCH_LIST_COMMANDS_H_
#define VOKAPP_BATCH_LIST_COMMANDS_H_

#include <QStringList>

namespace vok {
class BatchFileList;
}  // namespace vok

// The key code of the Delete key, which the delete commands pass on.
inline constexpr int kDeleteKeyCode = 46;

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

// Open the current row's input or output file and select the row. Without a
// current row they do nothing; a file that cannot be opened is named in the
// status text.
void ViewInFile(vok::BatchFileList& lstFG);
void ViewOutFile(vok::BatchFileList& lstFG);

#endif  // VOKAPP_BATCH_LIST_COMMANDS_H_
