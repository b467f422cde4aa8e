// The row commands of the batch lists that ask the user: a row's output and a
// row's type. Each acts on the list's current row and does nothing without
// one; Cancel changes nothing. Afterwards the row is selected across all
// columns.
#ifndef VOKAPP_BATCH_ROW_DIALOGS_H_
#define VOKAPP_BATCH_ROW_DIALOGS_H_

namespace vok {
class BatchFileList;
}  // namespace vok

// Edits the row's output and add-tag bit in frmChangeOutput (the add-tag box
// shows when showAddTag is set). A new output makes a done row due again: it
// loses the done mark and its picture, and keeps a "." text.
void ChangeRowOutput(vok::BatchFileList& lstFG, bool showAddTag);

// Edit the row's type in the type dialog's variant of the list, store the
// word it gives back whole, and redraw the row's type picture:
// word processor, spreadsheet, presentation, HTML and folder, text file.
void ChangeDocType(vok::BatchFileList& lstFG);
void ChangeXlsType(vok::BatchFileList& lstFG);
void ChangePptType(vok::BatchFileList& lstFG);
void ChangeHtmlType(vok::BatchFileList& lstFG);
void ChangeSpecDocType(vok::BatchFileList& lstFG);

#endif  // VOKAPP_BATCH_ROW_DIALOGS_H_
