// A batch list's rows as a project keeps them, and back.
//
// Saving keeps only the jobs that can still run: the rows whose input is gone
// leave the list first (a row that failed stays, for the next run to try
// again, its word marked kStoredFailed), and each kept row carries its input's
// length and modification time. Opening puts the project's rows in place of
// the list's, each rechecked against the disk: a row whose input is gone shows
// "." and is done; a row that failed shows "." and its picture again and is
// due; a done row becomes due again when its input changed in length or time
// since the save, or its output is missing or older than its input.
#ifndef VOKAPP_BATCH_PROJECT_LISTS_H_
#define VOKAPP_BATCH_PROJECT_LISTS_H_

#include <QList>

#include "batch/project_file.h"

namespace vok {

class BatchListModel;

// A file list's section of the project: removes the rows whose input is gone,
// and returns the rest.
QList<ProjectFileRow> PrjLstSave(BatchListModel& list);
// Replaces the list's rows by the section's, rechecked against the disk.
void PrjLstShow(BatchListModel& list, const QList<ProjectFileRow>& rows);

// The folder list's section: its rows as they stand, and back (no recheck;
// done rows show their mark).
QList<ProjectFolderRow> PrjLstDirSave(const BatchListModel& list);
void PrjLstDirShow(BatchListModel& list, const QList<ProjectFolderRow>& rows);

// A row's word as a project keeps it: kStoredFailed beside the flag bits
// while the row shows the "." of a failed run (and is not done).
std::int32_t StoredWord(const BatchListModel& list, int row);
// Shows the marks of rows just read back from a project: a row stored as
// failed gets its "." and picture (its word loses kStoredFailed), a done row
// its done picture.
void ShowStoredMarks(BatchListModel& list);

// How a project row stands on the disk now.
struct RecheckedRow {
  std::int32_t word = 0;
  bool inputMissing = false;
};
RecheckedRow RecheckProjectRow(const ProjectFileRow& row);

}  // namespace vok

#endif  // VOKAPP_BATCH_PROJECT_LISTS_H_
