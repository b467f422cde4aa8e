// The string table as the fuzz targets see it: each id's text is its number,
// which is all a parser's message needs to be checked by.
#include <QString>

#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

QString ResString(StringId id) { return QString::number(static_cast<int>(id)); }

}  // namespace vok
