#include "textconv/text_files.h"

#include <QFile>
#include <QSaveFile>

#include "frame/failure.h"

namespace vok {

namespace {

std::optional<QByteArray> ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<QByteArray> ReadDoubleByteText(const QString& path) {
  const std::optional<QByteArray> bytes = ReadAll(path);
  if (!bytes) return std::nullopt;
  QByteArray text;
  text.reserve(bytes->size() + bytes->size() / 32 + 2);
  bool lineOpen = false;
  for (qsizetype i = 0; i < bytes->size(); ++i) {
    const char c = bytes->at(i);
    if (c == '\r') {
      text.append("\r\n");
      if (i + 1 < bytes->size() && bytes->at(i + 1) == '\n') ++i;
      lineOpen = false;
    } else {
      text.append(c == '\0' ? ' ' : c);
      lineOpen = true;
    }
  }
  if (lineOpen) text.append("\r\n");
  return text;
}

std::optional<QString> ReadUtf16Text(const QString& path) {
  const std::optional<QByteArray> bytes = ReadAll(path);
  if (!bytes) return std::nullopt;
  // Only a real byte-order mark is skipped: a file without one starts with text.
  const bool hasMark = bytes->startsWith("\xFF\xFE");
  const qsizetype start = hasMark ? 2 : 0;
  const qsizetype units = (bytes->size() - start) / 2;
  QString text(units, Qt::Uninitialized);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->constData()) + start;
  for (qsizetype i = 0; i < units; ++i) {
    const char16_t unit = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    text[i] = QChar(unit == 0 ? u' ' : unit);
  }
  return text;
}

QString WriteDoubleByteText(const QString& path, const QByteArray& text) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
      file.write("\r\n", 2) == 2 && file.commit())
    return {};
  const QString failure = FileFailure(file).text;
  return failure.isEmpty() ? path : failure;
}

QString PaneText(QString fileText) {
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
