/*
 * Fills the item list from the engine's table and applies moves, deletions and on/off switches to
 * both. Row i stands for item i, so a row number doubles as the engine's item index and a change
 * has to keep the two in step. MoveRow and Remove call the engine first and touch rows_ only when
 * it accepted; InsertRow, SetRow and RemoveRows change rows_ alone. MoveRow works on raw column
 * bytes, through ReadItemBytes and InsertItemBytes, because the display texts in the rows cover
 * only two of the six columns.
 */
#include "phrase/item_list.h"

#include <array>
#include <optional>

#include "frame/engine_binding.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// The column pairs that read and write an item's six columns two at a time:
// the high byte names the source column, the low byte the target column.
constexpr std::array<int, 3> kColumnPairs = {0x0001, 0x0203, 0x0405};

// An item exactly as the table holds it.
struct ItemBytes {
  // Indexed by column number: pair p of kColumnPairs fills entries 2p and 2p + 1, so 0x0203 (p =
  // 1) fills entries 2 and 3.
  std::array<QByteArray, 6> columns;
  bool enabled = false;
};

// A column is read whole whatever its length: a getter that fills its buffer
// to the last byte is asked again with a larger one.
std::optional<ItemBytes> ReadItemBytes(VokHandle table, int index) {
  constexpr int kFirstCapacity = 256;
  constexpr int kLastCapacity = 1 << 20;
  ItemBytes item;
  for (std::size_t p = 0; p < kColumnPairs.size(); ++p) {
    // The lengths go in as the capacity and come back as the column lengths. A length of 255
    // reaches capacity - 1 in a 256-byte buffer, so it may have been cut and the pair is read
    // again with 512. At kLastCapacity the loop takes what it got.
    for (int capacity = kFirstCapacity;; capacity *= 2) {
      QByteArray source(capacity, '\0');
      QByteArray target(capacity, '\0');
      int sourceLength = capacity;
      int targetLength = capacity;
      int enabled = 0;
      if (VokC::_VokPCTGetItemEx(table, index, kColumnPairs[p], source.data(), &sourceLength,
                                 target.data(), &targetLength, &enabled) != VOK_OK)
        return std::nullopt;
      const bool filled = sourceLength >= capacity - 1 || targetLength >= capacity - 1;
      if (filled && capacity < kLastCapacity) continue;
      item.columns[2 * p] = source.left(qBound(0, sourceLength, capacity - 1));
      item.columns[2 * p + 1] = target.left(qBound(0, targetLength, capacity - 1));
      item.enabled = enabled != 0;
      break;
    }
  }
  return item;
}

// Inserts the item before the one at the position; the further columns are
// written only when the item has any.
int InsertItemBytes(VokHandle table, int position, const ItemBytes& item) {
  const auto& c = item.columns;
  // The insert takes only columns 0 and 1, so the loop below starts at pair 1 and finds the new
  // item at the same position.
  int rc = VokC::_VokPCTInsertItem(table, position, c[0].constData(), c[1].constData(),
                                   item.enabled ? 1 : 0);
  for (std::size_t p = 1; rc == VOK_OK && p < kColumnPairs.size(); ++p) {
    if (c[2 * p].isEmpty() && c[2 * p + 1].isEmpty()) continue;
    rc = VokC::_VokPCTModifyItemEx(table, position, kColumnPairs[p], c[2 * p].constData(),
                                   c[2 * p + 1].constData());
  }
  return rc;
}

}  // namespace

PhraseItemModel::PhraseItemModel(QObject* parent) : PictureRowModel(kColumnCount, parent) {}

// Status 0 and tableList false leave only the plain on and off pictures.
int PhraseItemModel::PictureId(int row, int /*column*/) const {
  return StatusPictureId(rows_[row].word, 0, false);
}

QPixmap PhraseItemModel::Picture(int pictureId) const { return StatusPicture(pictureId); }

QVariant PhraseItemModel::CellData(int row, int column, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (column == kSimplifiedColumn) return rows_[row].pair.simplified;
  if (column == kTraditionalColumn) return rows_[row].pair.traditional;
  return {};
}

QVariant PhraseItemModel::HeaderText(int section) const {
  static constexpr StringId kHeaders[kColumnCount] = {kUsedHeader, kSimplifiedHeader,
                                                      kTraditionalHeader};
  return ResString(kHeaders[section]);
}

void PhraseItemModel::Populate(VokHandle table) {
  beginResetModel();
  rows_.clear();
  const int count = table ? PhraseItemCount(table) : 0;
  rows_.reserve(count);
  for (int i = 0; i < count; ++i) {
    const std::optional<ShownItem> item = ShowPhraseItem(table, i);
    // Stopping here keeps row numbers equal to item indexes; skipping the item would shift the
    // later rows by one.
    if (!item) break;
    rows_.append({item->enabled ? 1 : 0, item->pair});
  }
  endResetModel();
}

void PhraseItemModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void PhraseItemModel::InsertRow(int row, const ItemRow& item) {
  row = qBound(0, row, static_cast<int>(rows_.size()));
  beginInsertRows({}, row, row);
  rows_.insert(row, item);
  endInsertRows();
}

void PhraseItemModel::SetRow(int row, const ItemRow& item) {
  if (row < 0 || row >= rows_.size()) return;
  rows_[row] = item;
  EmitRowsChanged(row, row);
}

void PhraseItemModel::RemoveRows(RowBlock block) {
  // Clipped to the existing rows; a block left empty must not reach beginRemoveRows, which needs
  // first <= last.
  block.first = qMax(0, block.first);
  block.last = qMin(block.last, static_cast<int>(rows_.size()) - 1);
  if (block.first > block.last) return;
  beginRemoveRows({}, block.first, block.last);
  rows_.remove(block.first, block.count());
  endRemoveRows();
}

// The block is not clipped here, so it has to lie within the rows.
void PhraseItemModel::SetUsed(VokHandle table, RowBlock block, bool use) {
  for (int row = block.first; row <= block.last; ++row) {
    rows_[row].word = use ? 1 : 0;
    VokC::_VokPCTEnableItem(table, row, use ? 1 : 0);
  }
  EmitRowsChanged(block.first, block.last);
}

bool PhraseItemModel::MoveRow(VokHandle table, int from, int to) {
  const int count = static_cast<int>(rows_.size());
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return false;
  const std::optional<ItemBytes> item = ReadItemBytes(table, from);
  if (!item || VokC::_VokPCTDelItem(table, from, 1) != VOK_OK) return false;
  // With the item already deleted, `to` is its final index in either direction: moving B from 1 to
  // 3 in A B C D E first leaves A C D E, and inserting at 3 gives A C D B E.
  if (InsertItemBytes(table, to, *item) != VOK_OK) {
    // Put it back where it was rather than lose it.
    InsertItemBytes(table, from, *item);
    return false;
  }
  // Qt counts the destination as before the move, so a downward move names the row after the
  // target: 1 to 3 passes 4.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  rows_.move(from, to);
  endMoveRows();
  return true;
}

void PhraseItemModel::Remove(VokHandle table, RowBlock block) {
  if (VokC::_VokPCTDelItem(table, block.first, block.count()) == VOK_OK) RemoveRows(block);
}

}  // namespace vok
