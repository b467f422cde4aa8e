/*
 * Carries the edits of a review list back to the engine's tables and presents that list as a grid.
 * The model changes its entries in memory only; WriteReviewChanges later takes such entries, finds
 * each changed one's table by path in the shared glPCTHandle array, and sends text before flag.
 * The path is resolved at write time, so an entry holds no table index that could go stale.
 */
#include "phrase/phrase_review.h"

#include <optional>

#include "frame/engine_binding.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// The item is read again here because the engine call takes both columns at once: the unedited one
// is sent back with the bytes the table holds now. A failed read or conversion returns before
// anything is modified.
bool WriteText(VokHandle table, const ReviewEntry& entry) {
  const std::optional<StoredItem> stored = ReadPhraseItem(table, entry.item);
  if (!stored) return false;
  const std::optional<StoredPair> columns = WriteBackChanges(*stored, entry.listedPair, entry.pair);
  if (!columns) return false;
  return VokC::_VokPCTModifyItem(table, entry.item, columns->column0.constData(),
                                 columns->column1.constData()) == VOK_OK;
}

}  // namespace

QString StrReplaceAll(const QString& text, const QString& search, const QString& replacement) {
  // An empty search text would be found at every position without moving from forward, and the
  // loop would never end.
  if (search.isEmpty()) return text;
  QString result;
  qsizetype from = 0;
  // The search resumes behind the match in the source text, so inserted text is never searched
  // again: "aaa" with "aa" replaced by "b" gives "ba".
  for (qsizetype found; (found = text.indexOf(search, from)) >= 0; from = found + search.size()) {
    result += QStringView(text).sliced(from, found - from);
    result += replacement;
  }
  result += QStringView(text).sliced(from);
  return result;
}

ReviewEntry ReviewEntry::Listed(const QString& path, int item, const PhrasePair& pair, bool used) {
  return {path, item, pair, used, pair, used};
}

int LoadedTableOfPath(const QString& path) {
  // The smaller of the count and the array size ends the search; with duplicate paths the lowest
  // index wins.
  for (int i = 0; i < glPCTNum && i < glPCTHandle.size(); ++i) {
    if (ReadTablePath(glPCTHandle[i]) == path) return i;
  }
  return -1;
}

int WriteReviewChanges(const QList<ReviewEntry>& entries) {
  int written = 0;
  for (const ReviewEntry& entry : entries) {
    if (!entry.changed()) continue;
    const int index = LoadedTableOfPath(entry.path);
    if (index < 0) continue;
    const VokHandle table = glPCTHandle[index];
    bool wrote = entry.textChanged() && WriteText(table, entry);
    // The engine call stands left of the || so that it runs even after the text was written; the
    // other way round, short-circuiting would skip the flag. An entry with both changes counts
    // once.
    if (entry.usedChanged())
      wrote = VokC::_VokPCTEnableItem(table, entry.item, entry.used ? 1 : 0) == VOK_OK || wrote;
    if (wrote) ++written;
  }
  return written;
}

ReviewGridModel::ReviewGridModel(QObject* parent) : PictureRowModel(kColumnCount, parent) {}

int ReviewGridModel::PictureId(int row, int /*column*/) const {
  return StatusPictureId(RowWord(row), 0, false);
}

QPixmap ReviewGridModel::Picture(int pictureId) const { return StatusPicture(pictureId); }

QVariant ReviewGridModel::CellData(int row, int column, int role) const {
  if (role != Qt::DisplayRole) return {};
  const ReviewEntry& entry = entries_[row];
  switch (column) {
    case kPositionColumn:
      return QString::number(entry.item + 1);
    case kSimplifiedColumn:
      return entry.pair.simplified;
    case kTraditionalColumn:
      return entry.pair.traditional;
    case kPathColumn:
      return entry.path;
    default:
      return {};
  }
}

QVariant ReviewGridModel::HeaderText(int section) const {
  // The order must follow the Column enum, since the section number is the index.
  static constexpr StringId kHeaders[kColumnCount] = {
      kUsedHeader, kPositionHeader, kSimplifiedHeader, kTraditionalHeader, kTableHeader};
  return ResString(kHeaders[section]);
}

void ReviewGridModel::SetEntries(const QList<ReviewEntry>& entries) {
  beginResetModel();
  entries_ = entries;
  endResetModel();
}

// The block is clamped to the list: {-1, 10} on four rows becomes 0 to 3, and an empty list gives
// last = -1 and returns. The listed flag stays, so switching back makes the flag unchanged again.
void ReviewGridModel::SetUsed(RowBlock block, bool use) {
  block.first = qMax(0, block.first);
  block.last = qMin(block.last, rowCount() - 1);
  if (block.first > block.last) return;
  for (int row = block.first; row <= block.last; ++row) entries_[row].used = use;
  EmitRowsChanged(block.first, block.last);
}

void ReviewGridModel::SetPair(int row, const PhrasePair& pair) {
  if (row < 0 || row >= rowCount()) return;
  entries_[row].pair = pair;
  EmitRowsChanged(row, row);
}

void ReviewGridModel::Replace(int row, const QString& search, const QString& replacement) {
  if (row < 0 || row >= rowCount()) return;
  const PhrasePair& pair = entries_[row].pair;
  // Both new texts are built into a temporary before SetPair overwrites the row that pair refers
  // to.
  SetPair(row, {StrReplaceAll(pair.simplified, search, replacement),
                StrReplaceAll(pair.traditional, search, replacement)});
}

}  // namespace vok
