#include "fileconv/path_conv.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/batch_file_list.h"
#include "batch/end_message.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/output_folder.h"
#include "batch/output_ledger.h"
#include "batch/output_settings.h"
#include "batch/row_events.h"
#include "batch/row_flags.h"
#include "batch/row_walk.h"
#include "batch/run_rows.h"
#include "batch/schedule_list.h"
#include "batch/scheduled_run.h"
#include "batch/staged_output.h"
#include "batch/text_input.h"
#include "fileconv/tree_files.h"
#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/conversions.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/project_commands.h"
#include "office/document_conversion.h"
#include "office/office_apps.h"
#include "office/window_progress.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

constexpr char kWalkName[] = "ConvertPath";
constexpr int kOutputChecks = 30;

// The status text, also written to the run log when `log` is set.
void Trace(const QString& text, bool log = false) {
  gvLastMsg = text;
  if (log) WriteLog(text);
}

QString WithoutTrailingSlash(const QString& path) {
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  return trimmed;
}

// The path with every link and "." or ".." resolved, for a path whose last
// components may not exist yet: its deepest existing folder is resolved and
// the rest appended.
QString CanonicalPath(const QString& path) {
  QString head = QFileInfo(path).absoluteFilePath();
  QString rest;
  for (;;) {
    const QString resolved = QFileInfo(head).canonicalFilePath();
    if (!resolved.isEmpty())
      return rest.isEmpty() ? resolved : QDir::cleanPath(resolved + QLatin1Char('/') + rest);
    const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QDir::cleanPath(path);
    rest = rest.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + rest;
    head = slash == 0 ? QStringLiteral("/") : head.left(slash);
  }
}

// The folder with its separator, to which a relative path is appended.
QString FolderPrefix(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Why a folder pair is not converted: the input is no folder, or the output
// folder is the input folder under any spelling.
std::optional<Failure> PairProblem(const QString& input, const QString& output) {
  if (!QFileInfo(input).isDir()) return InputFailure(kPathNotFound, input);
  if (CanonicalPath(input) == CanonicalPath(output))
    return OutputFailure(kPathFileAccess, output + QStringLiteral(" (与输入是同一信息夹)"));
  return std::nullopt;
}

// True when both paths name one existing file (one a link to the other).
bool IsSameFile(const QByteArray& a, const QByteArray& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsOfficeDocument(const QString& name) {
  return IsExtInList(name, gcolXlsExt, false) || IsExtInList(name, gcolPptExt, false) ||
         IsExtInList(name, gcolWordExt, false);
}

struct WalkOptions {
  ConvertOptions conversion;
  bool bAddTag;
  bool bOffice;
};

// One walk of ConvertPath. Failures that end the walk are thrown; the
// progress window goes with the walk, however it ends.
class FolderWalk {
 public:
  // The walk names its files in `progress` when given, else in a progress
  // window of its own, shown at its first Office document.
  // The outputs it writes go into `ledger` when given, else into the user's.
  FolderWalk(const QString& input, const QString& output, const QStringList& html,
             const WalkOptions& options, RunProgress* progress = nullptr,
             OutputLedger* ledger = nullptr)
      : input_(QDir::cleanPath(input)),
        output_(QDir::cleanPath(output)),
        inputBytes_(QFile::encodeName(FolderPrefix(input_))),
        outputBytes_(QFile::encodeName(FolderPrefix(output_))),
        html_(html),
        options_(options),
        shown_(progress),
        ownLedger_(ledger ? nullptr : std::make_unique<OutputLedger>()),
        ledger_(ledger ? *ledger : *ownLedger_) {}

  // True when every file got its output.
  bool Run() {
    if (const auto problem = PairProblem(input_, output_)) Fail(*problem);
    Collect();
    RefuseOutputsOverInputs();
    RemoveDeadStagedFiles();
    const QString inputPrefix = FolderPrefix(input_);
    const QString outputPrefix = FolderPrefix(output_);
    QString readyFolder;
    bool folderIsLink = false;
    for (qsizetype index = 0; index < files_.size(); ++index) {
      const QByteArray& relative = files_[index];
      // The tree's files are the rows of the bar: a folder row moves it file by file.
      if (shown_) shown_->ShowPlace(int(index), int(files_.size()));
      const QString name = QFile::decodeName(relative);
      if (QFile::encodeName(name) != relative) {
        RouteByteNamed(relative);
        events_.AfterRow();
        continue;
      }
      const QString file = inputPrefix + name;
      QString output = outputPrefix + name;
      const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
      const QString folder = slash == 0 ? QStringLiteral("/") : output.left(slash);
      // Files of one folder come together: the folder is checked once.
      if (folder != readyFolder) {
        readyFolder = folder;
        folderIsLink = !EnterOutputFolder(folder);
      }
      if (folderIsLink) {
        problems_.append({file, ResString(kOutputFolderIsLink)});
        events_.AfterRow();
        continue;
      }
      rowKeys_ = RowKeys{outputBytes_ + relative, inputBytes_ + relative};
      if (ledger_.HoldsOther(rowKeys_->output, rowKeys_->input)) {
        output = Renumbered(file, output);
        rowKeys_->output = QFile::encodeName(output);
      }
      if (shown_) shown_->ShowItem(file);
      // A name another's file took meanwhile numbers the output at its commit.
      OutputClaim claim;
      claim.isOwn = [&](const QByteArray& path, const FileStamp& found) {
        return ledger_.Wrote(QFile::decodeName(path), file, found);
      };
      claim.numbered = [&, mirrored = outputPrefix + name](const QByteArray&) {
        rowKeys_->output = QFile::encodeName(Renumbered(file, mirrored));
        return std::optional<QByteArray>(rowKeys_->output);
      };
      const ClaimScope scope(claim);
      Route(file, output, file);
      events_.AfterRow();
    }
    Trace(QStringLiteral("...Files In Path:%1, Skipped:%2").arg(files_.size()).arg(skipped_), true);
    LogSummary();
    return officeFailures_ == 0 && problems_.isEmpty();
  }

  // Text files not in the chosen encoding: left out, or converted with
  // characters outside it.
  int WrongEncodings() const { return wrongEncodings_; }

 private:
  // A file left out or not wholly converted, and why.
  struct Problem {
    QString path;
    QString why;
  };

  // The tree's files, without those under an output folder that lies inside it.
  void Collect() {
    // The output folder is never walked, however a link leads into it.
    TreeFiles tree = ListTreeFiles(inputBytes_, {QFile::encodeName(output_)});
    walkSkips_ = tree.skips;
    skipped_ += walkSkips_.specialFiles + walkSkips_.repeatedFolders;
    for (const UnlistedFolder& folder : tree.unlisted)
      problems_.append({ShownPath(inputBytes_ + folder.path),
                        QStringLiteral("(无法读取信息夹的内容: %1)")
                            .arg(QString::fromLocal8Bit(std::strerror(folder.error)))});
    files_ = std::move(tree.files);
    const QString canonicalInput = FolderPrefix(CanonicalPath(input_));
    const QString canonicalOutput = CanonicalPath(output_);
    if (!canonicalOutput.startsWith(canonicalInput)) return;
    const QByteArray excluded =
        QFile::encodeName(FolderPrefix(canonicalOutput.mid(canonicalInput.size())));
    files_.removeIf([&](const QByteArray& file) { return file.startsWith(excluded); });
  }

  // Refuses the tree, before anything is written, when an output would be
  // one of its inputs: by path (an output folder above the input folder), or
  // by being the same file on disk (a link).
  void RefuseOutputsOverInputs() const {
    const QByteArray canonicalInput = QFile::encodeName(FolderPrefix(CanonicalPath(input_)));
    const QByteArray canonicalOutput = QFile::encodeName(FolderPrefix(CanonicalPath(output_)));
    QSet<QByteArray> inputs;
    inputs.reserve(files_.size());
    for (const QByteArray& file : files_) inputs.insert(canonicalInput + file);
    for (const QByteArray& file : files_) {
      const QByteArray output = outputBytes_ + file;
      if (inputs.contains(canonicalOutput + file) || IsSameFile(output, inputBytes_ + file))
        Fail(kPathFileAccess, ShownPath(output));
    }
  }

  // The output tree's top, made when missing; the folder the user named may
  // be a link, the folders below it may not.
  int OutputTop() {
    if (!outputTop_.valid()) {
      int error = 0;
      outputTop_ = OpenMadeFolder(outputBytes_, &error);
      if (!outputTop_.valid()) Fail(OutputFolderFailure(error, output_));
    }
    return outputTop_.fd();
  }

  // Makes the output folder of a file when missing and checks that no name
  // on its way below the top is a link: false for such a folder, whose files
  // are not written. Another failure ends the walk.
  bool EnterOutputFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) Trace(QStringLiteral("  make directory>") + folder);
    const QByteArray below = QFile::encodeName(folder).mid(outputBytes_.size());
    int error = 0;
    if (OpenFolderBelow(OutputTop(), below, true, &error).valid()) return true;
    if (error == ELOOP) return false;
    Fail(OutputFolderFailure(error, folder));
  }

  // The numbered output of a file whose mirrored name holds a file this
  // walk's row did not write, named in the error log beside the summary.
  QString Renumbered(const QString& file, const QString& output) {
    if (taken_.isEmpty()) {
      const QString outputPrefix = FolderPrefix(output_);
      for (const QByteArray& each : files_) taken_.insert(outputPrefix + QFile::decodeName(each));
    }
    const auto numbered = NumberedOutputAtRun(
        output, file, taken_, [&](const QString& path) { return ledger_.IsOwn(path, file); });
    if (!numbered) Fail(OutputFailure(kFileExists, output));
    taken_.insert(*numbered);
    Trace(QStringLiteral("Numbered Output:") + *numbered, true);
    const QString text =
        QStringLiteral("路径转换 %1: %2 已有别的文件, 输出写到 %3").arg(input_, output, *numbered);
    WriteTEXT(Now().toString(QStringLiteral("yy/MM/dd, HH:mm:ss ")) + text, ErrFile());
    // A scheduled run has no one to see the tree's summary.
    if (gbSchedRun) WriteTEXT(text, SchedLogPath());
    return *numbered;
  }

  // A file whose path Qt cannot spell takes the same routes through paths
  // it can, but the office's, which is another program's.
  void RouteByteNamed(const QByteArray& relative) {
    const QString file = ShownPath(inputBytes_ + relative);
    if (shown_) shown_->ShowItem(file);
    if (options_.bOffice && !TakesTextRoute(file) && IsOfficeDocument(file)) {
      problems_.append({file, QStringLiteral("(名称不是UTF-8，Office文件未能转换)")});
      return;
    }
    if (ledger_.HoldsOther(outputBytes_ + relative, inputBytes_ + relative)) {
      problems_.append({file, QStringLiteral("(输出名已有别的文件, 未写)")});
      return;
    }
    ByteNamedFile named(inputBytes_ + relative, outputBytes_ + relative, OutputTop(), relative);
    // The run's own output there is replaced; another's file fails the file.
    OutputClaim claim;
    claim.isOwn = [&](const QByteArray& path, const FileStamp& found) {
      return ledger_.Wrote(path, inputBytes_ + relative, found);
    };
    const ClaimScope scope(claim);
    // The output is noted once it has its own name.
    rowKeys_.reset();
    if (named.failure() && named.failure()->number == kNotRegularFile) {
      problems_.append({file, ResString(kOutputFolderIsLink)});
      return;
    }
    try {
      if (named.failure()) Fail(*named.failure());
      Route(named.input(), named.output(), file);
      if (const auto failure = named.Commit()) Fail(*failure);
      ledger_.Record(outputBytes_ + relative, inputBytes_ + relative);
    } catch (const AppFailure& failure) {
      Fail(named.Shown(failure.failure()));
    }
  }

  // Notes the row's output as written by this walk; `written` is its stamp
  // when the writer knows it.
  void Wrote(const std::optional<FileStamp>& written = std::nullopt) {
    if (rowKeys_) ledger_.Record(rowKeys_->output, rowKeys_->input, written);
  }

  bool TakesTextRoute(const QString& name) const {
    return IsExtInList(name, html_, false) || IsExtInList(name, gcolTxtExt, false);
  }

  // Routes the file by the extension of its name as shown.
  void Route(const QString& file, const QString& output, const QString& shown) {
    if (IsExtInList(shown, html_, false)) return ConvertText(file, output, true, shown);
    if (IsExtInList(shown, gcolTxtExt, false)) return ConvertText(file, output, false, shown);
    if (options_.bOffice) {
      std::optional<bool> converted;
      if (IsExtInList(shown, gcolXlsExt, false)) {
        converted = ConvertSpreadsheet(file, output);
      } else if (IsExtInList(shown, gcolPptExt, false)) {
        converted = ConvertPresentation(file, output);
      } else if (IsExtInList(shown, gcolWordExt, false)) {
        converted = ConvertWordProcessorFile(file, output);
      }
      if (converted) return EndOfficeDocument(*converted, output);
    }
    Copy(file, output, shown);
  }

  // A text file not in the chosen encoding is left out; one with a few
  // characters outside it is converted. Either is named in the summary.
  // An HTML page that declares the other code page is converted from it, or
  // left out when it is not text of it; one that declares UTF-8 is left out.
  // A character the output cannot hold is written as "?" and named too.
  void ConvertText(const QString& file, const QString& output, bool html, const QString& shown) {
    bool otherPage = false;
    const TextInput text = html ? ReadHtmlInput(file, options_.conversion.bB52GB, &otherPage)
                                : ReadTextInput(file, DoubleByteInput(options_.conversion.bB52GB));
    if (!text.note.isEmpty()) {
      problems_.append({shown, text.note});
      ++wrongEncodings_;
      if (text.refused) return;
    }
    const ConvertOptions o =
        otherPage ? FromOtherCodePage(options_.conversion) : options_.conversion;
    const bool tag = html && options_.bAddTag;
    if (const auto failure = WriteStaged(file, output, [&](const QString& path) {
          return ExecuteFileConv(file, path, o.bCode, o.bPhrase, o.bB52GB, o.bL2R, tag);
        }))
      Fail(*failure);
    Wrote();
    ++converted_;
    const QString unheld = UnheldNote(text, FileModeOf(o).type);
    if (unheld.isEmpty()) return;
    if (text.note.isEmpty())
      problems_.append({shown, unheld});
    else
      problems_.last().why += QLatin1Char(' ') + unheld;
  }

  // What became of the tree's files, in the error log where the user finds
  // the failures too: the run log is off. The files left out or not wholly
  // converted follow, one a line.
  void LogSummary() const {
    QString text = Now().toString(QStringLiteral("yy/MM/dd, HH:mm:ss ")) +
                   QStringLiteral(
                       "路径转换 %1 -> %2: 转换 %3 个文件, 复制 %4 个, Office文件转换失败 "
                       "%5 个; 略过 %6 个特殊文件, %7 个重复或循环的信息夹链接")
                       .arg(input_, output_)
                       .arg(converted_)
                       .arg(copied_)
                       .arg(officeFailures_)
                       .arg(walkSkips_.specialFiles)
                       .arg(walkSkips_.repeatedFolders);
    if (!problems_.isEmpty())
      text += QStringLiteral("; 未转换或未全部转换 %1 个, 其中编码与所选不符的文本文件 %2 个:")
                  .arg(problems_.size())
                  .arg(wrongEncodings_);
    for (const Problem& problem : problems_)
      text += QStringLiteral("\r\n    ") + problem.path + QLatin1Char(' ') + problem.why;
    WriteTEXT(text, ErrFile());
  }

  void Copy(const QString& file, const QString& output, const QString& shown) {
    std::optional<FileStamp> written;
    if (const auto failure = CopyStaged(file, output, &written)) Fail(*failure);
    Wrote(written);
    ++skipped_;
    ++copied_;
    Trace(QStringLiteral("Skip File:") + shown);
  }

  bool ConvertSpreadsheet(const QString& file, const QString& output) {
    if (!InitExcelApp()) return false;
    Trace(file + QStringLiteral("==EXCEL>") + output);
    const bool ok = Office("ConvertXLS", file, output);
    ExitExcelApp();
    return ok;
  }

  bool ConvertPresentation(const QString& file, const QString& output) {
    Trace(file + QStringLiteral("==PPT>") + output);
    if (!InitPowerPointApp()) {
      Trace(QStringLiteral("   ...Convert Failed!"), true);
      return false;
    }
    const bool ok = Office("ConvertPPT", file, output);
    ExitPowerPointApp();
    return ok;
  }

  bool ConvertWordProcessorFile(const QString& file, const QString& output) {
    Trace(file + QStringLiteral("==WORD>") + output);
    const bool ok = Office("ConvertDOC", file, output);
    if (!ok) Trace(QStringLiteral("..Document ConvertError"), true);
    return ok;
  }

  bool Office(const char* pass, const QString& file, const QString& output) {
    if (!shown_) {
      progress_ = ShowRunProgress();
      shown_ = progress_.get();
    }
    shown_->ShowItem(file);
    shown_->Refresh();
    // Sheets and slides move the bar; a text document leaves it at the file's place.
    WindowProgress sink(*shown_);
    const bool parts = std::string_view(pass) != "ConvertDOC";
    return !ConvertOfficeDocument(pass, file, output, options_.conversion, parts ? &sink : nullptr);
  }

  // The office may finish writing a little after it answers.
  void EndOfficeDocument(bool converted, const QString& output) {
    for (int check = 0; check < kOutputChecks && !QFileInfo::exists(output); ++check)
      WaitSeconds(0.1f);
    if (!converted || !QFileInfo::exists(output)) {
      ++officeFailures_;
      return;
    }
    Wrote();
    ++converted_;
  }

  const QString input_;
  const QString output_;
  const QByteArray inputBytes_;  // with their trailing "/"
  const QByteArray outputBytes_;
  const QStringList html_;
  const WalkOptions options_;
  QList<QByteArray> files_;  // relative to input_
  QList<Problem> problems_;
  int wrongEncodings_ = 0;
  WalkSkips walkSkips_;
  int skipped_ = 0;
  int converted_ = 0;
  int copied_ = 0;
  int officeFailures_ = 0;
  RunProgress* shown_;
  std::unique_ptr<RunProgress> progress_;
  std::unique_ptr<OutputLedger> ownLedger_;
  OutputLedger& ledger_;
  OpenedFile outputTop_;  // the output tree's top, once a file goes there
  QSet<QString> taken_;   // the tree's outputs and the numbered ones, once a name is numbered
  // The paths of the file being routed, as the ledger keeps them: its output
  // and its input; none while a file of a name Qt cannot spell is written
  // under a stand-in name.
  struct RowKeys {
    QByteArray output;
    QByteArray input;
  };
  std::optional<RowKeys> rowKeys_;
  RowEvents events_;  // between files, at most every 100 ms
};

// The row's output folder by the output settings.
QString OutputFolderOf(const QString& folder, const OutputSettings& settings) {
  if (!settings.opSelectDir) return folder + QLatin1Char('1');
  const QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
  return FolderPrefix(WithoutTrailingSlash(settings.strDir)) + name;
}

int AddFolders(const char* adder, BatchFileList& lstFG, const QStringList& paths,
               const RowOptions& options) {
  try {
    const OutputSettings settings = SharedOutputSettings();
    if (RefusedForEmptyFolder(settings)) return 0;
    const std::int32_t word =
        OptionBits(options.bB52GB, options.bCode, options.bPhrase, options.bL2R) |
        (options.bAddTag ? MASK_ADD_TAG : 0) | MASK_DOCTYPE_TXT;
    QList<BatchListModel::Job> jobs;
    for (const QString& path : paths) {
      const QFileInfo info(path);
      if (info.exists() && !info.isDir()) continue;
      const QString folder = WithoutTrailingSlash(path);
      jobs.append({folder, OutputFolderOf(folder, settings), word, {}});
    }
    lstFG.rows().Append(jobs);
    return static_cast<int>(jobs.size());
  } catch (...) {
    LogError(QString::fromLatin1(adder));
    return 0;
  }
}

}  // namespace

}  // namespace vok

int DirListDDropAdd(vok::BatchFileList& lstFG, const QStringList& dropped, bool bB52GB, bool bCode,
                    bool bPhrase, bool bL2R, bool bAddTag) {
  return vok::AddFolders("DirListDDropAdd", lstFG, dropped,
                         {bB52GB, bCode, bPhrase, bL2R, bAddTag});
}

int DirListAdd(vok::BatchFileList& lstFG, const QString& folder, bool bB52GB, bool bCode,
               bool bPhrase, bool bL2R, bool bAddTag) {
  return vok::AddFolders("DirListAdd", lstFG, {folder}, {bB52GB, bCode, bPhrase, bL2R, bAddTag});
}

bool ConvertPath(const QString& inputFolder, const QString& outputFolder, bool bCode, bool bPhrase,
                 bool bB52GB, bool bL2R, const QStringList& htmlExtensions, bool bAddTag,
                 bool bOffice) {
  try {
    vok::FolderWalk walk(inputFolder, outputFolder, htmlExtensions,
                         {{bB52GB, bCode, bPhrase, bL2R}, bAddTag, bOffice});
    return walk.Run();
  } catch (...) {
    LogError(QString::fromLatin1(vok::kWalkName));
    return false;
  }
}

vok::RunOutcome ExecutePathConv(vok::BatchFileList& lstPath, bool bCode, bool bPhrase, bool bB52GB,
                                bool bL2R, const QStringList& htmlExtensions, bool bOffice) {
  using vok::Trace;
  if (lstPath.rows().Count() == 0) return {.completed = true};
  const vok::WalkOptions options{{bB52GB, bCode, bPhrase, bL2R}, true, bOffice};
  int wrongEncodings = 0;
  vok::RowWalk run{
      .name = "ExecutePathConv",
      .title = vok::kPathConvTitle,
      .route = [&](const vok::WalkRow& row) -> std::optional<vok::Failure> {
        Trace(QStringLiteral("PathConv:") + row.input + QLatin1Char('-') + row.output, true);
        if (auto problem = vok::PairProblem(row.input, row.output)) {
          LogErrorQuiet(QStringLiteral("ExecutePathConv"), *problem);
          return problem;
        }
        try {
          vok::FolderWalk walk(row.input, row.output, htmlExtensions, options, &row.progress,
                               &row.ledger);
          const bool whole = walk.Run();
          wrongEncodings += walk.WrongEncodings();
          if (whole) return std::nullopt;
          return vok::MakeFailure(vok::kInternal, row.input);  // its documents are logged
        } catch (...) {
          const vok::Failure failure = vok::CurrentFailure();
          LogError(QString::fromLatin1(vok::kWalkName), failure);
          return failure;
        }
      },
      .skipDoneRows = false,
      .outputsAreFiles = false,
      .routeLogsFailures = true,
      .showEndMessage = false,
  };
  Trace(QStringLiteral("PathConv Started. gvPrjFile:") + gvPrjFile(), true);
  const vok::RunOutcome outcome = vok::WalkRows(lstPath, run);
  if (!outcome.completed) return outcome;
  Trace(QStringLiteral("PathConv Done."), true);
  vok::EndMessage(vok::kPathConvTitle, outcome.failedRows,
                  wrongEncodings ? "\r\n" + vok::ResString(vok::kWrongEncodingFiles) +
                                       QString::number(wrongEncodings)
                                 : QString());
  return outcome;
}
