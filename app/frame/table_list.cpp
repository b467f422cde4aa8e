/*
 * Finds the tables that a list file names but the engine does not hold. ListedTablePaths
 * unscrambles the file and picks out the paths, and TablesNotLoaded subtracts the paths
 * ReadTablePathBytes gets from the engine. Both sides stay raw bytes, so a name that does not
 * decode cleanly still compares exactly; only ReadTablePath decodes.
 */
#include "frame/table_list.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

#include "frame/engine_binding.h"
#include "frame/state_files.h"

namespace vok {

namespace {

constexpr qsizetype kHeaderSize = 152;
constexpr qsizetype kBodyOffsetField = 148;

// A path getter that fills its buffer to the last byte is asked again with a
// larger one, up to a bound no real path reaches.
constexpr int kFirstCapacity = 256;
constexpr int kLastCapacity = 1 << 20;

// The body's lines: runs of CR and LF end a line, so no line is empty.
QList<QByteArray> BodyLines(const QByteArray& body) {
  QList<QByteArray> lines;
  for (const QByteArray& chunk : body.split('\n')) {
    for (const QByteArray& line : chunk.split('\r'))
      if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}

}  // namespace

QList<QByteArray> ListedTablePaths(const QString& listFile) {
  Failure failure;
  std::optional<QByteArray> read = ReadRegularFile(listFile, &failure, LastName::kFollow);
  if (!read) return {};
  QByteArray bytes = std::move(*read);
  if (bytes.size() < kHeaderSize) return {};
  // The first byte is zero before scrambling, and zero XOR the mask is the mask itself. It is
  // copied out because the loop turns bytes[0] into zero.
  const char mask = bytes[0];
  for (char& byte : bytes) byte = static_cast<char>(byte ^ mask);
  const qint32 bodyOffset = qFromLittleEndian<qint32>(bytes.constData() + kBodyOffsetField);
  // An offset inside the header or past the end falls back to 152, which keeps sliced() in range.
  const qsizetype start =
      bodyOffset >= kHeaderSize && bodyOffset <= bytes.size() ? bodyOffset : kHeaderSize;
  const QList<QByteArray> lines = BodyLines(bytes.sliced(start));
  QList<QByteArray> paths;
  for (qsizetype i = 1; i < lines.size(); i += 2) paths.append(lines[i]);
  return paths;
}

QList<QByteArray> TablesNotLoaded(const QList<QByteArray>& listed, VokHandle stmt) {
  QSet<QByteArray> loaded;
  int count = 0;
  VokC::_VokGetPCTNum(stmt, &count);
  for (int i = 0; i < count; ++i) {
    VokHandle table = nullptr;
    if (VokC::_VokGetPCT(stmt, i, &table) == VOK_OK) loaded.insert(ReadTablePathBytes(table));
  }
  QList<QByteArray> missing;
  for (const QByteArray& path : listed)
    if (!loaded.contains(path) && !missing.contains(path)) missing.append(path);
  return missing;
}

QByteArray ReadTablePathBytes(VokHandle table) {
  // A length of 255 in a 256-byte buffer may be a cut path, so it is asked for again with 512,
  // where 255 is accepted.
  for (int capacity = kFirstCapacity; capacity <= kLastCapacity; capacity *= 2) {
    QByteArray path(capacity, '\0');
    int length = capacity;
    if (VokC::_VokPCTGetPath(table, path.data(), &length) != VOK_OK) return {};
    if (length >= capacity - 1 && capacity < kLastCapacity) continue;
    path.truncate(qBound(0, length, capacity - 1));
    return path;
  }
  return {};
}

QString ReadTablePath(VokHandle table) { return QFile::decodeName(ReadTablePathBytes(table)); }

}  // namespace vok
