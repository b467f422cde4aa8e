// The folder window's list and run: folder pairs, each input tree converted
// into a mirrored output tree.
//
// A walk collects every file of the input tree first (tree_files.h: hidden
// entries and names that are not UTF-8 too, kept byte for byte; folder links
// are followed, each folder walked once, the output folder never; FIFOs,
// sockets, devices and dangling links are passed over and counted), then
// writes each file to the same relative place under the output folder,
// creating only the folders that receive a file. Each output is written
// through a staged file (staged_output.h). After the files, the tree's summary
// (converted, copied, passed over by kind) goes to the error log. A
// file is routed by the first rule that holds: its extension is on the HTML
// list (the engine's file conversion with the charset lines), "txt" (the same
// without them), the Office switch is off (copied), a spreadsheet, a
// presentation or a word-processor extension (the office's passes), anything
// else (copied). Copies count as skipped. A text file is checked against the
// source script's code page first (batch/text_input.h): one of another encoding is
// left out, one with a few characters outside it is converted.
//
// What a walk leaves out or does not wholly convert is named in the summary,
// one a line, and the tree is not done: those text files, folders whose
// entries cannot be read, and Office documents whose names are not UTF-8
// (the office, another program, cannot be handed them).
//
// A walk never writes over an input: the output folder is compared with the
// input folder by their canonical paths (a folder given by a second spelling
// is the same folder), files under an output folder inside the input tree are
// not walked, and a tree in which any output would be one of its input files
// is refused before anything is written. A failed copy or text conversion
// ends the walk; an Office document that gets no output is logged and the
// walk goes on, but the tree is not done.
//
// The walk lets events run between files, at most every 100 ms; while it does, the main window's
// batch run is held, so the window refuses another run and list edits.
#ifndef VOKAPP_FILECONV_PATH_CONV_H_
#define VOKAPP_FILECONV_PATH_CONV_H_

#include <QString>
#include <QStringList>

#include "batch/scheduled_run.h"

namespace vok {
class BatchFileList;
}

// Adds one row per dropped folder (a dropped file is passed over), and one row
// for the given folder. Each row's output folder follows the output settings:
// strDir and the folder's own name, or the folder's path followed by "1". With
// the output-folder mode and no output folder, string 1009 is shown and
// nothing is added. The same folder added twice gives two rows. Failures are
// logged under the adder's name; the rows added before stay. Returns the rows added.
int DirListDDropAdd(vok::BatchFileList& lstFG, const QStringList& dropped, bool bB52GB, bool bCode,
                    bool bPhrase, bool bL2R, bool bAddTag);
int DirListAdd(vok::BatchFileList& lstFG, const QString& folder, bool bB52GB, bool bCode,
               bool bPhrase, bool bL2R, bool bAddTag);

// Converts one tree: true when every file of it was written. Failures are
// logged under "ConvertPath".
bool ConvertPath(const QString& inputFolder, const QString& outputFolder, bool bCode, bool bPhrase,
                 bool bB52GB, bool bL2R, const QStringList& htmlExtensions, bool bAddTag,
                 bool bOffice);

// Runs every row through the batch runs' row walk (batch/row_walk.h), done
// rows included, the walk's progress window naming each folder and file: a
// row whose input folder is missing or whose output folder is its input
// folder gets the failed mark and a record under "ExecutePathConv", and
// nothing is written; every other row is converted as ConvertPath does and
// gets the done mark and bit, or the failed mark without the done bit. Ends
// with string 4035 and 4025 (and the number of failed rows, and of text files
// not in the chosen encoding) unless gbSchedRun is set. A failure of its own is logged under
// "ExecutePathConv" and ends the run without the message.
vok::RunOutcome ExecutePathConv(vok::BatchFileList& lstPath, bool bCode, bool bPhrase, bool bB52GB,
                                bool bL2R, const QStringList& htmlExtensions, bool bOffice);

#endif  // VOKAPP_FILECONV_PATH_CONV_H_
