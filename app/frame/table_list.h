// The phrase-table list file "PCTS.LST" as start-up checks it against the
// tables the engine loaded from it.
//
// The engine skips a listed table that does not load, without a word, and the
// next save of the list would leave it out for good. Start-up reads the paths
// the list names and compares them with the paths of the loaded tables, so
// that it can name the ones that failed and keep the list before it is rewritten.
#ifndef VOKAPP_FRAME_TABLE_LIST_H_
#define VOKAPP_FRAME_TABLE_LIST_H_

#include <QByteArray>
#include <QList>
#include <QString>

#include "vokc.h"

namespace vok {

// The table paths a list file names, in its order, as bytes: the engine's
// container (a 152-byte header and a body, every byte scrambled with one mask,
// the first byte a zero before scrambling), whose body is pairs of lines, a
// status and a path. Empty when the file cannot be read.
QList<QByteArray> ListedTablePaths(const QString& listFile);

// The paths of `listed` that no table of the statement holds, in list order,
// each once.
QList<QByteArray> TablesNotLoaded(const QList<QByteArray>& listed, VokHandle stmt);

// A table's file path as the engine holds it, whole whatever its length; ""
// when the engine refuses the handle.
QByteArray ReadTablePathBytes(VokHandle table);
QString ReadTablePath(VokHandle table);

}  // namespace vok

#endif  // VOKAPP_FRAME_TABLE_LIST_H_
