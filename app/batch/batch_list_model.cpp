#include "batch/batch_list_model.h"

#include <QFileInfo>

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

BatchListModel::BatchListModel(Kind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind) {}

int BatchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

int BatchListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return kind_ == Kind::kTables ? kOrdinalColumn + 1 : kOutputColumn + 1;
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const Row& row = rows_[index.row()];
  const int picture = index.column() == kStateColumn  ? row.statePicture
                      : index.column() == kTypeColumn ? row.typePicture
                                                      : 0;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kStateColumn:
          return row.state;
        case kInputColumn:
          return row.input;
        case kOutputColumn:
          return row.output;
        case kOrdinalColumn:
          return row.ordinal;
        default:
          return {};
      }
    case Qt::DecorationRole:
      return picture ? QVariant(ListPicture(picture)) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kStateColumn ? QVariant(Qt::AlignCenter) : QVariant();
    case kRowWordRole:
      return row.word;
    case kPictureIdRole:
      return picture;
    default:
      return {};
  }
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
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

void BatchListModel::SetStateText(int row, const QString& text) {
  if (row < 0 || row >= Count()) return;
  rows_[row].state = text;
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

void BatchListModel::MarkDone(int row) { SetStatePicture(row, kBmpDone); }

void BatchListModel::MarkFailed(int row) {
  if (row < 0 || row >= Count()) return;
  rows_[row].state = QString::fromLatin1(kFailedMark);
  rows_[row].statePicture = kBmpFailed;
  EmitRowChanged(row);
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
      row.word |= MASK_DONE;
      continue;
    }
    row.state.clear();
    const QFileInfo output(row.output);
    if (!output.exists() || ModifiedSecond(input) > ModifiedSecond(output)) row.word &= ~MASK_DONE;
  }
  EmitAllChanged();
}

void BatchListModel::ShowAll() {
  bool hiddenChanged = false;
  for (Row& row : rows_) {
    hiddenChanged |= row.hidden;
    row.hidden = false;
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
    hiddenChanged |= row.hidden != done;
    row.hidden = done;
    row.statePicture = 0;
    if (done) row.typePicture = 0;
  }
  EmitAllChanged();
  if (hiddenChanged) emit RowsHiddenChanged();
}

void BatchListModel::MarkTextType(const QStringList& extensions) {
  for (Row& row : rows_) {
    if (row.word & MASK_DOCTYPE_TXT) continue;
    if (!IsExtInList(row.input, extensions, true)) continue;
    row.word |= MASK_DOCTYPE_TXT;
    row.typePicture = kBmpTypeTxt;
  }
  EmitAllChanged();
}

void BatchListModel::EmitRowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void BatchListModel::EmitAllChanged() {
  if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
}

}  // namespace vok
