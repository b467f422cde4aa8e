/*
 * Reads and writes whole files through POSIX descriptors, each opened here being owned by a
 * FileHandle that closes it on early returns too. The functions that take a path open it and pass
 * the descriptor to ReadAll or WriteAll, which loop because one call may move fewer bytes than
 * asked. Failures come back as a Status, false or an invalid handle.
 */
#include "file_bytes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace vok {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor it should keep.
  if (this != &other) {
    Close();
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Close() {
  if (fd_ < 0) return true;
  // Giving up fd_ first means a later Close or the destructor cannot close the same number twice,
  // even when close fails.
  int fd = release();
  return ::close(fd) == 0;
}

Status ReadAll(int fd, std::string* out) {
  out->clear();
  try {
    struct stat info;
    // The size is only a hint for reserve; the loop reads until read returns 0.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      out->reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Bytes read before the error stay in `out`.
      if (got < 0) return Status::kOpenFailed;
      if (got == 0) return Status::kOk;
      out->append(buffer, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    out->clear();
    return Status::kOutOfMemory;
  }
}

Status ReadWholeFile(const std::string& path, std::string* out) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Status::kOpenFailed;
  return ReadAll(file.get(), out);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, since retrying might never end.
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// Opens the output empty. An existing empty file (a caller's temporary file,
// say) is not truncated again: on ext4 truncating a file, even an empty one,
// makes its close start the file's write-back, a disk write per output.
FileHandle CreateOutputFile(const std::string& path) {
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!file.valid()) return file;
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || (st.st_size != 0 && ::ftruncate(file.get(), 0) != 0))
    return FileHandle();
  return file;
}

Status WriteWholeFile(const std::string& path, std::string_view bytes) {
  FileHandle file = CreateOutputFile(path);
  if (!file.valid()) return Status::kOpenFailed;
  bool ok = WriteAll(file.get(), bytes);
  // Closed here because the destructor would drop the error.
  if (!file.Close()) ok = false;
  return ok ? Status::kOk : Status::kOpenFailed;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  // A path that cannot be examined, such as an output not yet created, gives false.
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace vok
