#include "phrase/phrase_items.h"

#include <optional>

#include "frame/text_encoding.h"

namespace vok {

namespace {

// The text's lines without their ends: CR LF, a lone CR and a lone LF each end
// a line. CR and LF never occur inside a GB character (its second byte is 0x40
// or above), so GB bytes split as safely as decoded text.
template <class Text>
QList<Text> SplitLines(const Text& contents) {
  QList<Text> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < contents.size(); ++i) {
    const auto c = contents[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(contents.mid(start, i - start));
    if (c == u'\r' && i + 1 < contents.size() && contents[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < contents.size()) lines.append(contents.mid(start));
  return lines;
}

// One line of the file: its text, or nullopt when its bytes are not GB text.
using ImportLine = std::optional<QString>;

QList<ImportLine> ImportLines(const QByteArray& contents) {
  QList<ImportLine> lines;
  if (IsUtf8Text(contents) || contents.startsWith("\xFF\xFE")) {
    const QString text =
        IsUtf8Text(contents) ? DecodeUtf8Text(contents) : DecodeUtf16Text(contents);
    for (const QString& line : SplitLines(text)) lines.append(line);
    return lines;
  }
  for (const QByteArray& line : SplitLines(contents))
    lines.append(DecodeCodePageText(line, CodePage::kGb));
  return lines;
}

}  // namespace

ImportFile ReadImportPairs(const QByteArray& contents) {
  const QList<ImportLine> lines = ImportLines(contents);
  ImportFile file;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if ((lines[i] && lines[i]->isEmpty()) || i + 1 >= lines.size()) continue;
    const ImportLine& simplified = lines[i];
    const ImportLine& traditional = lines[++i];
    if (traditional && traditional->isEmpty()) continue;
    if (!simplified || !traditional) {
      file.refusedLines.append(static_cast<int>(i));  // the pair's first line, from 1
      continue;
    }
    file.pairs.append({*simplified, *traditional});
  }
  return file;
}

}  // namespace vok
