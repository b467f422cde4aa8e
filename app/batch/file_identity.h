// Whether two paths of a run name one file on disk, and what tells the file
// a run wrote from any other.
#ifndef VOKAPP_BATCH_FILE_IDENTITY_H_
#define VOKAPP_BATCH_FILE_IDENTITY_H_

#include <QString>
#include <cstdint>

struct stat;

namespace vok {

// True when the two paths name one file: the same cleaned absolute path, or
// the same device and inode (a symbolic or hard link, "./a.htm",
// "new/../a.htm" before the folder "new" exists).
bool IsSameFileOnDisk(const QString& a, const QString& b);

// A file as written: device, inode, size, and its modification and inode
// change times in nanoseconds. A file edited or replaced since has another:
// a user's tools can set the modification time back, never the change time.
// The change time moves with a rename, so a writer takes the stamp after
// the file has its name.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const struct stat& st);

}  // namespace vok

#endif  // VOKAPP_BATCH_FILE_IDENTITY_H_
