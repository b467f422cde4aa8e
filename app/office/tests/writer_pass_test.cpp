// The Writer pass inside a real office: documents stored by the office as .doc
// and .docx, converted, reloaded and compared story by story and run by run.
#include "office/writer_pass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "office/tests/office_fixture.h"
#include "office/uno_document.h"

namespace vok {
namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The document at the path, opened hidden in the test's office.
Reference<css::lang::XComponent> LoadHidden(const std::string& path) {
  // The context belongs to the running office, so the desktop made from it is that office's. The
  // cast to a reference throws if the office is of another kind.
  const auto context = dynamic_cast<office::UnoOffice&>(g_office->Remote()).context();
  Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context),
                                                 UNO_QUERY_THROW);
  css::uno::Sequence<css::beans::PropertyValue> args(1);
  args[0].Name = "Hidden";
  args[0].Value <<= true;
  // The caller owns the document and must close it, since the office lives on between tests. A
  // null result shows up in the callers, whose throwing queries refuse it.
  return loader->loadComponentFromURL(office::FileUrl(path), "_blank", 0, args);
}

// The runs of the body's paragraphs with their formatting: "text" followed by
// "*" for bold, "~" for italic (East Asian attributes), "#rrggbb" for a colour and "@" for a link.
std::vector<std::string> FormattedRuns(const std::string& path) {
  Reference<css::text::XTextDocument> doc(LoadHidden(path), UNO_QUERY_THROW);
  std::vector<std::string> runs;
  Reference<css::container::XEnumerationAccess> body(doc->getText(), UNO_QUERY_THROW);
  auto paragraphs = body->createEnumeration();
  while (paragraphs->hasMoreElements()) {
    // Queried without throwing: a table in the body is not enumerable like a paragraph, so it is
    // passed over and adds no "|". Table texts are therefore not compared here.
    Reference<css::container::XEnumerationAccess> paragraph(paragraphs->nextElement(), UNO_QUERY);
    if (!paragraph.is()) continue;
    auto portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
      Reference<css::beans::XPropertySet> p(portions->nextElement(), UNO_QUERY_THROW);
      rtl::OUString type;
      p->getPropertyValue("TextPortionType") >>= type;
      // Empty runs come and go beside anchored frames and shapes.
      if (type != "Text" ||
          Reference<css::text::XTextRange>(p, UNO_QUERY_THROW)->getString().isEmpty())
        continue;
      std::string run = office::ToUtf8(
          office::FromOUString(Reference<css::text::XTextRange>(p, UNO_QUERY_THROW)->getString()));
      // Extraction leaves the variable alone when the value does not fit, so each starts at a
      // value that adds no mark. Normal weight is 100 and bold 150, hence the limit below.
      float weight = 0;
      p->getPropertyValue("CharWeightAsian") >>= weight;
      css::awt::FontSlant slant{};
      p->getPropertyValue("CharPostureAsian") >>= slant;
      // The office uses -1 for the automatic colour, which gets no mark.
      sal_Int32 color = -1;
      p->getPropertyValue("CharColor") >>= color;
      rtl::OUString url;
      p->getPropertyValue("HyperLinkURL") >>= url;
      // The marks are added in a fixed order, bold, italic, colour, link, and the expected strings
      // depend on it: a bold dark red run reads "简体粗*#c00000".
      if (weight > 100) run += "*";
      if (slant == css::awt::FontSlant_ITALIC) run += "~";
      if (color != -1) {
        char hex[16];
        // The mask keeps the six digits of red, green and blue, whatever the top byte holds.
        std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(color) & 0xffffff);
        run += hex;
      }
      if (!url.isEmpty()) run += "@";
      runs.push_back(run);
    }
    // Ends every paragraph, even an empty one, so that text moved across a paragraph border
    // changes the list.
    runs.push_back("|");
  }
  Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
  return runs;
}

class WriterPassTest : public OfficeTest {
 protected:
  // The sample as the office stores it in the given format.
  std::string Input(const std::string& name) { return Stored("writer_sample.fodt", name); }
  // Storing the sample through the office gives the pass a file with the runs and stories as that
  // format really keeps them. The returned path can go straight to Convert or FormattedRuns.
  std::string Stored(const char* sample, const std::string& name) {
    auto doc = g_office->Remote().Open(Sample(sample));
    office::StoreInto(*doc, Out(name), "");
    doc->Close();
    return Out(name);
  }
  // Failures come back in the result, so each test has to look at ok itself.
  office::JobResult Convert(const std::string& input, const std::string& output) {
    return g_office->RunJob(Request("ConvertDOC", input, output), converter_);
  }
};

TEST_F(WriterPassTest, EveryStoryAndTheTitleConvert) {
  for (const std::string ext : {".doc", ".docx"}) {
    const std::string input = Input("in" + ext);
    const office::JobResult r = Convert(input, Out("out" + ext));
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : office::ToUtf8(r.errors[0].detail));
    // Of the three traces the first two are compared. The opening one names both paths, the
    // closing one only the output.
    ASSERT_EQ(r.traces.size(), 3u);
    EXPECT_EQ(office::ToUtf8(r.traces[0]),
              "Document Opened:" + input + ", SaveAs:" + Out("out" + ext));
    EXPECT_EQ(office::ToUtf8(r.traces[1]), "--- Document Closed:" + Out("out" + ext));

    const std::vector<std::string> dump = DumpFile(Out("out" + ext));
    std::string all;
    for (const std::string& line : dump) all += line + "\n";
    for (const char* text : {"Title 簡體標題", "頁眉簡體", "頁腳簡體", "腳註簡體", "批註簡體",
                             "框架簡體", "圖形簡體", "錶格簡體", "鏈接簡體"}) {
      EXPECT_NE(all.find(text), std::string::npos) << ext << ": " << text << "\n" << all;
    }
    // A single 简 left anywhere in the dump means that some story was missed, even one not listed
    // above.
    EXPECT_EQ(all.find("简"), std::string::npos) << ext << "\n" << all;
  }
}

TEST_F(WriterPassTest, RunsKeepTheirFormatting) {
  for (const std::string ext : {".doc", ".docx"}) {
    const std::string input = Input("f" + ext);
    ASSERT_TRUE(Convert(input, Out("g" + ext)).ok);
    // Taken from the stored input and not from the sample, so run changes made by storing it in
    // this format do not count against the pass.
    std::vector<std::string> expected = FormattedRuns(input);
    // The same runs with the texts converted.
    for (std::string& run : expected) {
      office::Text t = office::FromUtf8(run);
      // The marks and the "|" go through the converter too and must come out unchanged. Converting
      // run by run matches the pass only while the converter treats characters singly; phrases
      // have their own tests below.
      t = converter_.Convert({t})[0];
      run = office::ToUtf8(t);
    }
    EXPECT_EQ(FormattedRuns(Out("g" + ext)), expected) << ext;
  }
}

// Guards the test above: had the sample lost its formatting, plain runs would be compared with
// plain runs and still agree.
TEST_F(WriterPassTest, SampleHasTheRunsTheTestsRelyOn) {
  const std::vector<std::string> runs = FormattedRuns(Input("s.docx"));
  for (const char* run : {"简体粗*#c00000", "汉字斜~", "中间简体*#c00000", "体*#c00000"}) {
    EXPECT_NE(std::find(runs.begin(), runs.end(), run), runs.end()) << run;
  }
  // Only the start and the final "@" are checked, as a link may carry other marks in between, such
  // as a colour.
  EXPECT_NE(std::find_if(
                runs.begin(), runs.end(),
                [](const std::string& r) { return r.starts_with("链接简体") && r.ends_with("@"); }),
            runs.end());
}

// Simplified to Traditional with a phrase that characters alone get wrong and
// a user table item longer than what it replaces.
class PhraseConverter : public office::Converter {
 public:
  std::vector<Text> Convert(const std::vector<Text>& texts) override {
    std::vector<Text> out;
    for (Text t : texts) {
      // Phrases go before characters, which would otherwise change 头发 to 頭發 and hide the phrase.
      // Replacing repeats until none is found, so no replacement may contain the phrase it stands
      // for.
      for (const auto& [from, to] : kPhrases) {
        const Text f(from);
        for (size_t at; (at = t.find(f)) != Text::npos;) t.replace(at, f.size(), to);
      }
      for (char16_t& c : t) {
        // The search goes on after a hit, which is harmless because no pair's result is the source
        // of another.
        for (const auto& [from, to] : kChars) {
          if (c == from) c = to;
        }
      }
      out.push_back(t);
    }
    return out;
  }

 private:
  // The second item grows from four characters to six, which tests where the added ones end up.
  static constexpr std::pair<const char16_t*, const char16_t*> kPhrases[] = {
      {u"头发", u"頭髮"}, {u"电脑软件", u"電腦軟體程式"}};
  // 件 is not listed, so it changes only as part of the longer phrase. Characters such as 简 are
  // absent too and stay as they are.
  static constexpr std::pair<char16_t, char16_t> kChars[] = {
      {u'头', u'頭'}, {u'发', u'發'}, {u'电', u'電'}, {u'脑', u'腦'}, {u'软', u'軟'},
      {u'类', u'類'}, {u'别', u'別'}, {u'经', u'經'}, {u'组', u'組'}, {u'输', u'輸'},
      {u'页', u'頁'}, {u'图', u'圖'}, {u'后', u'後'}};
};

// The fields of a document as "input <content> / <prompt>" and "page number", each once.
std::vector<std::string> Fields(const std::string& path) {
  Reference<css::text::XTextFieldsSupplier> doc(LoadHidden(path), UNO_QUERY_THROW);
  std::vector<std::string> fields;
  // Fields of other kinds than the two below are left out of the list.
  auto e = doc->getTextFields()->createEnumeration();
  while (e->hasMoreElements()) {
    Reference<css::lang::XServiceInfo> field(e->nextElement(), UNO_QUERY_THROW);
    if (field->supportsService("com.sun.star.text.textfield.Input")) {
      rtl::OUString content, hint;
      Reference<css::beans::XPropertySet> props(field, UNO_QUERY_THROW);
      props->getPropertyValue("Content") >>= content;
      props->getPropertyValue("Hint") >>= hint;
      fields.push_back("input " + office::ToUtf8(office::FromOUString(content)) + " / " +
                       office::ToUtf8(office::FromOUString(hint)));
    } else if (field->supportsService("com.sun.star.text.textfield.PageNumber")) {
      fields.push_back("page number");
    }
  }
  // A field the office splits into parts is listed once.
  std::sort(fields.begin(), fields.end());
  // Only equal neighbours are dropped, so the sort has to come first. It also fixes the order,
  // "input" before "page number", and several page number fields count as one.
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
  return fields;
}

// Uses the same stored inputs and shared office as its base, but passes the phrase converter to
// the job in place of the fixture's own.
class WriterPhraseTest : public WriterPassTest {
 protected:
  std::string PhraseInput(const std::string& name) { return Stored("writer_phrases.fodt", name); }
  office::JobResult ConvertPhrases(const std::string& input, const std::string& output) {
    return g_office->RunJob(Request("ConvertDOC", input, output), phrases_);
  }
  PhraseConverter phrases_;
};

TEST_F(WriterPhraseTest, PhrasesAcrossRunsConvertWholeAndEachRunKeepsItsFormat) {
  for (const std::string ext : {".odt", ".doc", ".docx"}) {
    const office::JobResult r = ConvertPhrases(PhraseInput("p" + ext), Out("q" + ext));
    ASSERT_TRUE(r.ok) << ext << ": "
                      << (r.errors.empty() ? "" : office::ToUtf8(r.errors[0].detail));
    const std::vector<std::string> runs = FormattedRuns(Out("q" + ext));
    // Bold 头 and plain 发 make one phrase; the longer item spans three runs and
    // its added characters stay in the run where the replaced text starts.
    const std::vector<std::string> expected{"頭*#c00000",   "髮",      "|",  "電",
                                            "腦軟*#c00000", "體程式~", "完", "|"};
    // Stops the test before the range below could reach past the end of a shorter list. Only the
    // first two paragraphs are compared; the sample may hold more.
    ASSERT_GE(runs.size(), expected.size()) << ext;
    EXPECT_EQ(std::vector<std::string>(runs.begin(), runs.begin() + expected.size()), expected)
        << ext;
  }
}

TEST_F(WriterPhraseTest, GroupedShapesInputFieldsAndPropertiesConvertComputedFieldsStay) {
  for (const std::string ext : {".odt", ".doc", ".docx"}) {
    SCOPED_TRACE(ext);
    ASSERT_TRUE(ConvertPhrases(PhraseInput("g" + ext), Out("h" + ext)).ok);
    // The grouped shapes are looked up in the whole dump, as FormattedRuns sees only the text of
    // body paragraphs.
    const std::string all = AllLines(DumpFile(Out("h" + ext)));
    for (const char* text : {"組一頭髮", "組二頭髮", "圖後"})
      EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
    // The Word 97 format keeps an input field as plain text.
    const std::vector<std::string> fields{"input 頭髮輸入 / 頭髮提示", "page number"};
    // The page number must survive as a field in each format; turned into text it would be missing
    // here.
    EXPECT_EQ(Fields(Out("h" + ext)),
              ext == ".doc" ? std::vector<std::string>{"page number"} : fields);
    EXPECT_EQ(all.find("头"), std::string::npos) << all;

    auto doc = g_office->Remote().Open(Out("h" + ext));
    EXPECT_EQ(doc->Property(u"Title"), u"頭髮");
    // Who last changed the document is not converted: the 头发 in it would otherwise have become 頭髮.
    EXPECT_EQ(doc->Property(u"ModifiedBy"), u"改者头发");
    if (ext == ".odt") {
      // The binary and OOXML formats keep these under names of their own.
      EXPECT_EQ(doc->Property(u"Category"), u"類別頭髮");
      EXPECT_EQ(doc->Property(u"Company"), u"公司頭髮");
      EXPECT_EQ(doc->Property(u"Manager"), u"經理頭髮");
    }
  }
}

TEST_F(WriterPassTest, OtherDocumentsAndUnreadableFilesFailWithoutOutput) {
  // The first input exists but is a workbook, which this pass does not take; the second was never
  // created. Both must end in one error under the pass's name.
  for (const std::string& input : {Sample("sample.fods"), Out("missing.doc")}) {
    const office::JobResult r = Convert(input, Out("never.doc"));
    EXPECT_FALSE(r.ok) << input;
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].procedure, "ConvertDOC");
  }
  // Hidden files are listed too, so a leftover temporary or lock file would also fail. This works
  // because the test itself puts nothing in the folder.
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace vok

// The tests take g_office as already running, so they are started through the shared runner and
// not by calling the test library directly.
int main(int argc, char** argv) { return vok::RunOfficeTests(argc, argv); }
