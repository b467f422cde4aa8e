// The program-wide conversion state of the Office and database conversions.
//
// SetConvertOption is its only writer; ConvertUString takes the type and
// option, and the Office passes put the font name on converted text. Every
// caller sets the state again before it converts.
#ifndef VOKAPP_OFFICE_CONVERT_OPTION_H_
#define VOKAPP_OFFICE_CONVERT_OPTION_H_

#include <QString>
#include <QtGlobal>

// 4 Traditional to Simplified, 5 keeps Traditional, 6 Simplified to
// Traditional, 7 keeps Simplified; 0 before the first SetConvertOption.
extern qint16 giConvType;
// 0 or 2 for the types 4 and 6 (phrase tables on, off); 3 or 4 for the types 5
// and 7 (phrase column 1 to 0, column 0 to 1); 0 before the first call.
extern qint16 giConvOption;
// The target script's font: "宋体" for a Simplified target, "細明體" for a
// Traditional one; empty before the first call.
extern QString gsConvFontName;

namespace vok {

// The 16-bit True of the batch windows' options: all bits set.
inline constexpr qint16 kTrue = -1;
inline constexpr qint16 ToFlag(bool on) { return on ? kTrue : 0; }

}  // namespace vok

// Sets the conversion state from a batch window's four options. bB52GB, bCode
// and bPhrase count as set only when they equal True (-1): 1 is not set.
// bL2R counts as set when it is not 0. A script change (bCode) takes its
// phrase choice from bPhrase, a same-script conversion from bL2R alone. Writes
// "SetConvertOption: giConvType=T, giConvOption=O, gsConvFontName=F" to the
// run log. Returns true; false after a failure logged under "SetConvertOption".
bool SetConvertOption(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R);

#endif  // VOKAPP_OFFICE_CONVERT_OPTION_H_
