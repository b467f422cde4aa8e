// The database side file of a project: the database window's boxes, its
// connection and its table list, beside the project file under the same name
// with the extension ".DBL".
//
// Each line is UTF-16LE text followed by the bytes 0D 0A (the line files of
// file_routines.h): first "key<TAB>value" lines
//   PrjFileName, CBOCodeConv, CBOPhraseConv, CBODBTYPE, DBCOUNT,
//   and, with tables, MCNT (the connection, protected for the user), MVDB, MVOUTDB,
// then "--<TAB>--", then one "word<TAB>input table<TAB>output table" per table
// (the word as a project keeps it: kStoredFailed for a table that failed, row_flags.h).
#ifndef VOKAPP_BATCH_SIDE_FILE_H_
#define VOKAPP_BATCH_SIDE_FILE_H_

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace vok {

struct SideFileTable {
  std::int32_t word = 0;
  QString input;
  QString output;
  bool operator==(const SideFileTable&) const = default;
};

struct SideFile {
  QString projectFile;
  // The positions of the database window's boxes; nullopt when the file names none.
  std::optional<int> code;
  std::optional<int> phrase;
  std::optional<int> dbType;
  QString connection;  // in clear; protected only inside the file
  QString mvDB;
  QString mvOutDB;
  QList<SideFileTable> tables;
  bool operator==(const SideFile&) const = default;
};

// The side file of a project file: its path without the extension, and ".DBL".
QString SideFilePath(const QString& projectPath);

// Writes the side file whole, or leaves the old one; false with the reason
// when it cannot be written (a field holding a TAB or a line break, no key to
// protect the connection with, the disk).
bool WriteSideFile(const QString& path, const SideFile& side, QString* reason = nullptr);

// Reads a side file. nullopt, with the reason, when it is not a regular file,
// cannot be read, does not begin with "PrjFileName", or breaks the format.
// The table rows end at the first line that is not one. A connection that
// cannot be opened with this user's key is kept as it stands.
std::optional<SideFile> ReadSideFile(const QString& path, QString* reason = nullptr);

}  // namespace vok

#endif  // VOKAPP_BATCH_SIDE_FILE_H_
