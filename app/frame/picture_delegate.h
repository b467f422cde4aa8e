// Draws a list's status pictures (the model's DecorationRole) centred in
// their cells; every other cell as the style draws it. The batch lists, the
// schedule list, the phrase manager's lists and the review dialogs' result
// lists share it.
#ifndef VOKAPP_FRAME_PICTURE_DELEGATE_H_
#define VOKAPP_FRAME_PICTURE_DELEGATE_H_

#include <QStyledItemDelegate>

namespace vok {

class CentredPictureDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_PICTURE_DELEGATE_H_
