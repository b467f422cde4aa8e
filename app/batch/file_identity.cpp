#include "batch/file_identity.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "batch/file_adders.h"

namespace vok {

bool IsSameFileOnDisk(const QString& a, const QString& b) {
  const QString cleanA = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
  const QString cleanB = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
  if (cleanA == cleanB) return true;
  const auto sameInode = [](const QString& x, const QString& y) {
    const auto idX = FileIdOf(x);
    return idX && idX == FileIdOf(y);
  };
  if (sameInode(a, b)) return true;
  // A folder of the path may not exist yet (the run creates it): the paths
  // as spelled may then fail where their cleaned forms name one file.
  return (cleanA != a || cleanB != b) && sameInode(cleanA, cleanB);
}

FileStamp StampOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace vok
