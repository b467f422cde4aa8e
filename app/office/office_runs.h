// The runs of the Word, Excel and PowerPoint lists, over the one row walk
// (batch/row_walk.h).
//
// Each run walks its list once from the top and skips the done rows. A row
// takes the text route (the engine's file conversion, with the row's add-tag
// bit) when it has the text type, the office route (office_route.h: the pass
// "ConvertDOC", "ConvertXLS" or "ConvertPPT") when it has the list's own
// type, and is copied over its output otherwise. The rows end as run_rows.h
// says: done, refused (output is the input file) or failed with a record
// under the run's name ("ExecuteDocConv", "ExecuteXlsConv", "ExecutePPTConv");
// a failed row never stops the run. A document the office cannot open as the
// list's kind (a .wk1 that is a spreadsheet, in the Word list) is failed, the
// pass's record naming the reason; an empty one (no bytes) is failed as "空文件"
// before the office sees it, and nothing is written.
//
// The Excel and PowerPoint runs start their application first; when it does
// not start they show "无法启用Excel程序" or "无法启用PowerPoint程序" (also in a
// scheduled run), touch no row and end. After the rows, the run's string and
// "运行退出！" are shown unless gbSchedRun is set; then the application ends.
#ifndef VOKAPP_OFFICE_OFFICE_RUNS_H_
#define VOKAPP_OFFICE_OFFICE_RUNS_H_

#include "batch/scheduled_run.h"

namespace vok {

class BatchFileList;
class BatchWindow;

RunOutcome ExecuteDocConv(BatchFileList& lstDoc, bool bCode, bool bPhrase, bool bB52GB, bool bL2R);
RunOutcome ExecuteXlsConv(BatchFileList& lstXls, bool bCode, bool bPhrase, bool bB52GB, bool bL2R);
RunOutcome ExecutePPTConv(BatchFileList& lstPpt, bool bCode, bool bPhrase, bool bB52GB, bool bL2R);

// The runs of the three windows with their options, as the program registers
// their kinds (batch/batch_kinds.h).
RunOutcome RunDocWindow(BatchWindow& window);
RunOutcome RunXlsWindow(BatchWindow& window);
RunOutcome RunPptWindow(BatchWindow& window);

}  // namespace vok

#endif  // VOKAPP_OFFICE_OFFICE_RUNS_H_
