// A run's output written beside its place and moved there only when whole.
//
// A run writes a row's output into a hidden temporary file of the output's
// own folder (one file system, so the rename replaces the output at once) and
// renames it over the output after the writer succeeded, with the mode of
// the file it replaces. Until then a previous output stays as it was; a
// staged output that is not committed removes its temporary file, however the
// row ends. The temporary file's name carries the process's number, so that a
// later run finds the files of a run that died (RemoveDeadStagedFiles).
//
// Failures name their side: "输入: path" when the input could not be read,
// "输出: path" when the output could not be written, with the reason in the
// failure's number (permission denied, disk full, ...).
#ifndef VOKAPP_BATCH_STAGED_OUTPUT_H_
#define VOKAPP_BATCH_STAGED_OUTPUT_H_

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
  // Moves the written file over the output; the failure, or nullopt. When
  // the writer wrote through fd(), *written, when given, gets the output's
  // stamp (a writer that wrote by path may have put another file there).
  std::optional<Failure> Commit(std::optional<FileStamp>* written = nullptr);

 private:
  QString output_;
  QByteArray outputBytes_;
  QByteArray staged_;  // the temporary file's path
  int fd_ = -1;
  std::optional<Failure> failure_;
  bool committed_ = false;
};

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

// Removes the temporary files that runs of this program left in the folder
// when they died: files of the user's own, named as the runs name them, whose
// process no longer lives.
void RemoveDeadStagedFiles(const QString& folder);

// Copies the input over the output through a staged file; *written, when
// given, gets the output's stamp.
std::optional<Failure> CopyStaged(const QString& input, const QString& output,
                                  std::optional<FileStamp>* written = nullptr);

}  // namespace vok

#endif  // VOKAPP_BATCH_STAGED_OUTPUT_H_
