#include "fileconv/file_runs.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/dlgProgress.h"
#include "batch/extensions.h"
#include "batch/file_adders.h"
#include "batch/row_flags.h"
#include "batch/utility.h"
#include "fileconv/file_windows.h"
#include "fileconv/path_conv.h"
#include "frame/app_state.h"
#include "frame/conversions.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "frame/text_encoding.h"
#include "office/word_route.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

constexpr char kHtmlRun[] = "ExecuteHtmlConv";
constexpr char kSpecRun[] = "ExecuteSpecConv";

WordRoute& InstalledWordRoute() {
  static WordRoute route;
  return route;
}

// The end of a run, however it ends: the progress window goes.
struct RunWindow {
  RunWindow() {
    progress = std::make_unique<dlgProgress>();
    progress->show();
    progress->Refresh();
  }
  std::unique_ptr<dlgProgress> progress;
};

// Keeps the row in sight as the run goes: the first row not wholly in sight
// is found once, with the list at its top.
class RunScroller {
 public:
  explicit RunScroller(BatchFileList& list) : list_(list) {
    list_.verticalScrollBar()->setValue(0);
    const int rows = list_.rows().Count();
    const int height = list_.viewport()->height();
    firstHidden_ = rows + 1;
    for (int row = 0; row < rows; ++row) {
      if (list_.isRowHidden(row)) continue;
      if (list_.rowViewportPosition(row) + list_.rowHeight(row) > height) {
        firstHidden_ = row + 1;
        break;
      }
    }
  }
  // After row `row` (from 0) was marked.
  void Follow(int row) {
    list_.SelectRow(row);
    const int top = std::min(TopRowAfter(row + 1, firstHidden_), list_.rows().Count());
    list_.scrollTo(list_.rows().index(top - 1, 0), QAbstractItemView::PositionAtTop);
  }

 private:
  BatchFileList& list_;
  int firstHidden_ = 1;
};

// The row failed: the failed mark, no done bit, a record under the run's name.
void FailRow(BatchFileList& list, int row, const char* run, const Failure& failure) {
  SetRowFailed(list, row);
  LogErrorQuiet(QString::fromLatin1(run), failure);
}

void MarkDone(BatchFileList& list, int row) {
  list.rows().SetRowWord(row, list.rows().RowWord(row) | MASK_DONE);
}

// Creates the output's folder when it is missing; the folder's path, or
// nullopt when the output names none.
std::optional<QString> PrepareOutputFolder(const QString& output) {
  const int slash = output.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return std::nullopt;
  const QString folder = slash == 0 ? QStringLiteral("/") : output.left(slash);
  if (!QFileInfo(folder).isDir()) MakeDir(folder);
  return folder;
}

// A file of the output folder no one else uses, removed when it goes.
std::unique_ptr<QTemporaryFile> ScratchFile(const QString& folder) {
  auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.vokXXXXXX.tmp"));
  if (!file->open()) return nullptr;
  file->close();
  return file;
}

int FileConversion(const QString& input, const QString& output, int type, int phrase, bool mark) {
  return VokC::_VokFileConversion(ghStmt, QFile::encodeName(input).constData(),
                                  QFile::encodeName(output).constData(), type, phrase,
                                  mark ? -1 : 0);
}

constexpr bool TakesUcs2(int nIOD) { return (nIOD >= 4 && nIOD <= 7) || nIOD >= 12; }

// The text-file run's conversion of one row; 0, or the engine's result code,
// or a run-time failure number.
int ConvertSpecRow(const QString& input, const QString& output, const QString& folder,
                   std::int32_t word, int nIOD, int nIOP, dlgProgress& progress) {
  const bool doc = word & MASK_DOCTYPE_DOC;
  if (!doc && !(word & MASK_DOCTYPE_TXT)) return 0;
  QString source = input;
  std::unique_ptr<QTemporaryFile> utf16;
  if (TakesUcs2(nIOD)) {
    // A "Unicode" file in UTF-8 goes to the engine as UTF-16 with its mark.
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) return kFileNotFound;
    const QByteArray bytes = in.readAll();
    if (IsUtf8Text(bytes)) {
      utf16 = ScratchFile(folder);
      if (!utf16) return kPathFileAccess;
      const QString text = DecodeUtf8Text(bytes);
      QFile out(utf16->fileName());
      if (!out.open(QIODevice::WriteOnly) || out.write("\xFF\xFE", 2) != 2 ||
          out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) !=
              text.size() * 2)
        return kPathFileAccess;
      source = utf16->fileName();
    }
  }
  if (!doc) {
    progress.ProgressBar1->setValue(25);
    progress.ProgressBar1->setValue(50);
    const int code = FileConversion(source, output, nIOD, nIOP, false);
    progress.ProgressBar1->setValue(75);
    progress.ProgressBar1->setValue(100);
    return code;
  }
  if (!(word & MASK_ADD_TAG) || (nIOD >= 4 && nIOD <= 7))
    return FileConversion(source, output, nIOD, nIOP, false);
  if (nIOD < 8 || nIOD > 11) return FileConversion(source, output, nIOD, nIOP, true);
  // The charset lines are written into double-byte text only: first a tagged
  // copy in the input's own script, then that copy to UCS-2.
  const std::unique_ptr<QTemporaryFile> tagged = ScratchFile(folder);
  if (!tagged) return kPathFileAccess;
  const int keep = nIOD == 8 || nIOD == 10 ? 1 : 2;
  const int code = FileConversion(source, tagged->fileName(), keep, 0, true);
  if (code != 0) return code;
  return FileConversion(tagged->fileName(), output, nIOD, nIOP, false);
}

}  // namespace

bool IsSameFileOnDisk(const QString& a, const QString& b) {
  const QString cleanA = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
  const QString cleanB = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
  if (cleanA == cleanB) return true;
  const auto sameInode = [](const QString& x, const QString& y) {
    struct stat sx {};
    struct stat sy {};
    return ::stat(QFile::encodeName(x).constData(), &sx) == 0 &&
           ::stat(QFile::encodeName(y).constData(), &sy) == 0 && sx.st_dev == sy.st_dev &&
           sx.st_ino == sy.st_ino;
  };
  // A folder of the path may not exist yet: the run creates it.
  return sameInode(a, b) || sameInode(cleanA, cleanB);
}

void EndMessage(StringId runString) {
  if (gbSchedRun) return;
  MsgBox(ResString(runString) + "\r\n" + ResString(kRunStopped), MsgButtons::kOK,
         MsgIcon::kInformation, AppTitle());
}

int TopRowAfter(int row, int firstHidden) {
  if (row > 2 && row > firstHidden - 2) return row - firstHidden + 4;
  return 1;
}

void InstallWordRoute(WordRoute route) { InstalledWordRoute() = std::move(route); }

RunOutcome ExecuteHtmlConv(BatchFileList& lstHtml, bool bCode, bool bPhrase, bool bB52GB,
                           bool bL2R) {
  RunOutcome outcome;
  BatchListModel& rows = lstHtml.rows();
  try {
    RunWindow window;
    RunScroller scroller(lstHtml);
    for (int row = 0; row < rows.Count(); ++row) {
      const std::int32_t word = rows.RowWord(row);
      if (IsDone(word)) continue;
      lstHtml.SelectRow(row);
      const QString input = rows.Input(row);
      const QString output = rows.Output(row);
      if (IsSameFileOnDisk(input, output)) {
        SetRowFailed(lstHtml, row);
        MarkDone(lstHtml, row);
        ++outcome.failedRows;
        continue;
      }
      if (!PrepareOutputFolder(output)) {
        FailRow(lstHtml, row, kHtmlRun, MakeFailure(kBadFileName, output));
        ++outcome.failedRows;
        continue;
      }
      std::optional<Failure> failure;
      switch (DocType(word)) {
        case MASK_DOCTYPE_TXT:
          if (const int code =
                  ExecuteFileConv(input, output, bCode, bPhrase, bB52GB, bL2R, word & MASK_ADD_TAG))
            failure = EngineFailure(code, input);
          break;
        case MASK_DOCTYPE_DOC: {
          const WordRoute& route = InstalledWordRoute();
          const bool ok = route ? route(input, output, bCode, bPhrase, bB52GB, bL2R)
                                : ConvertWordDocument(input, output, bCode, bPhrase, bB52GB, bL2R);
          if (!ok) failure = MakeFailure(kInternal, input);
          break;
        }
        default: {
          window.progress->DisplayCopy(input);
          std::error_code error;
          std::filesystem::copy_file(QFile::encodeName(input).toStdString(),
                                     QFile::encodeName(output).toStdString(),
                                     std::filesystem::copy_options::overwrite_existing, error);
          if (error) failure = MakeFailure(RunTimeNumberOfErrno(error.value()), input);
        }
      }
      if (failure) {
        FailRow(lstHtml, row, kHtmlRun, *failure);
        ++outcome.failedRows;
        continue;
      }
      SetRowDone(lstHtml, row);
      scroller.Follow(row);
      MarkDone(lstHtml, row);
    }
  } catch (...) {
    LogError(QString::fromLatin1(kHtmlRun));
    return outcome;
  }
  outcome.completed = true;
  EndMessage(kHtmlConvTitle);
  return outcome;
}

RunOutcome ExecuteSpecConv(BatchFileList& lstDoc, int nIOD, int nIOP) {
  RunOutcome outcome;
  BatchListModel& rows = lstDoc.rows();
  try {
    RunWindow window;
    RunScroller scroller(lstDoc);
    for (int row = 0; row < rows.Count(); ++row) {
      const std::int32_t word = rows.RowWord(row);
      if (IsDone(word)) continue;
      const QString input = rows.Input(row);
      const QString output = rows.Output(row);
      if (IsSameFileOnDisk(input, output)) {
        SetRowFailed(lstDoc, row);
        MarkDone(lstDoc, row);
        ++outcome.failedRows;
        continue;
      }
      const std::optional<QString> folder = PrepareOutputFolder(output);
      if (!folder) Fail(kBadFileName, output);
      window.progress->labFile->setText(input);
      if (const int code =
              ConvertSpecRow(input, output, *folder, word, nIOD, nIOP, *window.progress)) {
        FailRow(lstDoc, row, kSpecRun, MakeFailure(code, input));
        ++outcome.failedRows;
        continue;
      }
      SetRowDone(lstDoc, row);
      scroller.Follow(row);
      MarkDone(lstDoc, row);
    }
  } catch (...) {
    LogError(QString::fromLatin1(kSpecRun));
    return outcome;
  }
  outcome.completed = true;
  EndMessage(kFileConvTitle);
  return outcome;
}

void InstallFileRuns() {
  InstallBatchRun(QStringLiteral("frmHtmlConv"), [](BatchWindow& window) {
    return ExecuteHtmlConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R);
  });
  InstallBatchRun(QStringLiteral("frmSpecConv"), [](BatchWindow& window) {
    auto& spec = static_cast<frmSpecConv&>(window);
    return ExecuteSpecConv(window.list(), spec.nIOD, spec.nIOP);
  });
  InstallBatchRun(QStringLiteral("frmPathConv"), [](BatchWindow& window) {
    auto& folders = static_cast<frmPathConv&>(window);
    return ExecutePathConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R,
                           gcolHtmlExt, folders.OfficeChoice());
  });
}

}  // namespace vok
