/*
 * Keeps the rows of the table list, the shared handle and status arrays, the table count and the
 * current index in step, and passes loads, unloads and statuses to the engine. Fill builds the
 * rows from handles already in the arrays; after that Add, MoveRow and DropRows change the rows
 * and both arrays together. MoveRow leaves the engine's order alone, and HandOver later compares
 * the two orders and reloads tables until they agree. A row word repeats the used bit of the
 * status, so SetUsed and SetProperNoun update the word, the array entry and the engine together.
 */
#include "phrase/pct_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>

#include "frame/engine_binding.h"
#include "frame/shared_pictures.h"
#include "frame/startup.h"
#include "frame/user_folders.h"
#include "phrase/phrase_text.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// The result is a temporary; its constData() stays valid only until the end of the full call
// expression it is used in.
QByteArray EnginePath(const QString& path) { return QFile::encodeName(path); }

}  // namespace

// The row word decides on or off and the status decides the proper-noun look, which needs both to
// agree: an enabled word with status 3 gives kBmpProperOn, with status 1 kBmpOn. For items the
// status is ignored.
int StatusPictureId(int rowWord, int status, bool tableList) {
  if (rowWord & MASK_PCT_ENABLE)
    return tableList && status == (kPctProperNoun | kPctUsed) ? kBmpProperOn : kBmpOn;
  return tableList && status == kPctProperNoun ? kBmpProperOff : kBmpOff;
}

QPixmap StatusPicture(int pictureId) {
  switch (pictureId) {
    case kBmpOn:
      return gpicOn();
    case kBmpProperOn:
      return gpicProperOn();
    case kBmpProperOff:
      return gpicProperOff();
    default:
      return gpicOff();
  }
}

int SaveTableList() { return VokC::_VokSaveLST(ghStmt, EnginePath(TableListFile()).constData()); }

QString CanonicalTablePath(const QString& path) {
  const QFileInfo info(UserPath(path));
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist; the cleaned absolute path still
  // lets such paths be compared.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

PctListModel::PctListModel(QObject* parent) : PictureRowModel(kColumnCount, parent) {}

int PctListModel::PictureId(int row, int /*column*/) const {
  return StatusPictureId(rows_[row].word, glPCTStatus.value(row), true);
}

QPixmap PctListModel::Picture(int pictureId) const { return StatusPicture(pictureId); }

QVariant PctListModel::CellData(int row, int column, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      return column == kPathColumn ? QVariant(rows_[row].path) : QVariant();
    case Qt::FontRole:
      if (rows_[row].word & MASK_PCT_SELECT) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    default:
      return {};
  }
}

QVariant PctListModel::HeaderText(int section) const {
  return ResString(section == kPictureColumn ? kUsedHeader : kFileHeader);
}

void PctListModel::EnsureSpareEntries() {
  // One entry for the table Add is about to append and one spare after it: with 3 tables the
  // arrays get at least 5 entries, and after the append 4 tables still have one to spare. New
  // entries are null or 0.
  const qsizetype needed = qMax(0, glPCTNum) + 2;
  if (glPCTHandle.size() < needed) glPCTHandle.resize(needed);
  if (glPCTStatus.size() < needed) glPCTStatus.resize(needed);
}

int PctListModel::Fill() {
  beginResetModel();
  rows_.clear();
  if (glPCTNum > 0) {
    EnsureSpareEntries();
    rows_.reserve(glPCTNum);
    for (int i = 0; i < glPCTNum; ++i) {
      int status = 0;
      VokC::_VokGetPCTStatus(glPCTHandle[i], &status);
      glPCTStatus[i] = status;
      rows_.append({ReadTablePath(glPCTHandle[i]), status & kPctUsed ? MASK_PCT_ENABLE : 0});
    }
  }
  endResetModel();
  if (rows_.isEmpty()) {
    giCurPCT() = -1;
    return 0;
  }
  // The rows were built without MASK_PCT_SELECT, so the marker is set here, once the reset is
  // finished and row changes may be signalled.
  giCurPCT() = 0;
  SetMarker(0);
  return static_cast<int>(rows_.size());
}

int PctListModel::RowOfPath(const QString& path) const {
  // Both sides are made canonical, so a link and its target, or a relative and an absolute path,
  // count as one table.
  const QString wanted = CanonicalTablePath(path);
  for (int row = 0; row < rows_.size(); ++row)
    if (CanonicalTablePath(rows_[row].path) == wanted) return row;
  return -1;
}

PctListModel::Opened PctListModel::Add(const QString& chosen) {
  Opened opened;
  const auto alreadyOpen = [&](int row) {
    opened.outcome = Opened::kAlreadyOpen;
    opened.row = row;
    opened.name = QFileInfo(CanonicalTablePath(chosen)).fileName();
    return opened;
  };
  // Checked before UserTableOf and the load, so a table already listed causes neither.
  if (const int row = RowOfPath(chosen); row >= 0) return alreadyOpen(row);
  // A shipped table is never written: the list holds a link that an edit replaces with a copy.
  const QString path = UserTableOf(chosen);

  EnsureSpareEntries();
  VokHandle table = nullptr;
  const int rc = VokC::_VokLoadPCT(ghStmt, EnginePath(path).constData(), &table);
  if (rc == VOK_E_LIMIT) {
    opened.outcome = Opened::kLimit;
    opened.code = rc;
    return opened;
  }
  if (rc != VOK_OK) {
    opened.outcome = Opened::kRefused;
    opened.code = rc;
    return opened;
  }
  // The engine lists a table of this very path that the rows do not show.
  if (!table) return alreadyOpen(-1);

  const int row = glPCTNum;
  // The entries are filled before the row is announced, because a view may ask for its picture at
  // once and PictureId reads glPCTStatus.
  glPCTHandle[row] = table;
  glPCTStatus[row] = kPctUsed;
  VokC::_VokSetPCTStatus(table, kPctUsed);
  beginInsertRows({}, row, row);
  rows_.append({path, MASK_PCT_ENABLE});
  ++glPCTNum;
  endInsertRows();
  giCurPCT() = row;
  SetMarker(row);
  opened.row = row;
  return opened;
}

void PctListModel::SetUsed(RowBlock block, bool use) {
  for (int row = block.first; row <= block.last; ++row) {
    Row& r = rows_[row];
    r.word = use ? r.word | MASK_PCT_ENABLE : r.word & ~MASK_PCT_ENABLE;
    // Any status above 1 has the proper-noun bit: 3 switched off becomes 2, and switched on again
    // 3, while a plain table goes between 1 and 0.
    const int properNoun = glPCTStatus[row] > kPctUsed ? kPctProperNoun : 0;
    glPCTStatus[row] = properNoun | (use ? kPctUsed : 0);
    VokC::_VokSetPCTStatus(glPCTHandle[row], glPCTStatus[row]);
  }
  EmitRowsChanged(block.first, block.last);
}

void PctListModel::SetProperNoun(int row) {
  if (row < 0 || row >= rows_.size()) return;
  glPCTStatus[row] = kPctProperNoun | kPctUsed;
  rows_[row].word |= MASK_PCT_ENABLE;
  VokC::_VokSetPCTStatus(glPCTHandle[row], glPCTStatus[row]);
  EmitRowsChanged(row, row);
}

void PctListModel::MoveRow(int from, int to) {
  const int count = static_cast<int>(rows_.size());
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
  // The destination is counted as before the move, hence to + 1 when moving down.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  rows_.move(from, to);
  glPCTHandle.move(from, to);
  glPCTStatus.move(from, to);
  // The current index follows its table. Moving row 1 to 3 turns current 2 into 1, as the rows
  // between move up; moving row 3 to 1 turns current 1 into 2.
  if (giCurPCT() == from)
    giCurPCT() = to;
  else if (from < to && giCurPCT() > from && giCurPCT() <= to)
    --giCurPCT();
  else if (from > to && giCurPCT() >= to && giCurPCT() < from)
    ++giCurPCT();
  endMoveRows();
}

bool PctListModel::Remove(RowBlock block) {
  // The handles are needed for unloading, so this comes before DropRows takes them out of the
  // array.
  for (int row = block.last; row >= block.first; --row)
    VokC::_VokUnloadPCT(ghStmt, glPCTHandle[row]);
  return DropRows(block);
}

bool PctListModel::DropRows(RowBlock block) {
  // Both are looked up before the removal, while row numbers still match the block.
  const bool currentGone = block.contains(giCurPCT());
  const bool markerGone = block.contains(MarkedRow());
  beginRemoveRows({}, block.first, block.last);
  rows_.remove(block.first, block.count());
  // The arrays keep their length: the entries past the count become null.
  glPCTHandle.remove(block.first, block.count());
  glPCTHandle.insert(glPCTHandle.size(), block.count(), nullptr);
  glPCTStatus.remove(block.first, block.count());
  glPCTStatus.insert(glPCTStatus.size(), block.count(), 0);
  glPCTNum -= block.count();
  endRemoveRows();

  // With 5 tables, removing rows 1 to 2 turns current 4 into 2. Removing rows 3 to 4 with current
  // 3 leaves 3 tables, so the current one becomes 2, the last.
  if (giCurPCT() > block.last)
    giCurPCT() -= block.count();
  else if (currentGone)
    giCurPCT() = glPCTNum > 0 ? qMin(block.first, glPCTNum - 1) : -1;
  if ((currentGone || markerGone) && giCurPCT() >= 0) SetMarker(giCurPCT());
  return currentGone;
}

// Rows whose word stays the same are not signalled, so moving the marker from row 0 to 3 repaints
// just those two. A row outside the list, such as -1, clears the marker.
void PctListModel::SetMarker(int row) {
  for (int r = 0; r < rows_.size(); ++r) {
    const int word = r == row ? rows_[r].word | MASK_PCT_SELECT : rows_[r].word & ~MASK_PCT_SELECT;
    if (word == rows_[r].word) continue;
    rows_[r].word = word;
    EmitRowsChanged(r, r);
  }
}

int PctListModel::MarkedRow() const {
  for (int r = 0; r < rows_.size(); ++r)
    if (rows_[r].word & MASK_PCT_SELECT) return r;
  return -1;
}

PctListModel::HandOverResult PctListModel::HandOver() {
  HandOverResult result;
  // Tables are loaded again from their files below: whatever the files do not
  // hold yet would be lost.
  if (const int rc = SaveTableList(); rc != VOK_OK) {
    result.code = rc;
    result.savedBefore = false;
    return result;
  }

  // Only the tables from the first one out of place on need loading again.
  int engineCount = 0;
  VokC::_VokGetPCTNum(ghStmt, &engineCount);
  // If the rows are A C B and the engine has A B C, the comparison stops at 1: A stays loaded, and
  // C and B are reloaded in that order.
  int first = 0;
  for (; first < glPCTNum; ++first) {
    VokHandle listed = nullptr;
    if (first >= engineCount || VokC::_VokGetPCT(ghStmt, first, &listed) != VOK_OK ||
        listed != glPCTHandle[first])
      break;
  }
  // Both orders agree, so the save above is enough and no handle changes.
  if (first == glPCTNum) return result;

  QStringList paths;
  // The paths are read through the handles, which no longer serve once the tables are unloaded;
  // all are unloaded before the first load so that loading can rebuild the order.
  for (int row = first; row < glPCTNum; ++row) paths << ReadTablePath(glPCTHandle[row]);
  for (int row = first; row < glPCTNum; ++row) VokC::_VokUnloadPCT(ghStmt, glPCTHandle[row]);

  QList<int> gone;
  for (int row = first; row < glPCTNum; ++row) {
    QString path = paths[row - first];
    if (path.isEmpty()) path = rows_[row].path;
    path = UserPath(path);
    VokHandle table = nullptr;
    const int rc = VokC::_VokLoadPCT(ghStmt, EnginePath(path).constData(), &table);
    // Stored even when null, so the row does not keep the handle of the unloaded table.
    glPCTHandle[row] = table;
    if (rc != VOK_OK || !table) {
      // A null handle with success: another row names the same file and holds it.
      if (rc != VOK_OK) result.lost.append({path, rc});
      // Prepending puts the highest row first: if rows 2 and 4 fail, 4 is dropped before 2, and
      // neither removal shifts a row still to be dropped.
      gone.prepend(row);
      continue;
    }
    // A status belongs to the loaded table, so the one kept in the array is given to the new
    // handle.
    VokC::_VokSetPCTStatus(table, glPCTStatus[row]);
    rows_[row].path = path;
  }
  // Signalled before the drops, while first and glPCTNum - 1 still name existing rows.
  EmitRowsChanged(first, glPCTNum - 1);
  // DropRows rather than Remove, since these rows have no loaded table of their own to unload.
  // Once one drop changes the current table, the flag stays set.
  for (int row : std::as_const(gone)) result.currentChanged |= DropRows({row, row});

  // The list saved at the start has the old order; this one records the new order without the
  // dropped tables.
  result.code = SaveTableList();
  return result;
}

}  // namespace vok
