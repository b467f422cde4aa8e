// A run's conversion options and every engine mode made from them.
//
// A batch window makes one ConvertOptions from its boxes when a run starts;
// this file alone turns it into what each route hands the engine: the file
// mode (ExecuteFileConv), the conversion state (type, option and font: the
// string conversions and the office passes) and the Word route's mode.
//
// The conversion state of the Office conversions is the session's
// (frame/session.h, Session::convert): SetConvertOption is its only writer.
// Every caller sets it again before it converts.
#ifndef VOKAPP_FRAME_CONVERT_OPTION_H_
#define VOKAPP_FRAME_CONVERT_OPTION_H_

#include <QString>
#include <QtGlobal>

namespace vok {

// The 16-bit True of the batch windows' options: all bits set.
inline constexpr qint16 kTrue = -1;
inline constexpr qint16 ToFlag(bool on) { return on ? kTrue : 0; }

// A window's four conversion options.
struct ConvertOptions {
  bool bB52GB = false;   // the source is Traditional
  bool bCode = false;    // change the script
  bool bPhrase = false;  // apply the phrase tables
  bool bL2R = false;     // phrase column 0 to 1
};

// The options of four 16-bit flags: bB52GB, bCode and bPhrase count as set
// only when they equal True (-1), so 1 is not set; bL2R counts as set when it
// is not 0.
ConvertOptions OptionsOfFlags(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R);

// The conversion state of the options. A script change (bCode) takes its
// phrase choice from bPhrase, a same-script conversion from bL2R alone.
struct ConvertState {
  // giConvType: 4 Traditional to Simplified, 5 keeps Traditional, 6
  // Simplified to Traditional, 7 keeps Simplified; 0 before the first
  // SetConvertOption.
  qint16 type = 0;
  // giConvOption: 0 or 2 for the types 4 and 6 (phrase tables on, off); 3 or
  // 4 for the types 5 and 7 (phrase column 1 to 0, column 0 to 1); 0 before
  // the first call.
  qint16 option = 0;
  // gsConvFontName: the target script's font, "宋体" for a Simplified target,
  // "細明體" for a Traditional one; empty before the first call.
  QString fontName;

  bool operator==(const ConvertState&) const = default;
};
ConvertState ConvertStateOf(const ConvertOptions& options);

// How ConvertUString calls the engine for a conversion type and option.
struct UStringMode {
  int direction;  // 0 S->T, 1 T->S, 2 T->T, 3 S->S
  bool phrase;    // the phrase switch
};
// Type 4: direction 1, phrase when option is 0. Type 5: direction 2, phrase
// unless option is 3. Type 6: direction 0, phrase when option is 0. Type 7:
// direction 3, phrase when option is 3. Any other type: direction 0, no phrase.
UStringMode UStringModeOf(int type, int option);

// How ExecuteFileConv calls the engine for the options.
struct FileMode {
  int type;    // 0 Big5->GB2312, 1 Big5->Big5, 2 GB2312->GB2312, 3 GB2312->Big5
  int phrase;  // the phrase switch: 1/0 for a script change by bPhrase, 3/2 by bL2R otherwise
};
FileMode FileModeOf(const ConvertOptions& options);

// The engine's direction (0 S->T, 1 T->S, 2 T->T, 3 S->S) and column pair
// (high byte source column, low byte target column; 0 no user phrase tables)
// of the Word route. Direction: bCode and bB52GB 1, bCode alone 0, bB52GB
// alone 2, neither 3. Pair: 0 without bPhrase; else for a script change 1
// when bB52GB (column 0 to 1) or 256 (column 1 to 0), for a same-script
// conversion 1 when bL2R or 256.
struct WordRouteMode {
  int direction;
  int pair;
};
WordRouteMode WordRouteModeOf(const ConvertOptions& options);

}  // namespace vok

// Sets the session's conversion state from a batch window's four options
// (OptionsOfFlags, ConvertStateOf). Writes "SetConvertOption: giConvType=T,
// giConvOption=O, gsConvFontName=F" to the run log. Returns true; false after
// a failure logged under "SetConvertOption".
bool SetConvertOption(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R);

#endif  // VOKAPP_FRAME_CONVERT_OPTION_H_
