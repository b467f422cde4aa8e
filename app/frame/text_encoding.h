// How the program reads the user's text files: the one test that tells a
// UTF-8 file from the double-byte and UTF-16 files the user may choose.
//
// Most text files on Linux are UTF-8. A file is read as UTF-8, whatever
// encoding was chosen for it, when it starts with the mark EF BB BF, or when
// it has no UTF-16 mark FF FE and is valid UTF-8 holding at least one byte
// above 7F. Big5 and GB2312 text is almost never valid UTF-8: their lead bytes
// would have to be followed by exactly the right number of bytes 80 to BF.
// Every other file is read in the encoding chosen for it, and a byte that is
// not valid there is reported rather than read.
//
// The instant window's open and drop and the phrase import use these, and so
// does every later reader of the user's text files.
#ifndef VOKAPP_FRAME_TEXT_ENCODING_H_
#define VOKAPP_FRAME_TEXT_ENCODING_H_

#include <QByteArray>
#include <QString>
#include <optional>

#include "frame/code_page.h"

namespace vok {

// True when the bytes are to be read as UTF-8 (above).
bool IsUtf8Text(const QByteArray& bytes);

// UTF-8 bytes as text, without the mark EF BB BF when there is one.
QString DecodeUtf8Text(const QByteArray& bytes);

// UTF-16LE bytes as text, without the mark FF FE when there is one; an odd
// last byte is dropped.
QString DecodeUtf16Text(const QByteArray& bytes);

// Double-byte text of the code page; nullopt when a byte is not valid there
// (a lead byte without its trail byte, a byte no character starts with).
std::optional<QString> DecodeCodePageText(const QByteArray& bytes, CodePage page);

}  // namespace vok

#endif  // VOKAPP_FRAME_TEXT_ENCODING_H_
