// Conversion of the text of one RTF run: the raw text of a text node, with
// its \'hh escapes, control symbols and \uN words.
//
// A run is decoded into characters and markup. Characters are converted;
// markup (control symbols other than \\ \{ \}, \ucN, \uN words that are not
// decoded) and characters the tables cannot carry are written back exactly as
// they were read. CR and LF, which only wrap the RTF lines, are dropped.
// Converted double-byte characters are written as two \'hh escapes.
#ifndef VOKC_RTF_RUN_H_
#define VOKC_RTF_RUN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vok {

class TextConverter;

// The text of a double-byte font run (also WordArt and \ud text), written in
// `code_page`, converted to the target script: double-byte characters of
// code page 950 or 936 and decodable \uN words are brought to Big5 (with the
// master phrase pass), then through the double-byte pipeline in direction 2
// (to Traditional) or 1 (to Simplified) with `pair`. Under any other code
// page the escaped bytes are not characters and stay as written. Empty when
// the run is left as it was: no character in it, or a character table it
// needs is empty.
std::optional<std::string> ConvertRunText(TextConverter& converter, std::string_view text,
                                          int code_page, bool to_traditional, uint16_t pair);

// Text whose escapes are double-byte text of the source script (information
// fields, user properties): decoded to bytes, converted by the double-byte
// pipeline in `direction` with `pair`, written back as escapes. \uN words stay
// as written. Empty when the text is left as it was (nothing to convert, or
// the pipeline failed).
std::optional<std::string> ConvertEscapedText(TextConverter& converter, std::string_view text,
                                              int direction, uint16_t pair);

}  // namespace vok

#endif  // VOKC_RTF_RUN_H_
