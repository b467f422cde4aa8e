/*
 * Answers the view's calls for a table of rows with pictures and passes the content questions to
 * the virtual methods of the derived list. The row count is asked from Count each time, so nothing
 * about the rows is stored here.
 */
#include "frame/picture_row_model.h"

namespace vok {

PictureRowModel::PictureRowModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

int PictureRowModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children in a table, so a valid parent has no rows.
  return parent.isValid() ? 0 : Count();
}

int PictureRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant PictureRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
    case Qt::DecorationRole: {
      if (!IsPictureColumn(column)) return {};
      const int picture = PictureId(row, column);
      // Picture is asked only for a number other than 0; otherwise the view gets an empty value
      // and draws no decoration.
      return picture ? QVariant(Picture(picture)) : QVariant();
    }
    case kRowWordRole:
      return RowWord(row);
    case kPictureIdRole:
      return PictureId(row, column);
    default:
      return CellData(row, column, role);
  }
}

QVariant PictureRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columns_) return {};
  return HeaderText(section);
}

void PictureRowModel::EmitRowsChanged(int first, int last) {
  if (first <= last) emit dataChanged(index(first, 0), index(last, columns_ - 1));
}

}  // namespace vok
