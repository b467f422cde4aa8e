// The plain parts of the two review dialogs of the phrase-table manager, the
// search and replace across tables and the ambiguity review.
//
// Both list items of any loaded table, let the user switch them on and off,
// edit and replace their texts in the list only, and write the changes to the
// tables when the user leaves with "退出"; "取消" drops them.
//
// Writing keeps everything the user did not change. An entry remembers the
// texts and the used flag it was listed with; leaving writes an entry only
// when it differs from them, and then only what differs: a text through the
// write-back conversion (the other column keeps its stored bytes), a used
// flag through the engine's switch. The display and write-back conversions
// are not inverse (phrase_text.h), so rewriting an untouched item would change
// it; and the engine's reports count an item with flags -1 as not used,
// though it converts, so rewriting its flag would switch it off.
#ifndef VOKAPP_PHRASE_PHRASE_REVIEW_H_
#define VOKAPP_PHRASE_PHRASE_REVIEW_H_

#include <QList>
#include <QString>

#include "frame/picture_row_model.h"
#include "phrase/pct_list.h"
#include "phrase/phrase_text.h"

namespace vok {

// The text with every occurrence of the search text replaced, found left to
// right without overlapping; an empty search text changes nothing.
QString StrReplaceAll(const QString& text, const QString& search, const QString& replacement);

// One item listed in a review dialog.
struct ReviewEntry {
  QString path;  // the file path of the item's table
  int item = 0;  // the item's position in its table, from 0
  PhrasePair pair;
  bool used = false;
  // As listed, before any change in the dialog.
  PhrasePair listedPair;
  bool listedUsed = false;

  static ReviewEntry Listed(const QString& path, int item, const PhrasePair& pair, bool used);

  bool simplifiedChanged() const { return pair.simplified != listedPair.simplified; }
  bool traditionalChanged() const { return pair.traditional != listedPair.traditional; }
  bool textChanged() const { return simplifiedChanged() || traditionalChanged(); }
  bool usedChanged() const { return used != listedUsed; }
  bool changed() const { return textChanged() || usedChanged(); }
};

// The index (into the shared table arrays) of the loaded table whose path is
// exactly the given one; -1 when none is.
int LoadedTableOfPath(const QString& path);

// Writes the changes of the entries to their tables, each entry only when it
// changed and only what changed. An entry whose table is no longer loaded, or
// whose changed text the write-back conversion refuses, keeps its stored
// text; its used flag is still written. Returns the number of items written.
int WriteReviewChanges(const QList<ReviewEntry>& entries);

// The rows of a review grid: the status picture (column 0), the item's
// position counted from 1, its Simplified-usage and Traditional-usage texts,
// and its table's path.
class ReviewGridModel final : public PictureRowModel {
  Q_OBJECT

 public:
  enum Column {
    kPictureColumn = 0,
    kPositionColumn = 1,
    kSimplifiedColumn = 2,
    kTraditionalColumn = 3,
    kPathColumn = 4,
    kColumnCount = 5
  };

  explicit ReviewGridModel(QObject* parent = nullptr);

  int Count() const override { return static_cast<int>(entries_.size()); }
  // Bit 0: the entry is used.
  int RowWord(int row) const override { return entries_.value(row).used ? 1 : 0; }

  const QList<ReviewEntry>& Entries() const { return entries_; }
  const ReviewEntry& Entry(int row) const { return entries_.at(row); }
  void SetEntries(const QList<ReviewEntry>& entries);
  void Clear() { SetEntries({}); }

  void SetUsed(RowBlock block, bool use);
  void SetPair(int row, const PhrasePair& pair);
  // Replaces in both texts of the row.
  void Replace(int row, const QString& search, const QString& replacement);

 private:
  // The row's picture, whatever the column.
  int PictureId(int row, int column) const override;
  QPixmap Picture(int pictureId) const override;
  QVariant CellData(int row, int column, int role) const override;
  QVariant HeaderText(int section) const override;

  QList<ReviewEntry> entries_;
};

}  // namespace vok

#endif  // VOKAPP_PHRASE_PHRASE_REVIEW_H_
