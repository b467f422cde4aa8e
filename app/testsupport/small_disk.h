// A file system of the test's own: a small tmpfs mounted on a folder, full to
// the last block or mounted read-only, as a disk with no room or a read-only
// medium is to the program. Mounts are made in a mount namespace of the test
// program's own (PrivateMounts, called first thing in main), so nothing is
// left mounted when the program ends, however it ends. Needs the right to
// mount (root, as the tests run here); without it the fixture fails the test.
#ifndef VOKAPP_TESTSUPPORT_SMALL_DISK_H_
#define VOKAPP_TESTSUPPORT_SMALL_DISK_H_

#include <QString>

namespace vok::test {

// Moves the program into a mount namespace of its own; false when it cannot
// (then SmallDisk refuses to mount). Call before any thread starts.
bool PrivateMounts();

class SmallDisk {
 public:
  enum class State { kFull, kReadOnly };
  // Mounts on `folder` (created when missing); error() says why it could not.
  SmallDisk(const QString& folder, State state);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const QString& error() const { return error_; }

 private:
  QString folder_;
  QString error_;
  bool mounted_ = false;
};

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_SMALL_DISK_H_
