// The Impress pass's rules over the in-memory office: which texts of masters,
// slides, groups, tables, notes and charts are converted, written and given
// the font; progress, traces and failures.
#include "office/impress_pass.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/fake_document.h"
#include "testsupport/table_converter.h"

namespace vok::office {
namespace {

namespace fs = std::filesystem;

// Consecutive equal values are stored once, while each label is kept, so the two lists can differ
// in length: three slides give nine labels but only six values.
struct Recorder : ProgressSink {
  void Progress(int value, const Text& label) override {
    if (values.empty() || values.back() != value) values.push_back(value);
    labels.push_back(ToUtf8(label));
  }
  std::vector<int> values;
  std::vector<std::string> labels;
};

// The fake text has a single run and no font. An empty string still makes a text with one empty
// run, which differs from a shape that has no text at all.
FakeShape TextShape(const Text& text, const Text& type = u"com.sun.star.drawing.TextShape") {
  FakeShape shape;
  shape.type = type;
  shape.text = FakeText{{text}, {}};
  return shape;
}

// Members are taken by value, so groups can be nested by passing one group as a member of another.
FakeShape Group(std::vector<FakeShape> members) {
  FakeShape group;
  group.type = u"com.sun.star.drawing.GroupShape";
  group.members = std::move(members);
  return group;
}

// Giving note shapes is what makes the page have notes. A test that needs an empty notes page has
// to set hasNotes itself.
FakePage Page(const Text& name, std::vector<FakeShape> shapes, std::vector<FakeShape> notes = {}) {
  FakePage page;
  page.name = name;
  page.shapes = std::move(shapes);
  page.hasNotes = !notes.empty();
  page.notes = std::move(notes);
  return page;
}

class ImpressPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("vok-impress-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Adds the document under a fixed name and converts it to a fixed output path. The fake office
  // lives as long as the test, so its write log and the recorded progress grow over several runs
  // unless the test clears them.
  JobResult Run(const FakeDocumentData& data, const Text& font = u"細明體") {
    office_.Add("in.ppt", data);
    return RunJob(office_, {"ConvertPPT", "in.ppt", Path("out.ppt"), "", {font}}, converter_,
                  &progress_);
  }
  const FakeDocumentData& Out() const {
    const FakeDocumentData* out = office_.Stored(Path("out.ppt"));
    EXPECT_NE(out, nullptr);
    return *out;
  }
  // Counts whole log entries, operation and text together, for example "SetRuns 簡體".
  size_t Writes(const std::string& line) const {
    return std::count(office_.writes.begin(), office_.writes.end(), line);
  }

  fs::path dir_;
  FakeOffice office_;
  // 图 is given here as an extra pair; characters such as 简, 体 and 页 are converted without being
  // listed.
  TableConverter converter_{{u'图', u'圖'}};
  Recorder progress_;
};

FakeDocumentData Presentation() {
  FakeDocumentData doc;
  // The kind has to be set: a default document counts as a word-processor document, which the job
  // refuses.
  doc.kind = DocumentKind::kPresentation;
  return doc;
}

// Where a text sits, and what becomes of it.
TEST_F(ImpressPassTest, TextsByWhereTheySit) {
  enum Where { kSlide, kMaster, kNotes, kNotesMaster, kSlideGroup, kMasterGroup, kTableCell };
  // Each case gives one text in one place, what it should hold afterwards and whether it should
  // carry the font. Text and font are judged apart: "abc" is unchanged yet gets the font, whereas
  // "*" on a slide gets neither.
  const struct {
    Where where;
    Text text;
    Text expected;
    bool font;
  } kCases[] = {
      {kSlide, u"简体", u"簡體", true},
      {kSlide, u"*", u"*", false},  // the placeholder mark stays, without the font
      {kMaster, u"*", u"*", false},
      {kNotesMaster, u"*", u"*", false},  // the notes master is a master
      {kNotes, u"*", u"*", true},         // notes pages have no "*" rule
      {kSlideGroup, u"*", u"*", true},    // nor have the members of a group
      {kMasterGroup, u"简体", u"簡體", true},
      {kMaster, u"abc", u"abc", true},  // converts to itself: not written, font set
      {kMaster, u"简体", u"簡體", true},
      {kNotes, u"页", u"頁", true},
      {kSlide, u"简体?", u"简体?", true},  // an empty conversion is not written
      {kTableCell, u"图", u"圖", true},
      {kTableCell, u"*", u"*", false},
      {kSlide, u"", u"", false},  // no text: nothing at all
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.text) + " at " + std::to_string(c.where));
    // The log is cleared for each case, or the writes of an earlier case with the same expected
    // text would be counted again.
    office_.writes.clear();
    FakeDocumentData doc = Presentation();
    doc.masters.push_back({});
    doc.slides.push_back({});
    FakePage& master = doc.masters[0];
    FakePage& slide = doc.slides[0];
    // Both pages always exist and have notes, so every case runs through the same set of pages and
    // only the place of the one shape differs.
    master.hasNotes = slide.hasNotes = true;
    FakeShape shape = TextShape(c.text);
    switch (c.where) {
      case kSlide:
        slide.shapes.push_back(shape);
        break;
      case kMaster:
        master.shapes.push_back(shape);
        break;
      case kNotes:
        slide.notes.push_back(shape);
        break;
      case kNotesMaster:
        master.notes.push_back(shape);
        break;
      case kSlideGroup:
        // Two groups deep, so the text is reached only if the pass descends into groups inside
        // groups.
        slide.shapes.push_back(Group({Group({shape})}));
        break;
      case kMasterGroup:
        master.shapes.push_back(Group({shape}));
        break;
      case kTableCell: {
        FakeShape table;
        table.type = u"com.sun.star.presentation.TableShape";
        table.cells = {*shape.text};
        slide.shapes.push_back(table);
        break;
      }
    }
    const JobResult r = Run(doc);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.errors.empty());
    const FakeDocumentData& out = Out();
    // Finds the text again at the place where the switch above put it. The reference return type,
    // spelled out, avoids a copy; the table case leaves the switch and is served by the last
    // return.
    const FakeText& text = [&]() -> const FakeText& {
      switch (c.where) {
        case kSlide:
          return *out.slides[0].shapes[0].text;
        case kMaster:
          return *out.masters[0].shapes[0].text;
        case kNotes:
          return *out.slides[0].notes[0].text;
        case kNotesMaster:
          return *out.masters[0].notes[0].text;
        case kSlideGroup:
          return *out.slides[0].shapes[0].members[0].members[0].text;
        case kMasterGroup:
          return *out.masters[0].shapes[0].members[0].text;
        case kTableCell:
          break;
      }
      return out.slides[0].shapes[0].cells[0];
    }();
    EXPECT_EQ(text.runs, std::vector<Text>{c.expected});
    // An empty font name means that the pass never set one on this text.
    EXPECT_EQ(text.font, c.font ? u"細明體" : u"");
    // Nothing is written that did not change.
    EXPECT_EQ(Writes("SetRuns " + ToUtf8(c.expected)), c.expected != c.text ? 1u : 0u);
  }
}

TEST_F(ImpressPassTest, WithoutAFontNoFontIsSet) {
  FakeDocumentData doc = Presentation();
  doc.masters.push_back(Page(u"", {TextShape(u"abc")}));
  doc.slides.push_back(Page(u"", {TextShape(u"简体")}));
  ASSERT_TRUE(Run(doc, u"").ok);
  // No font call may appear for any text, converted or not; the check below shows that conversion
  // does not depend on having a font.
  for (const std::string& w : office_.writes) EXPECT_FALSE(w.starts_with("SetFont")) << w;
  EXPECT_EQ(Out().slides[0].shapes[0].text->runs, std::vector<Text>{u"簡體"});
}

TEST_F(ImpressPassTest, ChartsHaveEveryTextConvertedAndTheFont) {
  FakeShape chart;
  chart.type = u"com.sun.star.drawing.OLE2Shape";
  // Three texts: a plain one, an empty one, and one split into the runs "1" and 图. The last shows
  // that runs are converted separately and keep their number, so their boundaries survive.
  chart.chart = FakeChart{u"图表", {{{u"简体"}, {}}, {{u""}, {}}, {{u"1", u"图"}, {}}}};
  FakeShape control = TextShape(u"简体", u"com.sun.star.drawing.ControlShape");
  FakeDocumentData doc = Presentation();
  doc.slides.push_back(Page(u"", {chart, control}));
  doc.masters.push_back(Page(u"", {chart}));
  ASSERT_TRUE(Run(doc).ok);
  // The same chart sits on the slide and on the master, and both copies must end up alike.
  for (const FakePage* page : {&Out().slides[0], &Out().masters[0]}) {
    const FakeChart& c = *page->shapes[0].chart;
    EXPECT_EQ(c.texts[0].runs, std::vector<Text>{u"簡體"});
    // An empty title gets the font alone; numbers stay.
    EXPECT_EQ(c.texts[1].runs, std::vector<Text>{u""});
    EXPECT_EQ(c.texts[1].font, u"細明體");
    EXPECT_EQ(c.texts[2].runs, (std::vector<Text>{u"1", u"圖"}));
  }
  // Controls are passed over.
  EXPECT_EQ(Out().slides[0].shapes[1].text->runs, std::vector<Text>{u"简体"});
  EXPECT_EQ(Out().slides[0].shapes[1].text->font, u"");
}

TEST_F(ImpressPassTest, UnreadableChartIsRecordedAndPassedOver) {
  FakeShape broken;
  broken.type = u"com.sun.star.drawing.OLE2Shape";
  broken.unreadableChart = true;
  FakeDocumentData doc = Presentation();
  // The broken chart comes first, so the text after it and the notes are converted only if the
  // pass goes on after the failure.
  doc.slides.push_back(Page(u"", {broken, TextShape(u"简体")}, {TextShape(u"页")}));
  const JobResult r = Run(doc);
  // A chart that cannot be read adds an error record but does not make the job fail.
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].procedure, "TransGraphChart");
  // The rest of the slide is converted.
  EXPECT_EQ(Out().slides[0].shapes[1].text->runs, std::vector<Text>{u"簡體"});
  EXPECT_EQ(Out().slides[0].notes[0].text->runs, std::vector<Text>{u"頁"});
}

TEST_F(ImpressPassTest, ProgressByNumberOfSlides) {
  // The slides share the 80 points between 20 and 100 in whole steps of 80 / n. For three slides
  // the step is 26, giving 46, 72 and 98 before the final 100; for 81 it is 0. With no slides
  // there must be no division.
  const struct {
    int slides;
    std::vector<int> values;
  } kCases[] = {
      {0, {10, 20, 100}},
      {3, {10, 20, 46, 72, 98, 100}},
      {81, {10, 20, 100}},  // a step of 0: the bar stays at 20
  };
  for (const auto& c : kCases) {
    // The recorder is shared by the cases and would otherwise still hold the values of the one
    // before.
    progress_ = {};
    FakeDocumentData doc = Presentation();
    doc.masters.push_back(Page(u"", {TextShape(u"简体")}));
    doc.properties[u"Title"] = u"简体";
    for (int i = 0; i < c.slides; ++i) doc.slides.push_back(Page(u"", {TextShape(u"简体")}));
    const JobResult r = Run(doc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(progress_.values, c.values) << c.slides;
    // The masters and the properties are converted with or without slides.
    EXPECT_EQ(Out().masters[0].shapes[0].text->runs, std::vector<Text>{u"簡體"});
    EXPECT_EQ(Out().properties.at(u"Title"), u"簡體");
    // Each slide reports twice under its number, counted from 1; the reports before the slides and
    // the last one have an empty label.
    if (c.slides == 3) {
      EXPECT_EQ(progress_.labels,
                (std::vector<std::string>{"", "", "Slide(1)", "Slide(1)", "Slide(2)", "Slide(2)",
                                          "Slide(3)", "Slide(3)", ""}));
    }
  }
}

TEST_F(ImpressPassTest, SlidesRenamedTracedAndConvertedOneCallEach) {
  FakeDocumentData doc = Presentation();
  // Together with the handout this makes three master pages: the master, its notes and the
  // handout.
  doc.masters.push_back(Page(u"", {TextShape(u"简体")}, {TextShape(u"体")}));
  doc.handout = Page(u"", {TextShape(u"页")});
  doc.slides.push_back(Page(u"简体页", {TextShape(u"简体"), Group({TextShape(u"页")})}));
  doc.slides.push_back(Page(u"", {TextShape(u"图")}, {TextShape(u"页")}));
  doc.properties = {{u"Title", u"简体"}, {u"Subject", u"图"}, {u"Author", u"abc"}};
  const JobResult r = Run(doc);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.errors.empty());
  const FakeDocumentData& out = Out();
  EXPECT_EQ(out.storedFilter, "MS PowerPoint 97");
  EXPECT_EQ(out.slides[0].name, u"簡體頁");
  EXPECT_EQ(out.slides[1].name, u"");
  EXPECT_EQ(out.handout->shapes[0].text->runs, std::vector<Text>{u"頁"});
  EXPECT_EQ(out.masters[0].notes[0].text->runs, std::vector<Text>{u"體"});
  EXPECT_EQ(out.slides[1].notes[0].text->runs, std::vector<Text>{u"頁"});
  EXPECT_EQ(out.properties.at(u"Subject"), u"圖");
  // A property that converts to itself is not written back.
  EXPECT_EQ(Writes("SetProperty Author abc"), 0u);
  // One call per master page, per slide (its notes and name with it) and for the properties.
  EXPECT_EQ(converter_.calls, 3 + 2 + 1);

  ASSERT_EQ(r.traces.size(), 5u);
  EXPECT_EQ(ToUtf8(r.traces[0]), "Presentation Opened:in.ppt, SaveAs:" + Path("out.ppt"));
  // The trace gives the slide's name as it was in the input, 简体页, while the stored slide is named
  // 簡體頁.
  EXPECT_EQ(ToUtf8(r.traces[1]), ".Do Slide:简体页(1/1), SlideID:1");
  EXPECT_EQ(ToUtf8(r.traces[2]), ".Do Slide:(2/2), SlideID:2");
  EXPECT_EQ(ToUtf8(r.traces[3]), "--- Presentation Closed:" + Path("out.ppt"));
}

TEST_F(ImpressPassTest, DocumentsThatCannotBeConvertedOrStoredFailWithOneRecord) {
  FakeDocumentData text;  // a word-processor document
  FakeDocumentData unstorable = Presentation();
  unstorable.failStore = true;
  // Three ways to fail: the wrong kind of document, a document that cannot be stored, and, for the
  // null pointer, a file the office does not have. The cast gives the list a single element type,
  // which a bare nullptr would prevent.
  for (const FakeDocumentData* doc :
       {&text, &unstorable, static_cast<FakeDocumentData*>(nullptr)}) {
    const JobResult r =
        doc ? Run(*doc)
            : RunJob(office_, {"ConvertPPT", "missing.ppt", Path("out.ppt"), "", {u"細明體"}},
                     converter_, nullptr);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].procedure, "ConvertPPT");
    EXPECT_FALSE(fs::exists(Path("out.ppt")));
  }
  // A document that was opened is closed again even when its kind is refused or storing it fails.
  EXPECT_EQ(office_.openDocuments, 0);
}

}  // namespace
}  // namespace vok::office
