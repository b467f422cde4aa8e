/*
 * Records a row's result through separate effects that callers combine: the done bit in its word,
 * its picture and reason in the model, and the error log.
 */
#include "batch/row_marks.h"

#include "batch/batch_file_list.h"
#include "batch/row_flags.h"
#include "batch/staged_output.h"
#include "frame/failure.h"
#include "frame/logs.h"

namespace vok {

void MarkDone(BatchFileList& list, int row) {
  // The OR keeps the type and option bits: 0x42 becomes 0x80000042, which is negative and so
  // passes IsDone.
  list.rows().SetRowWord(row, list.rows().RowWord(row) | MASK_DONE);
}

void RefuseSameFile(BatchFileList& list, int row, const char* run) {
  const Failure refusal = OutputFailure(
      kPathFileAccess, list.rows().Output(row) + QStringLiteral(" (与输入是同一文件: ") +
                           list.rows().Input(row) + ')');
  FailRow(list, row, run, refusal);
  MarkDone(list, row);
}

void MarkRowFailed(BatchFileList& list, int row, const Failure& failure) {
  list.SelectRow(row);
  list.rows().MarkFailed(row, failure.text);
}

void FailRow(BatchFileList& list, int row, const char* run, const Failure& failure) {
  MarkRowFailed(list, row, failure);
  LogErrorQuiet(QString::fromLatin1(run), failure);
}

}  // namespace vok

// Sets the picture through the model's MarkDone; WalkRows calls the free MarkDone afterwards for
// the bit.
void SetRowDone(vok::BatchFileList& lstFG, int row) {
  lstFG.SelectRow(row);
  lstFG.rows().MarkDone(row);
}

void SetRowFailed(vok::BatchFileList& lstFG, int row) {
  lstFG.SelectRow(row);
  lstFG.rows().MarkFailed(row);
}

void ResetDoneMarks(vok::BatchFileList& lstFG) { lstFG.rows().ResetDone(); }
