// The user's text files as the instant window reads and writes them.
//
// Double-byte files hold Big5 or GB2312 text. Lines end with CR LF or a lone
// CR; a lone LF is no line end and stays in the text. The text read is every
// line followed by CR LF, the last line included.
//
// UTF-16 files hold little-endian code units, after the byte-order mark
// FF FE when there is one. A UTF-8 file is read as UTF-8 whichever encoding
// was chosen for it (frame/text_encoding.h).
//
// A saved file is the text as double-byte text followed by CR LF, with no
// byte-order mark.
//
// The panes keep line ends as "\n"; PaneText and FileText move between the two forms.
#ifndef VOKAPP_TEXTCONV_TEXT_FILES_H_
#define VOKAPP_TEXTCONV_TEXT_FILES_H_

#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/failure.h"

namespace vok {

// A file's bytes; nullopt when it cannot be opened or read, and *failure (when
// given) says why. A FIFO, a device or a socket is refused at once.
std::optional<QByteArray> ReadFileBytes(const QString& path, Failure* failure = nullptr);

// A double-byte file's bytes in the form of its text (lines above), not yet
// decoded. NUL bytes become spaces.
QByteArray DoubleByteLines(const QByteArray& bytes);

// A file read as Unicode: UTF-8 when it is UTF-8 text (frame/text_encoding.h),
// else UTF-16. Code units of value 0 become spaces.
QString UnicodeFileText(const QByteArray& bytes);

// The text of a double-byte file, not yet decoded; nullopt when the file
// cannot be opened or read. NUL bytes become spaces: a NUL would end the text
// everywhere it goes next, and no Big5 or GB2312 character contains one.
std::optional<QByteArray> ReadDoubleByteText(const QString& path);

// The code units of a UTF-16 file; nullopt when it cannot be opened or read.
// Code units of value 0 become spaces, and an odd last byte is dropped.
std::optional<QString> ReadUtf16Text(const QString& path);

// Writes the double-byte text followed by CR LF, replacing the file whole: a
// write that fails leaves an existing file as it was. Returns "" on success,
// else what went wrong.
QString WriteDoubleByteText(const QString& path, const QByteArray& text);

// A text of the file's form ("\r\n" and lone "\r" line ends) in the panes'
// form ("\n"), and back.
QString PaneText(QString fileText);
QString FileText(const QString& paneText);

}  // namespace vok

#endif  // VOKAPP_TEXTCONV_TEXT_FILES_H_
