#include "batch/row_walk.h"

#include "batch/batch_file_list.h"
#include "batch/row_flags.h"
#include "batch/run_rows.h"
#include "batch/staged_output.h"
#include "batch/utility.h"
#include "frame/logs.h"

namespace vok {

WalkResult WalkRows(BatchFileList& list, const RowWalk& run) {
  WalkResult result;
  BatchListModel& rows = list.rows();
  result.rows.fill(RowEnd::kSkipped, rows.Count());
  try {
    RunWindow window;
    RunScroller scroller(list);
    RowEvents events;
    for (int row = 0; row < rows.Count(); ++row, events.AfterRow()) {
      const std::int32_t word = rows.RowWord(row);
      if (IsDone(word)) continue;
      list.SelectRow(row);
      const WalkRow current{row, word, rows.Input(row), rows.Output(row), *window.progress};
      if (IsSameFileOnDisk(current.input, current.output)) {
        RefuseSameFile(list, row, run.name);
        result.rows[row] = RowEnd::kRefused;
        ++result.outcome.failedRows;
        if (run.followEveryRow) scroller.Follow(row);
        continue;
      }
      current.progress.ShowItem(current.input);
      std::optional<Failure> failure;
      const auto route = [&] {
        if (!PrepareOutputFolder(current.output))
          failure = OutputFailure(kBadFileName, current.output);
        else
          failure = run.route(current);
      };
      if (run.catchRowFailures) {
        try {
          route();
        } catch (...) {
          failure = CurrentFailure();
        }
      } else {
        route();
      }
      if (failure) {
        FailRow(list, row, run.name, *failure);
        result.rows[row] = RowEnd::kFailed;
        ++result.outcome.failedRows;
        if (run.followEveryRow) scroller.Follow(row);
        continue;
      }
      SetRowDone(list, row);
      MarkDone(list, row);
      scroller.Follow(row);
      result.rows[row] = RowEnd::kDone;
    }
    events.AtEnd();
  } catch (...) {
    LogError(QString::fromLatin1(run.name));
    return result;
  }
  result.outcome.completed = true;
  if (run.showEndMessage) EndMessage(run.title, result.outcome.failedRows);
  return result;
}

}  // namespace vok
