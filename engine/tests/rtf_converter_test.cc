// The RTF tree converter: a document in the shape Word writes, each rule on
// its own, the cases the format leaves open, and the file entry.
#include "rtf_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fileconv_fixture.h"

namespace vok {
namespace {

using testing::FakeConverter;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr int kToSimplified = 1;
constexpr int kToTraditional = 0;

std::string DataFile(const std::string& name) {
  return ReadBytes(std::string(VOK_TEST_DATA_DIR) + "/rtf/" + name);
}

// Replaces each `from` by its `to`, expecting exactly `count` of each.
std::string Edited(std::string text,
                   const std::vector<std::tuple<std::string, std::string, int>>& edits) {
  for (const auto& [from, to, count] : edits) {
    int found = 0;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
      text.replace(at, from.size(), to);
      ++found;
    }
    EXPECT_EQ(found, count) << from;
  }
  return text;
}

// A Big5 Word document made Simplified: exactly these parts change, and
// every other byte is written back as it was read.
TEST(RtfConverterTest, Big5WordDocumentToSimplified) {
  const std::string input = DataFile("big5_word.rtf");
  ASSERT_FALSE(input.empty());
  FakeConverter converter;
  std::optional<std::string> output = ConvertRtfText(converter, input, kToSimplified, 0);
  ASSERT_TRUE(output);

  std::string expected = Edited(
      input.substr(0, input.size() - 2),  // the CR LF after the "}"
      {
          // Code page and East Asian languages.
          {"\\ansicpg950", "\\ansicpg936", 1},
          {"\\deflangfe1028", "\\deflangfe2052", 1},
          {"\\langfe1028", "\\langfe2052", 3},
          {"\\langfenp1028", "\\langfenp2052", 2},
          // The Big5 font becomes a GB2312 one; its names go.
          {"{\\f13\\fbidi \\fnil\\fcharset136\\fprq2{\\*\\panose 02020300000000000000}"
           "\\'b7\\'73\\'b2\\'d3\\'a9\\'fa\\'c5\\'e9{\\*\\falt PMingLiU};}",
           "{\\f13\\fbidi \\fnil\\fcharset134\\fprq2 SimSun;}", 1},
          // List texts keep their code page.
          {"{\\*\\listtable{", "{\\*\\listtable\\ansicpg950{", 1},
          // Information fields, both versions of \upr, user properties of text.
          {"{\\info{\\title \\'a4\\'a4\\'b0\\'ea}",
           "{\\info\\ansicpg936{\\title \\'d6\\'d0\\'b9\\'fa}", 1},
          {"{\\author \\'a4\\'e5}", "{\\author \\'ce\\'c4}", 1},
          {"{\\*\\company \\'b0\\'ea\\'a4\\'e5}", "{\\*\\company \\'b9\\'fa\\'ce\\'c4}", 1},
          {"{\\upr{\\keywords \\'a4\\'a4}", "{\\upr{\\keywords \\'d6\\'d0}", 1},
          {"{\\keywords {\\uc1\\u20013 ?\\u22283 ?}}", "{\\keywords\\uc1 \\'d6\\'d0\\'b9\\'fa}", 1},
          {"{\\propname \\'b0\\'ea}\\proptype30{\\staticval \\'a4\\'a4\\'b0\\'ea}",
           "{\\propname \\'b9\\'fa}\\proptype30{\\staticval \\'d6\\'d0\\'b9\\'fa}", 1},
          // Runs in the Big5 font: CR LF inside a run are dropped; a \uN followed
          // by the escapes of its character gives way to them.
          {"\\dbch\\f13 \\'a4\\'a4\\'b0\\'ea\\'a4\\'e5\r\n\\'c5\\'e9}",
           "\\dbch\\f13 \\'d6\\'d0\\'b9\\'fa\\'ce\\'c4\\'cc\\'e5}", 1},
          {"{\\dbch\\f13 \\u22283\\'b0\\'ea x}", "{\\dbch\\f13 \\'b9\\'fa x}", 1},
          // The field result, not its instruction.
          {"{\\fldrslt {\\dbch\\f13 \\'b0\\'ea}}", "{\\fldrslt {\\dbch\\f13 \\'b9\\'fa}}", 1},
          // WordArt text, joined from its \uc group.
          {"{\\sv {\\uc1\\u22283 ?}\\'a4\\'a4}", "{\\sv \\'b9\\'fa\\'d6\\'d0}", 1},
      });
  EXPECT_EQ(*output, expected);
}

TEST(RtfConverterTest, GbDocumentToTraditional) {
  const std::string in =
      "{\\rtf1\\ansi\\ansicpg936\\deflangfe2052{\\fonttbl{\\f1\\fnil\\fcharset134 "
      "\\'cb\\'ce\\'cc\\'e5;}{\\f2\\fcharset136 PMingLiU;}}{\\info{\\title \\'b9\\'fa}}"
      "{\\dbch\\f1 \\'b9\\'fa\\'cc\\'e5}{\\dbch\\f2 \\'b0\\'ea}{\\*\\listtable x}}";
  const std::string out =
      "{\\rtf1\\ansi\\ansicpg950\\deflangfe1028{\\fonttbl{\\f1\\fnil\\fcharset136 MingLiu;}"
      "{\\f2\\fcharset136 PMingLiU;}}{\\info\\ansicpg950{\\title \\'b0\\'ea}}"
      "{\\dbch\\f1 \\'b0\\'ea\\'c5\\'e9}{\\dbch\\f2 \\'b0\\'ea}{\\*\\listtable\\ansicpg936 x}}";
  FakeConverter converter;
  EXPECT_EQ(ConvertRtfText(converter, in, kToTraditional, 0), out);
}

// Runs that stay: a font of another character set, a font the table does
// not know, no \dbch; a document in the target's own code page keeps its
// information and list table; a user property that is not text stays.
TEST(RtfConverterTest, WhatStaysAsItWas) {
  const std::string fonts =
      "{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f2\\fcharset134 SimSun;}}"
      "{\\colortbl;\\red1\\green2\\blue3;}";
  const std::string same[] = {
      "{\\rtf1" + fonts + "{\\dbch\\f0 \\'b0\\'ea}}",
      "{\\rtf1" + fonts + "{\\dbch\\f9 \\'b0\\'ea}}",
      "{\\rtf1" + fonts + "{\\f2 \\'b9\\'fa}}",
      "{\\rtf1\\ansicpg936" + fonts + "{\\info{\\title \\'b9\\'fa}}{\\*\\listtable{\\'b9\\'fa}}}",
      "{\\rtf1" + fonts + "{\\*\\userprops{\\propname x}\\proptype3{\\staticval \\'b9\\'fa}}}",
  };
  FakeConverter converter;
  for (const std::string& in : same) {
    EXPECT_EQ(ConvertRtfText(converter, in, kToSimplified, 0), in) << in;
  }
}

// Direction 3 keeps the script: a GB2312 run still goes through Big5 and back.
TEST(RtfConverterTest, SimplifiedToSimplified) {
  const std::string in =
      "{\\rtf1\\ansicpg936{\\fonttbl{\\f2\\fcharset134 S;}}{\\dbch\\f2 \\'b9\\'fa\\'cc\\'e5}}";
  FakeConverter converter;
  EXPECT_EQ(ConvertRtfText(converter, in, 3, 0), in);
}

// How the parts of a run decode, including the cases the format leaves open:
// a \uN with a bare "?" is decoded, one followed by anything else stays as
// written, characters Big5 cannot carry and escapes that are no character
// stay, and the RTF specials keep their escapes.
TEST(RtfConverterTest, RunPieces) {
  const std::string head = "{\\rtf1\\ansicpg950{\\fonttbl{\\f1\\fcharset136 M;}}{\\dbch\\f1 ";
  struct Case {
    std::string run, out;
  } cases[] = {
      {"\\u22283 ?", "\\'b9\\'fa"},
      {"\\u22283?", "\\'b9\\'fa"},
      {"\\u22283\\'3f", "\\'b9\\'fa"},
      {"\\u22283 \\'b0\\'ea", "\\'b9\\'fa"},
      {"\\u22283 x\\'b0\\'ea", "\\u22283 x\\'b9\\'fa"},
      {"\\u22283\\u20013 ?", "\\u22283\\'d6\\'d0"},
      {"\\u8226 ?\\'b0\\'ea", "\\u8226 ?\\'b9\\'fa"},      // no Big5 form
      {"\\u233 ?\\'b0\\'ea", "\\u233 ?\\'b9\\'fa"},        // a Latin letter
      {"\\u99999 ?\\'b0\\'ea", "\\u99999 ?\\'b9\\'fa"},    // no unit
      {"\\u-26412 ?\\'b0\\'ea", "\\u-26412 ?\\'b9\\'fa"},  // 0x98D4: no Big5 form
      {"\\'b0\\'ea\\'b0", "\\'b9\\'fa\\'b0"},              // a lone lead byte
      {"\\'b0\\'ea\\'b", "\\'b9\\'fa\\'b"},                // a cut-off escape
      {"\\'a1\\'40\\'b0\\'ea", "\\'a1\\'40\\'b9\\'fa"},    // an unmapped pair
      {"\\'b0\r\n\\'ea", "\\'b9\\'fa"},                    // a line break inside a pair
      {"\\'b0\\'ea\\~a\\\\b\\{c\\}", "\\'b9\\'fa\\~a\\\\b\\{c\\}"},
      {"\\uc1\\'b0\\'ea", "\\uc1\\'b9\\'fa"},
  };
  for (const Case& c : cases) {
    FakeConverter converter;
    std::string out = *ConvertRtfText(converter, head + c.run + "}}", kToSimplified, 0);
    EXPECT_EQ(
        out, "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 SimSun;}}{\\dbch\\f1 " + c.out + "}}")
        << c.run;
  }
}

// WordArt text is read in the document's code page; under a code page that
// is not double-byte its escapes are no characters, while \uN words are.
TEST(RtfConverterTest, WordArtUnderASingleByteCodePage) {
  const std::string in =
      "{\\rtf1\\ansicpg1252{\\sp{\\sn gtextUNICODE}{\\sv \\'e9\\'b0\\'ea\\u22283 ?}}}";
  FakeConverter converter;
  EXPECT_EQ(ConvertRtfText(converter, in, kToSimplified, 0),
            "{\\rtf1\\ansicpg936{\\sp{\\sn gtextUNICODE}{\\sv \\'e9\\'b0\\'ea\\'b9\\'fa}}}");
}

TEST(RtfConverterTest, PhrasePairMasterPassAndEmptySlots) {
  const std::string in =
      "{\\rtf1\\ansicpg950{\\fonttbl{\\f1\\fcharset136 M;}}{\\dbch\\f1 \\'a4\\'a4\\'b0\\'ea}}";
  {
    FakeConverter converter;
    converter.AddMasterPhrase(testing::DB({0xA4A4, 0xB0EA}), testing::DB({0xA4E5, 0xC5E9}));
    std::string out = *ConvertRtfText(converter, in, kToSimplified, 0x0001);
    EXPECT_NE(out.find("{\\dbch\\f1 \\'ce\\'c4\\'cc\\'e5}"), std::string::npos) << out;
    ASSERT_FALSE(converter.calls().empty());
    EXPECT_EQ(converter.calls().back().pair, 0x0001);
    EXPECT_EQ(converter.calls().back().direction, 1);
  }
  // Without the tables a run needs, the run stays; the rest is still done.
  for (int slot : {2, 8, 0, 1}) {
    FakeConverter converter;
    converter.EmptySlot(slot);
    EXPECT_EQ(ConvertRtfText(converter, in, kToSimplified, 0),
              "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 SimSun;}}"
              "{\\dbch\\f1 \\'a4\\'a4\\'b0\\'ea}}")
        << slot;
  }
  // A failing pipeline leaves the information text as it was.
  FakeConverter failing;
  failing.FailWith(Status::kSlotEmpty);
  const std::string info = "{\\rtf1\\ansicpg950{\\info{\\title \\'b0\\'ea}}}";
  EXPECT_EQ(ConvertRtfText(failing, info, kToSimplified, 0),
            "{\\rtf1\\ansicpg936{\\info\\ansicpg936{\\title \\'b0\\'ea}}}");
}

// Outside data: the converter finishes, keeps the structure it was given and
// acts on nothing it cannot read.
TEST(RtfConverterTest, MalformedDocuments) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"{", "{}"},
      {"{\\rtf1\\ansicpg950{\\fonttbl{\\f1\\fcharset136 M;}}{\\dbch\\f1 \\'b0\\'ea",
       "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 SimSun;}}{\\dbch\\f1 \\'b9\\'fa}}"},
      {"{\\ansicpg" + std::string(300, '9') + "}", "{\\ansicpg" + std::string(300, '9') + "}"},
      {"{\\ansicpg99999999999999}", "{\\ansicpg936}"},
      {"{\\fonttbl{}{x}{\\fcharset136}{\\f}}", "{\\fonttbl{}{x}{\\fcharset136}{\\f}}"},
      {"{\\sp{\\sv x}{\\sn}}", "{\\sp{\\sv x}{\\sn}}"},
      {"{\\info{\\*\\ud{}}{\\upr{\\*\\ud{\\title}}}}",
       "{\\info{\\*\\ud{}}{\\upr{\\*\\ud{\\title}}}}"},
      {"{\\*\\userprops\\proptype30{\\staticval}}", "{\\*\\userprops\\proptype30{\\staticval}}"},
  };
  FakeConverter converter;
  for (const Case& c : cases) EXPECT_EQ(ConvertRtfText(converter, c.in, kToSimplified, 0), c.out);

  std::string deep = "{\\rtf1\\ansicpg950" + std::string(50000, '{') + "\\dbch\\f1 \\'b0\\'ea" +
                     std::string(50001, '}');
  std::string converted = *ConvertRtfText(converter, deep, kToSimplified, 0);
  EXPECT_EQ(converted, "{\\rtf1\\ansicpg936" + deep.substr(17));
}

TEST(RtfConverterFileTest, ArgumentsFilesAndResults) {
  TempDir dir;
  const std::string in = dir / "in.rtf", out = dir / "out.rtf";
  const std::string doc = "{\\rtf1\\ansicpg950 x}";
  WriteBytes(in, doc);
  FakeConverter converter;
  EXPECT_EQ(ConvertRtfFile(converter, in, out, kToSimplified, 0), Status::kOk);
  EXPECT_EQ(ReadBytes(out), "{\\rtf1\\ansicpg936 x}");

  EXPECT_EQ(ConvertRtfFile(converter, in, out, 4, 0), Status::kBadArgument);
  EXPECT_EQ(ConvertRtfFile(converter, in, out, -1, 0), Status::kBadArgument);
  EXPECT_EQ(ConvertRtfFile(converter, in, out, 1, 0x0600), Status::kBadArgument);
  EXPECT_EQ(ConvertRtfFile(converter, in, out, 1, 0x0006), Status::kBadArgument);
  EXPECT_EQ(ConvertRtfFile(converter, in, "", 1, 0), Status::kBadArgument);
  EXPECT_EQ(ConvertRtfFile(converter, in, in, 1, 0), Status::kBadArgument);
  EXPECT_EQ(ReadBytes(in), doc);

  EXPECT_EQ(ConvertRtfFile(converter, dir / "none.rtf", dir / "new.rtf", 1, 0),
            Status::kOpenFailed);
  WriteBytes(dir / "plain.txt", "no group here");
  EXPECT_EQ(ConvertRtfFile(converter, dir / "plain.txt", dir / "new.rtf", 1, 0),
            Status::kOpenFailed);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.rtf", "out.rtf", "plain.txt"}));
  EXPECT_EQ(ConvertRtfFile(converter, in, dir / "no/such/folder.rtf", 1, 0), Status::kOpenFailed);
}

// The file is converted a node of the document at a time; what it writes is
// what the whole tree gives, for every shape a document's own level can take:
// the sample, words that stop the walk or ask for the whole document, data,
// groups too deep to parse, text after the end, a second document.
TEST(RtfConverterFileTest, NodeByNodeWritesWhatTheWholeTreeGives) {
  const std::string head = "{\\rtf1\\ansicpg950{\\fonttbl{\\f1\\fcharset136 M;}}";
  const std::string run = "\\dbch\\f1 \\'b0\\'ea\\par ";
  const std::vector<std::string> documents = {
      DataFile("big5_word.rtf"),
      head + run + "}",
      head + run + "\\u22283?" + run + "{\\*\\x y}" + run + "}",
      head + run + "\\colortbl " + run + "}",
      head + run + "\\listtable " + run + "}",
      head + "\\info{\\title \\'b0\\'ea}" + run + "}",
      head + "\\fonttbl{\\f2\\fcharset136 N;}" + run + "}",
      head + "\\field{\\fldrslt \\'b0\\'ea}" + run + "}",
      head + run + "\\bin4 {}\\" + run + "}",
      head + std::string(300, '{') + run + std::string(300, '}') + run + "}",
      head + run,
      head + run + "\\",
      "before " + head + run + "} after",
      head + run + "}{\\rtf1\\ansicpg950 \\'b0\\'ea}",
      "{}",
  };
  FakeConverter converter;
  TempDir dir;
  const std::string in = dir / "in.rtf", out = dir / "out.rtf";
  for (const std::string& document : documents) {
    SCOPED_TRACE(document.substr(0, 200));
    WriteBytes(in, document);
    ASSERT_EQ(ConvertRtfFile(converter, in, out, kToSimplified, 0), Status::kOk);
    EXPECT_EQ(ReadBytes(out), ConvertRtfText(converter, document, kToSimplified, 0));
  }
}

}  // namespace
}  // namespace vok
