// The schedule: which saved projects run unattended, on which weekdays, at
// what time of day and up to which date.
//
// One SchedEntry is one row of the scheduler's list lstSched and one line of
// "Sched.lst" in the user's config folder. The file is UTF-8 text with a line per
// row, in list order, each ending CR LF, and no header:
//
//   1,/home/ann/jobs/weekly.qmj,135,18:00,12/31/9999,18:04 06/02/2025
//
// the active flag, the project path, the weekday digits (1 Monday to 7
// Sunday), the run time "HH:MM", the end date "MM/DD/YYYY" (empty: none) and
// the last-run text. Fields are neither quoted nor escaped; a path holding
// commas is read back whole, as everything between the first comma and the
// last four fields. A line the program cannot read whole (its fields would
// not write it back the same) is written back as it was until its row changes.
#ifndef VOKAPP_BATCH_SCHEDULE_LIST_H_
#define VOKAPP_BATCH_SCHEDULE_LIST_H_

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "frame/picture_row_model.h"

namespace vok {

struct SchedEntry {
  int active = 0;    // 1 active; any other value is inactive
  QString project;   // the project file's path
  QString weekdays;  // "135": the digits of the days the row runs on
  QString runTime;   // "18:00"
  QString endDate;   // "12/31/9999"; empty: the row never expires
  QString lastRun;   // "18:04 06/02/2025", after string 1014 when that run failed

  bool operator==(const SchedEntry&) const = default;
};

// The row that the add command appends for a chosen project.
SchedEntry NewSchedEntry(const QString& project);

// One line of "Sched.lst" without its line end, and back. Reading never fails:
// a short line leaves the missing fields empty, and the flag is the value of
// the first character (0 when it is not a digit).
QString SchedLine(const SchedEntry& entry);
SchedEntry ParseSchedLine(const QString& line);

// "Sched.lst" and "SchedLog.txt" in the user's folders (frame/user_folders.h).
QString SchedLstPath();
QString SchedLogPath();

// A row of the file, and the line it came from where the program cannot read
// that line whole: no commas, bytes that are not UTF-8, a flag of more than
// one digit, fields missing.
struct SchedFileRow {
  SchedEntry entry;
  std::optional<QByteArray> unread;  // the line as the file holds it, without its end
  bool operator==(const SchedFileRow&) const = default;
};

// Reads the whole file; throws AppFailure when it cannot be read.
QList<SchedFileRow> ReadSchedFile(const QString& path);
// Replaces the file with the rows, all at once (a failed write leaves the old
// file whole), each row's unread line as it was; throws AppFailure when it
// cannot be written.
void WriteSchedFile(const QString& path, const QList<SchedFileRow>& rows);

// The same for rows without their lines.
QList<SchedEntry> ReadSchedLst(const QString& path);
void WriteSchedLst(const QString& path, const QList<SchedEntry>& entries);

// ---- the texts of a row ----

// A run time of exactly "HH:MM" on a 24-hour clock; nullopt for any other text.
std::optional<QTime> ReadRunTime(const QString& text);
// What the editor accepts as a run time: "H:MM" or "HH:MM", given back as
// "HH:MM"; nullopt for any other text.
std::optional<QString> NormalizeRunTime(const QString& text);

// An end date "MM/DD/YYYY" (one-digit month and day are read too): a valid
// date; a null date for an empty text (no end date); nullopt when unreadable.
std::optional<QDate> ReadEndDate(const QString& text);
// The end date as the list stores it ("MM/DD/YYYY"; "" for a null date).
QString EndDateText(const QDate& date);

// Weekday digits hold only the digits 1 to 7.
bool WeekdaysReadable(const QString& weekdays);

// The line of a row the program cannot read (`unread`: a line not read whole;
// or weekdays, a run time or an end date that are not readable); "" for a
// readable row. An unreadable row never runs.
QString SchedRowProblem(const SchedEntry& entry, const std::optional<QByteArray>& unread);

// The last-run text of a run that ended at the time: "hh:mm MM/DD/YYYY",
// after string 1014 when the run failed.
QString LastRunText(const QDateTime& ended, bool succeeded);

// ---- the list ----

// The rows of lstSched: column 0 shows the active picture (1001 active, 1002
// not) and no text; columns 1 to 5 the path, weekdays, run time, end date and
// last-run text. An unreadable row shows as not active, and says so in its
// path column with what could not be read, the other columns empty. Row
// numbers count from 0 (the view draws the header apart).
class SchedListModel final : public PictureRowModel {
  Q_OBJECT

 public:
  enum Column {
    kActiveColumn,
    kProjectColumn,
    kWeekdaysColumn,
    kRunTimeColumn,
    kEndDateColumn,
    kLastRunColumn,
    kColumnCount
  };

  explicit SchedListModel(QObject* parent = nullptr);

  int Count() const override { return static_cast<int>(entries_.size()); }
  // The row's active value: 1 active, anything else inactive.
  int RowWord(int row) const override { return entries_.value(row).active; }

  const QList<SchedEntry>& entries() const { return entries_; }
  const SchedEntry& entry(int row) const { return entries_.at(row); }
  // SchedRowProblem of the row.
  QString Problem(int row) const { return SchedRowProblem(entries_.at(row), unread_.at(row)); }
  void SetEntries(QList<SchedEntry> entries);
  // The rows with the lines of the file they keep, and back; a row that
  // changes (SetEntry with another entry) no longer keeps its line.
  void SetFileRows(const QList<SchedFileRow>& rows);
  QList<SchedFileRow> FileRows() const;
  void SetEntry(int row, const SchedEntry& entry);
  void Append(const SchedEntry& entry);
  void Remove(int row);

  // Sorts the rows by run time as text, ignoring case, keeping the order of
  // equal times; returns where the row at `row` went.
  int SortByRunTime(int row);

 private:
  // The active picture, whatever the column.
  int PictureId(int row, int column) const override;
  QPixmap Picture(int pictureId) const override;
  QVariant CellData(int row, int column, int role) const override;
  QVariant HeaderText(int section) const override;

  QList<SchedEntry> entries_;
  QList<std::optional<QByteArray>> unread_;  // beside entries_
};

}  // namespace vok

#endif  // VOKAPP_BATCH_SCHEDULE_LIST_H_
