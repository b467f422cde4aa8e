#include "fileconv/file_runs.h"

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
#include "batch/staged_output.h"
#include "fileconv/file_windows.h"
#include "fileconv/path_conv.h"
#include "frame/conversions.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/text_encoding.h"
#include "office/word_route.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

constexpr char kHtmlRun[] = "ExecuteHtmlConv";
constexpr char kSpecRun[] = "ExecuteSpecConv";

// A file of the output folder no one else uses, removed when it goes.
std::unique_ptr<QTemporaryFile> ScratchFile(const QString& folder) {
  // Named as a staged output is, so that a later run removes it if this one dies.
  auto file = std::make_unique<QTemporaryFile>(
      folder + QStringLiteral(".vok%1-XXXXXX.tmp").arg(QCoreApplication::applicationPid()));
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

// The double-byte code page a conversion type reads: Big5 for the types
// whose source is Traditional.
constexpr CodePage InputCodePage(int nIOD) {
  return nIOD == 0 || nIOD == 1 || nIOD == 8 || nIOD == 10 ? CodePage::kBig5 : CodePage::kGb;
}

// True when every byte above 7F pairs up as a character of the standard code
// page: GB2312 leads A1-F7, Big5 leads A1-F9; trails A1-FE (Big5 also 40-7E).
// The wider tables of either (GBK, code page 950) would read much UTF-8 text
// as valid pairs.
bool IsStandardDoubleByte(const QByteArray& bytes, CodePage page) {
  const bool big5 = page == CodePage::kBig5;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) continue;
    if (lead < 0xA1 || lead > (big5 ? 0xF9 : 0xF7) || ++i == bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[i]);
    if (!(trail >= 0xA1 && trail <= 0xFE) && !(big5 && trail >= 0x40 && trail <= 0x7E))
      return false;
  }
  return true;
}

// True when the start of a file holds a byte above 7F that is not part of a
// well-formed UTF-8 sequence (a sequence the cut may have split excepted).
bool IsPlainlyNotUtf8(const QByteArray& start) {
  qsizetype end = start.size();
  while (end > 0 && (static_cast<unsigned char>(start[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0 && static_cast<unsigned char>(start[end - 1]) >= 0xC0) --end;
  return !start.left(end).isValidUtf8();
}

// A double-byte input that is plainly Unicode text: converted as Big5 or GB2312
// every character would come out garbled. The failure names what the file
// looks like; nullopt for a file that may be what the user chose.
std::optional<Failure> WrongEncoding(const QString& input, int nIOD) {
  if (TakesUcs2(nIOD)) return std::nullopt;
  QFile in(input);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;  // the conversion reports it
  // Double-byte text shows itself within its first few kilobytes: a byte
  // above 7F that starts no UTF-8 sequence there ends the check.
  QByteArray bytes = in.read(4096);
  const CodePage page = InputCodePage(nIOD);
  QString looks;
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    looks = QStringLiteral("UTF-16");
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    looks = QStringLiteral("UTF-8");
  } else if (!IsPlainlyNotUtf8(bytes)) {
    bytes += in.readAll();
    if (IsUtf8Text(bytes) && !IsStandardDoubleByte(bytes, page)) looks = QStringLiteral("UTF-8");
  }
  if (looks.isEmpty()) return std::nullopt;
  const QString chosen =
      page == CodePage::kBig5 ? QStringLiteral("Big5") : QStringLiteral("GB2312");
  return InputFailure(
      kBadFileFormat,
      input + QStringLiteral(" (文件内容是%1文本，不是所选的%2编码)").arg(looks, chosen));
}

// The text-file run's conversion of one row; 0, or the engine's result code
// (VOK_E_OPEN too when a scratch file of the output folder cannot be
// written), or a run-time failure number.
int ConvertSpecRow(const QString& input, const QString& output, const QString& folder,
                   std::int32_t word, int nIOD, int nIOP, RunProgress& progress) {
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
      if (!utf16) return VOK_E_OPEN;
      const QString text = DecodeUtf8Text(bytes);
      QFile out(utf16->fileName());
      if (!out.open(QIODevice::WriteOnly) || out.write("\xFF\xFE", 2) != 2 ||
          out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) !=
              text.size() * 2)
        return VOK_E_OPEN;
      source = utf16->fileName();
    }
  }
  if (!doc) {
    progress.ShowPercent(25);
    progress.ShowPercent(50);
    const int code = FileConversion(source, output, nIOD, nIOP, false);
    progress.ShowPercent(75);
    progress.ShowPercent(100);
    return code;
  }
  if (!(word & MASK_ADD_TAG) || (nIOD >= 4 && nIOD <= 7))
    return FileConversion(source, output, nIOD, nIOP, false);
  if (nIOD < 8 || nIOD > 11) return FileConversion(source, output, nIOD, nIOP, true);
  // The charset lines are written into double-byte text only: first a tagged
  // copy in the input's own script, then that copy to UCS-2.
  const std::unique_ptr<QTemporaryFile> tagged = ScratchFile(folder);
  if (!tagged) return VOK_E_OPEN;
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
      case MASK_DOCTYPE_TXT:
        return WriteStaged(row.input, row.output, [&](const QString& path) {
          return ExecuteFileConv(row.input, path, bCode, bPhrase, bB52GB, bL2R,
                                 row.word & MASK_ADD_TAG);
        });
      case MASK_DOCTYPE_DOC:
        if (!CurrentOfficeRoute().Convert("ConvertDOC", row.input, row.output, options, nullptr))
          return MakeFailure(kInternal, row.input);
        return std::nullopt;
      default:
        row.progress.DisplayCopy(row.input);
        return CopyStaged(row.input, row.output);
    }
  };
  return WalkRows(lstHtml, {.name = kHtmlRun, .title = kHtmlConvTitle, .route = route});
}

RunOutcome ExecuteSpecConv(BatchFileList& lstDoc, int nIOD, int nIOP) {
  const auto route = [&](const WalkRow& row) -> std::optional<Failure> {
    // A row of neither type has nothing to write.
    if (!(row.word & (MASK_DOCTYPE_DOC | MASK_DOCTYPE_TXT))) return std::nullopt;
    if (auto wrong = WrongEncoding(row.input, nIOD)) return wrong;
    const QString folder = GetFolderPart(row.output);
    return WriteStaged(row.input, row.output, [&](const QString& path) {
      return ConvertSpecRow(row.input, path, folder, row.word, nIOD, nIOP, row.progress);
    });
  };
  return WalkRows(lstDoc, {.name = kSpecRun, .title = kFileConvTitle, .route = route});
}

void InstallFileRuns() {
  InstallBatchRun(QStringLiteral("frmHtmlConv"), [](BatchWindow& window) {
    return ExecuteHtmlConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R);
  });
  InstallBatchRun(QStringLiteral("frmSpecConv"), [](BatchWindow& window) {
    auto& specConv = static_cast<frmSpecConv&>(window);
    return ExecuteSpecConv(window.list(), specConv.nIOD, specConv.nIOP);
  });
  InstallBatchRun(QStringLiteral("frmPathConv"), [](BatchWindow& window) {
    auto& folders = static_cast<frmPathConv&>(window);
    return ExecutePathConv(window.list(), window.bCode, window.bPhrase, window.bB52GB, window.bL2R,
                           gcolHtmlExt, folders.OfficeChoice());
  });
}

}  // namespace vok
