// The job around a pass, and the generic text pass, over the in-memory office.
#include "office/pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/fake_document.h"
#include "testsupport/table_converter.h"

namespace vok::office {
namespace {

namespace fs = std::filesystem;

// Runs whole jobs through RunJob against an in-memory office and checks what was stored, which
// writes were made and what is left on disk. A test adds a document under a bare name, runs a pass
// on it and reads the result back under the output path. Outputs are real paths in a folder of
// this process, so leftover files show up in FolderEntries. The tests of LayOverRuns,
// FilterForPath and the UTF-8 functions need no office and call them directly.
class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test programs running at once apart. Tests of one process share the
    // name, so each relies on TearDown having emptied it.
    dir_ = fs::temp_directory_path() / ("vok-pass-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  JobResult Run(const std::string& pass, const std::string& input, const std::string& output) {
    // The font in the last field is the one the converted story is expected to carry afterwards.
    JobRequest request{pass, input, output, "", {u"細明體"}};
    return RunJob(office_, request, converter_, nullptr);
  }
  // Directory order is unspecified, so comparing the result with a list is reliable only for a
  // single name, as the tests here do.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  fs::path dir_;
  FakeOffice office_;
  TableConverter converter_;
};

TEST_F(PassTest, TextDocumentConvertsEveryStoryAndProperty) {
  FakeDocumentData doc;
  doc.stories = {{StoryType::kMain, {{u"简体", u"页", u"abc"}, {}}},
                 {StoryType::kPrimaryHeader, {{u"汉字?"}, {}}}};
  // Author converts to itself, which must not lead to a write.
  doc.properties = {{u"Title", u"简体"}, {u"Author", u"abc"}};
  office_.Add("in.doc", doc);

  const JobResult result = Run("ConvertTexts", "in.doc", Path("out.doc"));

  ASSERT_TRUE(result.ok);
  // A text that fails to convert is no error of the job: the result stays ok and the error list
  // empty.
  EXPECT_TRUE(result.errors.empty());
  const FakeDocumentData* out = office_.Stored(Path("out.doc"));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->storedFilter, "MS Word 97");
  EXPECT_EQ(out->stories[0].text.runs, (std::vector<Text>{u"簡體", u"頁", u"abc"}));
  EXPECT_EQ(out->stories[0].text.font, u"細明體");
  // A failed conversion leaves its text; an unchanged property is not written.
  EXPECT_EQ(out->stories[1].text.runs, std::vector<Text>{u"汉字?"});
  EXPECT_EQ(out->properties.at(u"Title"), u"簡體");
  EXPECT_EQ(std::count(office_.writes.begin(), office_.writes.end(), "SetProperty Author abc"), 0);
  EXPECT_EQ(office_.openDocuments, 0);
  // Exactly one name, so a temporary file left by the job would fail here.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"out.doc"});
}

TEST_F(PassTest, WorkbookAndPresentationTextsConvert) {
  FakeDocumentData book;
  book.kind = DocumentKind::kWorkbook;
  FakeSheet sheet;
  sheet.name = u"简体";
  sheet.textCells = {{u"A1", u"汉字"}, {u"B1", u"x"}};
  sheet.comments = {{{u"页"}, {}}};
  FakeShape member;
  member.text = FakeText{{u"简"}, {}};
  FakeShape group;
  // The group has no text of its own; the pass must go down into its members to find 简.
  group.type = u"com.sun.star.drawing.GroupShape";
  group.members = {member};
  sheet.shapes = {group};
  book.sheets = {sheet};
  office_.Add("book.xls", book);

  FakeDocumentData show;
  show.kind = DocumentKind::kPresentation;
  FakeShape table;
  table.type = u"com.sun.star.drawing.TableShape";
  // A table's texts sit in its cells, a third place for shape text besides the shape itself and
  // its members.
  table.cells = {{{u"体"}, {}}};
  FakeShape note;
  note.text = FakeText{{u"页"}, {}};
  FakePage slide;
  slide.name = u"汉";
  slide.shapes = {table};
  slide.notes = {note};
  slide.hasNotes = true;
  show.slides = {slide};
  office_.Add("show.ppt", show);

  // Input and output only look alike: the input is the bare name known to the fake office, the
  // output a path in the test folder.
  ASSERT_TRUE(Run("ConvertTexts", "book.xls", Path("book.xls")).ok);
  ASSERT_TRUE(Run("ConvertTexts", "show.ppt", Path("show.pptx")).ok);

  const FakeDocumentData* b = office_.Stored(Path("book.xls"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->sheets[0].name, u"簡體");
  EXPECT_EQ(b->sheets[0].textCells[0].text, u"漢字");
  EXPECT_EQ(b->sheets[0].comments[0].runs[0], u"頁");
  EXPECT_EQ(b->sheets[0].shapes[0].members[0].text->runs[0], u"簡");
  EXPECT_EQ(std::count(office_.writes.begin(), office_.writes.end(), "SetCellText B1 x"), 0);
  const FakeDocumentData* s = office_.Stored(Path("show.pptx"));
  ASSERT_NE(s, nullptr);
  // The input was a .ppt, so the filter follows the output's extension.
  EXPECT_EQ(s->storedFilter, "Impress MS PowerPoint 2007 XML");
  EXPECT_EQ(s->slides[0].name, u"漢");
  EXPECT_EQ(s->slides[0].shapes[0].cells[0].runs[0], u"體");
  EXPECT_EQ(s->slides[0].notes[0].text->runs[0], u"頁");
}

TEST_F(PassTest, FailuresWriteNothingAndLeaveAnExistingOutput) {
  std::ofstream(Path("kept.doc")) << "earlier";
  FakeDocumentData doc;
  doc.stories = {{StoryType::kMain, {{u"简"}, {}}}};
  // This document opens normally and fails only when stored, after an output of that name already
  // exists.
  doc.failStore = true;
  office_.Add("in.doc", doc);

  const JobResult missing = Run("ConvertTexts", "nowhere.doc", Path("a.doc"));
  const JobResult unstorable = Run("ConvertTexts", "in.doc", Path("kept.doc"));
  // The input is one that opens, so only the pass name can be at fault.
  const JobResult unknown = Run("NoSuchPass", "in.doc", Path("b.doc"));

  for (const JobResult* r : {&missing, &unstorable, &unknown}) {
    EXPECT_FALSE(r->ok);
    ASSERT_EQ(r->errors.size(), 1u);
  }
  EXPECT_EQ(missing.errors[0].procedure, "ConvertTexts");
  EXPECT_EQ(missing.errors[0].number, kRefusedCallNumber);
  EXPECT_EQ(ToUtf8(missing.errors[0].detail), "cannot open nowhere.doc");
  EXPECT_EQ(unknown.errors[0].procedure, "NoSuchPass");
  // The document that could not be stored must still have been closed.
  EXPECT_EQ(office_.openDocuments, 0);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.doc"});
  std::ifstream kept(Path("kept.doc"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");
}

// The whole conversion is cut at run borders found by comparing it with the runs converted alone.
// For 电|脑软|件 these give 電腦軟件; the whole, 電腦軟體程式, agrees for three characters, so 電 and 腦軟 stay put
// and the differing rest, 體程式, goes to the third run. Joined again, the pieces in each case equal
// the whole.
TEST(LayOverRunsTest, ConvertedStretchGoesBackToTheRunsItCameFrom) {
  const struct {
    std::vector<Text> runs, alone;
    Text whole;
    std::vector<Text> laid;
  } cases[] = {
      // A phrase across two runs: each character stays in its run.
      {{u"头", u"发"}, {u"頭", u"發"}, u"頭髮", {u"頭", u"髮"}},
      // A longer replacement stays in the run where it starts.
      {{u"电", u"脑软", u"件"},
       {u"電", u"腦軟", u"件"},
       u"電腦軟體程式",
       {u"電", u"腦軟", u"體程式"}},
      // A shorter one may leave a run empty.
      {{u"电脑", u"软件"}, {u"電腦", u"軟件"}, u"電", {u"電", u""}},
      // A run whose own conversion failed stands in for itself.
      {{u"ab", u"c"}, {u"", u"c"}, u"abC", {u"ab", u"C"}},
      // A surrogate pair is never split.
      {{u"a", u"\U00020000b"}, {u"a", u"\U00020000b"}, u"a\U00020000b", {u"a", u"\U00020000b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayOverRuns(c.runs, c.alone, c.whole), c.laid) << ToUtf8(c.whole);
}

// A converter with one phrase that a character-by-character conversion gets wrong.
class PhraseConverter : public Converter {
 public:
  std::vector<Text> Convert(const std::vector<Text>& texts) override {
    std::vector<Text> out;
    for (Text t : texts) {
      // The phrase must go first: once 发 has become 發, 头发 is no longer found. The loop ends
      // because 頭髮 does not contain 头发.
      for (size_t at; (at = t.find(u"头发")) != Text::npos;) t.replace(at, 2, u"頭髮");
      for (char16_t& c : t) c = c == u'头' ? u'頭' : c == u'发' ? u'發' : c;
      out.push_back(t);
    }
    return out;
  }
};

TEST_F(PassTest, RunsOfOneStretchConvertAsOneText) {
  FakeDocumentData doc;
  // The last list gives the stretches as run counts: the first two runs belong together, the third
  // stands alone. The counts add up to the three runs.
  FakeText body{{u"头", u"发", u"发"}, {}, {2, 1}};
  doc.stories = {{StoryType::kMain, body}};
  office_.Add("in.doc", doc);
  PhraseConverter converter;

  // Called directly because Run would use the fixture's converter instead of the one with the
  // phrase.
  const JobResult result =
      RunJob(office_, {"ConvertTexts", "in.doc", Path("out.doc"), "", {}}, converter, nullptr);

  ASSERT_TRUE(result.ok);
  // The third run is a stretch of its own (after a field, say): no phrase with the second.
  EXPECT_EQ(office_.Stored(Path("out.doc"))->stories[0].text.runs,
            (std::vector<Text>{u"頭", u"髮", u"發"}));
}

// Only the extension counts, in upper or lower case; an unknown or absent one gives an empty
// filter name.
TEST(FilterForPathTest, ExtensionsNameTheirFilters) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.DOC", "MS Word 97"},
      {"x.docx", "MS Word 2007 XML"},
      {"x.rtf", "Rich Text Format"},
      {"x.xls", "MS Excel 97"},
      {"x.Xlsx", "Calc MS Excel 2007 XML"},
      {"x.ppt", "MS PowerPoint 97"},
      {"x.odp", "impress8"},
      {"x.txt", ""},
      {"noext", ""},
  };
  for (const auto& [path, filter] : cases) EXPECT_EQ(FilterForPath(path), filter) << path;
}

TEST(Utf8Test, RoundTripsSupplementaryCharacters) {
  const Text text = u"a\u7e41\U00020000z";
  // U+7E41 takes three bytes and U+20000, a surrogate pair in UTF-16, takes four. The z ends the
  // last hex escape; a letter from a to f would be read as part of it.
  EXPECT_EQ(ToUtf8(text), "a\xe7\xb9\x81\xf0\xa0\x80\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // Each of the two stray bytes becomes a replacement character of its own, not one for the pair.
  EXPECT_EQ(FromUtf8("\xe7\xb9"), u"\uFFFD\uFFFD");  // cut short
}

}  // namespace
}  // namespace vok::office
