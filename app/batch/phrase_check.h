// The phrase check of the batch windows: whether phrase conversion can change
// anything in a run.
#ifndef VOKAPP_BATCH_PHRASE_CHECK_H_
#define VOKAPP_BATCH_PHRASE_CHECK_H_

namespace vok {
class PictureRowModel;
}  // namespace vok

// True when phrase conversion can change anything: user tables are loaded,
// the current table has items, and a row of the manager's table list is
// enabled. The first form reads the phrase-table manager's list, when loaded.
bool CheckPCTOK();
bool CheckPCTOK(const vok::PictureRowModel* lstPCT);

#endif  // VOKAPP_BATCH_PHRASE_CHECK_H_
