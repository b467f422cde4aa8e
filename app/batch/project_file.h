// A project: the saved working state of the batch windows, and the text of a
// project file. Nothing here touches a window or the disk; the project
// commands gather a Project from the windows, write it, and apply a parsed one.
//
// The text is UTF-8, one record a line, fields separated by commas:
//
//   "Header:QMJ",nPCT,nDoc,nXls,nPpt,nHtml,nSpec    counts; -1: window never loaded
//   "OutputSetting","True","/out"                   folder choice, folder box text
//   "DocConvOption",0,1   "XlsConvOption",..  "PptConvOption",..
//   "HtmlConvOption",0,1,"*.htm;*.html;"
//   "SpecConvOption",0,2,1
//   "PathConvOption",nPath,0,1,0                    only in "Header:QMJ" files
//   "DBCONV","/p/proj.DBL"                          any number of these
//   "-",9
//   nPCT rows: 1,"/p/a.pct","MASK_PCT_SELECT",3     then 0,"-","-",99
//   each list with rows, in window order:
//     1,"/in/a.doc","1234","2024-05-01T10:20:30","MASK_DOCTYPE_DOC","/out/a.doc",70
//     ... then 0,"-","-","-","-","-",999
//   the folder list when nPath > 0: 1,"/in","PATH","/out",34   then 0,"-","-","-",999
//
// A row's last field is its flag word (row_flags.h), with kStoredFailed for a
// row that failed at its last run.
//
// A text field is quoted, an embedded quote doubled; a number field is plain
// decimal, and an empty one reads as 0. The reader takes LF or CR LF and
// either first field "Header" or "Header:QMJ"; the writer always writes
// "Header:QMJ" with the folder records. A file that breaks any rule, or whose
// counts are out of range, is refused whole.
#ifndef VOKAPP_BATCH_PROJECT_FILE_H_
#define VOKAPP_BATCH_PROJECT_FILE_H_

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace vok {

// One job of a file list as a project keeps it.
struct ProjectFileRow {
  QString input;
  QString length;    // the input's length in bytes when saved, decimal
  QString time;      // the input's modification time when saved: ISO 8601, UTC, to the second
  QString typeWord;  // "MASK_DOCTYPE_TXT", "MASK_DOCTYPE_DOC", ... "MASK_DOCTYPE_OTHER"
  QString output;
  std::int32_t word = 0;
  bool operator==(const ProjectFileRow&) const = default;
};

// One folder pair of the folder window's list.
struct ProjectFolderRow {
  QString input;
  QString output;
  std::int32_t word = 0;
  bool isPath = true;  // the type field reads "PATH"
  bool operator==(const ProjectFolderRow&) const = default;
};

// One row of the phrase-table manager's table list.
struct ProjectTableRow {
  QString path;
  bool current = false;  // the current-table marker
  std::int32_t word = 0;
  bool operator==(const ProjectTableRow&) const = default;
};

// The batch windows with a file list, in the order of the file.
enum ProjectWindowId : int { kProjectDoc, kProjectXls, kProjectPpt, kProjectHtml, kProjectSpec };
inline constexpr int kProjectWindowCount = 5;

// One batch window's part. A window never loaded keeps no positions and no rows.
struct ProjectWindow {
  bool loaded = false;
  // The positions of its choice boxes: code and phrase; the text-file window
  // has input, output and phrase. Ignored while not loaded.
  QList<int> boxes;
  QList<ProjectFileRow> rows;
  bool operator==(const ProjectWindow&) const = default;
};

struct ProjectFolders {
  bool loaded = false;
  int code = -1;
  int phrase = -1;
  int office = 0;  // the Office check box, 0 or 1
  QList<ProjectFolderRow> rows;
  bool operator==(const ProjectFolders&) const = default;
};

struct Project {
  bool folderRecords = true;  // "Header:QMJ": the folder window's record and list
  bool outputToFolder = true;
  QString outputFolder;  // the output-settings folder box
  std::array<ProjectWindow, kProjectWindowCount> windows;
  QString htmlExtensions;  // the HTML extension box's text, lines ended by CR LF
  ProjectFolders folders;
  QStringList sideFiles;  // the database side files, in order
  QList<ProjectTableRow> tables;
  bool operator==(const Project&) const = default;
};

// The number of choice boxes a window's option record holds.
int ProjectBoxCount(ProjectWindowId window);

// The largest count a project file may state for one section.
inline constexpr int kMaxProjectRows = 1000000;

// The text of the project; nullopt, with the reason, when a text field holds
// a CR, LF or NUL, which no record can keep.
std::optional<QByteArray> WriteProject(const Project& project, QString* reason = nullptr);

// The project of a file's text; nullopt, with the reason, for any format error.
std::optional<Project> ParseProject(QByteArrayView text, QString* reason = nullptr);

// The type word of a flag word: its first type bit in the order TXT, DOC, XLS,
// PPT, or "MASK_DOCTYPE_OTHER".
QString TypeWordOf(std::int32_t word);

}  // namespace vok

#endif  // VOKAPP_BATCH_PROJECT_FILE_H_
