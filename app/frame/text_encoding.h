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
// does every later reader of the user's text files. The batch runs check a
// whole input against the encoding chosen for it (CheckInputEncoding) before
// the engine converts it.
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

// The encoding a batch run reads an input in.
enum class InputEncoding { kBig5, kGb2312, kUcs2 };

// What an input's bytes look like beside the encoding chosen for them.
//
// Double-byte text is taken in pairs as the engine takes it: a byte above 7F
// and the byte after it. A pair is a character of Big5 when the engine's
// tables have it (code page 950 without its user-defined area), of GB2312
// when it is one of GB2312's own (the engine also converts the wider GBK,
// whose characters count as outside GB2312 here). Input that is plainly of
// another encoding is named: a UTF-16 or UTF-8 mark, UTF-16 by the zero
// bytes of its ASCII, valid UTF-8, or text of the other code page, which has
// far fewer pairs outside its own (Big5 text has trail bytes below A1, which
// GB2312 never has; common GB2312 characters such as 人 and 其 are no Big5).
// Text of the chosen code page with a few characters outside it (up to one
// in ten) is the chosen encoding with strays. On the UCS-2 route, text with
// the mark FF FE or the zero bytes of little-endian ASCII is UTF-16; UTF-8
// (ASCII included) is read as UTF-8; Big5 or GB2312 text is named; anything
// else that pairs into units is taken as UTF-16 without its mark.
struct InputCheck {
  // Set when the bytes are not the chosen encoding: what they are ("UTF-8",
  // "UTF-16", "UTF-16BE", "Big5", "GB2312"), or "" when no encoding fits.
  std::optional<QString> looksLike;
  // Pairs outside the chosen code page, the byte offset of the first and its
  // line (from 1).
  qsizetype strays = 0;
  qsizetype firstStray = -1;
  qsizetype firstStrayLine = 0;
  // UCS-2 route only: the bytes are UTF-8, to be read as such.
  bool utf8 = false;
};
InputCheck CheckInputEncoding(const QByteArray& bytes, InputEncoding chosen);

}  // namespace vok

#endif  // VOKAPP_FRAME_TEXT_ENCODING_H_
