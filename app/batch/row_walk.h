// The one walk of the batch runs over their file lists: a run is a table of
// its differences (its name, title and the route of a row) and the walk does
// the rest.
//
// The walk goes down the list once from the top and skips the done rows
// (unless the run takes them too). A row it reaches becomes current, its
// input shown in the progress window with the bar at the rows before it (a
// route that can tell how far its row is moves the bar itself), and ends in one of
// three ways (run_rows.h): refused when its output is its input file, failed
// when its route failed, done when its route succeeded. An output that is the
// input of a file list's row (a project of an earlier version may pair them
// so), or that holds a file this row did not write (output_ledger.h), takes
// the next numbered name first, shown in the row; so does one whose name
// another's file took while the row was converted (staged_output.h). A
// scheduled run writes each numbered name to "SchedLog.txt" and the error
// log. Before the first row, the temporary files that dead runs left are
// removed. After the rows the run's end
// message is shown (with the number of failed rows), unless gbSchedRun is set. A failure the route
// throws ends the walk, logged under the run's name and without the end message, unless the run
// catches a row's failures: then only that row fails.
#ifndef VOKAPP_BATCH_ROW_WALK_H_
#define VOKAPP_BATCH_ROW_WALK_H_

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "batch/file_identity.h"
#include "batch/run_progress.h"
#include "batch/scheduled_run.h"
#include "frame/failure.h"
#include "resources/string_ids.h"

namespace vok {

class BatchFileList;
class OutputLedger;

// One row as its route sees it.
struct WalkRow {
  int row;
  std::int32_t word;
  QString input;
  QString output;
  RunProgress& progress;
  OutputLedger& ledger;  // the outputs the runs wrote, for a route that writes more than one
  // The output's stamp, when the route knows it (CopyStaged tells it); the
  // walk then notes the output without looking at it again.
  mutable std::optional<FileStamp> written;
};

// What tells one run from another.
struct RowWalk {
  const char* name;  // the run's name in the error log
  StringId title;    // the end message's first line
  // Converts or copies the row's input into its output; the failure, or nullopt.
  std::function<std::optional<Failure>(const WalkRow&)> route;
  bool catchRowFailures = false;  // a throw fails its row only
  bool followEveryRow = false;    // the list follows failed and refused rows too
  bool skipDoneRows = true;       // else done rows run again (a failure clears their bit)
  // The rows' outputs are files: one that is its row's input file is
  // refused, one that is another row's input is numbered. Else the route
  // checks its pair.
  bool outputsAreFiles = true;
  bool routeLogsFailures = false;  // the route logged its failures itself
  // A run that still holds something after its rows (the office) shows the
  // end message itself once it has let go, so that a scheduled project may
  // run while the message waits for the user.
  bool showEndMessage = true;
  // The end message's details after the failed rows (lines that begin with
  // a line break), asked for once the rows are through.
  std::function<QString()> endDetails = {};
};

RunOutcome WalkRows(BatchFileList& list, const RowWalk& run);

}  // namespace vok

#endif  // VOKAPP_BATCH_ROW_WALK_H_
