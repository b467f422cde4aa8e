/*
 * Turns schedule rows into comma-separated lines and back, and supplies them to the list view.
 * ReadSchedFile parses each line, writes the result out again and keeps the raw bytes beside the
 * entry when the two differ. The model carries entries and raw bytes in two parallel lists, and
 * WriteSchedFile prefers the raw bytes, so a line that was not understood survives a load and a
 * save. SchedRowProblem judges a row from the same pair, adding the checks on weekdays, run time
 * and end date.
 */
#include "batch/schedule_list.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

#include "frame/failure.h"
#include "frame/shared_pictures.h"
#include "frame/state_files.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr int kTrailingFields = 4;  // weekdays, run time, end date, last run
constexpr char kDateFormat[] = "MM/dd/yyyy";
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

}  // namespace

SchedEntry NewSchedEntry(const QString& project) {
  return {
      1, project, QStringLiteral("1234567"), QStringLiteral("18:00"), QStringLiteral("12/31/9999"),
      {}};
}

QString SchedLine(const SchedEntry& e) {
  return QString::number(e.active) + ',' + e.project + ',' + e.weekdays + ',' + e.runTime + ',' +
         e.endDate + ',' + e.lastRun;
}

SchedEntry ParseSchedLine(const QString& line) {
  SchedEntry entry;
  if (line.isEmpty()) return entry;
  entry.active = line.front().isDigit() ? line.front().digitValue() : 0;
  // The part before the first comma belongs to the picture column.
  QStringList parts = line.mid(1).split(QLatin1Char(','));
  // split gives at least one part even for a line of a single character, so there is a part to
  // remove.
  parts.removeFirst();
  // With more than five parts left, the extra commas belong to the path.
  // "1,/a,b.qmj,135,18:00,12/31/9999," leaves six parts; 6 - 4 = 2 of them are joined again to
  // "/a,b.qmj".
  if (parts.size() > 1 + kTrailingFields) {
    const qsizetype pathParts = parts.size() - kTrailingFields;
    const QString path = parts.mid(0, pathParts).join(QLatin1Char(','));
    parts = QStringList{path} + parts.mid(pathParts);
  }
  QString* const fields[] = {&entry.project, &entry.weekdays, &entry.runTime, &entry.endDate,
                             &entry.lastRun};
  // Stops at the shorter of the two, so a short line leaves its last fields empty.
  for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(fields)); ++i)
    *fields[i] = parts.at(i);
  return entry;
}

QString SchedLstPath() { return ScheduleListFile(); }

QString SchedLogPath() { return ScheduleLogFile(); }

QList<SchedFileRow> ReadSchedFile(const QString& path) {
  Failure failure;
  const std::optional<QByteArray> bytes = ReadRegularFile(path, &failure);
  if (!bytes) Fail(failure);
  QList<QByteArray> lines = bytes->split('\n');
  // An empty file also splits into one empty part, and so gives no rows. A last line without a
  // line end is kept.
  if (lines.last().isEmpty()) lines.removeLast();  // the last line's end
  QList<SchedFileRow> rows;
  rows.reserve(lines.size());
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    SchedFileRow row{ParseSchedLine(QString::fromUtf8(line)), std::nullopt};
    // The round trip is the test for a line read whole. "12,/p.qmj,..." parses with flag 1 and
    // would be written as "1,/p.qmj,...", so its bytes are kept; bytes that are not UTF-8 differ
    // in the same way.
    if (SchedLine(row.entry).toUtf8() != line) row.unread = line;
    rows << row;
  }
  return rows;
}

void WriteSchedFile(const QString& path, const QList<SchedFileRow>& rows) {
  QByteArray bytes;
  for (const SchedFileRow& row : rows)
    bytes += (row.unread ? *row.unread : SchedLine(row.entry).toUtf8()) + kCrLf;
  if (const auto failure = ReplaceStateFile(path, bytes)) Fail(*failure);
}

QList<SchedEntry> ReadSchedLst(const QString& path) {
  QList<SchedEntry> entries;
  for (const SchedFileRow& row : ReadSchedFile(path)) entries << row.entry;
  return entries;
}

// Entries come without raw lines here, so each line is written anew from its fields.
void WriteSchedLst(const QString& path, const QList<SchedEntry>& entries) {
  QList<SchedFileRow> rows;
  for (const SchedEntry& entry : entries) rows << SchedFileRow{entry, std::nullopt};
  WriteSchedFile(path, rows);
}

std::optional<QTime> ReadRunTime(const QString& text) {
  static const QRegularExpression kHhMm(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
  // The pattern demands two digits on each side; the range is left to QTime, which turns down
  // "24:00".
  if (!kHhMm.match(text).hasMatch()) return std::nullopt;
  const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
  if (!time.isValid()) return std::nullopt;
  return time;
}

// Pads the hour, so "8:05" becomes "08:05" while "8:5" is refused. ReadRunTime takes only the
// padded form, and SortByRunTime compares times as text.
std::optional<QString> NormalizeRunTime(const QString& text) {
  static const QRegularExpression kHMm(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
  const QRegularExpressionMatch match = kHMm.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
  if (!time.isValid()) return std::nullopt;
  return time.toString(QStringLiteral("HH:mm"));
}

// Callers must tell two results apart: a null date inside the optional means no end date, while
// nullopt means text that is no date, such as "2/30/2025".
std::optional<QDate> ReadEndDate(const QString& text) {
  if (text.isEmpty()) return QDate();
  static const QRegularExpression kMdy(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
  const QRegularExpressionMatch match = kMdy.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString EndDateText(const QDate& date) {
  return date.isValid() ? date.toString(QString::fromLatin1(kDateFormat)) : QString();
}

// Empty text passes: such a row is readable but has no day to run on.
bool WeekdaysReadable(const QString& weekdays) {
  return std::all_of(weekdays.begin(), weekdays.end(),
                     [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('7'); });
}

QString SchedRowProblem(const SchedEntry& entry, const std::optional<QByteArray>& unread) {
  if (unread) return QString::fromUtf8(*unread);
  // The optionals are tested for presence only, so the null date of an empty end date counts as
  // readable.
  if (WeekdaysReadable(entry.weekdays) && ReadRunTime(entry.runTime) && ReadEndDate(entry.endDate))
    return {};
  return SchedLine(entry);
}

QString LastRunText(const QDateTime& ended, bool succeeded) {
  const QString time = ended.toString(QStringLiteral("HH:mm ") + QString::fromLatin1(kDateFormat));
  return succeeded ? time : ResString(kConversionFailed) + time;
}

// ---- SchedListModel ----

SchedListModel::SchedListModel(QObject* parent) : PictureRowModel(kColumnCount, parent) {}

int SchedListModel::PictureId(int row, int /*column*/) const {
  return entries_[row].active == 1 && Problem(row).isEmpty() ? kBmpOn : kBmpOff;
}

QPixmap SchedListModel::Picture(int pictureId) const {
  return pictureId == kBmpOn ? gpicOn() : gpicOff();
}

QVariant SchedListModel::CellData(int row, int column, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Comes before the columns are told apart, so that no field of an unreadable row is shown as if
  // it were valid.
  if (const QString problem = Problem(row); !problem.isEmpty())
    return column == kProjectColumn ? QVariant(ResString(kUnreadableSchedRow) + problem)
                                    : QVariant();
  const SchedEntry& e = entries_[row];
  switch (column) {
    case kProjectColumn:
      return e.project;
    case kWeekdaysColumn:
      return e.weekdays;
    case kRunTimeColumn:
      return e.runTime;
    case kEndDateColumn:
      return e.endDate;
    case kLastRunColumn:
      return e.lastRun;
    default:
      return {};
  }
}

QVariant SchedListModel::HeaderText(int section) const {
  if (section == kActiveColumn) return ResString(kUsedHeader);
  // The header strings must have consecutive ids in column order, starting with the project
  // column.
  return ResString(StringId(kProjectNameHeader + section - kProjectColumn));
}

void SchedListModel::SetEntries(QList<SchedEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  // One empty slot per entry: unread_ must keep the length and order of entries_, as Problem and
  // FileRows index both with the same row.
  unread_ = QList<std::optional<QByteArray>>(entries_.size());
  endResetModel();
}

void SchedListModel::SetFileRows(const QList<SchedFileRow>& rows) {
  beginResetModel();
  entries_.clear();
  unread_.clear();
  for (const SchedFileRow& row : rows) {
    entries_ << row.entry;
    unread_ << row.unread;
  }
  endResetModel();
}

QList<SchedFileRow> SchedListModel::FileRows() const {
  QList<SchedFileRow> rows;
  for (qsizetype i = 0; i < entries_.size(); ++i) rows << SchedFileRow{entries_[i], unread_[i]};
  return rows;
}

void SchedListModel::SetEntry(int row, const SchedEntry& entry) {
  // Compared before the assignment below. A changed entry must lose its raw line, or
  // WriteSchedFile would write the old line in place of the change; setting an equal entry keeps
  // it.
  if (entries_[row] != entry) unread_[row].reset();
  entries_[row] = entry;
  EmitRowsChanged(row, row);
}

void SchedListModel::Append(const SchedEntry& entry) {
  const int row = rowCount();
  beginInsertRows({}, row, row);
  entries_ << entry;
  unread_ << std::nullopt;
  endInsertRows();
}

void SchedListModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  entries_.removeAt(row);
  unread_.removeAt(row);
  endRemoveRows();
}

// Sorts row numbers instead of rows, so that entries and raw lines move together and the old row
// can be found again. Times 18:00, 07:30, 12:00 give the order 1, 2, 0, so row 0 went to row 2.
int SchedListModel::SortByRunTime(int row) {
  QList<int> order(entries_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return entries_.at(a).runTime.compare(entries_.at(b).runTime, Qt::CaseInsensitive) < 0;
  });
  QList<SchedFileRow> sorted;
  for (int from : order) sorted << SchedFileRow{entries_.at(from), unread_.at(from)};
  // This resets the model, which clears a view's selection; the returned row lets the caller
  // select the same entry again.
  SetFileRows(sorted);
  return int(order.indexOf(row));
}

}  // namespace vok
