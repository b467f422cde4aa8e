/*
 * Runs the HTML and text-file lists by handing WalkRows a route, a lambda that converts one row
 * and returns a Failure or nothing. For text, a route reads and checks the input, has the engine
 * write to the path WriteStaged supplies, and then compares the result with what was read. A
 * refused input or a failed write ends the row before the later steps. The window functions at the
 * end only unpack a window's options into the arguments of these runs.
 */
#include "fileconv/file_runs.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <memory>
#include <optional>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/extensions.h"
#include "batch/row_flags.h"
#include "batch/row_walk.h"
#include "batch/run_rows.h"
#include "batch/scheduled_run.h"
#include "batch/staged_output.h"
#include "batch/text_input.h"
#include "fileconv/file_windows.h"
#include "fileconv/path_conv.h"
#include "frame/conversions.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/text_encoding.h"
#include "office/office_route.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

constexpr char kHtmlRun[] = "ExecuteHtmlConv";
constexpr char kSpecRun[] = "ExecuteSpecConv";

// A file of the output folder no one else uses, removed when it goes.
// Noted as a staged output is, so that a later run removes it if this one dies.
class ScratchTemporaryFile : public QTemporaryFile {
 public:
  using QTemporaryFile::QTemporaryFile;
  // Runs before the base class removes the file, while its name can still be read. An empty name
  // means the file was never opened, so there is no note to drop.
  ~ScratchTemporaryFile() override {
    if (!fileName().isEmpty()) ForgetTemporaryFile(QFile::encodeName(fileName()));
  }
};

// Creates the file on disk and returns it closed, so that others can open it by name; null when it
// cannot be created. Process 4711 gets a name like .vok4711-Ab3xYz.tmp. The file lasts as long as
// the returned pointer, so callers must hold that until the engine is done with it.
std::unique_ptr<QTemporaryFile> ScratchFile(const QString& folder) {
  auto file = std::make_unique<ScratchTemporaryFile>(
      folder + QStringLiteral(".vok%1-XXXXXX.tmp").arg(QCoreApplication::applicationPid()));
  if (!file->open()) return nullptr;
  // The handle is valid only while the file is open, so this comes before close().
  struct stat st {};
  if (::fstat(file->handle(), &st) == 0) NoteTemporaryFile(QFile::encodeName(file->fileName()), st);
  file->close();
  return file;
}

// The engine takes paths as bytes in the file system's encoding and the mark flag as -1 or 0. The
// encoded names are temporaries that live until the call returns.
int FileConversion(const QString& input, const QString& output, int type, int phrase, bool mark) {
  return VokC::_VokFileConversion(ghStmt, QFile::encodeName(input).constData(),
                                  QFile::encodeName(output).constData(), type, phrase,
                                  mark ? -1 : 0);
}

constexpr bool TakesUcs2(int nIOD) { return (nIOD >= 4 && nIOD <= 7) || nIOD >= 12; }

// The text-file run's conversion of one row; 0, or the engine's result code
// (VOK_E_OPEN too when a scratch file of the output folder cannot be
// written), or a run-time failure number.
int ConvertSpecRow(const QString& input, const TextInput& text, const QString& output,
                   const QString& folder, std::int32_t word, int nIOD, int nIOP,
                   RunProgress& progress) {
  const bool doc = word & MASK_DOCTYPE_DOC;
  QString source = input;
  // Declared outside the block because the file must outlive it: `source` names it, and the engine
  // reads it further down.
  std::unique_ptr<QTemporaryFile> utf16;
  if (text.utf8) {
    // A "Unicode" file in UTF-8 goes to the engine as UTF-16 with its mark.
    utf16 = ScratchFile(folder);
    if (!utf16) return VOK_E_OPEN;
    const QString decoded = DecodeUtf8Text(text.bytes);
    // The mark is two bytes and each unit two more, so three characters of the 16-bit range make 8
    // bytes. `out` closes at the end of the block, which flushes the text before the engine opens
    // the file.
    QFile out(utf16->fileName());
    if (!out.open(QIODevice::WriteOnly) || out.write("\xFF\xFE", 2) != 2 ||
        out.write(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2) !=
            decoded.size() * 2)
      return VOK_E_OPEN;
    source = utf16->fileName();
  }
  if (!doc) {
    const TextFileSteps steps(progress, input);
    return FileConversion(source, output, nIOD, nIOP, false);
  }
  // Types 4 to 7 go from Unicode to Unicode (see kSpecTable in file_windows.cpp) and are converted
  // without charset lines even when the row has the add-tag bit.
  if (!(word & MASK_ADD_TAG) || (nIOD >= 4 && nIOD <= 7))
    return FileConversion(source, output, nIOD, nIOP, false);
  if (nIOD < 8 || nIOD > 11) return FileConversion(source, output, nIOD, nIOP, true);
  // The charset lines are written into double-byte text only: first a tagged
  // copy in the input's own script, then that copy to UCS-2.
  const std::unique_ptr<QTemporaryFile> tagged = ScratchFile(folder);
  if (!tagged) return VOK_E_OPEN;
  // Types 8 and 10 read Big5, 9 and 11 read GB; 1 and 2 convert each of these to itself. Type 8
  // with phrase flag 1 thus runs as type 1, phrase 0, with the mark, and then as type 8, phrase 1,
  // without it. The phrase flag waits for the second pass so that it is applied once.
  const int keep = nIOD == 8 || nIOD == 10 ? 1 : 2;
  const int code = FileConversion(source, tagged->fileName(), keep, 0, true);
  if (code != 0) return code;
  return FileConversion(tagged->fileName(), output, nIOD, nIOP, false);
}

}  // namespace

RunOutcome ExecuteHtmlConv(BatchFileList& lstHtml, bool bCode, bool bPhrase, bool bB52GB,
                           bool bL2R) {
  const ConvertOptions options{bB52GB, bCode, bPhrase, bL2R};
  const auto route = [&](const WalkRow& row) -> std::optional<Failure> {
    switch (DocType(row.word)) {
      case MASK_DOCTYPE_TXT: {
        bool otherPage = false;
        const TextInput text = ReadHtmlInput(row.input, bB52GB, &otherPage);
        if (text.refused) return TextInputFailure(row.input, text);
        // The switch holds for this row only; `options` stays as it was for the rows after it. The
        // check after the write also goes by `used`, so it judges the text by the conversion that
        // really ran.
        const ConvertOptions used = otherPage ? FromOtherCodePage(options) : options;
        if (auto failure = WriteStaged(row.input, row.output, [&](const QString& path) {
              const TextFileSteps steps(row.progress, row.input);
              return ExecuteFileConv(row.input, path, used.bCode, used.bPhrase, used.bB52GB,
                                     used.bL2R, row.word & MASK_ADD_TAG);
            }))
          return failure;
        return ConvertedTextFailure(row.input, row.output, text, FileModeOf(used).type);
      }
      case MASK_DOCTYPE_DOC:
        // The Writer pass gets the window's own options, since no code page was detected for a
        // Word row.
        return CurrentOfficeRoute().Convert("ConvertDOC", row.input, row.output, options, nullptr);
      default:
        row.progress.DisplayCopy(row.input);
        return CopyStaged(row.input, row.output, &row.written);
    }
  };
  return WalkRows(lstHtml, {.name = kHtmlRun, .title = kHtmlConvTitle, .route = route});
}

RunOutcome ExecuteSpecConv(BatchFileList& lstDoc, int nIOD, int nIOP) {
  const auto route = [&](const WalkRow& row) -> std::optional<Failure> {
    // A row of neither type has nothing to write.
    if (!(row.word & (MASK_DOCTYPE_DOC | MASK_DOCTYPE_TXT))) return std::nullopt;
    const TextInput text = ReadTextInput(row.input, FileInputEncoding(nIOD));
    if (text.refused) return TextInputFailure(row.input, text);
    // Taken from the row's final output, so that scratch files lie in the output folder whatever
    // path WriteStaged hands the lambda.
    const QString folder = GetFolderPart(row.output);
    if (auto failure = WriteStaged(row.input, row.output, [&](const QString& path) {
          return ConvertSpecRow(row.input, text, path, folder, row.word, nIOD, nIOP, row.progress);
        }))
      return failure;
    return ConvertedTextFailure(row.input, row.output, text, nIOD);
  };
  return WalkRows(lstDoc, {.name = kSpecRun, .title = kFileConvTitle, .route = route});
}

RunOutcome RunHtmlWindow(BatchWindow& window) {
  return ExecuteHtmlConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R);
}

// The cast is unchecked: the window must be a frmSpecConv. Its nIOD and nIOP are those
// GetSpecConvOptions last stored.
RunOutcome RunSpecWindow(BatchWindow& window) {
  auto& specConv = static_cast<frmSpecConv&>(window);
  return ExecuteSpecConv(window.list(), specConv.nIOD, specConv.nIOP);
}

// Needs a frmPathConv, likewise unchecked. The HTML extensions and the Office choice are passed
// along because this run meets the files only as it walks the folders.
RunOutcome RunPathWindow(BatchWindow& window) {
  auto& folders = static_cast<frmPathConv&>(window);
  return ExecutePathConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R,
                         gcolHtmlExt(), folders.OfficeChoice());
}

}  // namespace vok
