// The program's resources: the numbered string table (strings.txt), the
// numbered bitmaps (pictures/NNNN.svg), the toolbar pictures by button key
// (toolbar/KEY.svg) and the program's icon. Code looks them up by number or
// key and never repeats their content.
#ifndef VOKAPP_RESOURCES_RESOURCES_H_
#define VOKAPP_RESOURCES_RESOURCES_H_

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace vok {

// The bitmap resources by number, with their looks.
enum ResBitmap : int {
  kBmpOn = 1001,         // a ticked box: a table, item or schedule row in use
  kBmpOff = 1002,        // an empty grey box: not in use
  kBmpTypeOther = 1003,  // two overlapping documents: a row of no type
  kBmpTypeTxt = 1004,    // a green arrow pointing right: a text row
  kBmpDone = 1007,       // a green check mark: a done row
  kBmpTypeDoc = 1010,    // a magenta arrow pointing right: a Word, Excel or PowerPoint row
  kBmpFailed = 1101,     // a dark red question mark: a failed row or a missing input
  kBmpProperOn = 1102,   // a gold star: a proper-noun table in use
  kBmpProperOff = 1103,  // a grey star: a proper-noun table not in use
};

// The entries of the string table, by name (resources/string_ids.h).
enum StringId : int;

// The text of a string-table entry; "" (and a warning) when the table lacks it.
QString ResString(StringId id);

// The numbers of every string-table entry, in ascending order.
QList<int> ResStringIds();

// A numbered bitmap drawn at the given size in pixels; a null pixmap when missing.
QPixmap ResPicture(int id, int size = 16);

// The picture of a toolbar button by its key ("OPEN", "DocConv", ...); the key
// is matched exactly, else without regard to case. A null icon when missing.
QIcon ToolbarIcon(const QString& key);

// The program's icon.
QIcon ProgramIcon();

}  // namespace vok

#endif  // VOKAPP_RESOURCES_RESOURCES_H_
