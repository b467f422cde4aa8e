// The office documents as the conversion passes see them.
//
// A thin interface over an office's object model: a document is opened
// read-only from its file, its texts are read and written in memory, and it is
// stored under another name in the format a filter names. Two implementations:
// LibreOffice through UNO (uno_document.h) and an in-memory stand-in that
// records every write (testsupport/fake_document.h).
//
// Every text that a pass may convert sits behind a TextBody: a Writer story, a
// cell, a shape's text, a control's caption, a chart title, a table cell. The
// passes walk a body twice: they read all its texts, convert them in one call,
// and write back only what changed. Objects are views: they hold no copy of
// the document and are valid while the document is open.
//
// This header and the passes use no Qt: they also run inside the office
// process. Texts are UTF-16, as both offices store them. A failing office call
// throws OfficeError; the pass that made it catches it at its boundary.
#ifndef VOKAPP_OFFICE_DOCUMENT_H_
#define VOKAPP_OFFICE_DOCUMENT_H_

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vok::office {

using Text = std::u16string;

// The program's failure numbers an office failure is recorded under
// (frame/failure.h numbers them alike): each names the reason the program
// shows in the user's words.
inline constexpr int kRefusedCallNumber = 51;  // a refused office call (internal)
inline constexpr int kNotFoundNumber = 53;
inline constexpr int kLockedNumber = 55;
inline constexpr int kDeviceIONumber = 57;
inline constexpr int kDiskFullNumber = 61;
inline constexpr int kNoPermissionNumber = 70;
inline constexpr int kFileAccessNumber = 75;  // any other refusal of the file system
inline constexpr int kPathNotFoundNumber = 76;
inline constexpr int kReadOnlyNumber = 1101;       // a read-only file system
inline constexpr int kPasswordNumber = 1102;       // opens only with its password
inline constexpr int kDamagedNumber = 1103;        // cannot be read as its format
inline constexpr int kWrongKindNumber = 1104;      // a document of another kind
inline constexpr int kOfficeRefusedNumber = 1108;  // refused for a reason of the office's own

// Which file of a job a failure is about.
enum class Side : int { kNone = 0, kInput = 1, kOutput = 2 };

// A failing office call; what() is UTF-8, number() is the failure number its
// record takes. A failure of the job's input or output names its side: what()
// then holds only what the office or the system said beyond the number (often
// nothing), never a path, and the program names the file.
class OfficeError : public std::runtime_error {
 public:
  explicit OfficeError(const std::string& what, int number = kRefusedCallNumber,
                       Side side = Side::kNone)
      : std::runtime_error(what), number_(number), side_(side) {}
  int number() const { return number_; }
  Side side() const { return side_; }

 private:
  int number_;
  Side side_;
};

// The failure number of a file system's refusal (an errno).
int FileFailureNumber(int err);
// What the system's text of an errno adds to its number: "" where the number
// says it all, the text for the catch-all kFileAccessNumber.
std::string FileFailureText(int err);
// A file system's refusal of the job's file on a side.
OfficeError FileFailure(int err, Side side);

// The number of an office's own failure message by the I/O error class it
// names ("... 0x909(Error Area:Io Class:Space Code:9) ..." is a full disk);
// `otherwise` when it names none the program tells apart.
int OfficeMessageNumber(const std::string& message, int otherwise);
// The message as a record shows it: "" when its class was told apart,
// else without the file URLs it names (a temporary file's among them) and
// without the office's source position.
std::string OfficeMessageText(const std::string& message);

std::string ToUtf8(const Text& text);
Text FromUtf8(const std::string& utf8);

// Formatted text: a sequence of runs, each a stretch of equal formatting.
class TextBody {
 public:
  virtual ~TextBody() = default;
  // The texts of the runs, in order; a body without formatting is one run.
  virtual std::vector<Text> Runs() = 0;
  // Writes one text per run of Runs(), each keeping its run's formatting;
  // texts equal to the current ones are not written.
  virtual void SetRuns(const std::vector<Text>& texts) = 0;
  // Puts the East Asian font on the whole body (Western fonts stay; a text
  // effect, whose text has one font, takes it as its Western font too).
  virtual void SetFont(const Text& name) = 0;
  // After Runs(): how many runs each stretch of running text holds (a
  // paragraph, or the part of one between two fields), in order, adding up to
  // the runs; empty when every run stands alone.
  virtual std::vector<size_t> Stretches() { return {}; }
};

// The kinds of Writer stories, numbered as the word processor's story types.
enum class StoryType {
  kMain = 1,
  kFootnotes = 2,
  kEndnotes = 3,
  kComments = 4,
  kTextFrame = 5,
  kEvenPagesHeader = 6,
  kPrimaryHeader = 7,
  kEvenPagesFooter = 8,
  kPrimaryFooter = 9,
  kFirstPageHeader = 10,
  kFirstPageFooter = 11,
  kShape = 12,  // a drawing shape holding text
};

struct Story {
  StoryType type;
  std::unique_ptr<TextBody> body;
};

class Chart;

// A drawing shape of a sheet or a slide. Its type is the office's own shape
// type name ("com.sun.star.drawing.TextShape", "...GroupShape",
// "...presentation.TitleTextShape", "...ControlShape", "...TableShape").
class Shape {
 public:
  virtual ~Shape() = default;
  virtual Text Type() = 0;
  virtual Text Name() = 0;
  // The shape's text (a control's caption for a control); null when it holds none.
  virtual std::unique_ptr<TextBody> Body() = 0;
  // The members of a group; empty for every other shape.
  virtual std::vector<std::unique_ptr<Shape>> Members() = 0;
  // The cells of a table shape, row by row; empty for every other shape.
  virtual std::vector<std::unique_ptr<TextBody>> Cells() = 0;
  // The chart of a chart object; null for every other shape.
  virtual std::unique_ptr<Chart> ChartObject() = 0;
  // A form control's program identifier in the spreadsheet program's naming
  // ("Forms.CommandButton.1", "Forms.OptionButton.1"); "" for every other
  // shape and for controls that have no such counterpart.
  virtual Text ProgId() = 0;
  // A form control's "Caption" or "Text"; null when the control has none.
  virtual std::unique_ptr<TextBody> ControlText(const Text& property) = 0;
};

// A chart series as the spreadsheet program writes it: its formula
// (=SERIES(name,categories,values,order); a name given as a literal stands in
// double quotes, a reference into a sheet holds "!") and its name.
struct Series {
  Text formula;
  Text name;
};

// A chart: its titles (main, sub, axes), series names and category labels.
class Chart {
 public:
  virtual ~Chart() = default;
  virtual Text Name() = 0;
  virtual std::vector<std::unique_ptr<TextBody>> Texts() = 0;
  virtual std::vector<Series> SeriesList() = 0;
  virtual void SetSeriesName(size_t index, const Text& name) = 0;
  // Writes the literal parts of a series formula (its name and literal arrays).
  virtual void SetSeriesFormula(size_t index, const Text& formula) = 0;
};

// A text cell or a formula cell of a sheet, by its address ("B2").
struct Cell {
  Text address;
  Text text;  // the text of a text cell, the formula of a formula cell
  // The differently formatted stretches of a text cell holding more than one
  // (rich text), in order; empty for a cell of one format.
  std::vector<Text> runs = {};
};

class Sheet {
 public:
  virtual ~Sheet() = default;
  virtual Text Name() = 0;
  virtual void SetName(const Text& name) = 0;
  virtual bool IsProtected() = 0;
  // The cells holding a constant text, row by row. Numbers, dates and
  // formulas are not among them.
  virtual std::vector<Cell> TextCells() = 0;
  // Both writes throw for a locked cell of a protected sheet.
  virtual void SetCellText(const Text& address, const Text& text) = 0;
  // One text per run of the cell's Cell::runs (as TextCells read them), each
  // keeping its formatting.
  virtual void SetCellRuns(const Cell& cell, const std::vector<Text>& runs) = 0;
  // The cells holding a formula, with the formula.
  virtual std::vector<Cell> FormulaCells() = 0;
  virtual void SetFormula(const Text& address, const Text& formula) = 0;
  // The East Asian font of the used cells.
  virtual void SetFont(const Text& name) = 0;
  // Drawing shapes and form controls of the sheet, charts included.
  virtual std::vector<std::unique_ptr<Shape>> Shapes() = 0;
  // The cell comments.
  virtual std::vector<std::unique_ptr<TextBody>> Comments() = 0;
  // The embedded charts.
  virtual std::vector<std::unique_ptr<Chart>> Charts() = 0;
};

// A slide, a master, a notes page or the handout master.
class Page {
 public:
  virtual ~Page() = default;
  virtual Text Name() = 0;
  virtual void SetName(const Text& name) = 0;
  virtual std::vector<std::unique_ptr<Shape>> Shapes() = 0;
  // The notes page of a slide or master; null for a page without one.
  virtual std::unique_ptr<Page> Notes() = 0;
  // The texts of the page's header, footer and date fields; null when it has none.
  virtual std::unique_ptr<TextBody> HeaderFooter() { return nullptr; }
};

enum class DocumentKind { kText, kWorkbook, kPresentation, kOther };

// The text properties every document has and the passes convert. "ModifiedBy"
// is readable too, and stays as it is.
inline constexpr const char16_t* kTextPropertyNames[] = {u"Title", u"Subject", u"Author",
                                                         u"Keywords", u"Description"};

// One open document. The walkers of the kind the document is not give empty lists.
class Document {
 public:
  virtual ~Document() = default;
  virtual DocumentKind Kind() = 0;

  // The text properties the passes convert: kTextPropertyNames, then the
  // user-defined ones holding a text (Category, Company, Manager among them).
  virtual std::vector<Text> PropertyNames() = 0;
  // A text property by one of PropertyNames() or "ModifiedBy"; Keywords are joined by ", ".
  virtual Text Property(const Text& name) = 0;
  virtual void SetProperty(const Text& name, const Text& value) = 0;

  // Text documents: every story, each text once.
  virtual std::vector<Story> Stories() = 0;
  // Workbooks.
  virtual std::vector<std::unique_ptr<Sheet>> Sheets() = 0;
  // Presentations: slide masters, the handout master (when there is one), slides.
  virtual std::vector<std::unique_ptr<Page>> Masters() = 0;
  virtual std::unique_ptr<Page> HandoutMaster() = 0;
  virtual std::vector<std::unique_ptr<Page>> Slides() = 0;

  // Stops repainting and undo recording while a pass edits the document.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

  // Writes the document to the path in the format the filter names (see
  // FilterForPath). The path is written directly: StoreInto keeps a failed
  // store from leaving half a file. A write the disk has no room for throws
  // at once, numbered kDiskFullNumber.
  virtual void StoreTo(const std::string& path, const std::string& filter) = 0;
  // Closes the document; later calls on it fail.
  virtual void Close() = 0;
};

// Opens documents.
class Office {
 public:
  virtual ~Office() = default;
  // Opens the file hidden, with macros off and links not updated. The file
  // itself is never written, and no lock file is put beside it.
  // Throws OfficeError when the file cannot be opened as a document.
  virtual std::unique_ptr<Document> Open(const std::string& path) = 0;
};

// The office's filter for a file name's extension (case ignored): ".doc" "MS
// Word 97", ".docx" "MS Word 2007 XML", ".rtf" "Rich Text Format", ".odt"
// "writer8", ".xls" "MS Excel 97", ".xlsx" "Calc MS Excel 2007 XML", ".ods"
// "calc8", ".ppt" "MS PowerPoint 97", ".pptx" "Impress MS PowerPoint 2007
// XML", ".odp" "impress8"; "" for any other.
std::string FilterForPath(const std::string& path);

// Stores the document into a temporary file beside the path and renames it
// into place, so that a failed store leaves an existing file untouched and no
// partial file. Throws OfficeError (numbered kDiskFullNumber when the disk is
// full).
void StoreInto(Document& document, const std::string& path, const std::string& filter);

// The name of a store's temporary file for an output file name, with
// `unique` in its middle (a pattern's "*" or "XXXXXX" too): hidden, and
// known again by whoever removes what a dead office left.
std::string StoreTemporaryName(const std::string& fileName, const std::string& unique);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_DOCUMENT_H_
