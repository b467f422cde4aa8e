// The two shared conversion routines of the batch conversions.
//
// Both tell their callers when the engine failed, so that a run can mark the
// row failed and keep a document's own text instead of marking a failed file
// done or writing an empty text over a real one.
#ifndef VOKAPP_FRAME_CONVERSIONS_H_
#define VOKAPP_FRAME_CONVERSIONS_H_

#include <QString>

#include "frame/convert_option.h"

// Converts one Unicode string with the conversion type (4 to 7) and option that
// SetConvertOption chose (vok::UStringModeOf), through _VokConvertStringUU on
// ghStmt; the new result replaces ghConvResult. Returns the converted text, ""
// for an empty text (without calling the engine) and on failure. When `failure`
// is given it receives 0 on success, else the engine's result code or the
// run-time failure number (failure.h), so an empty text can be told from a
// failed one. A run-time failure (no library, say) is also logged under
// "ConvertUString".
QString ConvertUString(const QString& text, int type, int option, int* failure = nullptr);

// Converts one text or HTML file through _VokFileConversion on ghStmt with the
// options' file mode (vok::FileModeOf); `mark` adds the charset and marker
// lines. Returns the engine's result code (0 on success). Input and output
// naming the same file give VOK_E_ARG without a call, since the engine empties
// its output before it reads the input. A run-time failure (no library, say)
// is thrown to the caller's handler.
int ExecuteFileConv(const QString& input, const QString& output, bool bCode, bool bPhrase,
                    bool bB52GB, bool bL2R, bool mark);

#endif  // VOKAPP_FRAME_CONVERSIONS_H_
