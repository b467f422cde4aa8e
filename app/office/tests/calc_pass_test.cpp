// The Calc pass's rules over the in-memory office.
#include "office/calc_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "office/formula_literals.h"
#include "testsupport/fake_document.h"
#include "testsupport/table_converter.h"

namespace vok::office {
namespace {

namespace fs = std::filesystem;

// Keeps the progress values with repeats in a row folded into one: 10, 10, 36 is kept as 10, 36.
// The step test relies on this for its 81 sheets.
class RecordedProgress : public ProgressSink {
 public:
  void Progress(int value, const Text&) override {
    if (values.empty() || values.back() != value) values.push_back(value);
  }
  std::vector<int> values;
};

// The type stays at the fake's default, which the pass traces as msoTextBox; a test that wants
// another kind sets the type afterwards.
FakeShape TextBox(const Text& name, const Text& text) {
  FakeShape shape;
  shape.name = name;
  shape.text = FakeText{{text}, {}};
  return shape;
}

// The text sits in the named property and not in the shape's body, so it converts only when the
// pass picks that very property for the identifier. The identifier doubles as the name, which is
// what the trace line shows.
FakeShape Control(const Text& progId, const Text& property, const Text& text) {
  FakeShape shape;
  shape.type = u"com.sun.star.drawing.ControlShape";
  shape.name = progId;
  shape.progId = progId;
  shape.properties[property] = FakeText{{text}, {}};
  return shape;
}

// Runs the pass through RunJob over a fake office that lives as long as the test. A second Convert
// in one test replaces result_, while the recorded writes and progress values add up until they
// are cleared.
class CalcPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder; TearDown
    // removes it after each test.
    dir_ = fs::temp_directory_path() / ("vok-calc-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Converts a workbook of the given sheets into out.xls; the stored copy.
  const FakeDocumentData* Convert(std::vector<FakeSheet> sheets, Text font = u"細明體") {
    FakeDocumentData book;
    book.kind = DocumentKind::kWorkbook;
    book.sheets = std::move(sheets);
    // Every workbook carries a title, so the property conversion runs in all tests that come
    // through here.
    book.properties = {{u"Title", u"简体标题"}};
    office_.Add("in.xls", book);
    // The empty filter leaves the choice to the .xls extension of the output.
    result_ = RunJob(office_, {"ConvertXLS", "in.xls", Path("out.xls"), "", {font}}, converter_,
                     &progress_);
    return office_.Stored(Path("out.xls"));
  }
  // Compares whole lines, leading blanks included, so the expected text must carry the indent of
  // the trace.
  bool Traced(const std::string& line) const {
    return std::any_of(result_.traces.begin(), result_.traces.end(),
                       [&](const Text& t) { return ToUtf8(t) == line; });
  }
  // Counts over the writes to all sheets, by prefix: "SetCellText C1" would count a write to C10
  // as well.
  size_t Writes(const std::string& prefix) const {
    return std::count_if(office_.writes.begin(), office_.writes.end(),
                         [&](const std::string& w) { return w.starts_with(prefix); });
  }

  fs::path dir_;
  FakeOffice office_;
  TableConverter converter_;
  RecordedProgress progress_;
  JobResult result_;
};

TEST_F(CalcPassTest, TextCellsConvertInOneCallAndKeepTheirOwnTexts) {
  FakeSheet sheet;
  sheet.name = u"Data";
  sheet.textCells = {{u"A1", u"简体", {}},
                     {u"B1", u"a\t简", {}},  // converted alone
                     {u"C1", u"", {}},       // an empty cut leaves the cell
                     {u"D1", u"简体x", {u"简", u"体x"}},
                     {u"E1", u"abc", {}}};
  FakeSheet failing;  // the joined text fails as a whole: each cell goes alone
  failing.name = u"Other";
  // Retried alone, 汉 becomes 漢, while 页? fails again and keeps its text, so one bad cell does not
  // cost its neighbours their conversion.
  failing.textCells = {{u"A1", u"汉", {}}, {u"A2", u"页?", {}}};

  const FakeDocumentData* out = Convert({sheet, failing});

  ASSERT_NE(out, nullptr);
  const struct {
    size_t sheet, cell;
    Text text;
    std::vector<Text> runs;
  } expected[] = {
      {0, 0, u"簡體", {}}, {0, 1, u"a\t簡", {}},
      {0, 2, u"", {}},     {0, 3, u"簡體x", {u"簡", u"體x"}},
      {0, 4, u"abc", {}},  {1, 0, u"漢", {}},
      {1, 1, u"页?", {}},
  };
  for (const auto& e : expected) {
    const Cell& cell = out->sheets[e.sheet].textCells[e.cell];
    EXPECT_EQ(cell.text, e.text) << ToUtf8(cell.address);
    EXPECT_EQ(cell.runs, e.runs) << ToUtf8(cell.address);
  }
  // A tab ends each piece of the joined text, and a cell with several runs gives one piece per
  // run: A1, the empty C1, the two runs of D1, then E1. B1 holds a tab itself, which would shift
  // the pieces after it, so it is missing here and is looked for as a call of its own below.
  EXPECT_NE(std::find(converter_.seen.begin(), converter_.seen.end(), u"简体\t\t简\t体x\tabc\t"),
            converter_.seen.end());
  EXPECT_NE(std::find(converter_.seen.begin(), converter_.seen.end(), u"a\t简"),
            converter_.seen.end());
  // Both cells travel in the joined text, but an empty result and an equal one cause no write.
  EXPECT_EQ(Writes("SetCellText C1"), 0u);
  EXPECT_EQ(Writes("SetCellText E1"), 0u);
  // A cell with runs is written back run by run in a single call, so each run keeps its place.
  EXPECT_EQ(Writes("SetCellRuns D1 簡|體x"), 1u);
  EXPECT_EQ(out->sheets[0].font, u"細明體");
}

TEST_F(CalcPassTest, FormulasKeepTheirFormulaAndConvertOnlyTheirQuotedTexts) {
  FakeSheet sheet;
  sheet.name = u"Sum";
  // B4 has no quoted text and must not be written at all. In B6 the doubled quotes belong to the
  // text, which reads say "简"; they have to be doubled again on the way back or the formula would
  // break.
  sheet.formulaCells = {{u"B4", u"=B2+B3", {}},
                        {u"B5", u"=\"简体\"&B2", {}},
                        {u"B6", u"=\"say \"\"简\"\"\"&SUM(\"x\")", {}}};
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->sheets[0].formulaCells[0].text, u"=B2+B3");
  EXPECT_EQ(out->sheets[0].formulaCells[1].text, u"=\"簡體\"&B2");
  EXPECT_EQ(out->sheets[0].formulaCells[2].text, u"=\"say \"\"簡\"\"\"&SUM(\"x\")");
  EXPECT_EQ(Writes("SetFormula B4"), 0u);
  // Formula texts count as the sheet's texts for the font.
  EXPECT_EQ(out->sheets[0].font, u"細明體");
}

TEST(FormulaLiteralsTest, QuotedTextsAreFoundAndReplacedInOrder) {
  // An empty literal still takes a place in the list, so replacements stay aligned with literals
  // by position. Doubled quotes are read as one and written as two. An empty replacement, the mark
  // of a failed conversion, keeps the old text, as 简 does in the fourth case. A sheet name in
  // apostrophes is no literal, and an unclosed quote runs to the end of the formula and comes back
  // closed.
  const struct {
    Text formula;
    std::vector<Text> literals;
    std::vector<Text> replacements;
    Text rewritten;
  } cases[] = {
      {u"=B2+B3", {}, {}, u"=B2+B3"},
      {u"=\"a\"&\"\"", {u"a", u""}, {u"b", u"c"}, u"=\"b\"&\"c\""},
      {u"=\"x\"\"y\"", {u"x\"y"}, {u"p\"q"}, u"=\"p\"\"q\""},
      {u"=IF(A1,\"简\",\"体\")", {u"简", u"体"}, {u"", u"體"}, u"=IF(A1,\"简\",\"體\")"},
      {u"='简 体'!A1&\"open", {u"open"}, {u"shut"}, u"='简 体'!A1&\"shut\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormulaLiterals(c.formula), c.literals) << ToUtf8(c.formula);
    EXPECT_EQ(WithFormulaLiterals(c.formula, c.replacements), c.rewritten) << ToUtf8(c.formula);
  }
}

// A formula without quoted text does not count as text, so the font is neither changed nor
// written, although the state names one.
TEST_F(CalcPassTest, SheetWithoutTextsKeepsItsFont) {
  FakeSheet sheet;
  sheet.name = u"Numbers";
  sheet.formulaCells = {{u"A1", u"=1+2", {}}};
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->sheets[0].font, u"");
  EXPECT_EQ(Writes("SetFont"), 0u);
}

TEST_F(CalcPassTest, ShapesAndCommentsConvertEachOnItsOwn) {
  FakeSheet sheet;
  sheet.name = u"Pic";
  // The line is given convertible text on purpose: 简 staying as it is shows that the type decides,
  // not a lack of text.
  FakeShape line = TextBox(u"Line 1", u"简");
  line.type = u"com.sun.star.drawing.LineShape";
  FakeShape group;
  group.type = u"com.sun.star.drawing.GroupShape";
  group.name = u"Group 1";
  group.members = {TextBox(u"Inner", u"页")};
  sheet.shapes = {TextBox(u"Box 1", u"简体"), TextBox(u"Box 2", u"汉"), line, group};
  sheet.comments = {{{u"体"}, {}}};
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  const auto& shapes = out->sheets[0].shapes;
  EXPECT_EQ(shapes[0].text->runs, std::vector<Text>{u"簡體"});
  EXPECT_EQ(shapes[1].text->runs, std::vector<Text>{u"漢"});
  EXPECT_EQ(shapes[0].text->font, u"細明體");
  EXPECT_EQ(shapes[2].text->runs, std::vector<Text>{u"简"});  // lines are passed over
  EXPECT_EQ(shapes[3].members[0].text->runs, std::vector<Text>{u"頁"});
  EXPECT_EQ(out->sheets[0].comments[0].runs, std::vector<Text>{u"體"});
  for (const char* line :
       {"  .Do TShape:Box 1, Type:msoTextBox", "  .Do TShape:Line 1, Type:msoLine",
        "  .Do TShape:Group 1, Type:msoGroup", "  .Do TShape:Comment 1, Type:msoComment"})
    EXPECT_TRUE(Traced(line)) << line;
}

// The shapes are walked in order: Box 1 is converted before the failure and keeps its result, Box
// 3 comes after it and is never reached, and the next sheet starts afresh.
TEST_F(CalcPassTest, FailingShapeDropsTheRestOfItsSheetOnly) {
  FakeSheet first;
  first.name = u"One";
  FakeShape broken = TextBox(u"Broken", u"简");
  broken.broken = true;
  first.shapes = {TextBox(u"Box 1", u"简"), broken, TextBox(u"Box 3", u"体")};
  FakeSheet second;
  second.name = u"Two";
  second.shapes = {TextBox(u"Box 4", u"汉")};
  const FakeDocumentData* out = Convert({first, second});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->sheets[0].shapes[0].text->runs[0], u"簡");
  EXPECT_EQ(out->sheets[0].shapes[2].text->runs[0], u"体");
  EXPECT_EQ(out->sheets[1].shapes[0].text->runs[0], u"漢");
  // The failure leaves one error record, yet the job is ok and the workbook is stored with what
  // was converted.
  ASSERT_EQ(result_.errors.size(), 1u);
  EXPECT_EQ(result_.errors[0].procedure, "TransShapes");
  EXPECT_TRUE(result_.ok);
}

TEST(ControlPropertyTest, KindByProgramIdentifierLastMatchWins) {
  // Kinds are found as parts of the identifier, with case respected. Names that hold two kinds pin
  // down which one overrides: LabelTextBox gives Caption, so Label beats TextBox, and
  // TextBoxCheckBox gives Text, so TextBox beats CheckBox. OptionTextBox shows that Option matches
  // without Button after it.
  const std::pair<Text, Text> cases[] = {
      {u"Forms.CommandButton.1", u"Caption"},
      {u"Forms.CheckBox.1", u"Caption"},
      {u"Forms.TextBox.1", u"Text"},
      {u"Forms.Label.1", u"Caption"},
      {u"Forms.OptionButton.1", u"Caption"},
      {u"LabelTextBox", u"Caption"},
      {u"TextBoxCheckBox", u"Text"},
      {u"OptionTextBox", u"Caption"},
      {u"Forms.ListBox.1", u""},
      {u"forms.commandbutton.1", u""},
      {u"", u""},
  };
  for (const auto& [progId, property] : cases)
    EXPECT_EQ(ControlProperty(progId), property) << ToUtf8(progId);
}

TEST_F(CalcPassTest, ControlsConvertByKindAndUnmatchedOnesAreSkipped) {
  FakeSheet sheet;
  sheet.name = u"Form";
  FakeShape noId = Control(u"", u"Caption", u"简");
  // The list box and the control without an identifier stand between controls that convert, which
  // shows that skipping one does not end the sheet's walk as a failure does.
  sheet.shapes = {Control(u"Forms.CommandButton.1", u"Caption", u"简体"),
                  Control(u"Forms.ListBox.1", u"Caption", u"汉"), noId,
                  Control(u"Forms.OptionButton.1", u"Caption", u"页"),
                  Control(u"Forms.TextBox.1", u"Text", u"体")};
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  const auto& shapes = out->sheets[0].shapes;
  EXPECT_EQ(shapes[0].properties.at(u"Caption").runs[0], u"簡體");
  EXPECT_EQ(shapes[0].properties.at(u"Caption").font, u"細明體");
  EXPECT_EQ(shapes[1].properties.at(u"Caption").runs[0], u"汉");
  EXPECT_EQ(shapes[2].properties.at(u"Caption").runs[0], u"简");
  EXPECT_EQ(shapes[3].properties.at(u"Caption").runs[0], u"頁");
  EXPECT_EQ(shapes[4].properties.at(u"Text").runs[0], u"體");
  EXPECT_TRUE(Traced("  .Do TShape:Forms.CommandButton.1, Type:msoOLEControlObject"));
}

TEST_F(CalcPassTest, ChartTitlesAndLiteralSeriesNamesConvertWithoutFont) {
  FakeChart chart;
  chart.name = u"Chart 1";
  chart.texts = {{{u"简体图", u"汉"}, {}}};
  // The first series is named by a literal and takes its data from cells: its name changes and its
  // formula stays. The second also holds literal categories in braces, so 汉, 页 and 体 are replaced
  // inside the formula. The third takes its name from a cell and is left alone.
  chart.series = {{u"=SERIES(\"简体\",Data!$A$2:$A$3,Data!$B$2:$B$3,1)", u"简体"},
                  {u"=SERIES(\"汉\",{\"页\",\"体\"},{1,2},2)", u"汉"},
                  {u"=SERIES(Data!$C$1,Data!$A$2:$A$3,Data!$C$2:$C$3,3)", u"页"}};
  FakeSheet sheet;
  sheet.name = u"Data";
  sheet.charts = {chart};
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  const FakeChart& c = out->sheets[0].charts[0];
  EXPECT_EQ(c.texts[0].runs, (std::vector<Text>{u"簡體图", u"漢"}));
  EXPECT_EQ(c.texts[0].font, u"");
  EXPECT_EQ(c.series[0].name, u"簡體");
  EXPECT_EQ(c.series[0].formula, u"=SERIES(\"简体\",Data!$A$2:$A$3,Data!$B$2:$B$3,1)");
  EXPECT_EQ(c.series[1].name, u"漢");
  EXPECT_EQ(c.series[1].formula, u"=SERIES(\"漢\",{\"頁\",\"體\"},{1,2},2)");
  EXPECT_EQ(c.series[2].name, u"页");  // named by a cell: the cell converts
}

TEST_F(CalcPassTest, ProgressStepsByEightyOverTheSheetCount) {
  // Progress starts at 10 and adds 80 divided by the sheet count, in whole numbers, for each
  // sheet. Three sheets step by 26 to 36, 62 and 88; with 81 sheets the step is 0, and the
  // repeated 10 is folded by the recorder. The closing 100 does not depend on the steps.
  const std::pair<int, std::vector<int>> cases[] = {
      {0, {10, 100}}, {3, {10, 36, 62, 88, 100}}, {81, {10, 100}}};
  for (const auto& [count, values] : cases) {
    // The recorder is shared by all rounds of the loop, so the last round's values must go first.
    progress_.values.clear();
    std::vector<FakeSheet> sheets(count);
    for (int i = 0; i < count; ++i) sheets[i].name = FromUtf8("S" + std::to_string(i));
    ASSERT_NE(Convert(sheets), nullptr);
    EXPECT_EQ(progress_.values, values) << count << " sheets";
  }
}

TEST_F(CalcPassTest, RefusedNamesAndProtectedCellsAreTracedAndTheWalkGoesOn) {
  FakeSheet first;
  first.name = u"简体";
  first.isProtected = true;
  first.textCells = {{u"A1", u"汉", {}}, {u"B12", u"页", {}}};
  FakeSheet taken;
  // The first sheet's name converts to 簡體, which this sheet already holds, so the rename is
  // refused and the old name stays.
  taken.name = u"簡體";
  taken.textCells = {{u"A1", u"汉", {}}};
  const FakeDocumentData* out = Convert({first, taken});
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(Traced(" ..Protected Cell:$A$1"));
  EXPECT_TRUE(Traced(" ..Protected Cell:$B$12"));
  EXPECT_TRUE(Traced(" ..ERROR 1004, SheetName:简体"));
  EXPECT_EQ(out->sheets[0].name, u"简体");
  EXPECT_EQ(out->sheets[1].textCells[0].text, u"漢");
  // Refusals go to the trace only: they add no error record and do not stop the workbook from
  // being stored.
  EXPECT_TRUE(result_.ok);
  EXPECT_TRUE(result_.errors.empty());
}

TEST_F(CalcPassTest, WorkbookIsTracedStoredAndItsTitleConverted) {
  FakeSheet sheet;
  sheet.name = u"A";
  const FakeDocumentData* out = Convert({sheet});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->storedFilter, "MS Excel 97");
  EXPECT_EQ(out->properties.at(u"Title"), u"簡體标题");
  // The exact count shows that an ordinary sheet with nothing to convert adds no line of its own.
  // The last line is compared by its start because the time varies.
  ASSERT_EQ(result_.traces.size(), 3u);
  EXPECT_EQ(ToUtf8(result_.traces[0]), "WorkBook Opened:in.xls, SaveAs:" + Path("out.xls"));
  EXPECT_EQ(ToUtf8(result_.traces[1]), "--- WorkBook Closed:" + Path("out.xls"));
  EXPECT_TRUE(ToUtf8(result_.traces[2]).starts_with("--- Process WorkBook Time(in seconds):"));
}

TEST_F(CalcPassTest, UnopenableOrOtherDocumentsFailWithOneRecord) {
  // Left at its default kind, this document opens but is no workbook. The other input cannot be
  // opened at all, and both must end in a single record under the pass's name.
  FakeDocumentData text;
  office_.Add("text.doc", text);
  for (const char* input : {"missing.xls", "text.doc"}) {
    result_ =
        RunJob(office_, {"ConvertXLS", input, Path("never.xls"), "", {}}, converter_, nullptr);
    EXPECT_FALSE(result_.ok) << input;
    ASSERT_EQ(result_.errors.size(), 1u) << input;
    EXPECT_EQ(result_.errors[0].procedure, "ConvertXLS");
  }
  EXPECT_FALSE(fs::exists(Path("never.xls")));
}

}  // namespace
}  // namespace vok::office
