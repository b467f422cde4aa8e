// Whole-file conversion by type code: direction maps, file forms, zero bytes,
// the same-file refusal, failures and HTML marking.
#include "file_conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "fileconv_fixture.h"
#include "html_marking.h"

namespace vok {
namespace {

using testing::DB;
using testing::FakeConverter;
using testing::LE;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(ConvTypeTest, FamiliesDirectionsAndPairs) {
  struct Case {
    int type;
    ConvFamily family;
    int file_direction, buffer_direction;
    uint16_t pair;
  } cases[] = {
      {0, ConvFamily::kDBToDB, 1, 1, 0x0001},   {1, ConvFamily::kDBToDB, 2, 2, 0x0001},
      {2, ConvFamily::kDBToDB, 3, 0, 0x0100},   {3, ConvFamily::kDBToDB, 0, 3, 0x0100},
      {4, ConvFamily::kUniToUni, 1, 1, 0x0001}, {5, ConvFamily::kUniToUni, 2, 2, 0x0001},
      {6, ConvFamily::kUniToUni, 0, 0, 0x0100}, {7, ConvFamily::kUniToUni, 3, 3, 0x0100},
      {8, ConvFamily::kDBToUni, 1, 1, 0x0001},  {9, ConvFamily::kDBToUni, 0, 0, 0x0100},
      {10, ConvFamily::kDBToUni, 2, 2, 0x0001}, {11, ConvFamily::kDBToUni, 3, 3, 0x0100},
      {12, ConvFamily::kUniToDB, 2, 2, 0x0001}, {13, ConvFamily::kUniToDB, 3, 3, 0x0100},
      {14, ConvFamily::kUniToDB, 1, 1, 0x0001}, {15, ConvFamily::kUniToDB, 0, 0, 0x0100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(FileConvType(c.type));
    EXPECT_EQ(FileConvType(c.type)->family, c.family);
    EXPECT_EQ(FileConvType(c.type)->direction, c.file_direction);
    EXPECT_EQ(BufferConvType(c.type)->family, c.family);
    EXPECT_EQ(BufferConvType(c.type)->direction, c.buffer_direction);
    EXPECT_EQ(DefaultFilePair(c.type), c.pair);
  }
  for (int bad : {-1, 16, 1000}) {
    EXPECT_FALSE(FileConvType(bad));
    EXPECT_FALSE(BufferConvType(bad));
  }
}

// Every type through the file conversion with its file forms, then the
// zero bytes and units that become spaces, an odd last byte and empty input.
TEST(ConvertFileBytesTest, EveryTypeCodeWithItsFileForms) {
  std::vector<testing::TypeCase> cases = testing::EveryTypeCase();
  const std::string bom = "\xFF\xFE";
  cases.insert(cases.end(), {
                                {0, std::string("a\0b", 3), "a b"},
                                {5, LE({'a', 0, 'b'}) + "z", LE({'a', ' ', 'b'})},
                                {12, bom + LE({0, 'b'}), " b"},
                                {13, LE({'a', 'b'}), "ab"},
                                {0, "", ""},
                                {8, "", bom},
                                {12, "\xFF", ""},
                            });
  for (const testing::TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    FakeConverter converter;
    std::string out;
    ASSERT_EQ(ConvertFileBytes(converter, *FileConvType(c.type), 0, c.in, &out), Status::kOk);
    EXPECT_EQ(out, c.out);
  }
}

// A buffer result the interface's int cannot count is refused whole: no size
// query answer, nothing copied (the limit is made small here).
TEST(ConvertBufferTest, ResultOverTheByteLimitIsRefusedNotCut) {
  FakeConverter converter;
  char out[16] = "untouched";
  for (char* buffer : {static_cast<char*>(nullptr), out}) {
    int count = buffer ? static_cast<int>(sizeof out) : 0;
    const int before = count;
    // Type 8: 6 bytes of double-byte text become 12 bytes of UCS-2.
    EXPECT_EQ(ConvertBuffer(converter, "abcdef", 8, false, buffer, &count, 11),
              Status::kBadArgument);
    EXPECT_EQ(count, before);
    EXPECT_STREQ(out, "untouched");
    ASSERT_EQ(ConvertBuffer(converter, "abcdef", 8, false, buffer, &count, 12), Status::kOk);
    EXPECT_EQ(count, 12);
  }
}

class ConvertFileTest : public ::testing::Test {
 protected:
  FileConversionRequest Request(int type, const std::string& in = "in.txt",
                                const std::string& out = "out.txt") {
    FileConversionRequest r;
    r.input_path = dir_ / in;
    r.output_path = dir_ / out;
    r.type = type;
    return r;
  }

  TempDir dir_;
  FakeConverter converter_;
};

TEST_F(ConvertFileTest, BadTypeOrEmptyPathCreatesNothing) {
  WriteBytes(dir_ / "in.txt", "abc");
  for (int type : {16, -1}) {
    EXPECT_EQ(ConvertFile(converter_, Request(type)), Status::kBadArgument);
  }
  FileConversionRequest no_output = Request(0);
  no_output.output_path.clear();
  EXPECT_EQ(ConvertFile(converter_, no_output), Status::kBadArgument);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"in.txt"});
}

TEST_F(ConvertFileTest, MissingInputCreatesNoOutput) {
  EXPECT_EQ(ConvertFile(converter_, Request(0)), Status::kOpenFailed);
  EXPECT_TRUE(dir_.Names().empty());
}

// Writing the output would empty the input first: refused, by any name.
TEST_F(ConvertFileTest, OutputNamingTheInputIsRefused) {
  const std::string content = DB({0xA4A4, 'x'});
  WriteBytes(dir_ / "in.txt", content);
  ASSERT_EQ(::symlink((dir_ / "in.txt").c_str(), (dir_ / "link.txt").c_str()), 0);
  ASSERT_EQ(::link((dir_ / "in.txt").c_str(), (dir_ / "hard.txt").c_str()), 0);
  std::filesystem::create_directory(dir_.path() / "sub");
  for (const char* out : {"in.txt", "link.txt", "hard.txt", "sub/../in.txt", "./in.txt"}) {
    SCOPED_TRACE(out);
    FileConversionRequest r = Request(0, "in.txt", out);
    r.mark = true;
    EXPECT_EQ(ConvertFile(converter_, r), Status::kBadArgument);
    EXPECT_EQ(ReadBytes(dir_ / "in.txt"), content);
  }
}

// A failed conversion is reported and leaves an existing output alone.
TEST_F(ConvertFileTest, ConversionFailureIsReportedAndWritesNothing) {
  WriteBytes(dir_ / "in.txt", DB({0xA4A4}));
  WriteBytes(dir_ / "out.txt", "previous");
  converter_.FailWith(Status::kSlotEmpty);
  FileConversionRequest r = Request(0);
  r.mark = true;
  EXPECT_EQ(ConvertFile(converter_, r), Status::kSlotEmpty);
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "previous");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"in.txt", "out.txt"}));
}

// An existing output longer than the new one is replaced whole, through
// either writer (the plain one and the one that marks pages).
TEST_F(ConvertFileTest, LongerExistingOutputIsReplacedWhole) {
  WriteBytes(dir_ / "in.txt", "ab");
  for (const bool mark : {false, true}) {
    SCOPED_TRACE(mark);
    WriteBytes(dir_ / "out.txt", std::string(10000, 'z'));
    FileConversionRequest r = Request(0);
    r.mark = mark;
    ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);
    const std::string out = ReadBytes(dir_ / "out.txt");
    EXPECT_LT(out.size(), 200u);
    EXPECT_EQ(out.find('z'), std::string::npos);
  }
}

TEST_F(ConvertFileTest, PhraseSwitchChoosesBetweenThePairAndNoUserPass) {
  WriteBytes(dir_ / "in.txt", "x");
  FileConversionRequest r = Request(1);
  r.pair = 0x0100;
  ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);
  r.phrase = true;
  ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);
  // Each conversion checks with an empty text first, then converts the file.
  ASSERT_EQ(converter_.calls().size(), 4u);
  EXPECT_EQ(converter_.calls()[1].input, "x");
  EXPECT_EQ(converter_.calls()[1].pair, 0);
  EXPECT_EQ(converter_.calls()[3].input, "x");
  EXPECT_EQ(converter_.calls()[3].pair, 0x0100);
  EXPECT_EQ(converter_.calls()[3].direction, 2);
}

// A Big5 page converted to GB2312 with marking: the two header lines, the
// converted text, and its charset names rewritten, one of them across the
// boundary of the first rewrite chunk.
TEST_F(ConvertFileTest, MarkedBig5PageBecomesGb2312Page) {
  const std::string head = "<html><head><meta content=\"text/html; charset=big5\"></head>";
  std::string page = head + DB({0xA4A4, 0xB0EA});
  page += std::string(kRewriteChunkSize - 2 - page.size(), ' ');
  page += "x=BiG5" + DB({0xC5E9}) + "</html>";
  WriteBytes(dir_ / "in.htm", page);

  FileConversionRequest r = Request(0, "in.htm", "out.htm");
  r.mark = true;
  ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);

  std::string expected = MarkingHeader(1) +
                         "<html><head><meta content=\"text/html; charset=GB2312\"></head>" +
                         DB({0xD6D0, 0xB9FA});
  expected += std::string(kRewriteChunkSize - 2 - head.size() - 4, ' ');
  expected += "x=GB2312" + DB({0xCCE5}) + "</html>";
  std::string out = ReadBytes(dir_ / "out.htm");
  EXPECT_EQ(out.substr(0, 200), expected.substr(0, 200));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"in.htm", "out.htm"}));
}

TEST_F(ConvertFileTest, MarkingTraditionalOutputRewritesGb2312) {
  WriteBytes(dir_ / "in.htm", "charset=gb2312 " + DB({0xB9FA}));
  FileConversionRequest r = Request(3, "in.htm", "out.htm");
  r.mark = true;
  ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);
  EXPECT_EQ(ReadBytes(dir_ / "out.htm"), MarkingHeader(0) + "charset=BIG5 " + DB({0xB0EA}));
}

// Charset lines are double-byte text: a UCS-2 output is left as converted
// rather than getting single-byte lines before its byte-order mark.
TEST_F(ConvertFileTest, UnicodeOutputIsNotMarked) {
  WriteBytes(dir_ / "in.htm", "=big5");
  FileConversionRequest r = Request(8, "in.htm", "out.htm");
  r.mark = true;
  ASSERT_EQ(ConvertFile(converter_, r), Status::kOk);
  EXPECT_EQ(ReadBytes(dir_ / "out.htm"), "\xFF\xFE" + LE({'=', 'b', 'i', 'g', '5'}));
}

}  // namespace
}  // namespace vok
