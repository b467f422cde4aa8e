// The items of the current table as the phrase manager's item list lstPhrase
// shows them: one row per item in table order, each with its row word (bit 0:
// the item is used in conversion), its Simplified-usage phrase (item column 1)
// and its Traditional-usage phrase (item column 0), both as display texts.
//
// The rows only mirror the table. The routines that change a table (SetUsed,
// MoveRow, Remove here; add, modify, paste and import of the item commands)
// change the table through the engine and the rows together, row by row, so
// the list keeps showing the table without being filled again.
#ifndef VOKAPP_PHRASE_ITEM_LIST_H_
#define VOKAPP_PHRASE_ITEM_LIST_H_

#include <QList>

#include "frame/picture_row_model.h"
#include "phrase/pct_list.h"
#include "phrase/phrase_text.h"
#include "vokc.h"

namespace vok {

class PhraseItemModel final : public PictureRowModel {
  Q_OBJECT

 public:
  enum Column {
    kPictureColumn = 0,
    kSimplifiedColumn = 1,
    kTraditionalColumn = 2,
    kColumnCount = 3
  };

  struct ItemRow {
    int word = 0;  // 1 used, 0 not used
    PhrasePair pair;
  };

  explicit PhraseItemModel(QObject* parent = nullptr);

  int Count() const override { return static_cast<int>(rows_.size()); }
  int RowWord(int row) const override { return rows_.value(row).word; }
  const ItemRow& Row(int row) const { return rows_.at(row); }

  // Shows every item of the table (none for a null table).
  void Populate(VokHandle table);
  void Clear();

  // The rows alone, for the item commands that have already changed the table.
  void InsertRow(int row, const ItemRow& item);
  void SetRow(int row, const ItemRow& item);
  void RemoveRows(RowBlock block);

  // Switches the block's items on or off in the table and the rows.
  void SetUsed(VokHandle table, RowBlock block, bool use);
  // Moves one item to another place in the table, the items between closing
  // up, with its stored bytes (all six columns) and its enabled flag. False
  // when the engine refused; the table and the rows are then unchanged.
  bool MoveRow(VokHandle table, int from, int to);
  // Deletes the block's items from the table and the rows.
  void Remove(VokHandle table, RowBlock block);

 private:
  // The row's picture, whatever the column.
  int PictureId(int row, int column) const override;
  QPixmap Picture(int pictureId) const override;
  QVariant CellData(int row, int column, int role) const override;
  QVariant HeaderText(int section) const override;

  QList<ItemRow> rows_;
};

}  // namespace vok

#endif  // VOKAPP_PHRASE_ITEM_LIST_H_
