/*
 * Gives a test a small tmpfs that refuses further data, either because its blocks are used up or
 * because it is mounted read-only. PrivateMounts has to succeed first: it sets the flag that the
 * SmallDisk constructor checks before it mounts anything. Mount failures in the constructor are
 * left as text in error_, and the destructor detaches what was mounted.
 */
#include "testsupport/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace vok::test {

namespace {

bool g_private = false;

QString SystemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

bool PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Mounts made here stay here.
  g_private = ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return g_private;
}

SmallDisk::SmallDisk(const QString& folder, State state) : folder_(folder) {
  if (!g_private) {
    error_ = QStringLiteral("the test program has no mount namespace of its own");
    return;
  }
  QDir().mkpath(folder);
  const QByteArray path = QFile::encodeName(folder);
  if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,nr_inodes=64") != 0) {
    error_ = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(folder, SystemText(errno));
    return;
  }
  // Set before the state is applied, so the destructor also unmounts a disk whose read-only
  // remount failed.
  mounted_ = true;
  if (state == State::kFull) {
    // Every block taken by one hidden file; new files can still be made.
    const QByteArray filler = path + "/.filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray block(4096, 'x');
    // With 4 KiB pages, 64k holds 16 blocks: sixteen writes succeed and the next fails with
    // ENOSPC, which ends the loop.
    while (fd >= 0 && ::write(fd, block.constData(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
    return;
  }
  if (::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
    error_ = QStringLiteral("cannot remount %1 read-only: %2").arg(folder, SystemText(errno));
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

}  // namespace vok::test
