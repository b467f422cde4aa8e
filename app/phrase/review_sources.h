// What the review dialogs list, read from the engine: the items that a phrase
// search finds, and the sets of ambiguous items.
//
// Each listed entry carries its table's path, its position, both phrases in
// display form (read whole, whatever their length) and whether it is used in
// conversion: the item's own flag (bit 0, as conversion reads it) rather than
// the engine's report, which counts only a flag of exactly 1.
//
// Each call releases the result of its kind that ghSearchResult or
// ghAmbiguousResult holds and keeps its own there.
#ifndef VOKAPP_PHRASE_REVIEW_SOURCES_H_
#define VOKAPP_PHRASE_REVIEW_SOURCES_H_

#include <QByteArray>
#include <QList>

#include "phrase/phrase_review.h"

namespace vok {

// One entry per item of every user table, used or not and whatever the
// table's status, that holds the stored (Big5) text in any of its columns:
// in the engine's table order, then item order. None for an empty text.
QList<ReviewEntry> SearchTables(const QByteArray& stored);

// The sets of used items of used tables that share the phrase a conversion
// looks up: the Traditional-usage phrase (column 0) when byTraditional, else
// the Simplified-usage phrase (column 1). Sets in the order of their first
// item, items in table order. None when the detection fails.
QList<QList<ReviewEntry>> DetectAmbiguousSets(bool byTraditional);

}  // namespace vok

#endif  // VOKAPP_PHRASE_REVIEW_SOURCES_H_
