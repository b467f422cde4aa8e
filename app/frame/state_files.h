// Opening the program's own files (the logs, the lists, the settings, the
// projects it saves) and the files the user hands it, as regular files only.
//
// A state file is never opened through a link at its own name, and a FIFO,
// device or socket there is refused at once (the first open does not wait,
// the kind is checked on the open descriptor): what a link points at is
// never written, and no read or write waits for a peer that never comes. A
// whole-file save writes a new file beside the name and renames it over the
// name, so a link there is replaced, not written through.
//
// An input the user names (a file to open or to convert) may be a link to a
// regular file; a FIFO, a device or a socket is refused at once.
//
// Writes of state files that fail are remembered until they are told: the
// end of an attended run names them (TakeStateWriteFailures).
#ifndef VOKAPP_FRAME_STATE_FILES_H_
#define VOKAPP_FRAME_STATE_FILES_H_

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "frame/failure.h"

namespace vok {

// An open descriptor, closed with the object.
class OpenedFile {
 public:
  OpenedFile() = default;
  explicit OpenedFile(int fd) : fd_(fd) {}
  ~OpenedFile();
  OpenedFile(OpenedFile&& other) noexcept : fd_(other.release()) {}
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// How the last name of a path is taken.
enum class LastName { kNoFollow, kFollow };

// Opens the path as a regular file with the open flags given (O_RDONLY,
// O_WRONLY | O_APPEND | O_CREAT, ...); not through a link at its last name
// unless kFollow. On failure the descriptor is invalid and *failure says why
// (kNotRegularFile for a link, FIFO, device or socket; the errno's reason else).
OpenedFile OpenRegularFile(const QString& path, int flags, Failure* failure,
                           LastName last = LastName::kNoFollow, mode_t mode = 0666);

// The whole file (at most `limit` bytes, more is refused as too large), or
// nullopt with *failure set.
std::optional<QByteArray> ReadRegularFile(const QString& path, Failure* failure,
                                          LastName last = LastName::kNoFollow,
                                          qint64 limit = 256 * 1024 * 1024);

// Appends the bytes at the file's end, creating it when missing; the failure, or nullopt.
std::optional<Failure> AppendToStateFile(const QString& path, const QByteArray& bytes);

// Replaces the file whole: the bytes go to a new file beside it, which is
// flushed and renamed over the name. The new file takes the mode of the file
// it replaces, or `mode` (less the umask) when there is none. The failure, or
// nullopt; on failure the file there is as it was.
std::optional<Failure> ReplaceStateFile(const QString& path, const QByteArray& bytes,
                                        mode_t mode = 0666);

// What is at the path when it is not a regular file ("符号链接", "管道", ...,
// a link counting as one unless kFollow); nullopt for a regular file and where nothing is.
std::optional<QString> NonRegularKind(const QString& path, LastName last);

// Why the path is not taken as a file: something is there that is not a
// regular file (a link counts as one unless kFollow). nullopt for a regular
// file and where nothing is.
std::optional<Failure> NotRegularAt(const QString& path, LastName last = LastName::kNoFollow);

// Why the user's file cannot be read as an input: it exists and is not a
// regular file (after links).
inline std::optional<Failure> NotRegularInput(const QString& path) {
  return NotRegularAt(path, LastName::kFollow);
}

// A write of a state file that failed.
struct StateWriteFailure {
  QString path;
  Failure failure;  // its text names the path and the reason
};

// The failed writes since they were last taken, each reason once (a full
// disk fails every record of a run alike).
void NoteStateWriteFailure(const QString& path, const Failure& failure);
QList<StateWriteFailure> TakeStateWriteFailures();

}  // namespace vok

#endif  // VOKAPP_FRAME_STATE_FILES_H_
