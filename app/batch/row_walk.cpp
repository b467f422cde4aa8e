#include "batch/row_walk.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <set>
#include <utility>

#include "batch/batch_file_list.h"
#include "batch/end_message.h"
#include "batch/file_adders.h"
#include "batch/file_identity.h"
#include "batch/output_folder.h"
#include "batch/output_ledger.h"
#include "batch/row_events.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "batch/run_rows.h"
#include "batch/run_scroller.h"
#include "batch/schedule_list.h"
#include "batch/scheduled_run.h"
#include "batch/staged_output.h"
#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/logs.h"
#include "frame/state_files.h"
#include "resources/resources.h"

namespace vok {

namespace {

// The files that are inputs of the file lists' rows, gathered at the first
// question.
class ListInputs {
 public:
  explicit ListInputs(const BatchListModel& rows) : rows_(rows) {}
  // True when `path` is an existing file that a row takes as its input.
  bool Holds(const QString& path) {
    const auto id = FileIdOf(path);
    if (!id) return false;
    if (!ids_) {
      ids_.emplace();
      for (const BatchListModel* list : FileLists(rows_))
        for (int row = 0; row < list->Count(); ++row)
          if (const auto input = FileIdOf(list->Input(row))) ids_->insert(*input);
    }
    return ids_->contains(*id);
  }

 private:
  const BatchListModel& rows_;
  std::optional<std::set<FileId>> ids_;
};

// A scheduled run has no one to see a row's numbered output: the name it
// took goes to the scheduler's log and the error log.
void NoteNumbered(const char* run, const QString& output, const QString& numbered) {
  if (!gbSchedRun) return;
  const QString text = QString::fromLatin1(run) + QStringLiteral(": ") +
                       ResString(kOutputNumbered).arg(output, numbered);
  WriteTEXT(text, SchedLogPath());
  WriteTEXT(Now().toString(QStringLiteral("yy/MM/dd, HH:mm:ss ")) + text, ErrFile());
}

// The next numbered name of the row's output for a name that holds a file the
// row may not replace; nullopt when no numbered name is free.
std::optional<QString> NumberedForRow(BatchListModel& rows, int row, const QString& output,
                                      ListInputs& inputs, const OutputLedger& ledger,
                                      const QSet<QString>& tried = {}) {
  const QString input = rows.Input(row);
  return NumberedOutputAtRun(output, input, PathsOfRows(rows) + tried, [&](const QString& path) {
    return ledger.IsOwn(path, input) && !inputs.Holds(path);
  });
}

// The row's output, numbered when it names the input of a row (a project
// saved by an earlier version may pair them so) or holds a file this row did
// not write; nullopt when no numbered name is free.
std::optional<QString> OutputToWrite(BatchListModel& rows, int row, ListInputs& inputs,
                                     const OutputLedger& ledger, const char* run) {
  const QString output = rows.Output(row);
  const QString input = rows.Input(row);
  switch (ledger.At(output, input)) {
    case OutputLedger::Holder::kNothing:
      return output;
    case OutputLedger::Holder::kOwn:
      if (!inputs.Holds(output)) return output;
      break;
    case OutputLedger::Holder::kOther:
      break;
  }
  const auto numbered = NumberedForRow(rows, row, output, inputs, ledger);
  if (numbered) {
    rows.SetOutput(row, *numbered);
    NoteNumbered(run, output, *numbered);
  }
  return numbered;
}

}  // namespace

RunOutcome WalkRows(BatchFileList& list, const RowWalk& run) {
  RunOutcome outcome;
  BatchListModel& rows = list.rows();
  try {
    RunWindow window;
    RunScroller scroller(list);
    RowEvents events(&scroller);
    ListInputs inputs(rows);
    OutputLedger ledger;
    QSet<QString> readyFolders;
    const auto taken = [&](int row) { return !run.skipDoneRows || !IsDone(rows.RowWord(row)); };
    int toTake = 0;
    for (int row = 0; row < rows.Count(); ++row) toTake += taken(row) ? 1 : 0;
    int reached = 0;
    if (run.outputsAreFiles) RemoveDeadStagedFiles();
    for (int row = 0; row < rows.Count(); ++row, events.AfterRow()) {
      const std::int32_t word = rows.RowWord(row);
      if (!taken(row)) continue;
      window.progress->ShowPlace(reached++, toTake);
      list.SelectRow(row);
      if (run.outputsAreFiles && IsSameFileOnDisk(rows.Input(row), rows.Output(row))) {
        RefuseSameFile(list, row, run.name);
        ++outcome.failedRows;
        if (run.followEveryRow) scroller.Follow(row);
        continue;
      }
      const std::optional<QString> output = run.outputsAreFiles
                                                ? OutputToWrite(rows, row, inputs, ledger, run.name)
                                                : rows.Output(row);
      const WalkRow current{
          row,    word, rows.Input(row), output.value_or(rows.Output(row)), *window.progress,
          ledger, {}};
      current.progress.ShowItem(current.input);
      std::optional<Failure> failure;
      const auto route = [&] {
        if (!output) {
          failure = OutputFailure(kFileExists, current.output);
          return;
        }
        if (run.outputsAreFiles) {
          // A FIFO would hold the run for good and /dev/zero would never end.
          // (A folder fails at its first read, with the system's reason.)
          if (const auto kind = NonRegularKind(current.input, LastName::kFollow);
              kind && !QFileInfo(current.input).isDir()) {
            failure = SidedFailure(kNotRegularFile, FailureSide::kInput, current.input, *kind);
            return;
          }
          // A folder is made and cleaned of dead runs' files once per run.
          const QString folder = OutputFolderOf(current.output);
          if (folder.isEmpty()) {
            failure = OutputFailure(kBadFileName, current.output);
            return;
          }
          if (!readyFolders.contains(folder)) {
            PrepareOutputFolder(current.output);
            if (QFileInfo(folder).isDir()) readyFolders.insert(folder);
          }
        }
        // A name that another's file took while the row was converted numbers
        // the output when it is committed; the run's own file there is replaced.
        OutputClaim claim;
        if (run.outputsAreFiles) {
          claim.isOwn = [&](const QByteArray& path, const FileStamp& found) {
            return ledger.Wrote(QFile::decodeName(path), current.input, found);
          };
          // Numbered from the row's name, past the names found taken.
          claim.numbered = [&, tried = QSet<QString>()](
                               const QByteArray& path) mutable -> std::optional<QByteArray> {
            tried.insert(QFile::decodeName(path));
            const auto numbered = NumberedForRow(rows, row, current.output, inputs, ledger, tried);
            if (!numbered) return std::nullopt;
            return QFile::encodeName(*numbered);
          };
        }
        const ClaimScope scope(claim);
        failure = run.route(current);
        if (!run.outputsAreFiles) return;
        QString written = current.output;
        if (claim.committedAs) {
          written = QFile::decodeName(*claim.committedAs);
          rows.SetOutput(row, written);
          NoteNumbered(run.name, current.output, written);
        }
        // The output name was free or this row's own: whatever is there now
        // the row wrote, also when it failed after writing (a text converted
        // with characters outside its code page).
        ledger.Record(written, current.input, current.written);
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
        if (run.routeLogsFailures)
          MarkRowFailed(list, row, *failure);
        else
          FailRow(list, row, run.name, *failure);
        // A done row run again and failed is no longer done.
        rows.SetRowWord(row, rows.RowWord(row) & ~MASK_DONE);
        ++outcome.failedRows;
        if (run.followEveryRow) scroller.Follow(row);
        continue;
      }
      SetRowDone(list, row);
      MarkDone(list, row);
      scroller.Follow(row);
    }
    events.AtEnd();
  } catch (...) {
    LogError(QString::fromLatin1(run.name));
    return outcome;
  }
  outcome.completed = true;
  if (run.showEndMessage)
    EndMessage(run.title, outcome.failedRows, run.endDetails ? run.endDetails() : QString());
  return outcome;
}

}  // namespace vok
