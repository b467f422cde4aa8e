/*
 * Reads text files as bytes or decoded text, and writes them back. ReadFileBytes is the way in
 * from disk: both path-taking readers call it, pass nullopt on, and hand the bytes to
 * DoubleByteLines or to a decoder. Neither ever returns a NUL.
 */
#include "textconv/text_files.h"

#include <QFile>
#include <QSaveFile>

#include "frame/failure.h"
#include "frame/state_files.h"
#include "frame/text_encoding.h"

namespace vok {

namespace {

// A NUL would end the text everywhere it goes next: it becomes a space.
QString WithoutNul(QString text) {
  text.replace(QChar(u'\0'), QChar(u' '));
  return text;
}

}  // namespace

std::optional<QByteArray> ReadFileBytes(const QString& path, Failure* failure) {
  Failure why;
  std::optional<QByteArray> bytes = ReadRegularFile(path, &why, LastName::kFollow);
  if (!bytes && failure) *failure = why;
  return bytes;
}

QByteArray DoubleByteLines(const QByteArray& bytes) {
  QByteArray text;
  text.reserve(bytes.size() + bytes.size() / 32 + 2);
  bool lineOpen = false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes.at(i);
    if (c == '\r') {
      text.append("\r\n");
      // A CR LF pair counts as one line end. A lone LF takes the other branch and opens a line, so
      // "a\rb\n" becomes "a\r\nb\n\r\n", and empty input stays empty.
      if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
      lineOpen = false;
    } else {
      text.append(c == '\0' ? ' ' : c);
      lineOpen = true;
    }
  }
  if (lineOpen) text.append("\r\n");
  return text;
}

QString UnicodeFileText(const QByteArray& bytes) {
  return WithoutNul(IsUtf8Text(bytes) ? DecodeUtf8Text(bytes) : DecodeUtf16Text(bytes));
}

std::optional<QByteArray> ReadDoubleByteText(const QString& path) {
  const std::optional<QByteArray> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DoubleByteLines(*bytes);
}

std::optional<QString> ReadUtf16Text(const QString& path) {
  const std::optional<QByteArray> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return WithoutNul(DecodeUtf16Text(*bytes));
}

QString WriteDoubleByteText(const QString& path, const QByteArray& text) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file until commit() puts it in place, so a short write stops
  // the chain with the old file intact.
  if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
      file.write("\r\n", 2) == 2 && file.commit())
    return {};
  const QString failure = FileFailure(file).text;
  // An empty return means success, so the path stands in when the failure has no text.
  return failure.isEmpty() ? path : failure;
}

QString PaneText(QString fileText) {
  // Pairs go first: replacing lone CRs first would turn "\r\n" into "\n\n".
  fileText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  fileText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return fileText;
}

QString FileText(const QString& paneText) {
  QString text = paneText;
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

}  // namespace vok
