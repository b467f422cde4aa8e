// The files of a folder tree as the folder run walks them.
//
// Every entry counts: hidden ones (".git/", ".profile") like any other, and
// names as the bytes the file system holds, UTF-8 or not (a name Qt cannot
// spell, such as one with the byte FF, is not dropped). Folder links are
// followed, each folder is walked once (known by its device and inode) and
// an avoided folder never. Files come breadth first, a folder's own before
// its subfolders', each folder's entries in the byte order of their names.
// Entries that are neither files nor folders (FIFOs, sockets, devices,
// dangling links) are passed over and counted; a folder whose entries
// cannot be read is named with the reason.
#ifndef VOKAPP_FILECONV_TREE_FILES_H_
#define VOKAPP_FILECONV_TREE_FILES_H_

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "batch/file_adders.h"
#include "frame/failure.h"

namespace vok {

struct UnlistedFolder {
  QByteArray path;  // relative to the tree's top, "" for the top
  int error;        // errno
};

struct TreeFiles {
  QList<QByteArray> files;  // relative to the tree's top, "/" between names
  QList<UnlistedFolder> unlisted;
  WalkSkips skips;
};

// The files under `top` (a folder, with or without its trailing "/").
TreeFiles ListTreeFiles(const QByteArray& top, const QList<QByteArray>& avoid);

// A path's bytes as text for a record or the screen: a byte that is not
// part of UTF-8 becomes "\xNN", so that the name stays recognisable.
QString ShownPath(const QByteArray& path);

// A file of a tree whose path Qt cannot spell, reached by paths it can: the
// input through its open descriptor, the output's folder (created as needed,
// entered from the output tree's open top without following a link) likewise,
// and the output by its own name when Qt can spell that, else by a
// stand-in name of this process that Commit gives the output's own name as a
// staged output's commit does (staged_output.h). The stand-in goes with the object
// when it was not committed.
class ByteNamedFile {
 public:
  // `output` is `relative` under the output tree's top, open as `outputTop`.
  ByteNamedFile(const QByteArray& input, const QByteArray& output, int outputTop,
                const QByteArray& relative);
  ~ByteNamedFile();
  ByteNamedFile(const ByteNamedFile&) = delete;
  ByteNamedFile& operator=(const ByteNamedFile&) = delete;

  // Why the input or the output's folder cannot be reached.
  const std::optional<Failure>& failure() const { return failure_; }
  const QString& input() const { return input_; }
  const QString& output() const { return output_; }
  // Gives the written output its own name; the failure, or nullopt.
  std::optional<Failure> Commit();
  // The failure with the paths of the stand-ins named as the user knows them.
  Failure Shown(Failure failure) const;

 private:
  QString shownInput_;
  QString shownOutput_;
  QString shownFolder_;
  int inputFd_ = -1;
  int folderFd_ = -1;
  QString input_;
  QString folder_;
  QString output_;
  QByteArray folderPrefix_;  // the output's folder as given, with its "/"
  QByteArray name_;
  QByteArray standIn_;
  std::optional<Failure> failure_;
};

}  // namespace vok

#endif  // VOKAPP_FILECONV_TREE_FILES_H_
