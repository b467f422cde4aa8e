/*
 * Stores a project's database settings and table rows in a text file named after the project.
 * Lines hold tab-separated fields: settings by key, then a line of dashes, then one line per
 * table. WriteSideFile builds everything in memory, protecting the connection text and checking
 * the fields, before it replaces the file. ReadSideFile loads the whole file, insists on the first
 * key and then takes the other settings in whatever order they come. Both hand the text of a
 * failure back through `reason`.
 */
#include "batch/side_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "batch/project_file.h"
#include "frame/failure.h"
#include "frame/file_routines.h"
#include "frame/secret_store.h"
#include "frame/state_files.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr qint64 kMaxSideFile = 256LL * 1024 * 1024;
constexpr char16_t kTab = u'\t';
// The code unit whose bytes are 0D 0A would end a line in the middle.
constexpr char16_t kLineEndUnit = 0x0A0D;

// A tab would shift the fields after it when the line is split again, and a line break would cut
// the line in two.
bool Storable(const QString& field) {
  for (const QChar c : field) {
    const char16_t u = c.unicode();
    if (u == kTab || u == u'\r' || u == u'\n' || u == 0 || u == kLineEndUnit) return false;
  }
  return true;
}

class LineWriter {
 public:
  void Line(std::initializer_list<QString> fields) {
    QString line;
    bool first = true;
    for (const QString& field : fields) {
      // Only the first refused field is kept, for the message. The line is still built, so the
      // caller must look at refused() before using the bytes. A refused field holds at least one
      // character, so isNull() means none so far.
      if (!Storable(field) && refused_.isNull()) refused_ = field;
      if (!first) line += kTab;
      line += field;
      first = false;
    }
    // Each UTF-16 unit goes out low byte first, so "A" becomes 41 00, but the line end below is
    // the two single bytes 0D 0A.
    for (const QChar c : line) {
      bytes_ += static_cast<char>(c.unicode() & 0xFF);
      bytes_ += static_cast<char>(c.unicode() >> 8);
    }
    bytes_ += "\r\n";
  }
  const QByteArray& bytes() const { return bytes_; }
  const QString& refused() const { return refused_; }

 private:
  QByteArray bytes_;
  QString refused_;
};

// -1 is the lowest position taken; other text gives nullopt, which WriteSideFile stores as -1.
std::optional<int> Position(const QString& value) {
  bool ok = false;
  const int position = value.toInt(&ok);
  return ok && position >= -1 ? std::optional<int>(position) : std::nullopt;
}

}  // namespace

QString SideFilePath(const QString& projectPath) {
  return GetFileNameNoExt(projectPath) + QStringLiteral(".DBL");
}

bool WriteSideFile(const QString& path, const SideFile& side, QString* reason) {
  auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  LineWriter out;
  const QString count = QString::number(side.tables.size());
  out.Line({QStringLiteral("PrjFileName"), side.projectFile});
  out.Line({QStringLiteral("CBOCodeConv"), QString::number(side.code.value_or(-1))});
  out.Line({QStringLiteral("CBOPhraseConv"), QString::number(side.phrase.value_or(-1))});
  out.Line({QStringLiteral("CBODBTYPE"), QString::number(side.dbType.value_or(-1))});
  out.Line({QStringLiteral("DBCOUNT"), count});
  // Without tables the connection and both MV lines are left out, and nothing has to be protected.
  if (!side.tables.isEmpty()) {
    QString protectedConnection;
    try {
      protectedConnection = ProtectSecret(side.connection);
    } catch (const AppFailure& failure) {
      return fail(failure.failure().text);
    }
    out.Line({QStringLiteral("MCNT"), protectedConnection});
    out.Line({QStringLiteral("MVDB"), side.mvDB});
    out.Line({QStringLiteral("MVOUTDB"), side.mvOutDB});
  }
  out.Line({QStringLiteral("--"), QStringLiteral("--")});
  for (const SideFileTable& table : side.tables)
    out.Line({QString::number(table.word), table.input, table.output});
  // Checked before the file is replaced, so a refused field leaves the existing file as it was.
  if (!out.refused().isNull()) return fail(ResString(kSideTabOrBreak) + out.refused());

  if (const auto failure = ReplaceStateFile(path, out.bytes())) return fail(failure->text);
  return true;
}

std::optional<SideFile> ReadSideFile(const QString& path, QString* reason) {
  auto fail = [reason](const QString& why) -> std::optional<SideFile> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  const QFileInfo info(path);
  if (!info.isFile()) return fail(ResString(kSideNotFile) + path);
  if (info.size() > kMaxSideFile) return fail(ResString(kSideTooLarge) + path);
  Failure failure;
  std::optional<QByteArray> read = ReadRegularFile(path, &failure, LastName::kFollow, kMaxSideFile);
  if (!read) return fail(failure.text);
  QByteArray bytes = std::move(*read);
  // QBuffer works on `bytes` itself, which therefore has to outlive it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);

  QString line;
  if (!ReadLine(buffer, line) || line.section(kTab, 0, 0) != QLatin1String("PrjFileName"))
    return fail(ResString(kSideNotSideFile) + path);
  SideFile side;
  side.projectFile = line.section(kTab, 1);
  int count = 0;
  // Only the "--" line ends the settings; a file that stops earlier fails. Keys match in either
  // case, unknown ones are skipped, and a repeated key takes its last value.
  for (;;) {
    if (!ReadLine(buffer, line)) return fail(ResString(kPrjEndsEarly));
    const qsizetype tab = line.indexOf(kTab);
    if (tab < 0) return fail(ResString(kSideNoTab));
    const QString key = line.left(tab).toUpper();
    const QString value = line.mid(tab + 1);
    if (key == QLatin1String("--")) break;
    if (key == QLatin1String("CBOCODECONV")) {
      side.code = Position(value);
    } else if (key == QLatin1String("CBOPHRASECONV")) {
      side.phrase = Position(value);
    } else if (key == QLatin1String("CBODBTYPE")) {
      side.dbType = Position(value);
    } else if (key == QLatin1String("DBCOUNT")) {
      bool ok = false;
      count = value.toInt(&ok);
      if (!ok || count < 0 || count > kMaxProjectRows)
        return fail(ResString(kSideCountRange) + value.left(32));
    } else if (key == QLatin1String("MCNT")) {
      const RevealedSecret connection = RevealSecret(value);
      // A value that cannot be opened is kept as the file holds it.
      side.connection = connection.kind == RevealedSecret::kUnopenable ? value : connection.text;
    } else if (key == QLatin1String("MVDB")) {
      side.mvDB = value;
    } else if (key == QLatin1String("MVOUTDB")) {
      side.mvOutDB = value;
    }
  }
  // The count only says whether rows follow; how many are read depends on the lines, up to
  // kMaxProjectRows.
  while (count > 0 && side.tables.size() < kMaxProjectRows && ReadLine(buffer, line)) {
    const QStringList fields = line.split(kTab);
    bool ok = false;
    const int word = fields.value(0).toInt(&ok);
    // The first line that is not a number and two texts ends the table; the rows before it are
    // kept and the read still succeeds.
    if (fields.size() != 3 || !ok) break;
    side.tables.append({word, fields[1], fields[2]});
  }
  return side;
}

}  // namespace vok
