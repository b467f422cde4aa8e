// The plain parts of the phrase-item commands: the text import file and the
// item copy buffer.
#ifndef VOKAPP_PHRASE_PHRASE_ITEMS_H_
#define VOKAPP_PHRASE_PHRASE_ITEMS_H_

#include <QByteArray>
#include <QList>

#include "phrase/phrase_text.h"

namespace vok {

// A text import file: lines of GB text (code page 936), each pair of lines a
// Simplified-usage phrase and then its Traditional-usage phrase. A line ends
// with CR LF, LF or CR. An empty first line is skipped alone and the next line
// starts a pair; a pair whose second line is empty is dropped; a last line
// without a partner is ignored. The pairs keep their file order.
//
// A UTF-8 file (frame/text_encoding.h) is read as UTF-8, and a file with the
// mark FF FE as UTF-16. A pair with a line that is not GB text is not
// imported: its first line's number is listed instead.
struct ImportFile {
  QList<PhrasePair> pairs;
  QList<int> refusedLines;  // from 1
};
ImportFile ReadImportPairs(const QByteArray& contents);

// One copied item: its enabled flag and its two phrases as the grid showed
// them. The fields stay apart, so a TAB or comma inside a phrase changes nothing.
struct CopiedItem {
  int flag = 0;  // the row's data word: 1 used, 0 not used
  PhrasePair pair;
};

// The item copy buffer of the manager window: the items of the last copy, in
// order, kept across table and window switches while the window lives.
using CopiedItems = QList<CopiedItem>;

}  // namespace vok

#endif  // VOKAPP_PHRASE_PHRASE_ITEMS_H_
