// Drawing shapes and form controls of a sheet's or a page's draw page as
// Shapes (document.h): texts, group members, table cells, charts and
// controls' captions.
#ifndef VOKAPP_OFFICE_UNO_SHAPE_H_
#define VOKAPP_OFFICE_UNO_SHAPE_H_

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <memory>
#include <vector>

#include "office/document.h"

namespace vok::office {

std::unique_ptr<Shape> MakeShape(
    com::sun::star::uno::Reference<com::sun::star::drawing::XShape> shape);

// The shapes of a draw page or a group, in order.
std::vector<std::unique_ptr<Shape>> ShapesOf(
    const com::sun::star::uno::Reference<com::sun::star::container::XIndexAccess>& shapes);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_SHAPE_H_
