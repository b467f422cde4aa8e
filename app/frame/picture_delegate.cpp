/*
 * Paints a cell in two passes when its decoration is a pixmap: first the cell without picture or
 * text, then the pixmap centred on top.
 */
#include "frame/picture_delegate.h"

#include <QPainter>
#include <QPixmap>

namespace vok {

void CentredPictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
  if (picture.isNull()) return QStyledItemDelegate::paint(painter, option, index);
  // The cell's background and selection as usual, without the picture.
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // Without this flag the style neither draws a decoration nor keeps space for one.
  cell.features &= ~QStyleOptionViewItem::HasDecoration;
  cell.icon = QIcon();
  cell.text.clear();
  const QWidget* widget = cell.widget;
  if (QStyle* style = widget ? widget->style() : nullptr)
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  // The size in logical pixels: a 32 pixel picture with device pixel ratio 2 takes up 16.
  const QSize size = picture.deviceIndependentSize().toSize();
  painter->drawPixmap(QStyle::alignedRect(cell.direction, Qt::AlignCenter, size, cell.rect),
                      picture);
}

}  // namespace vok
