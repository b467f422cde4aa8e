/*
 * Turns a Project into the text of a project file and back. WriteProject sends the sections
 * through one RecordWriter in a fixed order, and Parse asks a RecordReader for records in the same
 * order, so a change to one side needs its match on the other. The counts in the header record
 * steer the reading: they say which windows were loaded and how many rows to expect in their
 * lists. A broken rule throws FormatError, which ParseProject turns into an empty result with a
 * reason; the writer instead remembers the first text it cannot store.
 */
#include "batch/project_file.h"

#include "batch/row_flags.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr char kHeader[] = "Header";
constexpr char kFolderKind[] = "QMJ";
constexpr char kTableSelected[] = "MASK_PCT_SELECT";
constexpr char kFolderType[] = "PATH";
// The writer puts these three numbers in the last field of closing records. The reader does not
// look at them: it knows a closing record by its first field.
constexpr int kTablesEnd = 99;
constexpr int kListEnd = 999;
constexpr int kSectionEnd = 9;
// A record holds at most two paths and a few short fields.
constexpr qsizetype kMaxLine = 64 * 1024;

// Indexed by ProjectWindowId, so the order must follow that enum.
constexpr const char* kOptionKeys[kProjectWindowCount] = {
    "DocConvOption", "XlsConvOption", "PptConvOption", "HtmlConvOption", "SpecConvOption"};

// ---- writing -----------------------------------------------------------------

class RecordWriter {
 public:
  RecordWriter& Text(const QString& text) {
    // A text that would break the record is still appended; it is only remembered here, and
    // WriteProject must check refused() before it hands out the bytes.
    if (text.contains('\r') || text.contains('\n') || text.contains(QChar(0))) {
      if (refused_.isNull()) refused_ = text;
    }
    Separate();
    line_ += '"';
    // A quote inside the text is doubled: a"b is stored as "a""b".
    line_ += QString(text).replace('"', QStringLiteral("\"\"")).toUtf8();
    line_ += '"';
    return *this;
  }
  RecordWriter& Number(qint64 number) {
    Separate();
    line_ += QByteArray::number(number);
    return *this;
  }
  void End() {
    out_ += line_;
    out_ += "\r\n";
    line_.clear();
  }

  const QByteArray& bytes() const { return out_; }
  // The first text that no record can hold; null when there was none.
  const QString& refused() const { return refused_; }

 private:
  // An empty line_ means that no field has been written yet. This holds even after an empty text,
  // which still adds its two quotes.
  void Separate() {
    if (!line_.isEmpty()) line_ += ',';
  }

  QByteArray out_;
  QByteArray line_;
  QString refused_;
};

// Keeps two cases apart: -1 for a window that was not loaded, 0 for a loaded one with an empty
// list.
int CountOf(const ProjectWindow& window) {
  return window.loaded ? static_cast<int>(window.rows.size()) : -1;
}

int CountOf(const ProjectFolders& folders) {
  return folders.loaded ? static_cast<int>(folders.rows.size()) : -1;
}

int BoxAt(const ProjectWindow& window, int box) {
  return window.loaded ? window.boxes.value(box, -1) : -1;
}

// The extension box's lines as one field: blanks at either end dropped, every
// line ended by ";".
QString StoredExtensions(const QString& text) {
  QString stored = text;
  while (stored.startsWith(' ')) stored.remove(0, 1);
  while (stored.endsWith(' ')) stored.chop(1);
  // The pair must go first; replacing CR and LF singly would turn one line end into two
  // semicolons.
  stored.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  stored.replace('\r', ';').replace('\n', ';');
  return stored;
}

// ---- reading -----------------------------------------------------------------

struct FormatError {
  QString reason;
};

[[noreturn]] void Refuse(const QString& reason) { throw FormatError{reason}; }

// "第 17 行": where a refusal is.
QString LineName(int line) { return ResString(kPrjLine).arg(line); }

struct Field {
  // Tells "5" from 5, so that Record::Number can refuse a quoted number.
  bool quoted = false;
  QString text;
};

// The fields of one line.
QList<Field> SplitRecord(QByteArrayView line, int lineNumber) {
  const QString where = LineName(lineNumber);
  QList<Field> fields;
  qsizetype i = 0;
  // Runs at least once, so an empty line gives one empty field, and a line ending in a comma gives
  // an empty last field.
  for (;;) {
    Field field;
    if (i < line.size() && line[i] == '"') {
      field.quoted = true;
      QByteArray text;
      // Commas in here are plain text. A doubled quote adds one quote and skips its partner; a
      // single one ends the field, leaving i just behind it.
      for (++i;; ++i) {
        if (i >= line.size()) Refuse(ResString(kPrjQuoteNotClosed).arg(where));
        if (line[i] != '"') {
          text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          text += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      if (i < line.size() && line[i] != ',') Refuse(ResString(kPrjTextAfterQuote).arg(where));
      field.text = QString::fromUtf8(text);
      if (field.text.contains(QChar(0))) Refuse(ResString(kPrjNulInText).arg(where));
    } else {
      const qsizetype comma = line.indexOf(',', i);
      const qsizetype end = comma < 0 ? line.size() : comma;
      const QByteArrayView raw = line.sliced(i, end - i);
      if (raw.contains('"') || raw.contains('\0')) Refuse(ResString(kPrjBadBareField).arg(where));
      field.text = QString::fromUtf8(raw);
      i = end;
    }
    fields << field;
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return fields;
}

class Record {
 public:
  Record(QList<Field> fields, int lineNumber) : fields_(std::move(fields)), line_(lineNumber) {}

  int size() const { return static_cast<int>(fields_.size()); }
  void ExpectSize(int count) const {
    if (size() != count) Refuse(ResString(kPrjFieldCount).arg(Where()).arg(count));
  }
  // The index is not checked here or in Number, so callers first call ExpectSize. Field 0 needs no
  // such check, as SplitRecord returns at least one field.
  QString Text(int i) const { return fields_[i].text; }
  qint64 Number(int i, qint64 low, qint64 high) const {
    const Field& field = fields_[i];
    if (field.quoted) Refuse(ResString(kPrjNumberExpected).arg(Where()));
    // Returns before the range test, so an empty field gives 0 whatever the limits are.
    if (field.text.isEmpty()) return 0;
    const QString& text = field.text;
    const bool negative = text.startsWith('-');
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    // The sign is not counted, so a lone "-" has 0 digits and is refused. Eleven digits cover the
    // 32-bit range (2147483647 has ten) and cannot overflow a qint64.
    bool ok = digits > 0 && digits <= 11;
    for (qsizetype k = negative ? 1 : 0; ok && k < text.size(); ++k) ok = text[k].isDigit();
    const qint64 value = ok ? text.toLongLong(&ok) : 0;
    if (!ok || value < low || value > high)
      Refuse(ResString(kPrjNumberRange).arg(Where(), text.left(32)));
    return value;
  }
  void ExpectKey(const char* key) const {
    if (fields_[0].text != QLatin1String(key))
      Refuse(ResString(kPrjKeyExpected).arg(Where(), QLatin1String(key)));
  }
  QString Where() const { return LineName(line_); }

 private:
  QList<Field> fields_;
  int line_;
};

class RecordReader {
 public:
  explicit RecordReader(QByteArrayView text) : text_(text) {}

  // Takes the text up to the next LF, or to the end when the last line has none, and drops one CR
  // before it. The line number goes up before any check of the line, so refusals count from 1.
  Record Next() {
    if (AtEnd()) Refuse(ResString(kPrjEndsEarly));
    qsizetype end = text_.indexOf('\n', position_);
    const qsizetype next = end < 0 ? text_.size() : end + 1;
    if (end < 0) end = text_.size();
    QByteArrayView line = text_.sliced(position_, end - position_);
    if (line.endsWith('\r')) line.chop(1);
    position_ = next;
    ++line_;
    if (line.size() > kMaxLine) Refuse(ResString(kPrjLineTooLong).arg(LineName(line_)));
    return Record(SplitRecord(line, line_), line_);
  }
  bool AtEnd() const { return position_ >= text_.size(); }

 private:
  QByteArrayView text_;
  qsizetype position_ = 0;
  int line_ = 0;
};

// Flag words are read within these limits, so the later casts to int32_t lose nothing.
constexpr qint64 kInt32Min = -2147483648LL;
constexpr qint64 kInt32Max = 2147483647LL;

int ReadCount(const Record& record, int i) {
  return static_cast<int>(record.Number(i, -1, kMaxProjectRows));
}

int ReadPosition(const Record& record, int i) {
  return static_cast<int>(record.Number(i, -1, kInt32Max));
}

// Checks the closing record of a list. Its leading 0 cannot be a row written by WriteProject,
// since rows are numbered from 1; a stated count that is too small therefore meets a row here and
// is refused.
void ReadEnd(RecordReader& reader, int fields) {
  const Record end = reader.Next();
  end.ExpectSize(fields);
  if (end.Number(0, kInt32Min, kInt32Max) != 0) Refuse(ResString(kPrjSectionEnd).arg(end.Where()));
}

bool ReadChoice(const Record& record, int i) {
  const QString value = record.Text(i);
  if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  Refuse(ResString(kPrjChoiceExpected).arg(record.Where()));
}

Project Parse(QByteArrayView text) {
  RecordReader reader(text);
  Project project;

  const Record header = reader.Next();
  header.ExpectSize(7);
  const QString kind = header.Text(0);
  if (!kind.startsWith(QLatin1String(kHeader)))
    Refuse(ResString(kPrjNotProject).arg(header.Where()));
  // Without this suffix the file has no "PathConvOption" record, and the reader must not ask for
  // one.
  project.folderRecords = kind.endsWith(QLatin1String(kFolderKind));
  const int tableCount = static_cast<int>(header.Number(1, 0, kMaxProjectRows));
  int counts[kProjectWindowCount];
  // Fields 2 to 6 of the seven hold the window counts, in enum order. Unlike the table count
  // before them, they may be -1.
  for (int w = 0; w < kProjectWindowCount; ++w) counts[w] = ReadCount(header, 2 + w);

  const Record output = reader.Next();
  output.ExpectSize(3);
  output.ExpectKey("OutputSetting");
  project.outputToFolder = ReadChoice(output, 1);
  project.outputFolder = output.Text(2);

  for (int w = 0; w < kProjectWindowCount; ++w) {
    const auto id = static_cast<ProjectWindowId>(w);
    const int boxes = ProjectBoxCount(id);
    const bool html = id == kProjectHtml;
    const Record options = reader.Next();
    // Key plus boxes, and one more field for the HTML extensions: 3 fields for the first three
    // windows, 4 for HTML (1 + 2 + 1) and 4 for the text-file window (1 + 3).
    options.ExpectSize(1 + boxes + (html ? 1 : 0));
    options.ExpectKey(kOptionKeys[w]);
    ProjectWindow& window = project.windows[w];
    window.loaded = counts[w] > -1;
    // The positions are read even for a window that was not loaded, so a bad number is still
    // refused; then they are dropped.
    for (int b = 0; b < boxes; ++b) window.boxes << ReadPosition(options, 1 + b);
    if (!window.loaded) window.boxes.clear();
    if (html) project.htmlExtensions = options.Text(3).replace(';', QStringLiteral("\r\n"));
  }

  // Stays -1 when the file has no folder record, which also skips the folder list further down.
  int folderCount = -1;
  if (project.folderRecords) {
    const Record folders = reader.Next();
    folders.ExpectSize(5);
    folders.ExpectKey("PathConvOption");
    folderCount = ReadCount(folders, 1);
    project.folders.loaded = folderCount > -1;
    if (project.folders.loaded) {
      project.folders.code = ReadPosition(folders, 2);
      project.folders.phrase = ReadPosition(folders, 3);
      project.folders.office = folders.Number(4, kInt32Min, kInt32Max) != 0 ? 1 : 0;
    }
  }

  // The number of side files is not stated anywhere, so the "-" record ends them. If it is absent,
  // another key or the end of the text leads to a refusal.
  for (;;) {
    const Record record = reader.Next();
    record.ExpectSize(2);
    if (record.Text(0) == QLatin1String("-")) break;
    record.ExpectKey("DBCONV");
    project.sideFiles << record.Text(1);
  }

  for (int r = 0; r < tableCount; ++r) {
    const Record row = reader.Next();
    row.ExpectSize(4);
    // The row number must be a valid number but is not kept; the order of the records gives the
    // order of the rows.
    row.Number(0, kInt32Min, kInt32Max);
    project.tables.append({row.Text(1), row.Text(2) == QLatin1String(kTableSelected),
                           static_cast<std::int32_t>(row.Number(3, kInt32Min, kInt32Max))});
  }
  // Read even when there are no tables, because the writer closes this list unconditionally. The
  // file and folder lists below have a closing record only when they have rows.
  ReadEnd(reader, 4);

  for (int w = 0; w < kProjectWindowCount; ++w) {
    if (counts[w] <= 0) continue;
    QList<ProjectFileRow>& rows = project.windows[w].rows;
    // ReadCount has capped the count at kMaxProjectRows, which bounds this reservation before a
    // single row has been seen.
    rows.reserve(counts[w]);
    for (int r = 0; r < counts[w]; ++r) {
      const Record row = reader.Next();
      row.ExpectSize(7);
      row.Number(0, kInt32Min, kInt32Max);
      rows.append({row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5),
                   static_cast<std::int32_t>(row.Number(6, kInt32Min, kInt32Max))});
    }
    ReadEnd(reader, 7);
  }

  if (folderCount > 0) {
    project.folders.rows.reserve(folderCount);
    for (int r = 0; r < folderCount; ++r) {
      const Record row = reader.Next();
      row.ExpectSize(5);
      row.Number(0, kInt32Min, kInt32Max);
      // The record holds input, type, output and word, while the struct has the type last, hence
      // field 3 before field 2.
      project.folders.rows.append({row.Text(1), row.Text(3),
                                   static_cast<std::int32_t>(row.Number(4, kInt32Min, kInt32Max)),
                                   row.Text(2) == QLatin1String(kFolderType)});
    }
    ReadEnd(reader, 5);
  }

  // Blank lines after the last section are accepted; anything else there is refused.
  while (!reader.AtEnd()) {
    const Record extra = reader.Next();
    if (extra.size() != 1 || !extra.Text(0).isEmpty())
      Refuse(ResString(kPrjExtraRecords).arg(extra.Where()));
  }
  return project;
}

}  // namespace

int ProjectBoxCount(ProjectWindowId window) { return window == kProjectSpec ? 3 : 2; }

QString TypeWordOf(std::int32_t word) {
  switch (DocType(word)) {
    case MASK_DOCTYPE_TXT:
      return QStringLiteral("MASK_DOCTYPE_TXT");
    case MASK_DOCTYPE_DOC:
      return QStringLiteral("MASK_DOCTYPE_DOC");
    case MASK_DOCTYPE_XLS:
      return QStringLiteral("MASK_DOCTYPE_XLS");
    case MASK_DOCTYPE_PPT:
      return QStringLiteral("MASK_DOCTYPE_PPT");
    default:
      return QStringLiteral("MASK_DOCTYPE_OTHER");
  }
}

std::optional<QByteArray> WriteProject(const Project& project, QString* reason) {
  RecordWriter out;
  out.Text(QStringLiteral("Header:QMJ")).Number(project.tables.size());
  for (const ProjectWindow& window : project.windows) out.Number(CountOf(window));
  out.End();
  out.Text(QStringLiteral("OutputSetting"))
      .Text(project.outputToFolder ? QStringLiteral("True") : QStringLiteral("False"))
      .Text(project.outputFolder)
      .End();
  for (int w = 0; w < kProjectWindowCount; ++w) {
    const ProjectWindow& window = project.windows[w];
    out.Text(QLatin1String(kOptionKeys[w]));
    // A window that was not loaded still gets its full number of fields, each -1, since the reader
    // checks the field count in either case.
    for (int b = 0; b < ProjectBoxCount(static_cast<ProjectWindowId>(w)); ++b)
      out.Number(BoxAt(window, b));
    if (w == kProjectHtml) out.Text(StoredExtensions(project.htmlExtensions));
    out.End();
  }
  const ProjectFolders& folders = project.folders;
  out.Text(QStringLiteral("PathConvOption"))
      .Number(CountOf(folders))
      .Number(folders.loaded ? folders.code : -1)
      .Number(folders.loaded ? folders.phrase : -1)
      .Number(folders.loaded && folders.office ? 1 : 0)
      .End();
  for (const QString& side : project.sideFiles) out.Text(QStringLiteral("DBCONV")).Text(side).End();
  out.Text(QStringLiteral("-")).Number(kSectionEnd).End();

  // Raised before use, so rows start at 1 and 0 is left for the closing record.
  int number = 0;
  for (const ProjectTableRow& table : project.tables) {
    out.Number(++number)
        .Text(table.path)
        .Text(table.current ? QLatin1String(kTableSelected) : QString())
        .Number(table.word)
        .End();
  }
  const QString dash = QStringLiteral("-");
  out.Number(0).Text(dash).Text(dash).Number(kTablesEnd).End();

  for (const ProjectWindow& window : project.windows) {
    // Must match the test in Parse: with no rows, neither rows nor a closing record are written.
    if (CountOf(window) <= 0) continue;
    number = 0;
    for (const ProjectFileRow& row : window.rows) {
      out.Number(++number)
          .Text(row.input)
          .Text(row.length)
          .Text(row.time)
          .Text(row.typeWord)
          .Text(row.output)
          .Number(row.word)
          .End();
    }
    out.Number(0).Text(dash).Text(dash).Text(dash).Text(dash).Text(dash).Number(kListEnd).End();
  }

  if (CountOf(folders) > 0) {
    number = 0;
    for (const ProjectFolderRow& row : folders.rows) {
      out.Number(++number)
          .Text(row.input)
          .Text(row.isPath ? QLatin1String(kFolderType) : QString())
          .Text(row.output)
          .Number(row.word)
          .End();
    }
    out.Number(0).Text(dash).Text(dash).Text(dash).Number(kListEnd).End();
  }

  // One check at the end covers the texts of all sections. The bytes gathered so far are
  // discarded, and the reason names the first offending text.
  if (!out.refused().isNull()) {
    if (reason) *reason = ResString(kPrjUnwritable) + out.refused();
    return std::nullopt;
  }
  return out.bytes();
}

std::optional<Project> ParseProject(QByteArrayView text, QString* reason) {
  // A refusal anywhere in Parse ends up here, so a half-read project does not reach the caller.
  // Other exceptions pass through.
  try {
    return Parse(text);
  } catch (const FormatError& error) {
    if (reason) *reason = error.reason;
    return std::nullopt;
  }
}

}  // namespace vok
