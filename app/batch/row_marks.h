// The marks a run leaves on the rows of a batch list.
//
// A row a run reaches ends in one of three ways: done (done picture and done
// bit: skipped by the next run), refused because its output is its input
// file (failed picture and done bit: it can never succeed), or failed (failed
// picture, a record in the error log under the run's name, no done bit: the
// next run tries it again). Rows are numbered from 0.
#ifndef VOKAPP_BATCH_ROW_MARKS_H_
#define VOKAPP_BATCH_ROW_MARKS_H_

namespace vok {

class BatchFileList;
struct Failure;

// MarkDone sets the done bit alone.
void MarkDone(BatchFileList& list, int row);
// Also logs the refusal under the run's name.
void RefuseSameFile(BatchFileList& list, int row, const char* run);
// The failed mark with the failure's text as the row's reason (its tooltip,
// and the status bar while it is selected); FailRow also logs it under the
// run's name, in the same words.
void MarkRowFailed(BatchFileList& list, int row, const Failure& failure);
void FailRow(BatchFileList& list, int row, const char* run, const Failure& failure);

}  // namespace vok

// A run's pictures on a row, which also becomes current. The flag word is the run's to set.
void SetRowDone(vok::BatchFileList& lstFG, int row);
void SetRowFailed(vok::BatchFileList& lstFG, int row);

// Every done row becomes due again and loses its done picture; "." texts stay.
void ResetDoneMarks(vok::BatchFileList& lstFG);

#endif  // VOKAPP_BATCH_ROW_MARKS_H_
