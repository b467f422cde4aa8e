// Phrase texts between a table and the manager's grids.
//
// A table stores both phrases of an item in Big5. The manager shows them, and
// takes the user's edits, in Simplified script:
//  - the display conversion maps stored Big5 to Simplified text through the
//    character tables alone;
//  - the write-back conversion maps Simplified text back to Big5 and applies
//    the master phrase table on the way, no user table.
// The two are not inverse: a Simplified character that stands for several
// Traditional ones comes back as the one the tables choose, and a phrase of
// the master table's Simplified-usage column comes back as its
// Traditional-usage phrase. Every change of an item stores the write-back of
// the texts involved.
//
// Each conversion releases the result ghConvResult holds and stores its own.
// An empty text converts to an empty text without an engine call. A missing
// library or export is thrown (failure.h) to the calling command's handler.
#ifndef VOKAPP_PHRASE_PHRASE_TEXT_H_
#define VOKAPP_PHRASE_PHRASE_TEXT_H_

#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/table_list.h"  // ReadTablePath
#include "vokc.h"

namespace vok {

// Stored Big5 bytes as Simplified text; nullopt when the engine refuses
// (a character table the conversion needs is missing).
std::optional<QString> DisplayPhrase(const QByteArray& stored);

// What a grid shows of stored bytes: the display conversion, or, when it
// fails, the stored Big5 text itself, so that no cell is ever left blank or
// shows another item's text.
QString DisplayPhraseText(const QByteArray& stored);

// Simplified text as the Big5 bytes an item stores; nullopt when the engine
// refuses. A caller that gets nullopt stores nothing.
std::optional<QByteArray> WriteBackPhrase(const QString& text);

// The two phrases of an item as the grid holds them.
struct PhrasePair {
  QString simplified;   // item column 1
  QString traditional;  // item column 0
};

// The write-back of both phrases, or nullopt when either fails.
struct StoredPair {
  QByteArray column0;
  QByteArray column1;
};
std::optional<StoredPair> WriteBackPair(const PhrasePair& pair);

// One item as the engine holds it, each column read whole whatever its length.
struct StoredItem {
  QByteArray column0;  // Traditional usage
  QByteArray column1;  // Simplified usage
  bool enabled = false;
};

// The item count of a table; 0 when the engine refuses.
int PhraseItemCount(VokHandle table);

// One item; nullopt when the engine refuses the table or the index.
std::optional<StoredItem> ReadPhraseItem(VokHandle table, int index);

// What an item is to store after an edit: a column whose text was changed
// takes the write-back of the new text; a column left as shown keeps the bytes
// it holds, since the write-back of its shown text need not give them back
// (乾隆 shows as 干隆, which writes back as 幹隆). nullopt when a write-back fails.
std::optional<StoredPair> WriteBackChanges(const StoredItem& stored, const PhrasePair& shown,
                                           const PhrasePair& edited);

// An item shown: both phrases display-converted, and its enabled flag.
struct ShownItem {
  PhrasePair pair;
  bool enabled = false;
};
std::optional<ShownItem> ShowPhraseItem(VokHandle table, int index);

}  // namespace vok

#endif  // VOKAPP_PHRASE_PHRASE_TEXT_H_
