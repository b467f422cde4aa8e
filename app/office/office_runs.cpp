#include "office/office_runs.h"

#include <optional>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/end_message.h"
#include "batch/row_flags.h"
#include "batch/row_walk.h"
#include "batch/run_rows.h"
#include "batch/scheduled_run.h"
#include "batch/staged_output.h"
#include "batch/text_input.h"
#include "frame/app_state.h"
#include "frame/conversions.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/logs.h"
#include "office/document_conversion.h"
#include "office/office_route.h"
#include "office/window_progress.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {
namespace {

// What tells the three runs apart.
struct ListRun {
  const char* name;              // the run's name in the error log
  StringId title;                // the end message's first line
  std::int32_t ownType;          // the type bit of the office route
  const char* pass;              // the office pass of that route
  std::optional<OfficeApp> app;  // the application started around the rows
  StringId notStarted;           // the message when it does not start
  bool partsMoveBar;             // the pass's sheets or slides move the bar
  bool copiesFillBar;            // a copied row shows a full bar
};

const ListRun kDocRun{.name = "ExecuteDocConv",
                      .title = kDocConvTitle,
                      .ownType = MASK_DOCTYPE_DOC,
                      .pass = "ConvertDOC",
                      .app = std::nullopt,
                      .notStarted = StringId{},
                      .partsMoveBar = false,
                      .copiesFillBar = false};
const ListRun kXlsRun{.name = "ExecuteXlsConv",
                      .title = kXlsConvTitle,
                      .ownType = MASK_DOCTYPE_XLS,
                      .pass = "ConvertXLS",
                      .app = OfficeApp::kExcel,
                      .notStarted = kExcelNotStarted,
                      .partsMoveBar = true,
                      .copiesFillBar = true};
const ListRun kPptRun{.name = "ExecutePPTConv",
                      .title = kPptConvTitle,
                      .ownType = MASK_DOCTYPE_PPT,
                      .pass = "ConvertPPT",
                      .app = OfficeApp::kPowerPoint,
                      .notStarted = kPowerPointNotStarted,
                      .partsMoveBar = true,
                      .copiesFillBar = true};

// Converts or copies one row by its route; the failure, or nullopt.
std::optional<Failure> ConvertRow(const ListRun& run, std::int32_t word, const QString& input,
                                  const QString& output, const ConvertOptions& o,
                                  RunProgress& window) {
  const std::int32_t type = DocType(word);
  if (type == MASK_DOCTYPE_TXT) {
    const TextInput text = ReadTextInput(input, DoubleByteInput(o.bB52GB));
    if (text.refused) return TextInputFailure(input, text);
    auto failure = WriteStaged(input, output, [&](const QString& path) {
      const TextFileSteps steps(window, input);
      return ExecuteFileConv(input, path, o.bCode, o.bPhrase, o.bB52GB, o.bL2R,
                             word & MASK_ADD_TAG);
    });
    if (failure) return failure;
    return StraysFailure(input, text);
  }
  if (type == run.ownType) {
    if (auto empty = EmptyDocument(input)) return empty;
    // Sheets and slides move the bar; a text document, whose pass tells only
    // its start and end, leaves it at the document's place in the list.
    WindowProgress progress(window);
    return CurrentOfficeRoute().Convert(run.pass, input, output, o,
                                        run.partsMoveBar ? &progress : nullptr);
  }
  if (run.copiesFillBar) window.DisplayCopy(input);
  return CopyStaged(input, output);
}

RunOutcome ExecuteOfficeList(const ListRun& run, BatchFileList& list,
                             const ConvertOptions& options) {
  OfficeRoute& route = CurrentOfficeRoute();
  if (run.app) {
    // The office may take seconds to start: the run's window is there meanwhile.
    std::unique_ptr<RunProgress> starting = ShowRunProgress();
    starting->Refresh();
    const bool started = route.Init(*run.app);
    starting.reset();
    if (!started) {
      MsgBox(ResString(run.notStarted), MsgButtons::kOK, MsgIcon::kExclamation, AppTitle());
      return {};
    }
  }
  const RunOutcome outcome = WalkRows(
      list, {.name = run.name,
             .title = run.title,
             .route =
                 [&](const WalkRow& row) {
                   return ConvertRow(run, row.word, row.input, row.output, options, row.progress);
                 },
             .catchRowFailures = true,
             .followEveryRow = true,
             .showEndMessage = false});
  if (run.app) route.Exit(*run.app);
  // The run is over before its message shows: a scheduled project may run
  // while the message waits for the user.
  if (outcome.completed) EndMessage(run.title, outcome.failedRows);
  return outcome;
}

}  // namespace

RunOutcome ExecuteDocConv(BatchFileList& lstDoc, bool bCode, bool bPhrase, bool bB52GB, bool bL2R) {
  return ExecuteOfficeList(kDocRun, lstDoc, {bB52GB, bCode, bPhrase, bL2R});
}

RunOutcome ExecuteXlsConv(BatchFileList& lstXls, bool bCode, bool bPhrase, bool bB52GB, bool bL2R) {
  return ExecuteOfficeList(kXlsRun, lstXls, {bB52GB, bCode, bPhrase, bL2R});
}

RunOutcome ExecutePPTConv(BatchFileList& lstPpt, bool bCode, bool bPhrase, bool bB52GB, bool bL2R) {
  return ExecuteOfficeList(kPptRun, lstPpt, {bB52GB, bCode, bPhrase, bL2R});
}

RunOutcome RunDocWindow(BatchWindow& w) {
  return ExecuteDocConv(w.list(), w.bCode, w.bPhrase, w.bB52GB, w.bL2R);
}

RunOutcome RunXlsWindow(BatchWindow& w) {
  return ExecuteXlsConv(w.list(), w.bCode, w.bPhrase, w.bB52GB, w.bL2R);
}

RunOutcome RunPptWindow(BatchWindow& w) {
  return ExecutePPTConv(w.list(), w.bCode, w.bPhrase, w.bB52GB, w.bL2R);
}

}  // namespace vok
