// Whether two paths of a run name one file on disk.
#ifndef VOKAPP_BATCH_FILE_IDENTITY_H_
#define VOKAPP_BATCH_FILE_IDENTITY_H_

#include <QString>

namespace vok {

// True when the two paths name one file: the same cleaned absolute path, or
// the same device and inode (a symbolic or hard link, "./a.htm",
// "new/../a.htm" before the folder "new" exists).
bool IsSameFileOnDisk(const QString& a, const QString& b);

}  // namespace vok

#endif  // VOKAPP_BATCH_FILE_IDENTITY_H_
