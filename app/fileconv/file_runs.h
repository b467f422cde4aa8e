// The runs of the HTML window and the text-file window.
//
// Both walk their list once from the top, skip the done rows and mark each
// row they reach. Every output is written through a staged file
// (batch/staged_output.h): a failed write leaves the previous output. A row is done (done picture
// and done bit, skipped by the next run) only when its route succeeded or when its output is its
// input file, which is refused and never written. A text input is first checked against the
// encoding chosen for it (batch/text_input.h): one of another encoding fails its row unconverted,
// one with a few characters outside the chosen code page fails it converted. Any other failure of a
// row (the engine refused the file, a copy or an office round trip failed) gives the failed mark
// without the done bit, a record in the error log under the run's name, and the run goes on; the
// next run tries the row again. A failure of the program itself (the engine library cannot be
// loaded) ends the run.
//
// After each row the list scrolls so that the row stays in sight
// (TopRowAfter, batch/run_scroller.h). The end message is left out while
// gbSchedRun is set.
#ifndef VOKAPP_FILECONV_FILE_RUNS_H_
#define VOKAPP_FILECONV_FILE_RUNS_H_

#include <QString>

#include "batch/scheduled_run.h"

namespace vok {

class BatchFileList;
class BatchWindow;

// Runs the HTML list with the window's options: text rows through the
// engine's file conversion (charset lines when the row has the add-tag bit),
// Word rows through the Writer pass of the office route (office_route.h), every other row copied
// over its output.
RunOutcome ExecuteHtmlConv(BatchFileList& lstHtml, bool bCode, bool bPhrase, bool bB52GB,
                           bool bL2R);

// Runs the text-file list with the engine's conversion type (0 to 15) and
// phrase flag. A "Unicode" input that is UTF-8 (frame/text_encoding.h) is
// read as UTF-8.
RunOutcome ExecuteSpecConv(BatchFileList& lstDoc, int nIOD, int nIOP);

// The runs of the HTML, text-file and folder windows with their options, as
// the program registers their kinds (batch/batch_kinds.h).
RunOutcome RunHtmlWindow(BatchWindow& window);
RunOutcome RunSpecWindow(BatchWindow& window);
RunOutcome RunPathWindow(BatchWindow& window);

}  // namespace vok

#endif  // VOKAPP_FILECONV_FILE_RUNS_H_
