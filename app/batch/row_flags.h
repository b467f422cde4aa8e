// The flag word of a batch-list row: a signed 32-bit value per row, whose sign
// bit is the done mark. The four option bits record the window's conversion
// options when the row was added (project files keep them; the runs use the
// window's current options); at most one type bit chooses the row's route,
// tested in the order TXT, DOC, XLS, PPT. A row with none of them is copied.
#ifndef VOKAPP_BATCH_ROW_FLAGS_H_
#define VOKAPP_BATCH_ROW_FLAGS_H_

#include <cstdint>

inline constexpr std::int32_t MASK_OPT_B52GB = 0x01;   // the source is Traditional
inline constexpr std::int32_t MASK_OPT_CODE = 0x02;    // convert character codes
inline constexpr std::int32_t MASK_OPT_PHRASE = 0x04;  // apply the phrase tables
inline constexpr std::int32_t MASK_OPT_L2R = 0x08;  // phrase direction; only with MASK_OPT_PHRASE
inline constexpr std::int32_t MASK_ADD_TAG = 0x10;  // add charset declarations to HTML output
inline constexpr std::int32_t MASK_DOCTYPE_TXT = 0x20;   // the engine's whole-file conversion
inline constexpr std::int32_t MASK_DOCTYPE_DOC = 0x40;   // the word processor
inline constexpr std::int32_t MASK_DOCTYPE_XLS = 0x80;   // the spreadsheet program
inline constexpr std::int32_t MASK_DOCTYPE_PPT = 0x100;  // the presentation program
inline constexpr std::int32_t MASK_DOCTYPE_OTHER = 0;    // none of the four: copied unchanged
inline constexpr std::int32_t MASK_DONE =
    INT32_MIN;  // 0x80000000: converted, or the input is missing

namespace vok {

inline constexpr std::int32_t kDocTypeBits =
    MASK_DOCTYPE_TXT | MASK_DOCTYPE_DOC | MASK_DOCTYPE_XLS | MASK_DOCTYPE_PPT;
inline constexpr std::int32_t kOptionBits =
    MASK_OPT_B52GB | MASK_OPT_CODE | MASK_OPT_PHRASE | MASK_OPT_L2R;

// A row that failed at its last run, as a project keeps it: set beside the
// row's flag bits in the word a project file or side file stores, never in a
// list's own words (a list shows a failure by its "." and picture). A version
// that does not know the bit carries it along untouched, and a done mark
// beside it wins.
inline constexpr std::int32_t kStoredFailed = 0x40000000;

// The runs skip every row whose word is negative.
inline constexpr bool IsDone(std::int32_t word) { return word < 0; }

// The route of a row: its first type bit in the order TXT, DOC, XLS, PPT, or
// MASK_DOCTYPE_OTHER.
inline constexpr std::int32_t DocType(std::int32_t word) {
  for (std::int32_t bit :
       {MASK_DOCTYPE_TXT, MASK_DOCTYPE_DOC, MASK_DOCTYPE_XLS, MASK_DOCTYPE_PPT}) {
    if (word & bit) return bit;
  }
  return MASK_DOCTYPE_OTHER;
}

// The option bits of a new row from a window's four options.
inline constexpr std::int32_t OptionBits(bool bB52GB, bool bCode, bool bPhrase, bool bL2R) {
  return (bB52GB ? MASK_OPT_B52GB : 0) | (bCode ? MASK_OPT_CODE : 0) |
         (bPhrase ? MASK_OPT_PHRASE : 0) | (bPhrase && bL2R ? MASK_OPT_L2R : 0);
}

}  // namespace vok

#endif  // VOKAPP_BATCH_ROW_FLAGS_H_
