// Adding jobs to a batch list: the chosen files, the files and folder trees
// dropped on it, or one folder tree, each with its output path assigned at once.
//
// Outputs are named by the shared output settings (output_settings.h):
// - the output-folder mode keeps each input's path relative to the folder it
//   was chosen or dropped from, under strDir; the window's route may give the
//   output its own extension ("doc", "xls", "ppt");
// - the numbering mode gives each output a numbered name beside its input
//   (GetUniqueOutputName).
// Whichever the mode, no two rows of the file lists share an output, no output
// is another row's input, and no output replaces an existing file in its
// input's own folder (report.rtf beside the user's report.doc): an output that
// would takes the next numbered name in its folder, free on the disk, in this
// addition and in every row. (An output that equals its own input is left so:
// the run refuses that row.)
//
// The walk of a folder follows links to folders, but enters each folder once
// (known by its device and inode): a link loop ends, and a folder reached a
// second way is not walked again. It collects regular files only; names
// beginning with "." are hidden and skipped.
#ifndef VOKAPP_BATCH_FILE_ADDERS_H_
#define VOKAPP_BATCH_FILE_ADDERS_H_

#include <sys/types.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace vok {

class BatchFileList;
class BatchListModel;

// The window's conversion options, copied into each new row's word, and
// whether HTML outputs get charset declarations.
struct RowOptions {
  bool bB52GB = false;
  bool bCode = false;
  bool bPhrase = false;
  bool bL2R = false;
  bool bAddTag = false;
};

// The extension an output gets in the output-folder mode.
enum class OutputRoute {
  kWordProcessor,  // inputs with an extension of gcolWordExt become ".doc"
  kSpreadsheet,    // inputs with an extension of the type collection become ".xls"
  kPresentation,   // ... become ".ppt"
  kSameName,       // outputs keep their inputs' names
};

// One addition: where its inputs come from, how their rows are typed and
// their outputs named.
struct Addition {
  enum class Source {
    kChosen,   // the items are files, taken unchanged
    kDropped,  // each item is a file or a folder tree
    kFolder,   // the one item is a folder tree
  };
  Source source = Source::kChosen;
  QStringList items;
  // The first collection holding an input's extension gives the row its type
  // bit; in neither, the row has no type.
  QStringList firstExtensions;
  std::int32_t firstType = 0;
  QStringList secondExtensions;
  std::int32_t secondType = 0;
  OutputRoute route = OutputRoute::kWordProcessor;
  RowOptions options;
  // The files of a kFolder item as its caller walked the tree; without them
  // the item is walked here (FindAllFiles).
  std::optional<QStringList> walked;
};

struct OutputSettings;

// True, after string 1009, when the settings name the output-folder mode
// without an output folder: an addition then adds nothing.
bool RefusedForEmptyFolder(const OutputSettings& settings);

// Adds the addition's rows to the list in one step; returns the number of
// rows added. In the output-folder mode with no output folder it shows string
// 1009 and adds nothing.
int AddJobs(BatchListModel& rows, const Addition& addition);

// The numbered name of a file in a folder (ending in "/"): the name's base,
// the first number from 1 for which the folder holds no such entry and the
// folder plus name is not in `taken`, and the name's extension (".doc" for an
// extension of gcolWordExt). "report.txt" gives "report1.txt" or the next
// free number, "README" gives "README1", ".profile" gives ".profile1".
// nullopt when all of 1 to 32767 are taken (logged).
std::optional<QString> GetUniqueOutputName(const QString& folder, const QString& name,
                                           const QSet<QString>& taken);

// Every file list, and `rows` (which may be a list of no window, or the
// folder list).
QList<const BatchListModel*> FileLists(const BatchListModel& rows);
// The inputs and outputs of the rows of FileLists(rows).
QSet<QString> PathsOfRows(const BatchListModel& rows);

// The output under the next numbered name in its own folder, its extension
// kept ("out/report.doc" gives "out/report1.doc" or the next free number):
// free on the disk and not in `taken`. nullopt when none is (logged).
std::optional<QString> NumberedOutput(const QString& output, const QSet<QString>& taken);

// The numbered name a run writes under when the output's name holds a file
// it may not replace: numbered from the output's name, or from the input's
// when it is a numbered name beside its input ("gb1.txt" beside "gb.txt"
// gives "gb2.txt"), the extension kept. A name is free when it is not in
// `taken` and nothing is there on the disk, or what is there is `reusable`
// (the file an earlier run wrote there from the same input). nullopt when
// none is (logged).
std::optional<QString> NumberedOutputAtRun(const QString& output, const QString& input,
                                           const QSet<QString>& taken,
                                           const std::function<bool(const QString&)>& reusable);

// The path up to and including its last "/"; "" when it holds none.
QString GetFolderPart(const QString& path);

// A file or folder by its device and inode, the same however it is reached
// (a link, another spelling); nullopt when the path names nothing.
using FileId = std::pair<dev_t, ino_t>;
std::optional<FileId> FileIdOf(const QString& path);

// What a walk passed over, by kind.
struct WalkSkips {
  int specialFiles = 0;     // FIFOs, sockets, devices, dangling links
  int repeatedFolders = 0;  // links to a folder walked already (a loop, a second way in)
};

// Collects the path itself when it is a file, else every file of its tree,
// breadth first (a folder's own files before its subfolders'), in name order
// within a folder. A file met again in a walk is not collected twice; `seen`
// holds what was collected so far. A path that does not exist is logged.
// Entries that are neither regular files (or links to one) nor folders are
// passed over, and so is a folder walked already or one of `avoid` (by device
// and inode); `skips`, when given, counts them.
void FindAllFiles(const QString& path, QStringList& files, QSet<QString>& seen,
                  WalkSkips* skips = nullptr, const QStringList& avoid = {});
QStringList FindAllFiles(const QString& path);

// Creates the folder and its missing parents; false when it could not (logged).
bool MakeDir(const QString& path);

}  // namespace vok

// The adders the batch windows call. The word-processor, HTML (drop) and
// text-file lists type their rows from the text collection and then the
// document collection; the spreadsheet and presentation lists from their own
// collection (route kSpreadsheet or kPresentation) and then the text one.
int FileListFilesAdd(vok::BatchFileList& lstFG, const QStringList& files, const QStringList& aExt,
                     const QStringList& aExtWord, const vok::RowOptions& options);
int FileListDropAdd(vok::BatchFileList& lstFG, const QStringList& dropped, const QStringList& aExt,
                    const QStringList& aExtWord, const vok::RowOptions& options);
// `walked`: the folder's files, when the caller walked it (Addition::walked).
int FileListDirAdd(vok::BatchFileList& lstFG, const QString& psDir, const QStringList& aExt,
                   const QStringList& aExtWord, const vok::RowOptions& options,
                   std::optional<QStringList> walked = std::nullopt);
int FileListPopulateFiles4(vok::BatchFileList& lstFG, const QStringList& files,
                           const QStringList& officeExt, const QStringList& textExt,
                           const vok::RowOptions& options, vok::OutputRoute route);
int FileListPopulateFiles5(vok::BatchFileList& lstFG, const QStringList& dropped,
                           const QStringList& officeExt, const QStringList& textExt,
                           const vok::RowOptions& options, vok::OutputRoute route);

#endif  // VOKAPP_BATCH_FILE_ADDERS_H_
