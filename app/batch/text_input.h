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

#include "frame/failure.h"
#include "frame/text_encoding.h"

namespace vok {

struct TextInput {
  bool refused = false;  // not converted
  // Why it is refused, or which characters are outside the chosen code page,
  // in brackets; "" when the input is clean.
  QString note;
  bool utf8 = false;  // UCS-2 route: the file is to be read as UTF-8
  QByteArray bytes;   // the whole file, when it is to be read as UTF-8
};

// Reads and checks the file at `path`.
TextInput ReadTextInput(const QString& path, InputEncoding chosen);

// The record of an input with a note: `shown` names it.
Failure TextInputFailure(const QString& shown, const TextInput& input);

// A converted input's characters outside its code page fail its row: the
// record, or nullopt when the input was clean.
std::optional<Failure> StraysFailure(const QString& input, const TextInput& text);

// The input encoding of the HTML, folder and Office-list runs: the source script's code page.
inline InputEncoding DoubleByteInput(bool bB52GB) {
  return bB52GB ? InputEncoding::kBig5 : InputEncoding::kGb2312;
}

}  // namespace vok

#endif  // VOKAPP_BATCH_TEXT_INPUT_H_
