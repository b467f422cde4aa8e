// A text run's look at an input before the engine converts it: is it in the
// encoding chosen for it (frame/text_encoding.h)?
//
// An input plainly of another encoding is not converted: its row fails with
// a record that says what the file looks like. An input of the chosen code
// page with a few characters outside it is converted, and its row fails all
// the same with their count and where the first is. A file that cannot be
// read is left to the conversion, which reports it.
#ifndef VOKAPP_BATCH_TEXT_INPUT_H_
#define VOKAPP_BATCH_TEXT_INPUT_H_

#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/convert_option.h"
#include "frame/failure.h"
#include "frame/text_encoding.h"

namespace vok {

struct TextInput {
  bool refused = false;  // not converted
  // Why it is refused, or which characters are outside the chosen code page,
  // in brackets; "" when the input is clean.
  QString note;
  bool utf8 = false;  // UCS-2 route: the file is to be read as UTF-8
  QByteArray bytes;   // the whole file
};

// Reads and checks the file at `path`.
TextInput ReadTextInput(const QString& path, InputEncoding chosen);

// The charset an HTML page declares in a meta tag within its first 1,024
// bytes, as written; "" when it declares none there.
QString DeclaredCharset(const QByteArray& page);

// Reads and checks an HTML page of a run whose input is Big5 (`bB52GB`) or
// GB2312. A page that declares the other code page (GB2312, GBK or GB18030
// in a Big5 run; Big5 in a GB2312 run) and is clean text of it is checked
// as such, and `otherPage` is set: it is to be converted from that code page.
// One that declares UTF-8, or the other code page without being clean text
// of it, is refused with the declared charset named, unless it is all ASCII.
// Any other page is read as ReadTextInput reads it.
TextInput ReadHtmlInput(const QString& path, bool bB52GB, bool* otherPage);

// The options that convert a page of the other code page into the script
// the options write: the source and the script change both turn over.
inline ConvertOptions FromOtherCodePage(ConvertOptions options) {
  options.bB52GB = !options.bB52GB;
  options.bCode = !options.bCode;
  return options;
}

// The record of an input with a note: `shown` names it.
Failure TextInputFailure(const QString& shown, const TextInput& input);

// A converted input's characters outside its code page fail its row: the
// record, or nullopt when the input was clean.
std::optional<Failure> StraysFailure(const QString& input, const TextInput& text);

// The input encoding of the HTML, folder and Office-list runs: the source script's code page.
inline InputEncoding DoubleByteInput(bool bB52GB) {
  return bB52GB ? InputEncoding::kBig5 : InputEncoding::kGb2312;
}

// The encoding a file conversion type (0 to 15) reads: UCS-2, or Big5 for the
// types whose source is Traditional, else GB2312.
InputEncoding FileInputEncoding(int type);

// What of a converted input fails its row: the characters outside its code
// page (StraysFailure) and those that the conversion type's output code page
// cannot hold, which it wrote as "?" (their count and where the first is in
// the input); the record, or nullopt when there are neither.
std::optional<Failure> ConvertedTextFailure(const QString& input, const QString& output,
                                            const TextInput& text, int type);
// The note of the characters written as "?" alone; "" when there are none.
QString UnheldNote(const TextInput& text, int type);

}  // namespace vok

#endif  // VOKAPP_BATCH_TEXT_INPUT_H_
