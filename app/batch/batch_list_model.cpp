/*
 * Stores what each row shows next to its flag word, which carries the type and the done bit.
 * Single-row setters ignore a row out of range and announce just that row; operations on the whole
 * list change the rows first and announce them together. Insertions, removals and resets are
 * bracketed by the base model's begin and end calls, as Qt requires. ShowAll and ShowDue set the
 * hidden flags, and RowsHiddenChanged tells the view to read them.
 */
#include "batch/batch_list_model.h"

#include <QFileInfo>
#include <algorithm>

#include "batch/extensions.h"
#include "batch/list_pictures.h"
#include "batch/row_flags.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// Seconds are the finest step every file system keeps alike.
qint64 ModifiedSecond(const QFileInfo& info) { return info.lastModified().toSecsSinceEpoch(); }

}  // namespace

// Three of the types share one picture; a type outside the cases gets kBmpTypeOther, so no word is
// refused.
int TypePictureOf(std::int32_t word) {
  switch (DocType(word)) {
    case MASK_DOCTYPE_TXT:
      return kBmpTypeTxt;
    case MASK_DOCTYPE_DOC:
    case MASK_DOCTYPE_XLS:
    case MASK_DOCTYPE_PPT:
      return kBmpTypeDoc;
    default:
      return kBmpTypeOther;
  }
}

namespace {
// Static inside a function, so the list exists before the first model, even a global one,
// registers. The pointers are borrowed: constructor and destructor keep them to living models.
QList<const BatchListModel*>& LiveLists() {
  static QList<const BatchListModel*> lists;
  return lists;
}
}  // namespace

// The column count is the last column plus one: 5 for the database list, 4 for the others, which
// end at the output path.
BatchListModel::BatchListModel(Kind kind, QObject* parent)
    : PictureRowModel(kind == Kind::kTables ? kOrdinalColumn + 1 : kOutputColumn + 1, parent),
      kind_(kind) {
  LiveLists().append(this);
}

BatchListModel::~BatchListModel() { LiveLists().removeOne(this); }

const QList<const BatchListModel*>& BatchListModel::Lists() { return LiveLists(); }

int BatchListModel::PictureId(int row, int column) const {
  if (column == kStateColumn) return rows_[row].statePicture;
  if (column == kTypeColumn) return rows_[row].typePicture;
  return 0;
}

QPixmap BatchListModel::Picture(int pictureId) const { return ListPicture(pictureId); }

bool BatchListModel::IsPictureColumn(int column) const {
  return column == kStateColumn || column == kTypeColumn;
}

QVariant BatchListModel::CellData(int row, int column, int role) const {
  const Row& cells = rows_[row];
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case kStateColumn:
          return cells.state;
        case kInputColumn:
          return cells.input;
        case kOutputColumn:
          return cells.output;
        case kOrdinalColumn:
          return cells.ordinal;
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      return column == kStateColumn ? QVariant(Qt::AlignCenter) : QVariant();
    case Qt::ToolTipRole: {
      // The whole path, which a narrow cell shows only in part; on a failed
      // row, why it failed, wherever the pointer rests on the row.
      const QString reason = FailureReason(row);
      QString path;
      if (column == kInputColumn) path = cells.input;
      if (column == kOutputColumn) path = cells.output;
      if (reason.isEmpty()) return path.isEmpty() ? QVariant() : QVariant(path);
      // In a path column of a failed row the path comes first and the reason below it; in the
      // other columns the reason stands alone.
      return path.isEmpty() ? reason : path + QLatin1Char('\n') + reason;
    }
    default:
      return {};
  }
}

QVariant BatchListModel::HeaderText(int section) const {
  const bool folders = kind_ == Kind::kFolders;
  switch (section) {
    case kStateColumn:
      return ResString(kStateHeader);
    case kTypeColumn:
      return ResString(kTypeHeader);
    case kInputColumn:
      return ResString(folders ? kInputFolderHeader : kInputHeader);
    case kOutputColumn:
      return ResString(folders ? kOutputFolderHeader : kOutputHeader);
    default:
      return {};
  }
}

void BatchListModel::Append(const QList<Job>& jobs) {
  if (jobs.isEmpty()) return;
  // Qt wants the last new row, not a count: two jobs added to three rows are announced as 3 to 4.
  // No jobs would put the last row before the first, hence the early return.
  beginInsertRows({}, Count(), Count() + static_cast<int>(jobs.size()) - 1);
  rows_.reserve(rows_.size() + jobs.size());
  for (const Job& job : jobs) {
    Row row;
    row.input = job.input;
    row.output = job.output;
    row.ordinal = job.ordinal;
    row.word = job.word;
    row.typePicture = TypePictureOf(job.word);
    rows_.append(std::move(row));
  }
  endInsertRows();
}

void BatchListModel::SetRowWord(int row, std::int32_t word) {
  if (row < 0 || row >= Count()) return;
  rows_[row].word = word;
  EmitRowChanged(row);
}

void BatchListModel::SetOutput(int row, const QString& output) {
  if (row < 0 || row >= Count()) return;
  rows_[row].output = output;
  EmitRowChanged(row);
}

// The stored reason goes with the old text, so a "." set here has no reason to show.
void BatchListModel::SetStateText(int row, const QString& text) {
  if (row < 0 || row >= Count()) return;
  rows_[row].state = text;
  rows_[row].failure.clear();
  EmitRowChanged(row);
}

void BatchListModel::SetStatePicture(int row, int pictureId) {
  if (row < 0 || row >= Count()) return;
  rows_[row].statePicture = pictureId;
  EmitRowChanged(row);
}

void BatchListModel::SetTypePicture(int row, int pictureId) {
  if (row < 0 || row >= Count()) return;
  rows_[row].typePicture = pictureId;
  EmitRowChanged(row);
}

void BatchListModel::MarkDone(int row) {
  if (row < 0 || row >= Count()) return;
  rows_[row].state.clear();  // a success ends an earlier failure
  rows_[row].failure.clear();
  rows_[row].statePicture = kBmpDone;
  EmitRowChanged(row);
}

void BatchListModel::MarkFailed(int row, const QString& reason) {
  if (row < 0 || row >= Count()) return;
  rows_[row].state = QString::fromLatin1(kFailedMark);
  rows_[row].failure = reason;
  rows_[row].statePicture = kBmpFailed;
  EmitRowChanged(row);
}

QString BatchListModel::FailureReason(int row) const {
  if (row < 0 || row >= Count()) return {};
  const Row& r = rows_[row];
  return r.state == QLatin1String(kFailedMark) ? r.failure : QString();
}

void BatchListModel::ChangeOutput(int row, const QString& output, bool addTag) {
  if (row < 0 || row >= Count()) return;
  Row& r = rows_[row];
  r.output = output;
  r.word = addTag ? (r.word | MASK_ADD_TAG) : (r.word & ~MASK_ADD_TAG);
  if (IsDone(r.word)) {
    r.word &= ~MASK_DONE;
    r.statePicture = 0;
  }
  EmitRowChanged(row);
}

void BatchListModel::ChangeType(int row, std::int32_t word) {
  if (row < 0 || row >= Count()) return;
  rows_[row].word = word;
  rows_[row].typePicture = TypePictureOf(word);
  EmitRowChanged(row);
}

// Clamps the block to the list: with 5 rows, 3 to 9 removes rows 3 and 4. The block {-1, -1}
// becomes 0 to -1 and removes nothing.
void BatchListModel::RemoveBlock(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, Count() - 1);
  if (first > last) return;
  beginRemoveRows({}, first, last);
  rows_.remove(first, last - first + 1);
  endRemoveRows();
}

void BatchListModel::Clear() {
  if (rows_.isEmpty()) return;
  beginResetModel();
  rows_.clear();
  endResetModel();
}

int BatchListModel::RemoveMissing() {
  // Looks before resetting, because a reset costs the view its selection and current row; a list
  // with nothing missing keeps them.
  const bool anyMissing = std::any_of(rows_.cbegin(), rows_.cend(),
                                      [](const Row& row) { return !QFileInfo::exists(row.input); });
  if (!anyMissing) return Count();
  beginResetModel();
  rows_.removeIf([](const Row& row) { return !QFileInfo::exists(row.input); });
  endResetModel();
  return Count();
}

void BatchListModel::ShowStoredDone() {
  for (Row& row : rows_) {
    // Recheck sets the done bit on a row with a missing input too, so the "." has to keep such a
    // row from the done picture.
    if (IsDone(row.word) && row.state != QLatin1String(kFailedMark)) row.statePicture = kBmpDone;
  }
  EmitAllChanged();
}

int BatchListModel::RemoveFailedAndMissing() {
  if (rows_.isEmpty()) return 0;
  beginResetModel();
  rows_.removeIf([](const Row& row) {
    return row.state == QLatin1String(kFailedMark) || !QFileInfo::exists(row.input);
  });
  endResetModel();
  return Count();
}

void BatchListModel::ResetDone() {
  for (Row& row : rows_) {
    // A failed mark goes too; a "." of a missing input stays with its row.
    if (row.state == QLatin1String(kFailedMark) && QFileInfo::exists(row.input)) {
      row.state.clear();
      row.failure.clear();
      row.statePicture = 0;
    }
    // Reached for a missing input too: such a row keeps its "." but loses the done bit and its
    // picture.
    if (!IsDone(row.word)) continue;
    row.word &= ~MASK_DONE;
    row.statePicture = 0;
  }
  EmitAllChanged();
}

void BatchListModel::Recheck() {
  for (Row& row : rows_) {
    const QFileInfo input(row.input);
    if (!input.exists()) {
      row.state = QString::fromLatin1(kFailedMark);
      row.failure.clear();  // the missing input is why now
      // The done bit keeps a missing file from counting as due; ShowDue hides its row.
      row.word |= MASK_DONE;
      continue;
    }
    row.state.clear();
    row.failure.clear();
    const QFileInfo output(row.output);
    // This clears the bit but never sets it: a row that was due stays due even with a newer
    // output. Equal seconds count as up to date: input 1000 and output 1000 keep the bit, input
    // 1001 clears it.
    if (!output.exists() || ModifiedSecond(input) > ModifiedSecond(output)) row.word &= ~MASK_DONE;
  }
  EmitAllChanged();
}

void BatchListModel::ShowAll() {
  bool hiddenChanged = false;
  for (Row& row : rows_) {
    hiddenChanged |= row.hidden;
    row.hidden = false;
    // The "." is tested first, since a missing input carries the done bit as well.
    row.statePicture = row.state == QLatin1String(kFailedMark) ? kBmpFailed
                       : IsDone(row.word)                      ? kBmpDone
                                                               : 0;
    row.typePicture = TypePictureOf(row.word);
  }
  EmitAllChanged();
  if (hiddenChanged) emit RowsHiddenChanged();
}

void BatchListModel::ShowDue() {
  bool hiddenChanged = false;
  for (Row& row : rows_) {
    const bool done = IsDone(row.word);
    // Notes a row whose flag will flip, before the flag is overwritten; without a flip the view is
    // not asked to sync.
    hiddenChanged |= row.hidden != done;
    row.hidden = done;
    row.statePicture = 0;
    // ShowAll can bring the picture back, as the word still holds the type.
    if (done) row.typePicture = 0;
  }
  EmitAllChanged();
  if (hiddenChanged) emit RowsHiddenChanged();
}

void BatchListModel::MarkTextType(const QStringList& extensions) {
  for (Row& row : rows_) {
    // A row with the text bit is passed over whole, so its stored picture stays as it is, even
    // when ShowDue has blanked it.
    if (row.word & MASK_DOCTYPE_TXT) continue;
    if (!IsExtInList(row.input, extensions, true)) continue;
    row.word |= MASK_DOCTYPE_TXT;
    row.typePicture = kBmpTypeTxt;
  }
  EmitAllChanged();
}

}  // namespace vok
