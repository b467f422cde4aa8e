// The process of one private office: soffice.bin, headless, on a user profile
// of its own, listening on a pipe named for this start, in a process group of
// its own that dies with the thread that started it.
//
// What a killed office leaves behind (its pipes in the system's temporary
// folder, its profile's lock, its temporary files, kept in the profile) is
// removed when the process is killed or ended here, and before the next one
// starts: the profile is this process's alone.
#ifndef VOKAPP_OFFICE_OFFICE_PROCESS_H_
#define VOKAPP_OFFICE_OFFICE_PROCESS_H_

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vok {

class OfficeProcess {
 public:
  explicit OfficeProcess(QString profile) : profile_(std::move(profile)) {}

  // The profile folder and its temporary folder; false when they cannot be made.
  bool MakeProfile(QString* error);
  // Registers the component (libvokoffice.so) with the offices of this
  // profile; false, with `error`, when it is missing or cannot be registered.
  bool WriteComponents(const QString& component, QString* error);
  // Forks the office on a new pipe; false, with `error`, when it cannot.
  bool Spawn(QString* error);

  // The process has ended (reaped) or never ran.
  bool Ended();
  // The wait status of a process that has ended since it was spawned (it is
  // then forgotten), or nullopt while it runs.
  std::optional<int> Reap();
  // Notes the office's pipes (its own and the one the program reaches it
  // by, in the system's temporary folder): an office that is killed leaves
  // them behind.
  void NoteSockets();
  // Kills the process group at once, then removes what it left.
  void Kill();
  // Waits at most `ms` for the office to end, then kills whatever is left of
  // its group and removes what it left.
  void EndWithin(int ms);
  // What an office that ended without stopping left: its pipes, the lock of
  // its profile and its temporary files. Only while no office of this
  // profile runs.
  void RemoveLeftovers(const QStringList& held = {});

  pid_t Pid() const { return pid_; }
  const QString& Pipe() const { return pipe_; }
  const QString& Profile() const { return profile_; }

 private:
  QString ProfileFile(const char* name) const;

  QString profile_;
  pid_t pid_ = 0;
  QString pipe_;
};

// A local file's URL, as the office takes paths.
QString FileUrl(const QString& path);

}  // namespace vok

#endif  // VOKAPP_OFFICE_OFFICE_PROCESS_H_
