// HTML charset marking: the header lines and the chunked charset rewrite.
#include "html_marking.h"

#include <gtest/gtest.h>

#include <string>

#include "fileconv_fixture.h"

namespace vok {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Passes the text as a single final chunk, so no match can straddle a chunk end. The chunked tests
// below use its result as their reference.
std::string RewriteWhole(int direction, const std::string& text) {
  std::string out;
  CharsetRewriter(direction).Feed(text, true, &out);
  return out;
}

// The odd directions 1 and 3 announce GB2312, the even ones 0 and 2 BIG5. The charset line comes
// before the marker line, and with no line end given both finish with CR LF.
TEST(MarkingHeaderTest, CharsetLineFollowsTheTargetScript) {
  const std::string marker =
      std::string("<META NAME=\"Zentrova\" CONTENT=\"Produced by Vokline product, ") +
      std::string(kMarkerAddress) + "\">\r\n";
  const std::string gb =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=GB2312\">\r\n";
  const std::string big5 =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=BIG5\">\r\n";
  EXPECT_EQ(MarkingHeader(1), gb + marker);
  EXPECT_EQ(MarkingHeader(3), gb + marker);
  EXPECT_EQ(MarkingHeader(0), big5 + marker);
  EXPECT_EQ(MarkingHeader(2), big5 + marker);
}

TEST(MarkingHeaderTest, LinesEndLikeThePage) {
  struct Case {
    std::string text, line_end;
  } cases[] = {
      {"<html>\n<body>\r\n", "\n"}, {"<html>\r\n<body>\n", "\r\n"},
      {"<html>\r<body>", "\r"},     {"<html>\r", "\r"},
      {"<html>", "\r\n"},           {"", "\r\n"},
  };
  // The first line end in the text decides, even if later lines differ: LF followed by CR LF gives
  // LF. A lone CR counts as a line end, and text without one falls back to CR LF.
  for (const Case& c : cases) EXPECT_EQ(LineEndOf(c.text), c.line_end) << c.text;

  TempDir dir;
  const std::string out_path = dir / "lf.htm";
  ASSERT_EQ(WriteMarkedFile(out_path, "<html>\n<meta charset=\"big5\">\n", 1), Status::kOk);
  const std::string written = ReadBytes(out_path);
  EXPECT_EQ(written, MarkingHeader(1, "\n") + "<html>\n<meta charset=\"GB2312\">\n");
  EXPECT_EQ(written.find('\r'), std::string::npos);
}

// A name is replaced only when it directly follows an equals sign, with at most one single or
// double quote between them; two quotes, a backtick or a space leave it alone. Each direction
// rewrites just the other script's name. In "==BIG5" the second equals sign must still start a
// match, and the unfinished "=BIG" must come out unchanged at the end.
TEST(CharsetRewriterTest, RewritesEveryOccurrenceIgnoringCase) {
  struct Case {
    int direction;
    std::string in, out;
  } cases[] = {
      {1, "<meta charset=big5>", "<meta charset=GB2312>"},
      {3, "a=Big5 b=BIG5 c=bIg5", "a=GB2312 b=GB2312 c=GB2312"},
      {0, "charset=gb2312; x=GB2312", "charset=BIG5; x=BIG5"},
      {2, "=Gb2312=gB2312", "=BIG5=BIG5"},
      {1, "charset=gb2312 stays", "charset=gb2312 stays"},
      {0, "charset=big5 stays", "charset=big5 stays"},
      {1, "=BIG", "=BIG"},
      {1, "", ""},
      {1, "=BIG5", "=GB2312"},
      {1, "==BIG5", "==GB2312"},
      {1, "<meta charset=\"big5\">", "<meta charset=\"GB2312\">"},
      {0, "<META CHARSET='Gb2312'>", "<META CHARSET='BIG5'>"},
      {1, "=\"\"big5 =`big5 = big5", "=\"\"big5 =`big5 = big5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RewriteWhole(c.direction, c.in), c.out) << c.in;
  }
}

// The result must not depend on where the chunks end: split a text at every
// position and feed it in two chunks.
TEST(CharsetRewriterTest, FindsOccurrencesAcrossChunkEnds) {
  // Covers the bare form and both quotes. The last name ends the text without its closing quote,
  // so a match can't depend on what follows it.
  const std::string text = "x=big5y=\"BIG5\"=bIg5z='big5";
  const std::string whole = RewriteWhole(1, text);
  ASSERT_EQ(whole, "x=GB2312y=\"GB2312\"=GB2312z='GB2312");
  // Both ends are included, so the first or the final chunk is empty once.
  for (std::size_t split = 0; split <= text.size(); ++split) {
    CharsetRewriter rewriter(1);
    std::string out;
    rewriter.Feed(text.substr(0, split), false, &out);
    rewriter.Feed(text.substr(split), true, &out);
    EXPECT_EQ(out, whole) << "split at " << split;
  }
}

TEST(CharsetRewriterTest, OneByteChunksGiveTheSameResult) {
  const std::string text = "<meta content=\"text/html; charset=gb2312\">=GB2312";
  CharsetRewriter rewriter(0);
  std::string out;
  for (char c : text) rewriter.Feed(std::string(1, c), false, &out);
  // No earlier call was final, so this empty one ends the text and lets out anything still held
  // back as a possible match.
  rewriter.Feed("", true, &out);
  EXPECT_EQ(out, RewriteWhole(0, text));
  EXPECT_EQ(out, "<meta content=\"text/html; charset=BIG5\">=BIG5");
}

TEST(WriteMarkedFileTest, OccurrenceAcrossTheChunkBoundaryIsReplaced) {
  TempDir dir;
  // "=big5" starts three bytes before the end of the first chunk.
  std::string text(kRewriteChunkSize - 3, 'a');
  // "=bi" falls in the first chunk and "g5" in the second.
  text += "=big5";
  text += std::string(200000, 'b');
  text += "charset=Big5";
  const std::string out_path = dir / "out.htm";
  ASSERT_EQ(WriteMarkedFile(out_path, text, 1), Status::kOk);

  std::string expected = MarkingHeader(1) + std::string(kRewriteChunkSize - 3, 'a') + "=GB2312" +
                         std::string(200000, 'b') + "charset=GB2312";
  EXPECT_EQ(ReadBytes(out_path), expected);
  // Also shows that no helper file stays beside the output after success.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.htm"});
}

TEST(WriteMarkedFileTest, FailureLeavesNothingBehind) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  // The output names a folder, or lies in a folder that does not exist.
  EXPECT_EQ(WriteMarkedFile(dir / "sub", "text", 1), Status::kOpenFailed);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"});
  EXPECT_EQ(WriteMarkedFile(dir / "missing/out.htm", "text", 1), Status::kOpenFailed);
}

}  // namespace
}  // namespace vok
