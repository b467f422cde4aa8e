#include "phrase/phrase_items.h"

#include "textconv/code_page.h"

namespace vok {

namespace {

// The file's lines without their ends. CR and LF never occur inside a GB
// character (its second byte is 0x40 or above), so the bytes split safely.
QList<QByteArray> SplitLines(const QByteArray& contents) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < contents.size(); ++i) {
    const char c = contents[i];
    if (c != '\r' && c != '\n') continue;
    lines.append(contents.mid(start, i - start));
    if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < contents.size()) lines.append(contents.mid(start));
  return lines;
}

}  // namespace

QList<PhrasePair> ReadImportPairs(const QByteArray& contents) {
  const QList<QByteArray> lines = SplitLines(contents);
  QList<PhrasePair> pairs;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].isEmpty() || i + 1 >= lines.size()) continue;
    const QByteArray& simplified = lines[i];
    const QByteArray& traditional = lines[++i];
    if (traditional.isEmpty()) continue;
    pairs.append({DecodeDoubleByte(simplified, CodePage::kGb),
                  DecodeDoubleByte(traditional, CodePage::kGb)});
  }
  return pairs;
}

}  // namespace vok
