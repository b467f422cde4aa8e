// Whole-file reading and writing for the file conversions, with the checks
// that keep an input safe from its own output.
#ifndef VOKC_FILE_BYTES_H_
#define VOKC_FILE_BYTES_H_

#include <string>
#include <string_view>

#include "status.h"

namespace vok {

// An open POSIX file descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; false when the close reports an error (a lost write).
  bool Close();

 private:
  int fd_ = -1;
};

// Reads the whole of an already open file. Errors: kOpenFailed (read error),
// kOutOfMemory.
Status ReadAll(int fd, std::string* out);
// Opens and reads a whole file. Errors: kOpenFailed, kOutOfMemory.
Status ReadWholeFile(const std::string& path, std::string* out);
// Writes every byte; false on a write error.
bool WriteAll(int fd, std::string_view bytes);
// Creates or truncates `path` for writing. Invalid on failure.
FileHandle CreateOutputFile(const std::string& path);
// Creates or truncates `path` and writes `bytes`. Errors: kOpenFailed.
Status WriteWholeFile(const std::string& path, std::string_view bytes);

// True when both paths name one existing file: the same device and inode
// (links and "." or ".." in either path lead to the same answer).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vok

#endif  // VOKC_FILE_BYTES_H_
