// The two shared conversion routines of the batch conversions.
//
// Both tell their callers when the engine failed, so that a run can mark the
// row failed and keep a document's own text instead of marking a failed file
// done or writing an empty text over a real one.
#ifndef VOKAPP_FRAME_CONVERSIONS_H_
#define VOKAPP_FRAME_CONVERSIONS_H_

#include <QString>

#include "frame/code_page.h"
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

// The code page a file conversion type (0 to 15) maps characters into;
// nullopt for the types that write UCS-2, which holds every character, and
// for those that keep the input's code page (1 and 2).
std::optional<vok::CodePage> FileOutputCodePage(int type);

// The characters of a file conversion's input (the file's bytes; UTF-8 read
// as such when `utf8`) that the type's output code page cannot hold even
// converted: the conversion writes "?" for each. Each distinct character is
// put through the type's own character steps on ghStmt, so what counts is
// what the engine's tables hold. Nothing for the types without a
// FileOutputCodePage. A run-time failure (no library, say) is thrown.
vok::UnheldCharacters UnheldByFileConversion(const QByteArray& input, bool utf8, int type);

#endif  // VOKAPP_FRAME_CONVERSIONS_H_
