// The RTF parse tree: structure, exact write-back, and outside data.
#include "rtf_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace vok {
namespace {

std::string RoundTrip(const std::string& rtf) {
  std::optional<RtfNode> document = ParseRtf(rtf);
  return document ? WriteRtf(*document) : "<none>";
}

TEST(RtfTreeTest, BuildsGroupsWordListsAndText) {
  std::optional<RtfNode> doc =
      ParseRtf("{\\rtf1\\ansi\\ansicpg950 {\\*\\company \\'a4\\'a4\\u20013 ?\\{x}\\f12-3 end}");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->children.size(), 5u);
  EXPECT_EQ(doc->children[0].words, (std::vector<std::string>{"rtf1", "ansi", "ansicpg950"}));
  EXPECT_EQ(doc->children[1].text, " ");  // the delimiting space stays in the text
  const RtfNode& company = doc->children[2];
  EXPECT_EQ(GroupName(company), "company");
  ASSERT_EQ(company.children.size(), 2u);
  EXPECT_EQ(company.children[0].words, (std::vector<std::string>{"*", "company"}));
  // Escapes, \uN words and control symbols are text.
  EXPECT_EQ(company.children[1].text, " \\'a4\\'a4\\u20013 ?\\{x");
  EXPECT_EQ(doc->children[3].words, (std::vector<std::string>{"f12-3"}));
  EXPECT_EQ(doc->children[4].text, " end");
}

TEST(RtfTreeTest, WritesBackWhatItRead) {
  const std::string same[] = {
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset136 \\'b7\\'73;}}\r\n\\pard\\u-26412\\'3f\\par}",
      "{\\*\\listtable{\\leveltext\\'02\\'00.;}}",
      "{a\\\\b\\~c\\-d\\_e\\:f\\|g}",
      "{\\ul\\ulnone\\uc1\\u20013 ?\\u-}",
      "{\\" + std::string(1000, 'x') + " long word}",
      "{text with a 0xFF byte: \xff in it}",
      "{\\rtf1{\\pict\\bin6 }{\\'\\}}tail}",  // binary data with braces
  };
  for (const std::string& rtf : same) EXPECT_EQ(RoundTrip(rtf), rtf);
}

TEST(RtfTreeTest, BinaryDataIsOneVerbatimNode) {
  std::optional<RtfNode> doc = ParseRtf("{\\rtf1{\\pict\\bin6 }{\\'\\}}tail}");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->children.size(), 3u);
  const RtfNode& pict = doc->children[1];
  ASSERT_EQ(pict.children.size(), 2u);
  EXPECT_EQ(pict.children[1].kind, RtfNode::Kind::kVerbatim);
  EXPECT_EQ(pict.children[1].text, " }{\\'\\}");
  EXPECT_EQ(doc->children[2].text, "tail");
}

TEST(RtfTreeTest, UnbalancedInput) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"{", "{}"},
      {"{\\rtf1 abc", "{\\rtf1 abc}"},
      {"{\\rtf1{\\info{\\title x", "{\\rtf1{\\info{\\title x}}}"},
      {"{a}}}", "{a}"},
      {"junk{a}more", "{a}"},
      {"{first}{second}", "{second}"},  // the last group is the document
      {"{\\", "{}"},                    // a backslash that ends the file is dropped
      {"{\\'", "{\\'}"},
      {"{\\bin99 abc}", "{\\bin99 abc}}"},  // binary data up to the end
      {"}", "<none>"},
      {"", "<none>"},
      {"no group at all", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.in), c.out) << c.in;
}

// Nesting deeper than the parser goes is kept as bytes, so nothing that walks
// the tree goes deep.
TEST(RtfTreeTest, DeepNestingIsKeptVerbatim) {
  const std::size_t depth = 100000;
  // Built by appending: GCC 12 misreads string concatenations of this size
  // as out-of-bounds copies (-Warray-bounds).
  std::string rtf(depth, '{');
  rtf.append("\\b x").append(depth, '}');
  EXPECT_EQ(RoundTrip(rtf), rtf);
  // Cut short: every open group is closed.
  std::string open(depth, '{');
  open.append("x");
  std::string closed = open;
  closed.append(depth, '}');
  EXPECT_EQ(RoundTrip(open), closed);
  EXPECT_EQ(RoundTrip(open + "\\"), closed);

  std::optional<RtfNode> doc = ParseRtf(rtf);
  const RtfNode* node = &*doc;
  std::size_t levels = 1;
  while (!node->children.empty() && node->children[0].is_group()) {
    node = &node->children[0];
    ++levels;
  }
  EXPECT_EQ(levels, kMaxRtfDepth);
  ASSERT_EQ(node->children.size(), 1u);
  EXPECT_EQ(node->children[0].kind, RtfNode::Kind::kVerbatim);
}

TEST(RtfTreeTest, GroupNames) {
  struct Case {
    std::string rtf, name;
  } cases[] = {
      {"{\\title x}", "title"}, {"{\\*\\ud{x}}", "ud"}, {"{\\*}", ""},
      {"{ \\title}", ""},       {"{{\\sn}}", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupName(*ParseRtf(c.rtf)), c.name) << c.rtf;
}

}  // namespace
}  // namespace vok
