/*
 * Reads and writes line files as raw byte pairs, with no text codec, and splits path strings.
 * WriteStrCode builds a whole line with its terminator before one append, and ReadLine takes it
 * apart again pair by pair. The path routines share LastSeparator and never touch the disk.
 */
#include "frame/file_routines.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

#include "frame/logs.h"
#include "frame/state_files.h"

namespace {

// -1 when the path holds neither separator; GetFileName relies on this, since -1 + 1 = 0 returns
// the whole path.
qsizetype LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

}  // namespace

void WriteStrCode(const QString& text, const QString& path) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (const QChar unit : text) {
    bytes.append(static_cast<char>(unit.unicode() & 0xFF));
    bytes.append(static_cast<char>(unit.unicode() >> 8));
  }
  bytes.append("\r\n", 2);
  if (const auto failure = vok::AppendToStateFile(path, bytes)) LogError("WriteStrCode", *failure);
}

bool ReadLine(QIODevice& file, QString& line) {
  line.clear();
  if (!file.isReadable()) {
    LogError("ReadLine", vok::MakeFailure(vok::kBadFileName));
    return false;
  }
  if (file.atEnd()) return false;
  QString units;
  for (;;) {
    char pair[2];
    const qint64 got = file.read(pair, 2);
    if (got < 0) {
      LogError("ReadLine", vok::MakeFailure(vok::kDeviceIO, file.errorString()));
      return false;
    }
    if (got == 0) break;
    const auto low = static_cast<unsigned char>(pair[0]);
    if (got == 1) {
      units.append(QChar(low));
      break;
    }
    const auto high = static_cast<unsigned char>(pair[1]);
    // Testing whole units keeps ordinary CR and LF characters in the line: their bytes are 0D 00
    // and 0A 00, which never match.
    if (low == 0x0D && high == 0x0A) break;
    units.append(QChar(static_cast<char16_t>(low | (high << 8))));
  }
  line = units;
  return true;
}

QString GetFileNameNoExt(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  // For "/a.b/proj" the dot is at 2 and the separator at 4, so the dot belongs to a folder.
  if (dot < 0 || dot < LastSeparator(path)) return path;
  return path.left(dot);
}

QString GetPath(const QString& path) {
  if (path.isEmpty()) return {};
  const qsizetype separator = LastSeparator(path);
  if (separator < 0) {
    LogError("GetPath", vok::MakeFailure(vok::kInvalidCall, path));
    return {};
  }
  return path.left(separator);
}

QString GetFileName(const QString& path) { return path.mid(LastSeparator(path) + 1); }
