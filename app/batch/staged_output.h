// A run's output written beside its place and moved there only when whole.
//
// A run writes a row's output into a hidden temporary file of the output's
// own folder (one file system, so a rename moves it at once) and gives it the
// output's name after the writer succeeded. Until then a previous output
// stays as it was; a staged output that is not committed removes its
// temporary file, however the row ends.
//
// The name is taken atomically or not at all: a rename that never replaces
// (RENAME_NOREPLACE; a hard link and an unlink where the file system has no
// such rename). A file found at the name is replaced only when the run's
// OutputClaim proves it the run's own earlier output, checked at the instant
// of the swap: the two names are exchanged (RENAME_EXCHANGE), the file that
// came out must still be the one the claim approved, or the names are
// exchanged back. A name that holds another's file, and one that a file
// system without the exchange cannot swap, gives the output the claim's next
// numbered name, or fails the row ("文件已存在"). A replaced output keeps the
// mode of the file it replaces.
//
// Every temporary file is noted, with its identity, in a journal of this
// process in the state folder while it exists, so that a later run removes
// the temporary files of a run that died, and only those
// (RemoveDeadStagedFiles): no name alone ever deletes a file.
//
// Failures name their side: "输入: path" when the input could not be read,
// "输出: path" when the output could not be written, with the reason in the
// failure's number (permission denied, disk full, ...).
#ifndef VOKAPP_BATCH_STAGED_OUTPUT_H_
#define VOKAPP_BATCH_STAGED_OUTPUT_H_

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "batch/file_identity.h"
#include "frame/failure.h"

namespace vok {

// A failure of the input or the output side of a row.
Failure InputFailure(int number, const QString& path);
Failure OutputFailure(int number, const QString& path);
Failure InputErrnoFailure(int err, const QString& path);
Failure OutputErrnoFailure(int err, const QString& path);

// What a run knows of the output names it writes: which file at a name is
// its own earlier output, and which numbered name takes an output whose name
// holds another's file. The paths are the file system's bytes as the commit
// names them.
struct OutputClaim {
  // True when the file of stamp `found` at `output` is the run's own to replace.
  std::function<bool(const QByteArray& output, const FileStamp& found)> isOwn;
  // The next free numbered name for `output`; nullopt when there is none.
  std::function<std::optional<QByteArray>(const QByteArray& output)> numbered;
  // The numbered name a commit took, when it took one.
  std::optional<QByteArray> committedAs;
};

// Makes `claim` the one of the commits of this thread until the scope ends.
// Without a claim a commit never replaces a file and never numbers.
class ClaimScope {
 public:
  explicit ClaimScope(OutputClaim& claim);
  ~ClaimScope();
  ClaimScope(const ClaimScope&) = delete;
  ClaimScope& operator=(const ClaimScope&) = delete;

 private:
  OutputClaim* previous_;
};

class StagedOutput {
 public:
  // Creates the temporary file beside `output`; failure() tells when it could not.
  explicit StagedOutput(const QString& output);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  const std::optional<Failure>& failure() const { return failure_; }
  // Where the writer writes: the temporary file.
  QString path() const;
  // The temporary file, open for writing until Commit.
  int fd() const { return fd_; }
  // Gives the written file the output's name (or the claim's numbered one);
  // the failure, or nullopt. *written, when given, gets the stamp of the
  // file now at that name when it is the one written through fd() (a writer
  // that wrote by path may have put another file there).
  std::optional<Failure> Commit(std::optional<FileStamp>* written = nullptr);

 private:
  QString output_;
  QByteArray outputBytes_;
  QByteArray staged_;  // the temporary file's path
  int fd_ = -1;
  std::optional<Failure> failure_;
  bool committed_ = false;
};

// Gives the file at `staged` (a name of this process's own in the folder
// `folder`, a descriptor or AT_FDCWD) the name *name of the same folder, as
// StagedOutput::Commit does; *name becomes the numbered name when the claim
// gave one. `prefix` before a name makes the path the claim knows; `shown`
// names the output in a failure.
std::optional<Failure> CommitStagedName(int folder, const QByteArray& prefix,
                                        const QByteArray& staged, QByteArray* name,
                                        const QString& shown);

// Notes a temporary file of this process in its journal, before the file
// may outlive the process; `path` is absolute, `st` the file's stat.
void NoteTemporaryFile(const QByteArray& path, const struct stat& st);
// The file is gone or has its own name: no longer this process's to remove.
void ForgetTemporaryFile(const QByteArray& path);

// Why a writer that failed on `input` -> `output` failed: the input side when
// the input cannot be opened or read through, else the output side (disk full when its folder
// has no room left for the input's size).
Failure WriteSideFailure(const QString& input, const QString& output);

// Writes the output through a staged file: `write` gets the temporary path and
// returns 0, an engine result code (negative) or a run-time failure number.
// An engine's "cannot open" is told apart by WriteSideFailure; any other code
// is a failure of the input. The failure, or nullopt when the output is in place.
std::optional<Failure> WriteStaged(const QString& input, const QString& output,
                                   const std::function<int(const QString& path)>& write);

// Removes the temporary files that runs of this user left when they died:
// those their journals note, where the file at the noted path is still the
// one noted and the journal's process (its number and start time) is gone.
void RemoveDeadStagedFiles();

// Copies the input over the output through a staged file; *written, when
// given, gets the output's stamp.
std::optional<Failure> CopyStaged(const QString& input, const QString& output,
                                  std::optional<FileStamp>* written = nullptr);

}  // namespace vok

#endif  // VOKAPP_BATCH_STAGED_OUTPUT_H_
