/*
 * Turns chosen, dropped or walked paths into rows of a batch list, each with an input, an output,
 * and option and type bits. The adders at the end pack their arguments into an Addition and lead
 * to AddJobs, which reads the output settings, collects the inputs and picks an output name for
 * each. A set of taken paths, seeded from the existing rows and the new inputs and grown with each
 * output, keeps the names apart. Adding rows creates no output file, so NumberedOutputAtRun can
 * choose a name again against the disk as it is then.
 */
#include "batch/file_adders.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <utility>

#include "batch/batch_file_list.h"
#include "batch/batch_list_model.h"
#include "batch/extensions.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr int kMaxNumber = 32767;

// An input and the folder (without a trailing "/") its relative path starts from.
struct Input {
  QString path;
  QString base;
};

QString WithoutTrailingSlash(const QString& path) {
  // The size test keeps the root "/" from turning into an empty path.
  return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

// The folder part of a path without its trailing "/"; the root stays "/".
QString BaseFolderOf(const QString& path) {
  // The slash is sought in the trimmed path, so "/a/b/" gives "/a" and not "/a/b".
  const qsizetype slash = WithoutTrailingSlash(path).lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return {};
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The name's base and extension (with its dot): the last "." splits them
// unless it is the name's first character.
std::pair<QString, QString> SplitName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // ".profile" is all base and is numbered as ".profile1", while "a.tar.gz" splits into "a.tar"
  // and ".gz".
  if (dot <= 0) return {name, QString()};
  return {name.left(dot), name.mid(dot)};
}

// The first numbered name whose path (folder and name) is free.
std::optional<QString> NumberedName(const QString& folder, const QString& base,
                                    const QString& extension,
                                    const std::function<bool(const QString&)>& free) {
  // The bare name is never tried: "gb" and ".txt" give "gb1.txt", then "gb2.txt", and so on. When
  // every number is used, the failure is logged here and the caller gets nullopt.
  for (int n = 1; n <= kMaxNumber; ++n) {
    const QString candidate = base + QString::number(n) + extension;
    if (free(folder + candidate)) return candidate;
  }
  LogError(QStringLiteral("GetUniqueOutputName"),
           MakeFailure(kFileExists, folder + base + QStringLiteral("*") + extension));
  return std::nullopt;
}

// A name is free for an addition when it is no row's and no entry's on the disk.
std::function<bool(const QString&)> FreeOf(const QSet<QString>& taken) {
  // The function keeps a reference to the caller's set, so the set must outlive it. The set is
  // searched first, which saves a disk query for names already known to be taken.
  return
      [&taken](const QString& path) { return !taken.contains(path) && !QFileInfo::exists(path); };
}

// The output-folder mode's extension of an output.
QString RouteExtension(const QString& output, const Addition& addition) {
  const QString extension = ExtensionOf(output);
  if (extension.isNull() || KeepsItsExtension(extension)) return output;
  const auto replaced = [&](const char* to) {
    // ExtensionOf leaves the dot out, so cutting off its length keeps the dot: "a.wri" less 3
    // characters is "a.", which becomes "a.doc".
    return output.left(output.size() - extension.size()) + QLatin1String(to);
  };
  switch (addition.route) {
    case OutputRoute::kWordProcessor:
      return gcolWordExt.contains(extension, Qt::CaseInsensitive) ? replaced("doc") : output;
    case OutputRoute::kSpreadsheet:
    case OutputRoute::kPresentation:
      // The office adders pass their office extensions as the first list, so a text file from
      // their second list keeps its extension.
      if (!addition.firstExtensions.contains(extension, Qt::CaseInsensitive)) return output;
      return replaced(addition.route == OutputRoute::kSpreadsheet ? "xls" : "ppt");
    case OutputRoute::kSameName:
      return output;
  }
  return output;
}

QList<Input> CollectInputs(const Addition& addition) {
  QList<Input> inputs;
  QStringList files;
  QSet<QString> seen;
  for (const QString& item : addition.items) {
    // Marks where this item's files begin in the common list, so that the loop below gives this
    // item's base to them and not to those of earlier items.
    const qsizetype before = files.size();
    QString base;
    if (addition.source == Addition::Source::kChosen) {
      // Chosen files go in as given, without a look at the disk or at seen.
      files.append(item);
      base = BaseFolderOf(item);
    } else if (addition.source == Addition::Source::kFolder && addition.walked) {
      // A list walked beforehand replaces the walk of the folder. It suits an addition with one
      // item, as FileListDirAdd makes: with several, seen would leave all its files to the first.
      for (const QString& file : *addition.walked) {
        if (!seen.contains(file)) {
          seen.insert(file);
          files.append(file);
        }
      }
      // For "/w/site/" the base is "/w/site" and a relative path is "/index.htm"; for "/w/site"
      // the base is "/w" and the path is "/site/index.htm".
      base = item.endsWith(QLatin1Char('/')) ? WithoutTrailingSlash(item) : BaseFolderOf(item);
    } else {
      // The items share seen, so a folder dropped together with its parent does not bring its
      // files in twice.
      FindAllFiles(item, files, seen);
      // A dropped folder keeps its own name in the relative paths; a folder
      // added by name keeps it only when given without a trailing "/".
      base =
          addition.source == Addition::Source::kFolder
              ? (item.endsWith(QLatin1Char('/')) ? WithoutTrailingSlash(item) : BaseFolderOf(item))
              : BaseFolderOf(item);
    }
    for (qsizetype i = before; i < files.size(); ++i) inputs.append({files[i], base});
  }
  return inputs;
}

// True when the output would replace a file of the user's beside the input:
// an existing file in the input's own folder (under any spelling of it).
bool ReplacesOriginal(const QString& output, const QString& input) {
  const QFileInfo out(output);
  if (!out.exists()) return false;
  const QString outFolder = out.absoluteDir().canonicalPath();
  // canonicalPath is empty for a folder it cannot resolve, and two such results would compare
  // equal without the first test. An existing file in another folder gives false, so AddJobs does
  // not number an output on that ground.
  return !outFolder.isEmpty() && outFolder == QFileInfo(input).absoluteDir().canonicalPath();
}

// Zero means no type bit, for a missing file or an extension in neither list; AddJobs still adds
// the row. An extension in both lists takes the first type.
std::int32_t TypeOf(const QString& input, const Addition& addition) {
  if (!QFileInfo::exists(input)) return 0;
  if (IsExtInList(input, addition.firstExtensions, false)) return addition.firstType;
  if (IsExtInList(input, addition.secondExtensions, false)) return addition.secondType;
  return 0;
}

}  // namespace

// True means the user has been told and the caller must stop. An empty folder matters only while
// opSelectDir is set, since the other mode writes beside the input.
bool RefusedForEmptyFolder(const OutputSettings& settings) {
  if (!settings.opSelectDir || !settings.strDir.isEmpty()) return false;
  MsgBox(ResString(kEmptyOutputFolder), MsgButtons::kOK, MsgIcon::kNone,
         QString::fromUtf8(kOutputSettingCaption));
  return true;
}

QList<const BatchListModel*> FileLists(const BatchListModel& rows) {
  QList<const BatchListModel*> lists;
  for (const BatchListModel* list : BatchListModel::Lists())
    if (list == &rows || list->kind() == BatchListModel::Kind::kFiles) lists << list;
  // The given list need not be among Lists(), yet its paths must count when new names are chosen.
  if (!lists.contains(&rows)) lists << &rows;
  return lists;
}

// The other file lists are covered too, so a new row does not take a name that one of them reads
// or is to write. Paths are compared as exact strings.
QSet<QString> PathsOfRows(const BatchListModel& rows) {
  QSet<QString> paths;
  for (const BatchListModel* list : FileLists(rows)) {
    for (int row = 0; row < list->Count(); ++row) {
      paths.insert(list->Input(row));
      paths.insert(list->Output(row));
    }
  }
  return paths;
}

std::optional<QString> NumberedOutput(const QString& output, const QSet<QString>& taken) {
  const QString folder = GetFolderPart(output);
  // The folder part ends with its slash, so its size is where the name starts: "/out/a.txt" is cut
  // at 5 and may become "/out/a1.txt".
  const auto [base, extension] = SplitName(output.mid(folder.size()));
  const auto name = NumberedName(folder, base, extension, FreeOf(taken));
  return name ? std::optional(folder + *name) : std::nullopt;
}

std::optional<QString> NumberedOutputAtRun(const QString& output, const QString& input,
                                           const QSet<QString>& taken,
                                           const std::function<bool(const QString&)>& reusable) {
  const QString folder = GetFolderPart(output);
  auto [base, extension] = SplitName(output.mid(folder.size()));
  // "gb1.txt" beside "gb.txt" is numbered again from "gb".
  if (folder == GetFolderPart(input)) {
    // For input "gb.txt" and output "gb12.txt" the base is "gb" and the rest is "12", all digits,
    // so the search starts at "gb1.txt". Without this step it would start at "gb121.txt".
    const QString inputBase = SplitName(input.mid(folder.size())).first;
    const QStringView digits = QStringView(base).mid(inputBase.size());
    if (base.startsWith(inputBase) && !digits.isEmpty() &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
      base = inputBase;
  }
  const auto name = NumberedName(folder, base, extension, [&](const QString& path) {
    if (taken.contains(path)) return false;
    struct stat st {};
    // lstat does not follow links, so a dangling link also counts as something in the way.
    // reusable is asked only when an entry is there, and lets the caller accept one that may be
    // written over.
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 || reusable(path);
  });
  return name ? std::optional(folder + *name) : std::nullopt;
}

// Returns the number of rows added: zero after a refusal or without inputs, and fewer than the
// inputs when no free name is found for some.
int AddJobs(BatchListModel& rows, const Addition& addition) {
  const OutputSettings settings = SharedOutputSettings();
  if (RefusedForEmptyFolder(settings)) return 0;

  const QList<Input> inputs = CollectInputs(addition);
  if (inputs.isEmpty()) return 0;

  // Every name an output must not take: the inputs and outputs of the file
  // lists, this addition's inputs, and the outputs assigned as we go.
  QSet<QString> taken = PathsOfRows(rows);
  // All inputs go in before the first output is chosen, so no output lands on an input that comes
  // later. With "a.txt" and "a1.txt" added together, "a.txt" cannot get "a1.txt" and tries
  // "a2.txt".
  for (const Input& input : inputs) taken.insert(input.path);

  const std::int32_t optionBits = OptionBits(addition.options.bB52GB, addition.options.bCode,
                                             addition.options.bPhrase, addition.options.bL2R) |
                                  (addition.options.bAddTag ? MASK_ADD_TAG : 0);
  const QString outputFolder = WithoutTrailingSlash(settings.strDir);

  QList<BatchListModel::Job> jobs;
  jobs.reserve(inputs.size());
  for (const Input& input : inputs) {
    const QString folder = GetFolderPart(input.path);
    std::optional<QString> output;
    if (settings.opSelectDir) {
      QString relative = input.path.mid(input.base.size());
      // A base of "/" takes the leading slash away with it: "/a.txt" cut by 1 is "a.txt", which
      // would run into the output folder's name.
      if (!relative.startsWith(QLatin1Char('/'))) relative.prepend(QLatin1Char('/'));
      output = RouteExtension(outputFolder + relative, addition);
      // The input's own path is in taken, so it is compared apart: when the output folder leads
      // back to the input itself, the row keeps that one path for both. Other clashes get a
      // number.
      if (*output != input.path &&
          (taken.contains(*output) || ReplacesOriginal(*output, input.path)))
        output = NumberedOutput(*output, taken);
    } else {
      // Beside the input the name gets a number in every case, so an output here is never its own
      // input.
      const auto name = GetUniqueOutputName(folder, input.path.mid(folder.size()), taken);
      if (name) output = folder + *name;
    }
    // NumberedName has logged the failure already; the input is left out and the rest go on.
    if (!output) continue;
    // Files of one name from different folders can map to the same output: "/x/a.txt" and
    // "/y/a.txt", both chosen, would share "/out/a.txt" if the first were not recorded.
    taken.insert(*output);
    jobs.append({input.path, *output, optionBits | TypeOf(input.path, addition), {}});
  }
  rows.Append(jobs);
  return static_cast<int>(jobs.size());
}

std::optional<QString> GetUniqueOutputName(const QString& folder, const QString& name,
                                           const QSet<QString>& taken) {
  auto [base, extension] = SplitName(name);
  // The extension has its dot here and the lists have none, hence mid(1). "letter.wri" becomes
  // "letter1.doc", while "letter.docx" becomes "letter1.docx".
  if (!extension.isEmpty() && gcolWordExt.contains(extension.mid(1), Qt::CaseInsensitive) &&
      !KeepsItsExtension(extension.mid(1)))
    extension = QStringLiteral(".doc");
  return NumberedName(folder, base, extension, FreeOf(taken));
}

std::optional<FileId> FileIdOf(const QString& path) {
  // stat follows links, so a link and its target give the same id, which is how FindAllFiles
  // recognises a folder it has met under another path.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

QString GetFolderPart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

void FindAllFiles(const QString& path, QStringList& files, QSet<QString>& seen, WalkSkips* skips,
                  const QStringList& avoid) {
  const QFileInfo start(path);
  if (!start.exists()) {
    LogError(QStringLiteral("FindAllFiles"), MakeFailure(kFileNotFound, path));
    return;
  }
  if (!start.isDir()) {
    files.append(path);
    seen.insert(path);
    return;
  }
  // Folders by device and inode: a link may lead back up the tree or to a
  // folder walked already.
  const auto idOf = FileIdOf;
  std::set<FileId> avoided;
  // Only subfolders are checked against this set; the start folder is walked even when it is
  // listed. A folder that cannot be looked up is ignored.
  for (const QString& folder : avoid) {
    if (const auto id = idOf(folder)) avoided.insert(*id);
  }
  std::set<FileId> walked;
  QStringList folders{path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')};
  // Entered before the walk, so that a link back to the start is not followed.
  if (const auto id = idOf(folders.front())) walked.insert(*id);
  // The list is the queue of the walk and grows during it, so a folder's own files come before
  // those of its subfolders.
  for (qsizetype i = 0; i < folders.size(); ++i) {
    // A copy, because the append below may move the list's elements and leave a reference
    // dangling.
    const QString folder = folders[i];
    // System entries too (FIFOs, sockets, devices, dangling links), to count them.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
      if (entry.isDir()) {
        const QString sub = folder + entry.fileName() + QLatin1Char('/');
        const auto id = idOf(sub);
        // Folders that cannot be looked up or are to be avoided are passed over without being
        // counted in skips.
        if (!id || avoided.contains(*id)) continue;
        // insert tells whether the id is new. A link to a folder already queued carries that
        // folder's id, so it is counted and not walked, and a loop of links ends.
        if (walked.insert(*id).second)
          folders.append(sub);
        else if (skips)
          ++skips->repeatedFolders;
        continue;
      }
      // A FIFO would hang its reader.
      if (!entry.isFile()) {
        if (skips) ++skips->specialFiles;
        continue;
      }
      const QString file = folder + entry.fileName();
      if (!seen.contains(file)) {
        seen.insert(file);
        files.append(file);
      }
    }
  }
}

QStringList FindAllFiles(const QString& path) {
  QStringList files;
  QSet<QString> seen;
  FindAllFiles(path, files, seen);
  return files;
}

bool MakeDir(const QString& path) {
  if (QFileInfo(path).isDir()) return true;
  const QString trimmed = WithoutTrailingSlash(path);
  const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString parent = trimmed.left(slash);
    // The result is not needed: if the parent could not be made, mkdir below fails as well and
    // reports it. For "/a/b/c" with only "/a" present, "/a/b" is made first; the recursion stops
    // below the root.
    if (!QFileInfo(parent).isDir()) MakeDir(parent);
  }
  // The process's umask takes its bits off this mode.
  if (::mkdir(QFile::encodeName(trimmed).constData(), 0777) == 0) return true;
  LogError(QStringLiteral("MakeDir"), ErrnoFailure(errno, trimmed));
  return false;
}

}  // namespace vok

namespace {

using vok::Addition;

int AddToList(vok::BatchFileList& lstFG, Addition addition) {
  return vok::AddJobs(lstFG.rows(), addition);
}

// The spreadsheet and presentation adders log their own failures.
int AddOfficeFiles(const char* name, vok::BatchFileList& lstFG, Addition::Source source,
                   const QStringList& items, const QStringList& officeExt,
                   const QStringList& textExt, const vok::RowOptions& options,
                   vok::OutputRoute route) {
  // An exception ends here as a log entry and a zero, which the caller cannot tell from an
  // addition that found no files.
  try {
    // Any route but kPresentation gets the spreadsheet type, so a further route would need its own
    // case here.
    const std::int32_t type =
        route == vok::OutputRoute::kPresentation ? MASK_DOCTYPE_PPT : MASK_DOCTYPE_XLS;
    return AddToList(lstFG, {source, items, officeExt, type, textExt, MASK_DOCTYPE_TXT, route,
                             options, std::nullopt});
  } catch (...) {
    LogError(QString::fromLatin1(name));
    return 0;
  }
}

}  // namespace

int FileListFilesAdd(vok::BatchFileList& lstFG, const QStringList& files, const QStringList& aExt,
                     const QStringList& aExtWord, const vok::RowOptions& options) {
  // The text extensions go first, so TypeOf treats an extension found in both lists as text; in
  // AddOfficeFiles the office list goes first and wins.
  return AddToList(
      lstFG, {Addition::Source::kChosen, files, aExt, MASK_DOCTYPE_TXT, aExtWord, MASK_DOCTYPE_DOC,
              vok::OutputRoute::kWordProcessor, options, std::nullopt});
}

int FileListDropAdd(vok::BatchFileList& lstFG, const QStringList& dropped, const QStringList& aExt,
                    const QStringList& aExtWord, const vok::RowOptions& options) {
  return AddToList(lstFG,
                   {Addition::Source::kDropped, dropped, aExt, MASK_DOCTYPE_TXT, aExtWord,
                    MASK_DOCTYPE_DOC, vok::OutputRoute::kWordProcessor, options, std::nullopt});
}

int FileListDirAdd(vok::BatchFileList& lstFG, const QString& psDir, const QStringList& aExt,
                   const QStringList& aExtWord, const vok::RowOptions& options,
                   std::optional<QStringList> walked) {
  // The route counts only with an output folder, where kSameName keeps every extension. Beside the
  // input, GetUniqueOutputName does not see the route and still turns "wri" into "doc".
  return AddToList(lstFG, {Addition::Source::kFolder,
                           {psDir},
                           aExt,
                           MASK_DOCTYPE_TXT,
                           aExtWord,
                           MASK_DOCTYPE_DOC,
                           vok::OutputRoute::kSameName,
                           options,
                           std::move(walked)});
}

int FileListPopulateFiles4(vok::BatchFileList& lstFG, const QStringList& files,
                           const QStringList& officeExt, const QStringList& textExt,
                           const vok::RowOptions& options, vok::OutputRoute route) {
  return AddOfficeFiles("FileListPopulateFiles4", lstFG, Addition::Source::kChosen, files,
                        officeExt, textExt, options, route);
}

int FileListPopulateFiles5(vok::BatchFileList& lstFG, const QStringList& dropped,
                           const QStringList& officeExt, const QStringList& textExt,
                           const vok::RowOptions& options, vok::OutputRoute route) {
  // The source is what sets this apart from FileListPopulateFiles4: dropped folders are walked,
  // while chosen paths are taken as they are.
  return AddOfficeFiles("FileListPopulateFiles5", lstFG, Addition::Source::kDropped, dropped,
                        officeExt, textExt, options, route);
}
