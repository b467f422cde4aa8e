// The one place where the program's text crosses between Unicode and
// double-byte text.
//
// The panes hold Unicode. The engine and the user's text files speak Big5
// (code page 950) for Traditional text and GB2312 (code page 936, of which
// GB2312 is a part) for Simplified text. Every conversion between the two
// goes through these functions, so the mapping is the same everywhere.
//
// Decoding never fails: a byte that does not start a character of the code
// page becomes U+FFFD and decoding goes on with the next byte; a character cut
// off at the end becomes one U+FFFD. Encoding never fails either: a character
// the code page lacks becomes "?", as the platform's own conversions do.
#ifndef VOKAPP_FRAME_CODE_PAGE_H_
#define VOKAPP_FRAME_CODE_PAGE_H_

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace vok {

enum class CodePage { kBig5 = 950, kGb = 936 };

QByteArray EncodeDoubleByte(const QString& text, CodePage page);
QString DecodeDoubleByte(const QByteArray& bytes, CodePage page);

// The characters of a text that a conversion wrote as "?" because its output
// cannot hold them: how many, and the line and column (from 1, counting
// characters) of the first.
struct UnheldCharacters {
  qsizetype count = 0;
  qsizetype line = 0;
  qsizetype column = 0;
};

// The distinct characters of a text beyond ASCII, in the order first met.
// U+FFFD is left out: it stands for bytes that decoding could not read,
// which the check of the input reports.
QList<char32_t> DistinctCharacters(const QString& text);
// Where the characters of `unheld` occur in the text.
UnheldCharacters FindCharacters(const QString& text, const QSet<char32_t>& unheld);
// The characters of a text that the code page lacks (EncodeDoubleByte writes
// "?" for each).
UnheldCharacters CharactersNotIn(const QString& text, CodePage page);

}  // namespace vok

#endif  // VOKAPP_FRAME_CODE_PAGE_H_
