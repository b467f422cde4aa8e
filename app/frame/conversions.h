// The two shared conversion routines of the batch conversions.
//
// Both tell their callers when the engine failed, so that a run can mark the
// row failed and keep a document's own text instead of marking a failed file
// done or writing an empty text over a real one.
#ifndef VOKAPP_FRAME_CONVERSIONS_H_
#define VOKAPP_FRAME_CONVERSIONS_H_

#include <QString>

// How ConvertUString calls the engine for a conversion type and option.
struct UStringMode {
  int direction;  // 0 S->T, 1 T->S, 2 T->T, 3 S->S
  bool phrase;    // the phrase switch
};
// Type 4: direction 1, phrase when option is 0. Type 5: direction 2, phrase
// unless option is 3. Type 6: direction 0, phrase when option is 0. Type 7:
// direction 3, phrase when option is 3. Any other type: direction 0, no phrase.
UStringMode UStringModeOf(int type, int option);

// Converts one Unicode string with the conversion type (4 to 7) and option that
// SetConvertOption chose, through _VokConvertStringUU on ghStmt; the new result
// replaces ghConvResult. Returns the converted text, "" for an empty text
// (without calling the engine) and on failure. When `failure` is given it
// receives 0 on success, else the engine's result code or the run-time failure
// number (failure.h), so an empty text can be told from a failed one. A
// run-time failure (no library, say) is also logged under "ConvertUString".
QString ConvertUString(const QString& text, int type, int option, int* failure = nullptr);

// How ExecuteFileConv calls the engine for the four conversion options.
struct FileMode {
  int type;    // 0 Big5->GB2312, 1 Big5->Big5, 2 GB2312->GB2312, 3 GB2312->Big5
  int phrase;  // the phrase switch: 1/0 for a script change by bPhrase, 3/2 by bL2R otherwise
};
FileMode FileModeOf(bool bCode, bool bPhrase, bool bB52GB, bool bL2R);

// Converts one text or HTML file through _VokFileConversion on ghStmt; `mark`
// adds the charset and marker lines. Returns the engine's result code (0 on
// success). Input and output naming the same file give VOK_E_ARG without a call,
// since the engine empties its output before it reads the input. A run-time
// failure (no library, say) is thrown to the caller's handler.
int ExecuteFileConv(const QString& input, const QString& output, bool bCode, bool bPhrase,
                    bool bB52GB, bool bL2R, bool mark);

#endif  // VOKAPP_FRAME_CONVERSIONS_H_
