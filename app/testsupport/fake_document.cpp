/*
 * Plays office documents in memory, so that code written against the office interfaces can be
 * tested without an office. Opening a path copies the registered data into a shared state; the
 * document and the views it hands out share that state and point into its data. Edits change the
 * copy and add a line to the office's writes list, which tests can compare. Storing keeps a
 * snapshot in the office and writes a small marker file whose number leads Stored() back to it.
 */
#include "testsupport/fake_document.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vok::office {

namespace {

constexpr char kStoredMark[] = "vok fake document ";

// Puts a bar between texts for the log: "a" and "b" become "a|b".
std::string Joined(const std::vector<Text>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? "|" : "") + ToUtf8(texts[i]);
  return out;
}

// Shared by a document and its views, so that a closed document fails every call.
struct OpenState {
  // Not owned: the office must outlive its documents, since even a document's destructor counts
  // itself out there.
  FakeOffice* office;
  FakeDocumentData data;
  bool closed = false;

  void Check() const {
    if (closed) throw OfficeError("the document is closed");
  }
  // Edits call this after the change has gone through, so a refused edit leaves no line.
  void Record(const std::string& line) { office->writes.push_back(line); }
};
using StatePtr = std::shared_ptr<OpenState>;

// A view of one text. The shared state keeps the data alive even after the document object is
// gone, but text_ points into it, so the containers holding the texts must not grow or shrink
// while views exist.
class FakeBody : public TextBody {
 public:
  FakeBody(StatePtr state, FakeText* text) : state_(std::move(state)), text_(text) {}
  std::vector<Text> Runs() override {
    state_->Check();
    return text_->runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    state_->Check();
    // Runs are replaced one for one: two texts for three runs are refused before anything changes.
    if (texts.size() != text_->runs.size()) throw OfficeError("run count changed");
    text_->runs = texts;
    state_->Record("SetRuns " + Joined(texts));
  }
  void SetFont(const Text& name) override {
    state_->Check();
    text_->font = name;
    state_->Record("SetFont " + ToUtf8(name));
  }
  std::vector<size_t> Stretches() override { return text_->stretches; }

 private:
  StatePtr state_;
  FakeText* text_;
};

// Takes the texts by reference and stores their addresses; a loop over copies would leave the
// views pointing at dead objects.
std::vector<std::unique_ptr<TextBody>> Bodies(const StatePtr& state, std::vector<FakeText>& texts) {
  std::vector<std::unique_ptr<TextBody>> out;
  for (FakeText& t : texts) out.push_back(std::make_unique<FakeBody>(state, &t));
  return out;
}

class FakeChartView : public Chart {
 public:
  FakeChartView(StatePtr state, FakeChart* chart) : state_(std::move(state)), chart_(chart) {}
  Text Name() override {
    state_->Check();
    return chart_->name;
  }
  std::vector<std::unique_ptr<TextBody>> Texts() override {
    state_->Check();
    return Bodies(state_, chart_->texts);
  }
  std::vector<Series> SeriesList() override {
    state_->Check();
    return chart_->series;
  }
  void SetSeriesName(size_t index, const Text& name) override {
    state_->Check();
    // A bad index makes at() throw std::out_of_range, not OfficeError.
    chart_->series.at(index).name = name;
    state_->Record("SetSeriesName " + ToUtf8(name));
  }
  void SetSeriesFormula(size_t index, const Text& formula) override {
    state_->Check();
    chart_->series.at(index).formula = formula;
    state_->Record("SetSeriesFormula " + ToUtf8(formula));
  }

 private:
  StatePtr state_;
  FakeChart* chart_;
};

class FakeShapeView : public Shape {
 public:
  FakeShapeView(StatePtr state, FakeShape* shape) : state_(std::move(state)), shape_(shape) {}
  Text Type() override {
    Check();
    return shape_->type;
  }
  Text Name() override {
    Check();
    return shape_->name;
  }
  std::unique_ptr<TextBody> Body() override {
    Check();
    if (!shape_->text) return nullptr;
    // Points at the text stored in the shape, not at a copy, so edits through the body reach the
    // document.
    return std::make_unique<FakeBody>(state_, &*shape_->text);
  }
  std::vector<std::unique_ptr<Shape>> Members() override;
  std::vector<std::unique_ptr<TextBody>> Cells() override {
    Check();
    return Bodies(state_, shape_->cells);
  }
  std::unique_ptr<Chart> ChartObject() override {
    Check();
    // An unreadable chart throws while an absent one gives null, so callers can be tested against
    // both cases.
    if (shape_->unreadableChart) throw OfficeError("no readable chart");
    if (!shape_->chart) return nullptr;
    return std::make_unique<FakeChartView>(state_, &*shape_->chart);
  }
  Text ProgId() override {
    Check();
    return shape_->progId;
  }
  std::unique_ptr<TextBody> ControlText(const Text& property) override {
    Check();
    const auto it = shape_->properties.find(property);
    if (it == shape_->properties.end()) return nullptr;
    return std::make_unique<FakeBody>(state_, &it->second);
  }

 private:
  // Each method of the view starts here, so a shape marked broken refuses even its type and name,
  // while its neighbours still answer.
  void Check() const {
    state_->Check();
    if (shape_->broken) throw OfficeError("the shape refuses the call");
  }

  StatePtr state_;
  FakeShape* shape_;
};

std::vector<std::unique_ptr<Shape>> Shapes(const StatePtr& state, std::vector<FakeShape>& shapes) {
  state->Check();
  std::vector<std::unique_ptr<Shape>> out;
  for (FakeShape& s : shapes) out.push_back(std::make_unique<FakeShapeView>(state, &s));
  return out;
}

// Defined down here because it and Shapes() need each other: Shapes() creates FakeShapeView
// objects, and group members are listed through Shapes(), to any depth.
std::vector<std::unique_ptr<Shape>> FakeShapeView::Members() {
  Check();
  return Shapes(state_, shape_->members);
}

class FakeSheetView : public Sheet {
 public:
  FakeSheetView(StatePtr state, FakeSheet* sheet) : state_(std::move(state)), sheet_(sheet) {}
  Text Name() override {
    state_->Check();
    return sheet_->name;
  }
  void SetName(const Text& name) override {
    state_->Check();
    // The sheet itself is skipped, so setting its present name again succeeds; another sheet with
    // exactly that name makes the call fail.
    for (const FakeSheet& other : state_->data.sheets) {
      if (&other != sheet_ && other.name == name) throw OfficeError("the name is taken");
    }
    sheet_->name = name;
    state_->Record("SetName " + ToUtf8(name));
  }
  bool IsProtected() override {
    state_->Check();
    return sheet_->isProtected;
  }
  std::vector<Cell> TextCells() override {
    state_->Check();
    return sheet_->textCells;
  }
  void SetCellText(const Text& address, const Text& text) override {
    // Find() also checks that the document is open and the sheet unprotected, so the cell setters
    // need no checks of their own.
    Find(sheet_->textCells, address).text = text;
    state_->Record("SetCellText " + ToUtf8(address) + " " + ToUtf8(text));
  }
  void SetCellRuns(const Cell& read, const std::vector<Text>& runs) override {
    // Only the address of the cell passed in is used; the run count is compared with the stored
    // cell.
    const Text& address = read.address;
    Cell& cell = Find(sheet_->textCells, address);
    if (runs.size() != cell.runs.size()) throw OfficeError("run count changed");
    cell.runs = runs;
    // The text is rebuilt to match the runs: "ab" and "c" give "abc".
    cell.text.clear();
    for (const Text& run : runs) cell.text += run;
    state_->Record("SetCellRuns " + ToUtf8(address) + " " + Joined(runs));
  }
  std::vector<Cell> FormulaCells() override {
    state_->Check();
    return sheet_->formulaCells;
  }
  void SetFormula(const Text& address, const Text& formula) override {
    Find(sheet_->formulaCells, address).text = formula;
    state_->Record("SetFormula " + ToUtf8(address) + " " + ToUtf8(formula));
  }
  void SetFont(const Text& name) override {
    state_->Check();
    sheet_->font = name;
    state_->Record("SetFont " + ToUtf8(name));
  }
  std::vector<std::unique_ptr<Shape>> Shapes() override {
    // The qualifier is needed because this method's own name hides the free function, which also
    // does the check for a closed document.
    return office::Shapes(state_, sheet_->shapes);
  }
  std::vector<std::unique_ptr<TextBody>> Comments() override {
    state_->Check();
    return Bodies(state_, sheet_->comments);
  }
  std::vector<std::unique_ptr<Chart>> Charts() override {
    state_->Check();
    std::vector<std::unique_ptr<Chart>> out;
    for (FakeChart& c : sheet_->charts) out.push_back(std::make_unique<FakeChartView>(state_, &c));
    return out;
  }

 private:
  // Finds a cell for writing and returns it in place. It fails for a closed document, a protected
  // sheet or an unlisted address, in that order; reading does not pass here, so a protected sheet
  // can still be read.
  Cell& Find(std::vector<Cell>& cells, const Text& address) {
    state_->Check();
    if (sheet_->isProtected) throw OfficeError("the sheet is protected");
    for (Cell& c : cells) {
      if (c.address == address) return c;
    }
    throw OfficeError("no cell " + ToUtf8(address));
  }

  StatePtr state_;
  FakeSheet* sheet_;
};

class FakePageView : public Page {
 public:
  // One class shows both a page and its notes, over the same FakePage. With notes set, the view
  // lists the notes' shapes, has an empty name, and offers neither notes nor header and footer, so
  // a walk from page to notes ends there.
  FakePageView(StatePtr state, FakePage* page, bool notes = false)
      : state_(std::move(state)), page_(page), notes_(notes) {}
  Text Name() override {
    state_->Check();
    return notes_ ? Text() : page_->name;
  }
  void SetName(const Text& name) override {
    state_->Check();
    if (notes_) throw OfficeError("a notes page has no name");
    page_->name = name;
    state_->Record("SetName " + ToUtf8(name));
  }
  std::vector<std::unique_ptr<Shape>> Shapes() override {
    return office::Shapes(state_, notes_ ? page_->notes : page_->shapes);
  }
  std::unique_ptr<Page> Notes() override {
    state_->Check();
    if (notes_ || !page_->hasNotes) return nullptr;
    return std::make_unique<FakePageView>(state_, page_, true);
  }
  std::unique_ptr<TextBody> HeaderFooter() override {
    state_->Check();
    if (notes_ || !page_->headerFooter) return nullptr;
    return std::make_unique<FakeBody>(state_, &*page_->headerFooter);
  }

 private:
  StatePtr state_;
  FakePage* page_;
  bool notes_;
};

std::vector<std::unique_ptr<Page>> Pages(const StatePtr& state, std::vector<FakePage>& pages) {
  // Masters() and Slides() rely on this check.
  state->Check();
  std::vector<std::unique_ptr<Page>> out;
  for (FakePage& p : pages) out.push_back(std::make_unique<FakePageView>(state, &p));
  return out;
}

}  // namespace

class FakeDocument : public Document {
 public:
  explicit FakeDocument(StatePtr state) : state_(std::move(state)) {}
  ~FakeDocument() override {
    // Close() throws on a closed document, and an exception leaving a destructor would end the
    // program. A document dropped without Close() is still counted out of openDocuments.
    if (!state_->closed) Close();
  }

  DocumentKind Kind() override {
    state_->Check();
    return data().kind;
  }
  std::vector<Text> PropertyNames() override {
    state_->Check();
    // The standard names come first, whether or not the document sets them; its other properties
    // follow without repeats. ModifiedBy is not added from the data, though Property() can still
    // read it.
    std::vector<Text> names(std::begin(kTextPropertyNames), std::end(kTextPropertyNames));
    for (const auto& [name, value] : data().properties) {
      if (name != u"ModifiedBy" && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
    return names;
  }
  Text Property(const Text& name) override {
    state_->Check();
    // Uses find() because operator[] would create the property on reading, and PropertyNames()
    // would then list it.
    const auto it = data().properties.find(name);
    return it == data().properties.end() ? Text() : it->second;
  }
  void SetProperty(const Text& name, const Text& value) override {
    state_->Check();
    data().properties[name] = value;
    state_->Record("SetProperty " + ToUtf8(name) + " " + ToUtf8(value));
  }
  std::vector<Story> Stories() override {
    state_->Check();
    std::vector<Story> out;
    for (FakeStory& s : data().stories)
      out.push_back({s.type, std::make_unique<FakeBody>(state_, &s.text)});
    return out;
  }
  std::vector<std::unique_ptr<Sheet>> Sheets() override {
    state_->Check();
    std::vector<std::unique_ptr<Sheet>> out;
    for (FakeSheet& s : data().sheets) out.push_back(std::make_unique<FakeSheetView>(state_, &s));
    return out;
  }
  std::vector<std::unique_ptr<Page>> Masters() override { return Pages(state_, data().masters); }
  std::unique_ptr<Page> HandoutMaster() override {
    state_->Check();
    if (!data().handout) return nullptr;
    return std::make_unique<FakePageView>(state_, &*data().handout);
  }
  std::vector<std::unique_ptr<Page>> Slides() override { return Pages(state_, data().slides); }
  // Locking has no effect and leaves no line in the log.
  void Lock() override { state_->Check(); }
  void Unlock() override { state_->Check(); }

  void StoreTo(const std::string& path, const std::string& filter) override {
    state_->Check();
    // Logged before the store can fail, so a refused store shows up in the log too; the line holds
    // the filter, not the path.
    state_->Record("StoreTo " + filter);
    if (data().failStore) throw OfficeError("cannot store " + path);
    FakeOffice& office = *state_->office;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The number is the index the snapshot is about to get: the first store writes "vok fake
    // document 0", the second ends in 1.
    file << kStoredMark << office.stored_.size();
    // Flushing before the snapshot is added means a failed write adds none, and the next store
    // uses the same number.
    if (!file.flush()) throw OfficeError("cannot write " + path);
    // A copy, so later edits to the open document do not change what was stored.
    office.stored_.push_back(data());
    office.stored_.back().storedFilter = filter;
  }
  void Close() override {
    // A second Close() throws, which keeps openDocuments from being lowered twice.
    state_->Check();
    state_->closed = true;
    --state_->office->openDocuments;
  }

 private:
  FakeDocumentData& data() { return state_->data; }
  StatePtr state_;
};

FakeDocumentData& FakeOffice::Add(const std::string& path, FakeDocumentData data) {
  // Adding a path again replaces its data. The returned reference lets a test adjust the data
  // before opening it.
  return documents_[path] = std::move(data);
}

std::unique_ptr<Document> FakeOffice::Open(const std::string& path) {
  const auto it = documents_.find(path);
  if (it == documents_.end()) throw OfficeError("cannot open " + path);
  auto state = std::make_shared<OpenState>();
  state->office = this;
  // Each opening gets its own copy: edits do not reach the registered data or another open
  // document.
  state->data = it->second;
  ++openDocuments;
  return std::make_unique<FakeDocument>(std::move(state));
}

const FakeDocumentData* FakeOffice::Stored(const std::string& path) const {
  std::ifstream file(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(file)), {});
  const std::string mark = kStoredMark;
  // A missing file reads as empty and, like one without the mark, gives null: nothing was stored
  // there by this fake.
  if (content.compare(0, mark.size(), mark) != 0) return nullptr;
  // With the mark removed, "vok fake document 2" leaves "2", the index of the third snapshot; a
  // number past the end gives null.
  const size_t index = std::stoul(content.substr(mark.size()));
  return index < stored_.size() ? &stored_[index] : nullptr;
}

}  // namespace vok::office
