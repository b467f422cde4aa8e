// Drops paths on a list view as a file manager does: a drag entering its
// viewport, then the drop, both carrying the paths as file URLs in order.
#ifndef VOKAPP_TESTSUPPORT_LIST_DROP_H_
#define VOKAPP_TESTSUPPORT_LIST_DROP_H_

#include <QStringList>

class QAbstractItemView;

namespace vok {

void DropPaths(QAbstractItemView& list, const QStringList& paths);

}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_LIST_DROP_H_
