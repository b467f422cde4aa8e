// The user phrase tables as the application sees them.
//
// The engine's statement owns the tables; the program mirrors its list in the
// shared arrays of engine_binding.h, and this model shows them as the phrase
// manager's table list lstPCT, one row per table in the same order:
//   glPCTHandle[i], glPCTStatus[i]  the handle and status word of row i,
//   glPCTNum                        the number of rows,
//   giCurPCT()                        the current table, whose items the item list
//                                   shows; negative when there is none.
// Other windows read the arrays directly; the model is their only writer while
// the manager is loaded, and keeps them parallel to its rows. Both arrays keep
// at least glPCTNum + 1 entries and never shrink; entries past the count are
// null after a removal.
//
// Each row carries a row word: MASK_PCT_ENABLE mirrors bit 0 of the table's
// status (the table is used in conversion), MASK_PCT_SELECT marks the current
// table's row (drawn bold). Statuses and removals reach the engine at once; a
// new order reaches it only at the hand-over (HandOver), so conversions keep
// the old order while the user is still arranging the tables.
//
// Rows are numbered from 0 here, as the arrays are. The user sees them from 1
// (GridRow), in status texts and in project files.
#ifndef VOKAPP_PHRASE_PCT_LIST_H_
#define VOKAPP_PHRASE_PCT_LIST_H_

#include <QList>
#include <QPixmap>
#include <QString>

#include "frame/engine_binding.h"
#include "frame/picture_row_model.h"
#include "vokc.h"

namespace vok {

// The status word of a table: bit 0 used in conversion, bit 1 proper-noun table.
inline constexpr int kPctUsed = 0x01;
inline constexpr int kPctProperNoun = 0x02;

// The number the user sees for a model row, and back.
inline int GridRow(int modelRow) { return modelRow + 1; }
inline int ModelRow(int gridRow) { return gridRow - 1; }

// A block of rows, first <= last.
struct RowBlock {
  int first = 0;
  int last = 0;
  int count() const { return last - first + 1; }
  bool contains(int row) const { return row >= first && row <= last; }
};

// The picture of a row: used or not (row word bit 0), and for a table, whether
// it is a proper-noun table (status bit 1). A bitmap number (resources.h).
int StatusPictureId(int rowWord, int status, bool tableList);
// The shared picture of a bitmap number that StatusPictureId gives.
QPixmap StatusPicture(int pictureId);

// Saves every loaded table and then the list "PCTS.LST" in the user's config folder;
// the engine's result code.
int SaveTableList();

// The absolute, symlink-free form of a table path; a relative path is taken
// from the user's data folder. Two paths name the same table when these are equal.
QString CanonicalTablePath(const QString& path);

class PctListModel final : public PictureRowModel {
  Q_OBJECT

 public:
  enum Column { kPictureColumn = 0, kPathColumn = 1, kColumnCount = 2 };

  explicit PctListModel(QObject* parent = nullptr);

  int Count() const override { return static_cast<int>(rows_.size()); }
  int RowWord(int row) const override { return rows_.value(row).word; }
  QString Path(int row) const { return rows_.value(row).path; }

  // Fills the rows from the shared arrays, reading each table's path and
  // status from the engine; the first table becomes current and marked.
  // Returns the number of rows.
  int Fill();

  // Opening a table file.
  struct Opened {
    enum Outcome { kOpened, kAlreadyOpen, kLimit, kRefused };
    Outcome outcome = kOpened;
    int code = 0;  // the engine's result code when refused
    int row = -1;  // kAlreadyOpen: the row that holds the table
    QString name;  // kAlreadyOpen: the file name as found on disk
  };
  // Loads the file into the engine and adds it as the last row, used (status
  // 1), current and marked. A file already in the list, by whatever path, is
  // not loaded again. On any failure the rows and arrays stay as they were.
  Opened Add(const QString& path);

  // The row whose table is the same file as the path; -1 when none.
  int RowOfPath(const QString& path) const;

  // Switches the tables of the block on or off, keeping their proper-noun bit.
  void SetUsed(RowBlock block, bool use);
  // Makes the table a proper-noun table in use (status 3).
  void SetProperNoun(int row);

  // Moves one row to another place, the rows between closing up; the handle
  // and status entries move with it and giCurPCT() keeps naming its table. A
  // block moves up by one when the row above it moves to its end.
  void MoveRow(int from, int to);

  // Unloads the block's tables and removes their rows. When the current table
  // is among them, the table now in the first removed row's place becomes
  // current (else the last one; none when the list is empty) and carries the
  // marker. Returns true when the current table changed.
  bool Remove(RowBlock block);

  // The current-table marker: at most one row carries it.
  void SetMarker(int row);
  int MarkedRow() const;

  // The hand-over of the manager's order and statuses to the engine: the list
  // and every table are saved first; then the tables whose place in the engine
  // differs are unloaded and loaded again in the rows' order with their
  // statuses, and everything is saved again. A table that cannot be loaded
  // again leaves the list. When the first save fails nothing is unloaded.
  struct HandOverResult {
    int code = 0;             // the failing save's result code, else 0
    bool savedBefore = true;  // false: the first save failed, the engine is as it was
    struct Lost {
      QString path;
      int code;
    };
    QList<Lost> lost;             // tables that could not be loaded again
    bool currentChanged = false;  // the current table was among them
  };
  HandOverResult HandOver();

 private:
  struct Row {
    QString path;
    int word = 0;
  };

  // The row's picture, whatever the column.
  int PictureId(int row, int column) const override;
  QPixmap Picture(int pictureId) const override;
  QVariant CellData(int row, int column, int role) const override;
  QVariant HeaderText(int section) const override;

  void EnsureSpareEntries();
  // Removes rows and entries without touching the engine; see Remove.
  bool DropRows(RowBlock block);

  QList<Row> rows_;
};

}  // namespace vok

#endif  // VOKAPP_PHRASE_PCT_LIST_H_
