/*
 * Serves the strings and pictures built into the program under the resource prefix ":/vokapp". The
 * string table is parsed once, on the first lookup, and kept for the rest of the run; pictures are
 * rendered from SVG again at each call. A failed lookup gives an empty string, null pixmap or null
 * icon, so callers test the result.
 */
#include "resources/resources.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QtDebug>
#include <algorithm>

namespace vok {

namespace {

// Parses strings.txt: `NNNN kName "text"` per line, "#" comments; the text runs
// from the first to the last double quote of the line.
QHash<int, QString> ReadStringTable() {
  QHash<int, QString> table;
  QFile file(QStringLiteral(":/vokapp/strings.txt"));
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("vokapp: the string table is missing from the resources");
    return table;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  for (const QString& raw : lines) {
    // Trimming also drops the "\r" of a CRLF line; spaces inside the quotes survive because the
    // closing quote shields them.
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype first = line.indexOf('"');
    const qsizetype last = line.lastIndexOf('"');
    bool ok = false;
    // Without a quote first is -1 and left() returns the whole line, so the check below must
    // reject it before the text is cut out.
    const int id = line.left(first).section(' ', 0, 0, QString::SectionSkipEmpty).toInt(&ok);
    // A lone quote makes last equal first and is refused, while "" passes and stores an empty
    // text.
    if (first < 0 || last <= first || !ok) {
      qWarning() << "vokapp: bad string-table line:" << line;
      continue;
    }
    // A number that occurs twice keeps the text of its later line.
    table.insert(id, line.mid(first + 1, last - first - 1));
  }
  return table;
}

const QHash<int, QString>& StringTable() {
  static const QHash<int, QString> table = ReadStringTable();
  return table;
}

QPixmap RenderSvg(const QString& path, int size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QIcon IconOf(const QString& path) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    const QPixmap pixmap = RenderSvg(path, size);
    // One size that fails voids the whole icon, so callers never get a partly filled one.
    if (pixmap.isNull()) return {};
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QString ResString(StringId id) {
  const auto it = StringTable().constFind(id);
  if (it != StringTable().constEnd()) return *it;
  qWarning("vokapp: string %d is missing from the string table", int(id));
  return {};
}

QList<int> ResStringIds() {
  // A hash gives its keys in no fixed order, hence the sort.
  QList<int> ids = StringTable().keys();
  std::sort(ids.begin(), ids.end());
  return ids;
}

QPixmap ResPicture(int id, int size) {
  return RenderSvg(QStringLiteral(":/vokapp/pictures/%1.svg").arg(id), size);
}

QIcon ToolbarIcon(const QString& key) {
  const QDir folder(QStringLiteral(":/vokapp/toolbar"));
  const QString exact = key + QStringLiteral(".svg");
  if (folder.exists(exact)) return IconOf(folder.filePath(exact));
  const QStringList names = folder.entryList(QDir::Files);
  for (const QString& name : names) {
    if (name.compare(exact, Qt::CaseInsensitive) == 0) return IconOf(folder.filePath(name));
  }
  return {};
}

QIcon ProgramIcon() { return IconOf(QStringLiteral(":/vokapp/vokapp.svg")); }

}  // namespace vok
