/*
 * Claims one of a hundred numbered profile folders by locking the file beside it, and keeps the
 * lock in a process-wide pointer until release.
 */
#include "office/profile_slot.h"

#include <unistd.h>

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace vok {

namespace {

// The program's hold on its profile slot while it runs.
std::unique_ptr<QLockFile> g_profile_lock;

}  // namespace

QString TakeProfileSlot() {
  const QString root =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/vokapp";
  QDir().mkpath(root);
  for (int slot = 1; slot <= 100; ++slot) {
    auto candidate =
        std::make_unique<QLockFile>(QStringLiteral("%1/office-%2.lock").arg(root).arg(slot));
    // Zero keeps a lock from going stale by age, so a long-running program does not lose its slot.
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0)) {
      g_profile_lock = std::move(candidate);
      return QStringLiteral("%1/office-%2").arg(root).arg(slot);
    }
  }
  return QStringLiteral("%1/office-pid-%2").arg(root).arg(::getpid());
}

void ReleaseProfileSlot() { g_profile_lock.reset(); }

}  // namespace vok
