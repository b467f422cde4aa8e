#include "fileconv/tree_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <set>

#include "batch/output_folder.h"
#include "batch/staged_output.h"

namespace vok {

namespace {

std::optional<FileId> IdOf(const QByteArray& path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The entries of one folder, by kind.
struct FolderEntries {
  QList<QByteArray> files;
  QList<std::pair<QByteArray, FileId>> folders;
  int others = 0;  // neither (a link that leads nowhere included)
};

// Lists the folder; the errno of the failure, or 0.
int ListFolder(const QByteArray& path, FolderEntries& entries) {
  DIR* dir = ::opendir(path.constData());
  if (!dir) return errno;
  const int fd = ::dirfd(dir);
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_REG) {
      entries.files.append(name);
      continue;
    }
    // Links and folders by what they lead to: a folder's identity is needed.
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, 0) != 0) {
      ++entries.others;
    } else if (S_ISDIR(st.st_mode)) {
      entries.folders.append({name, FileId{st.st_dev, st.st_ino}});
    } else if (S_ISREG(st.st_mode)) {
      entries.files.append(name);
    } else {
      ++entries.others;  // a FIFO would hang its reader
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return error;
}

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
qsizetype Utf8SequenceAt(const QByteArray& bytes, qsizetype at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (at + length > bytes.size()) return 0;
  return QByteArrayView(bytes).sliced(at, length).isValidUtf8() ? length : 0;
}

// A path to what the descriptor holds open, for this process alone.
QString DescriptorPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

}  // namespace

TreeFiles ListTreeFiles(const QByteArray& top, const QList<QByteArray>& avoid) {
  TreeFiles tree;
  std::set<FileId> avoided;
  for (const QByteArray& folder : avoid)
    if (const auto id = IdOf(folder)) avoided.insert(*id);
  const QByteArray prefix = top.endsWith('/') ? top : top + '/';
  std::set<FileId> walked;
  if (const auto id = IdOf(prefix)) walked.insert(*id);
  QList<QByteArray> folders{QByteArray()};  // relative, each with its trailing "/"
  for (qsizetype i = 0; i < folders.size(); ++i) {
    const QByteArray folder = folders[i];
    FolderEntries entries;
    if (const int error = ListFolder(prefix + folder, entries)) {
      tree.unlisted.append({folder.chopped(folder.isEmpty() ? 0 : 1), error});
      continue;
    }
    for (const QByteArray& file : entries.files) tree.files.append(folder + file);
    tree.skips.specialFiles += entries.others;
    for (const auto& [name, id] : entries.folders) {
      if (avoided.contains(id)) continue;
      if (walked.insert(id).second)
        folders.append(folder + name + '/');
      else
        ++tree.skips.repeatedFolders;
    }
  }
  return tree;
}

QString ShownPath(const QByteArray& path) {
  if (path.isValidUtf8()) return QString::fromUtf8(path);
  QString shown;
  for (qsizetype at = 0; at < path.size();) {
    if (const qsizetype length = Utf8SequenceAt(path, at)) {
      shown += QString::fromUtf8(path.sliced(at, length));
      at += length;
    } else {
      shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(path[at]), 2, 16,
                                           QLatin1Char('0'));
      ++at;
    }
  }
  return shown;
}

ByteNamedFile::ByteNamedFile(const QByteArray& input, const QByteArray& output, int outputTop,
                             const QByteArray& relative)
    : shownInput_(ShownPath(input)), shownOutput_(ShownPath(output)) {
  inputFd_ = ::open(input.constData(), O_RDONLY | O_CLOEXEC);
  if (inputFd_ < 0) {
    failure_ = InputErrnoFailure(errno, shownInput_);
    return;
  }
  input_ = DescriptorPath(inputFd_);
  const qsizetype slash = output.lastIndexOf('/');
  const QByteArray folder = output.left(slash);
  folderPrefix_ = output.left(slash + 1);
  shownFolder_ = ShownPath(folder);
  name_ = output.mid(slash + 1);
  const qsizetype below = relative.lastIndexOf('/');
  int error = 0;
  folderFd_ =
      OpenFolderBelow(outputTop, below < 0 ? QByteArray() : relative.left(below), true, &error)
          .release();
  if (folderFd_ < 0) {
    failure_ = OutputFolderFailure(error, shownFolder_);
    return;
  }
  folder_ = DescriptorPath(folderFd_);
  const QString name = QFile::decodeName(name_);
  if (QFile::encodeName(name) == name_) {
    output_ = folder_ + QLatin1Char('/') + name;
    return;
  }
  // The short name the staged outputs take, of a number no file has.
  static std::atomic<unsigned> counter{0};
  struct stat st {};
  do {
    standIn_ =
        ".vok." + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter.fetch_add(1));
  } while (::fstatat(folderFd_, standIn_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0);
  output_ = folder_ + QLatin1Char('/') + QString::fromLatin1(standIn_);
}

ByteNamedFile::~ByteNamedFile() {
  if (!standIn_.isEmpty()) ::unlinkat(folderFd_, standIn_.constData(), 0);
  if (folderFd_ >= 0) ::close(folderFd_);
  if (inputFd_ >= 0) ::close(inputFd_);
}

std::optional<Failure> ByteNamedFile::Commit() {
  if (standIn_.isEmpty()) return std::nullopt;
  // As a staged output is committed: the name is taken only when free or
  // when it holds the run's own output (with that file's mode).
  QByteArray name = name_;
  if (auto failure = CommitStagedName(folderFd_, folderPrefix_, standIn_, &name, shownOutput_))
    return failure;
  standIn_.clear();
  return std::nullopt;
}

Failure ByteNamedFile::Shown(Failure failure) const {
  // A descriptor's path is no prefix of another's followed by a digit.
  const auto replace = [&](const QString& path, const QString& shown) {
    if (path.isEmpty()) return;
    failure.text.replace(QRegularExpression(QRegularExpression::escape(path) + "(?!\\d)"), shown);
  };
  replace(output_, shownOutput_);
  replace(folder_, shownFolder_);
  replace(input_, shownInput_);
  return failure;
}

}  // namespace vok
