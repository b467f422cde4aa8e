// The streaming RTF filter: what it converts, what it copies, and input it
// must survive.
#include "rtf_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "fileconv_fixture.h"

namespace vok {
namespace {

using testing::FakeConverter;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Names for the bool that picks the direction, so that a row or call shows which way it converts.
// The same value goes to FilterRtf, FilterRtfFile and RtfFilterSlots.
constexpr bool kToSimplified = true;
constexpr bool kToTraditional = false;

// Font 1 is Big5, font 2 GB2312; font 0 is declared Big5 but is never recorded.
const std::string kFonts =
    "{\\fonttbl{\\f0\\fcharset136 A;}{\\f1\\fbidi \\froman\\fcharset136 B;}"
    "{\\f2\\fnil\\fcharset134 C;}}\r\n";

// One conversion with its exact expected bytes. The name is printed when the comparison fails,
// since the escapes alone are hard to tell apart.
struct Case {
  const char* name;
  bool to_simplified;
  std::string in, out;
};

class RtfFilterTest : public ::testing::Test {
 protected:
  // Runs the filter in memory with the fixture's converter. GoogleTest builds a new fixture for
  // each test, so a converter is shared by the cases of one test but not between tests.
  std::string Filter(const std::string& in, bool to_simplified) {
    return FilterRtf(in, converter_, to_simplified);
  }
  FakeConverter converter_;
};

TEST_F(RtfFilterTest, ConvertsTheChineseOfEachKindOfRun) {
  const Case cases[] = {
      // 國 (Big5 B0EA) in a Big5 font becomes \u22269 (国) with GB bytes.
      {"dbch run", kToSimplified, kFonts + "{\\dbch\\f1 \\'b0\\'ea\\'a4\\'a4 x}",
       kFonts + "{\\dbch\\f1 \\u22269\\'b9\\'fa\\u20013\\'d6\\'d0 x}"},
      {"dbch run to Traditional", kToTraditional, kFonts + "{\\dbch\\af2 \\'b9\\'fa}",
       kFonts + "{\\dbch\\af2 \\u22283\\'b0\\'ea}"},
      {"font of the target set", kToSimplified, kFonts + "{\\dbch\\f2 \\'b9\\'fa}",
       kFonts + "{\\dbch\\f2 \\'b9\\'fa}"},
      {"font 0", kToSimplified, kFonts + "{\\dbch\\f0 \\'b0\\'ea}",
       kFonts + "{\\dbch\\f0 \\'b0\\'ea}"},
      {"information field", kToSimplified, "{\\info{\\title \\'b0\\'ea\\'a4\\'e5}}",
       "{\\info{\\title \\u22269\\'b9\\'fa\\u25991\\'ce\\'c4}}"},
      {"information run goes on after \\u", kToSimplified,
       "{\\author \\u22283\\'b0\\'ea\\'c5\\'e9}",
       "{\\author \\u22269\\'3f\\'3f\\u20307\\'cc\\'e5}"},
      {"header: target bytes, no \\u", kToSimplified,
       kFonts + "{\\header \\pard\\plain {\\dbch\\f1 \\'b0\\'ea}}{\\dbch\\f1 \\'b0\\'ea}",
       kFonts + "{\\header \\pard\\plain {\\dbch\\f1 \\'b9\\'fa}}{\\dbch\\f1 \\u22269\\'b9\\'fa}"},
      {"WordArt to Traditional keeps its bytes", kToTraditional,
       "{\\sp{\\sn gtextUNICODE}{\\sv \\'b0\\'ea}}",
       "{\\sp{\\sn gtextUNICODE}{\\sv \\u22283\\'b0\\'ea}}"},
      {"WordArt to Simplified", kToSimplified, "{\\sp{\\sn gtextUNICODE}{\\sv \\'b0\\'ea}}",
       "{\\sp{\\sn gtextUNICODE}{\\sv \\u22269\\'b9\\'fa}}"},
      {"other shape values", kToSimplified, "{\\sp{\\sn fFilled}{\\sv \\'b0\\'ea}}",
       "{\\sp{\\sn fFilled}{\\sv \\'b0\\'ea}}"},
      {"unmapped pair stays", kToSimplified, kFonts + "{\\dbch\\f1 \\'a1\\'40\\'b0\\'ea}",
       kFonts + "{\\dbch\\f1 \\'a1\\'40\\u22269\\'b9\\'fa}"},
      {"\\u with two stand-in escapes", kToSimplified, "\\u22283\\'b0\\'ea\\par",
       "\\u22269\\'3f\\'3f\\par"},
      {"\\uc1 with a plain stand-in", kToSimplified, "\\uc1\\u22283 ?\\'a4\\'a4",
       "\\uc1\\u22269 ?\\'a4\\'a4"},
      {"\\uc2", kToTraditional, "\\uc2\\u22269\\'b9\\'fa x", "\\uc2\\u22283\\'3f\\'3f x"},
      {"\\u of no other form", kToSimplified, "\\u20013\\'a4\\'a4", "\\u20013\\'a4\\'a4"},
      {"negative \\u", kToSimplified, "\\u-26412 ?", "\\u39124 ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filter(c.in, c.to_simplified), c.out) << c.name;
  }
}

TEST_F(RtfFilterTest, CopiesWhatItDoesNotConvert) {
  const std::string same[] = {
      "\\ul text\\ulnone\\up3 x\\upr{}",
      "\\uc1\\pard",
      "\\uc1\r\n\\f2 x",
      kFonts + "{\\txe \\'b0\\'ea\\u22283 ?{\\dbch\\f1 \\'b0\\'ea}}\\par",
      kFonts + "{\\leveltext\\'02\\'00.;}",
      "{\\colortbl;\\red0\\green0\\blue0;}",
      "\\'b0\\'ea outside any run",
      // Escapes that are no pair: a lead byte alone, a digit first.
      kFonts + "{\\dbch\\f1 \\'b0 x}{\\dbch\\f1 \\'30\\'31}",
  };
  // Both directions are tried, because a string that one direction leaves alone might be rewritten
  // by the other.
  for (const std::string& in : same) {
    EXPECT_EQ(Filter(in, kToSimplified), in);
    EXPECT_EQ(Filter(in, kToTraditional), in);
  }
}

// Input beyond the limits of the format, cut short, or plain garbage: copied
// through unchanged (none of it holds a convertible character), and the
// filter always finishes.
TEST_F(RtfFilterTest, MalformedInputIsCopiedThrough) {
  // The short inputs stop at different points inside a word, number or escape. The long ones
  // exceed what a number, a word or a nesting counter might be sized for. The last string gives
  // its length, 11, because it holds a zero byte that would otherwise end it early.
  const std::string inputs[] = {
      "{",
      "}}}{",
      "\\",
      "\\u",
      "\\u-",
      "\\uc",
      "\\uc1\\",
      "\\uc1\\u",
      "\\'",
      "\\'b",
      "{\\dbch",
      "\\dbch\\f",
      "\\dbch\\f1 \\'b0\\'e",
      "\\u1234567 ?",
      "\\u99999 ?",
      "\\u-99999 ?",
      "\\u" + std::string(100000, '9'),
      "\\f" + std::string(5000, '7') + "\\fcharset136",
      "\\" + std::string(10000, 'a') + "\\par",
      std::string(20000, '{').append("\\title ").append(20000, '}'),
      "\\sn gtextUNICODE\\sv ",
      std::string("\\title \0\xff\\'", 11),
  };
  // The message shows just the first 40 bytes, since some inputs are many thousands of bytes long.
  for (const std::string& in : inputs) {
    EXPECT_EQ(Filter(in, kToSimplified), in) << in.substr(0, 40);
    EXPECT_EQ(Filter(in, kToTraditional), in) << in.substr(0, 40);
  }
}

// More than a hundred fonts of one set are all remembered: a run in the
// hundred-and-first Big5 font is not taken for another set's text.
TEST_F(RtfFilterTest, RemembersEveryDeclaredFont) {
  std::string table = "{\\fonttbl";
  for (int f = 1; f <= 150; ++f) table += "{\\f" + std::to_string(f) + "\\fcharset136 X;}";
  table += "}";
  const std::string run = "{\\dbch\\f140 \\'b9\\'fa}";
  EXPECT_EQ(Filter(table + run, kToTraditional), table + run);
}

TEST(RtfFilterFileTest, ChecksSlotsFilesAndTheSameFile) {
  TempDir dir;
  const std::string in = dir / "in.rtf", out = dir / "out.rtf";
  // Written once and read by all the later calls, so the refused same-file call below must leave
  // it intact.
  WriteBytes(in, kFonts + "{\\dbch\\f1 \\'b0\\'ea}");
  {
    FakeConverter converter;
    EXPECT_EQ(FilterRtfFile(converter, in, out, kToSimplified), Status::kOk);
    EXPECT_EQ(ReadBytes(out), kFonts + "{\\dbch\\f1 \\u22269\\'b9\\'fa}");
    // Input and output are the same path. The read that follows shows that the call was refused
    // before the file was touched.
    EXPECT_EQ(FilterRtfFile(converter, in, in, kToSimplified), Status::kBadArgument);
    EXPECT_EQ(ReadBytes(in), kFonts + "{\\dbch\\f1 \\'b0\\'ea}");
    // A missing input leaves an existing output as it was.
    EXPECT_EQ(FilterRtfFile(converter, dir / "none.rtf", out, kToSimplified), Status::kOpenFailed);
    EXPECT_EQ(ReadBytes(out), kFonts + "{\\dbch\\f1 \\u22269\\'b9\\'fa}");
  }
  // A new converter for each slot keeps exactly one slot emptied at a time, which shows that every
  // listed slot is needed by itself.
  for (bool to_simplified : {kToSimplified, kToTraditional}) {
    for (int slot : RtfFilterSlots(to_simplified)) {
      FakeConverter converter;
      converter.EmptySlot(slot);
      EXPECT_EQ(FilterRtfFile(converter, in, out, to_simplified), Status::kSlotEmpty) << slot;
    }
  }
  // The order is compared as well as the contents. The parentheses keep the commas inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(RtfFilterSlots(kToSimplified), (std::vector<int>{6, 4, 0}));
  EXPECT_EQ(RtfFilterSlots(kToTraditional), (std::vector<int>{7, 5, 2, 1}));
}

}  // namespace
}  // namespace vok
