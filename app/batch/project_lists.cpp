#include "batch/project_lists.h"

#include <sys/stat.h>

#include <QFile>
#include <ctime>

#include "batch/batch_list_model.h"
#include "batch/row_flags.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// What a project needs to know of a file, from one stat of it. (Lists hold
// thousands of rows; QFileInfo looks each file up more than once.)
struct FileStamp {
  bool exists = false;
  qint64 size = 0;
  qint64 seconds = 0;  // modification time, seconds since the epoch
};

FileStamp StampOf(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtim.tv_sec)};
}

// "yyyy-MM-ddTHH:mm:ssZ" of a time in seconds since the epoch.
QString TimeText(qint64 seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  char text[32];
  if (!gmtime_r(&time, &utc) || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
    return {};
  return QString::fromLatin1(text);
}

// The stored length and time against the input's: both written by this
// program, so equal texts mean equal values; any other text counts as changed.
bool ChangedSinceSave(const ProjectFileRow& row, const FileStamp& input) {
  return row.length != QString::number(input.size) || row.time != TimeText(input.seconds);
}

}  // namespace

std::int32_t StoredWord(const BatchListModel& list, int row) {
  const std::int32_t word = list.RowWord(row) & ~kStoredFailed;
  const bool failed = !IsDone(word) && list.StateText(row) == QLatin1String(kFailedMark);
  return failed ? word | kStoredFailed : word;
}

void ShowStoredMarks(BatchListModel& list) {
  // A project keeps the mark, not the reason: that is in the error log.
  const QString reason = ResString(kFailedInEarlierRun).arg(ErrFile());
  for (int r = 0; r < list.Count(); ++r) {
    const std::int32_t word = list.RowWord(r);
    if (!(word & kStoredFailed)) continue;
    list.SetRowWord(r, word & ~kStoredFailed);
    if (!IsDone(word)) list.MarkFailed(r, reason);
  }
  list.ShowStoredDone();
}

RecheckedRow RecheckProjectRow(const ProjectFileRow& row) {
  const FileStamp input = StampOf(row.input);
  if (!input.exists) return {row.word | MASK_DONE, true};
  const FileStamp output = StampOf(row.output);
  const bool due = ChangedSinceSave(row, input) || !output.exists || input.seconds > output.seconds;
  return {due ? (row.word & ~MASK_DONE) : row.word, false};
}

QList<ProjectFileRow> PrjLstSave(BatchListModel& list) {
  QList<FileStamp> stamps;
  stamps.reserve(list.Count());
  bool allKept = true;
  for (int r = 0; r < list.Count(); ++r) {
    stamps.append(StampOf(list.Input(r)));
    allKept = allKept && stamps.back().exists;
  }
  if (!allKept) {
    list.RemoveMissing();
    stamps.clear();
    for (int r = 0; r < list.Count(); ++r) stamps.append(StampOf(list.Input(r)));
  }
  QList<ProjectFileRow> rows;
  rows.reserve(list.Count());
  for (int r = 0; r < list.Count(); ++r) {
    if (!stamps[r].exists) continue;  // gone since the list was cleared
    const std::int32_t word = StoredWord(list, r);
    rows.append({list.Input(r), QString::number(stamps[r].size), TimeText(stamps[r].seconds),
                 TypeWordOf(word), list.Output(r), word});
  }
  return rows;
}

void PrjLstShow(BatchListModel& list, const QList<ProjectFileRow>& rows) {
  QList<BatchListModel::Job> jobs;
  QList<bool> missing;
  jobs.reserve(rows.size());
  missing.reserve(rows.size());
  for (const ProjectFileRow& row : rows) {
    const RecheckedRow now = RecheckProjectRow(row);
    jobs.append({row.input, row.output, now.word, {}});
    missing.append(now.inputMissing);
  }
  list.Clear();
  list.Append(jobs);
  for (int r = 0; r < list.Count(); ++r) {
    if (!missing[r]) continue;
    list.SetStateText(r, QString::fromLatin1(kFailedMark));
    list.SetStatePicture(r, kBmpFailed);
  }
  ShowStoredMarks(list);
}

QList<ProjectFolderRow> PrjLstDirSave(const BatchListModel& list) {
  QList<ProjectFolderRow> rows;
  rows.reserve(list.Count());
  for (int r = 0; r < list.Count(); ++r)
    rows.append({list.Input(r), list.Output(r), StoredWord(list, r), true});
  return rows;
}

void PrjLstDirShow(BatchListModel& list, const QList<ProjectFolderRow>& rows) {
  QList<BatchListModel::Job> jobs;
  jobs.reserve(rows.size());
  for (const ProjectFolderRow& row : rows) jobs.append({row.input, row.output, row.word, {}});
  list.Clear();
  list.Append(jobs);
  for (int r = 0; r < list.Count(); ++r) list.SetTypePicture(r, rows[r].isPath ? kBmpTypeTxt : 0);
  ShowStoredMarks(list);
}

}  // namespace vok
