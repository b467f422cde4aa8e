// The base of the program's picture-row lists: the table and item lists of
// the phrase manager, the review grids, the batch lists and the schedule.
//
// Each row has a word (its flags: used, done, type, ...) and a picture that
// the word calls for, drawn in the picture cell. The base answers the view's
// questions that every such list answers alike: the row and column counts,
// the picture cell, the row-word and picture-number roles, and the headers'
// orientation; a list says only what its rows hold.
#ifndef VOKAPP_FRAME_PICTURE_ROW_MODEL_H_
#define VOKAPP_FRAME_PICTURE_ROW_MODEL_H_

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

namespace vok {

class PictureRowModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    kRowWordRole = Qt::UserRole + 1,  // int: the row word
    kPictureIdRole,                   // int: the bitmap number of the cell's picture, 0 for none
  };

  int rowCount(const QModelIndex& parent = {}) const final;
  int columnCount(const QModelIndex& parent = {}) const final;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const final;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const final;

  // The number of rows; a row's word.
  virtual int Count() const = 0;
  virtual int RowWord(int row) const = 0;

 protected:
  PictureRowModel(int columns, QObject* parent);

  // The bitmap number (resources.h) of the cell's picture, 0 for none; shown
  // in the picture cells only.
  virtual int PictureId(int row, int column) const = 0;
  // The loaded picture of a bitmap number that PictureId gives.
  virtual QPixmap Picture(int pictureId) const = 0;
  // Column 0 unless the list says otherwise.
  virtual bool IsPictureColumn(int column) const { return column == 0; }
  // Every other role of a cell (text, font, alignment) of a row that exists.
  virtual QVariant CellData(int row, int column, int role) const = 0;
  // The caption of a column.
  virtual QVariant HeaderText(int section) const = 0;

  // One dataChanged over the rows first..last (none when first > last).
  void EmitRowsChanged(int first, int last);

 private:
  int columns_;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_PICTURE_ROW_MODEL_H_
