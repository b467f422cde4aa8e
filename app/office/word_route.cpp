/*
 * Takes a document through a pass of the office session while its texts go through the conversion
 * engine. ConvertOfficeDocument sets the conversion options, builds a WordRouteConverter from the
 * same flags and runs the job; the session calls the converter back with the texts. Callers can
 * reach this through CurrentOfficeRoute, which gives an installed route precedence over the
 * program's own.
 */
#include "office/word_route.h"

#include <QLabel>
#include <QProgressBar>

#include "batch/dlgProgress.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "office/convert_option.h"
#include "office/office_apps.h"

namespace vok {

void WindowProgress::Progress(int value, const office::Text& label) {
  window_.ProgressBar1->setValue(value);
  window_.lblWSheet->setText(QString::fromStdU16String(label));
  window_.Refresh();
}

// bCode picks between a change of script (T2S, S2T) and staying within one (T2T, S2S), and bB52GB
// picks within each. Without bPhrase the pair is 0. With it, bL2R counts only when bCode is false:
// bCode and bB52GB both true give {T2S, 1}, all but bPhrase false gives {S2S, 256}.
WordRouteMode WordRouteModeOf(bool bCode, bool bB52GB, bool bPhrase, bool bL2R) {
  const int direction =
      bCode ? (bB52GB ? VOK_DIR_T2S : VOK_DIR_S2T) : (bB52GB ? VOK_DIR_T2T : VOK_DIR_S2S);
  if (!bPhrase) return {direction, 0};
  const bool column0To1 = bCode ? bB52GB : bL2R;
  return {direction, column0To1 ? 1 : 256};
}

// Returns exactly one text for each one given, in the same order, so the results can be matched by
// position.
std::vector<office::Text> WordRouteConverter::Convert(const std::vector<office::Text>& texts) {
  std::vector<office::Text> out;
  out.reserve(texts.size());
  for (const office::Text& text : texts) {
    QString converted;
    if (!text.empty()) {
      try {
        // The result handle is shared by all calls, so the previous result is released before the
        // engine fills it again. The last one stays held until the next release.
        ReleaseResult(ghConvResult);
        // The cast needs VokWChar to have the size and layout of char16_t. The length is in UTF-16
        // units, not characters.
        const int code = VokC::_VokConvertStringUUEx(
            ghStmt, reinterpret_cast<const VokWChar*>(text.data()), static_cast<int>(text.size()),
            mode_.direction, mode_.pair, &ghConvResult);
        if (code == VOK_OK) converted = ResultUnicode(ghConvResult).value_or(QString());
      } catch (...) {
        LogError("ConvertUString");
      }
    }
    out.push_back(converted.toStdU16String());
  }
  return out;
}

bool ConvertWordDocument(const QString& input, const QString& output, bool bCode, bool bPhrase,
                         bool bB52GB, bool bL2R, office::ProgressSink* progress,
                         OfficeSession& office) {
  return ConvertOfficeDocument("ConvertDOC", input, output, bCode, bPhrase, bB52GB, bL2R, progress,
                               office);
}

bool ConvertOfficeDocument(const std::string& pass, const QString& input, const QString& output,
                           bool bCode, bool bPhrase, bool bB52GB, bool bL2R,
                           office::ProgressSink* progress, OfficeSession& office) {
  // Must come before CurrentConversionState is read for the request below, so that the job carries
  // this call's options.
  SetConvertOption(ToFlag(bB52GB), ToFlag(bCode), ToFlag(bPhrase), ToFlag(bL2R));
  WordRouteConverter converter(WordRouteModeOf(bCode, bB52GB, bPhrase, bL2R));
  // A word-processor file under a name no office format has (.wri, .sam and
  // the like) is stored as a Word 97 document under that name.
  const std::string filter =
      pass == "ConvertDOC" && office::FilterForPath(output.toStdString()).empty() ? "MS Word 97"
                                                                                  : "";
  const office::JobRequest request{pass, input.toStdString(), output.toStdString(), filter,
                                   CurrentConversionState()};
  const office::JobResult result = office.RunJob(request, converter, progress);
  // Logged whether the job succeeded or not, before the result is reduced to its flag.
  LogJobResult(result);
  return result.ok;
}

bool OfficeRoute::Init(OfficeApp app) {
  switch (app) {
    case OfficeApp::kWord:
      return InitWordApp();
    case OfficeApp::kExcel:
      return InitExcelApp();
    case OfficeApp::kPowerPoint:
      return InitPowerPointApp();
  }
  // Reached only for a value outside the enumerators; a new application needs its own case here
  // and in Exit.
  return false;
}

bool OfficeRoute::Exit(OfficeApp app) {
  switch (app) {
    case OfficeApp::kWord:
      return ExitWordApp();
    case OfficeApp::kExcel:
      return ExitExcelApp();
    case OfficeApp::kPowerPoint:
      return ExitPowerPointApp();
  }
  return false;
}

bool OfficeRoute::Convert(const std::string& pass, const QString& input, const QString& output,
                          bool bCode, bool bPhrase, bool bB52GB, bool bL2R,
                          office::ProgressSink* progress) {
  return ConvertOfficeDocument(pass, input, output, bCode, bPhrase, bB52GB, bL2R, progress);
}

namespace {

// Returns the pointer by reference so that InstallOfficeRoute can assign it; null means no route
// is installed.
OfficeRoute*& InstalledRoute() {
  static OfficeRoute* route = nullptr;
  return route;
}

}  // namespace

// The pointer is looked up on each call, so an installed route takes effect from the next call,
// while a reference obtained earlier still names the former route.
OfficeRoute& CurrentOfficeRoute() {
  static OfficeRoute program;
  return InstalledRoute() ? *InstalledRoute() : program;
}

void InstallOfficeRoute(OfficeRoute* route) { InstalledRoute() = route; }

}  // namespace vok
