// The exported buffer, file and RTF conversions on a real statement: argument
// checks, every type code, failures reported, and the phrase pair reaching
// the pipelines.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "env.h"
#include "export_guard.h"
#include "file_conversion.h"
#include "fileconv_fixture.h"
#include "html_marking.h"
#include "statement.h"
#include "text_converter.h"
#include "vokc.h"

namespace vok {
namespace {

using testing::DB;
using testing::LE;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A statement on an environment whose slots hold the shared test tables, with a temporary folder
// for input and output. Tests may unload slots or close the environment, because everything is
// built anew for each one.
class ExportsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = EngineEnv::NewHandle();
    ASSERT_NE(env_, nullptr);
    testing::FillTestSlots(*env_);
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), VOK_OK);
  }
  void TearDown() override {
    // The statement goes before its environment. A test that closes a handle itself must null the
    // member, or it would be closed a second time here.
    if (stmt_) _VokCloseHandle(stmt_);
    if (env_) _VokCloseHandle(env_);
  }

  // Writes the input and returns its path. A second call with the same name replaces the earlier
  // file.
  std::string In(const std::string& bytes, const std::string& name = "in.txt") {
    WriteBytes(dir_ / name, bytes);
    return dir_ / name;
  }
  // Only forms a path and creates nothing, so a test can check that a failed conversion left no
  // output.
  std::string Out(const std::string& name = "out.txt") { return dir_ / name; }

  TempDir dir_;
  EngineEnv* env_ = nullptr;
  VokHandle stmt_ = nullptr;
};

// Whatever escapes an entry's body becomes a result code, never an exception
// in the caller.
TEST(GuardedExportTest, TurnsEscapingExceptionsIntoTheMemoryCode) {
  EXPECT_EQ(GuardedExport([] { return VOK_E_OPEN; }), VOK_E_OPEN);
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  EXPECT_EQ(GuardedExport([]() -> int { throw std::bad_alloc(); }), VOK_E_NOMEM);
  EXPECT_EQ(GuardedExport([]() -> int {
              std::string text;
              // This throws before any allocation is tried, and std::length_error is not a
              // std::bad_alloc, so the guard has to catch more than that one type.
              text.reserve(text.max_size() + 1);  // std::length_error
              return VOK_OK;
            }),
            VOK_E_NOMEM);
  // Even an exception unrelated to memory is reported with the memory code.
  EXPECT_EQ(GuardedExport([]() -> int { throw std::runtime_error("stray"); }), VOK_E_NOMEM);
}

TEST_F(ExportsFileTest, EveryTypeCodeThroughTheFileConversion) {
  // The cases share one input and one output file, so each round also checks that an existing
  // output is fully replaced.
  for (const testing::TypeCase& c : testing::EveryTypeCase()) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(_VokFileConversion(stmt_, In(c.in).c_str(), Out().c_str(), c.type, 0, 0), VOK_OK);
    EXPECT_EQ(ReadBytes(Out()), c.out);
  }
}

TEST_F(ExportsFileTest, FileConversionChecksAndFailures) {
  const std::string in = In(DB({0xA4A4}));
  // Type codes run from 0 to 15; this call and the next try the values just outside.
  EXPECT_EQ(_VokFileConversion(stmt_, in.c_str(), Out().c_str(), 16, 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokFileConversionEx(stmt_, in.c_str(), Out().c_str(), -1, 0, 1, 0), VOK_E_ARG);
  EXPECT_EQ(_VokFileConversion(stmt_, nullptr, Out().c_str(), 0, 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokFileConversion(stmt_, in.c_str(), nullptr, 0, 0, 0), VOK_E_ARG);
  // Input and output may not be the same file. The read at the end of these checks confirms that
  // the input kept its bytes.
  EXPECT_EQ(_VokFileConversion(stmt_, in.c_str(), in.c_str(), 0, 0, -1), VOK_E_ARG);
  // Cut to 16 bits, 0x10001 would become the valid pair 0x0001, so the range must be tested before
  // any narrowing. In 0x0600 the high byte names source column 6, which is out of range.
  EXPECT_EQ(_VokFileConversionEx(stmt_, in.c_str(), Out().c_str(), 0, 1, 0x10001, 0), VOK_E_ARG);
  EXPECT_EQ(_VokFileConversionEx(stmt_, in.c_str(), Out().c_str(), 0, 1, 0x0600, 0), VOK_E_ARG);
  // An environment is a live handle but of the wrong kind, so it is refused like a bad one.
  EXPECT_EQ(_VokFileConversion(env_, in.c_str(), Out().c_str(), 0, 0, 0), VOK_E_HANDLE);
  EXPECT_EQ(_VokFileConversion(stmt_, (dir_ / "none").c_str(), Out().c_str(), 0, 0, 0), VOK_E_OPEN);
  // A conversion that fails is reported, not written.
  ASSERT_EQ(_VokUnloadCCT(env_, 0), VOK_OK);
  EXPECT_EQ(_VokFileConversion(stmt_, in.c_str(), Out().c_str(), 0, 0, -1), VOK_E_NO_TABLE);
  // The listing covers the refused calls above as well: none may leave an output or a temporary
  // file behind.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"in.txt"});
  EXPECT_EQ(ReadBytes(in), DB({0xA4A4}));
  // A statement whose environment has gone.
  ASSERT_EQ(_VokCloseHandle(env_), VOK_OK);
  // Keeps TearDown from closing the environment again. The statement itself is still open, which
  // is why the next call reports a lost environment and not a bad handle.
  env_ = nullptr;
  EXPECT_EQ(_VokFileConversion(stmt_, in.c_str(), Out().c_str(), 1, 0, 0), VOK_E_ENV_GONE);
}

TEST_F(ExportsFileTest, MarkedHtmlThroughTheExport) {
  const std::string in = In("<meta charset=big5>" + DB({0xB0EA}), "in.htm");
  // The last argument turns marking on. The marking header then precedes the converted page, and
  // the charset name changes from big5 to GB2312 along with the text.
  ASSERT_EQ(_VokFileConversion(stmt_, in.c_str(), Out("out.htm").c_str(), 0, 0, -1), VOK_OK);
  EXPECT_EQ(ReadBytes(Out("out.htm")), MarkingHeader(1) + "<meta charset=GB2312>" + DB({0xB9FA}));
}

// The phrase switch with the type's own pair, or the caller's pair.
TEST_F(ExportsFileTest, PhrasePairsReachTheUserPass) {
  VokHandle table = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "user.pct", &table), VOK_OK);
  // Column 0 (Traditional usage) 中國, column 1 (Simplified usage) 中文.
  ASSERT_EQ(_VokPCTAppendItem(table, DB({0xA4A4, 0xB0EA}).c_str(), DB({0xA4A4, 0xA4E5}).c_str(), 0),
            VOK_OK);
  const std::string in = In(DB({0xA4A4, 0xB0EA}));
  // With the phrase switch off, the table is ignored and each character is mapped on its own,
  // giving 中国.
  ASSERT_EQ(_VokFileConversion(stmt_, in.c_str(), Out().c_str(), 0, 0, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(Out()), DB({0xD6D0, 0xB9FA}));
  // With the switch on, type 0 uses its own pair: 中國 becomes 中文 by column 0 to column 1, and comes
  // out in GB codes.
  ASSERT_EQ(_VokFileConversion(stmt_, in.c_str(), Out().c_str(), 0, 1, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(Out()), DB({0xD6D0, 0xCEC4}));
  // The pair's high byte is the source column and its low byte the target. 0x0001 replaces 中國 by
  // 中文, while type 1 keeps the text in Big5.
  ASSERT_EQ(_VokFileConversionEx(stmt_, in.c_str(), Out().c_str(), 1, 1, 0x0001, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(Out()), DB({0xA4A4, 0xA4E5}));
  // 0x0100 searches column 1, which holds 中文 and not 中國, so the input comes back unchanged.
  ASSERT_EQ(_VokFileConversionEx(stmt_, in.c_str(), Out().c_str(), 1, 1, 0x0100, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(Out()), DB({0xA4A4, 0xB0EA}));

  const std::string rtf =
      In("{\\rtf1\\ansicpg950{\\fonttbl{\\f1\\fcharset136 M;}}{\\dbch\\f1 \\'a4\\'a4\\'b0\\'ea}}",
         "in.rtf");
  // The last argument is the phrase switch. Besides the text, the code page goes from 950 to 936,
  // the font charset from 136 to 134, and the font name changes; the second run differs only in
  // the last character, b9fa instead of cec4.
  ASSERT_EQ(_ConvertStringForRTFFileEx(stmt_, rtf.c_str(), Out("out.rtf").c_str(), 1, 1), VOK_OK);
  EXPECT_EQ(ReadBytes(Out("out.rtf")),
            "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 SimSun;}}{\\dbch\\f1 "
            "\\'d6\\'d0\\'ce\\'c4}}");
  ASSERT_EQ(_ConvertStringForRTFFileEx(stmt_, rtf.c_str(), Out("out.rtf").c_str(), 1, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(Out("out.rtf")),
            "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 SimSun;}}{\\dbch\\f1 "
            "\\'d6\\'d0\\'b9\\'fa}}");
}

// A file goes through the conversion block by block and comes out as the
// whole-buffer conversion of it (then its marking) would make it: over every
// sample of every type code, and over pages whose phrases straddle every
// block boundary, whose characters the boundaries cut in two and whose
// charset names lie across them.
TEST_F(ExportsFileTest, FileInBlocksConvertsAsTheWholeFile) {
  VokHandle table = nullptr;
  ASSERT_EQ(_VokNewPCT(stmt_, "user.pct", &table), VOK_OK);
  // 中國 / 中文 and 文體 / 中國文體, both ways.
  ASSERT_EQ(_VokPCTAppendItem(table, DB({0xA4A4, 0xB0EA}).c_str(), DB({0xA4A4, 0xA4E5}).c_str(), 0),
            VOK_OK);
  // This pair doubles the text in one direction and halves it in the other, and its long side
  // contains the first pair's 中國. At 8 Big5 bytes, the long side cannot fit in a block of 1, 3 or
  // 7.
  ASSERT_EQ(_VokPCTAppendItem(table, DB({0xA4E5, 0xC5E9}).c_str(),
                              DB({0xA4A4, 0xB0EA, 0xA4E5, 0xC5E9}).c_str(), 0),
            VOK_OK);
  std::unique_ptr<TextConverter> converter;
  ASSERT_EQ(ConverterForStatement(stmt_, &converter), Status::kOk);

  std::vector<std::string> samples;
  for (const testing::TypeCase& c : testing::EveryTypeCase()) samples.push_back(c.in);
  std::string big5 = "<meta charset=big5>\r\n", gb = "<meta charset=\"gb2312\">\n", units;
  // The varying filler shifts the text against the block boundaries: a Big5 round takes 13, 14 or
  // 15 bytes. In the UCS-2 sample, the odd zero byte also moves later units to odd offsets.
  for (int i = 0; i < 16; ++i) {
    big5 += DB({0xA4A4, 0xB0EA, 0xA4E5, 0xC5E9}) + std::string(i % 3, 'x') + "=Big5";
    gb += DB({0xD6D0, 0xB9FA, 0xCEC4, 0xCCE5}) + std::string(i % 2, '\0') + "=gb2312";
    units += LE({0x4E2D, 0x570B, 0x6587, 0x9AD4, 0x4E2D, 0x56FD}) + std::string(i % 2, '\0');
  }
  // The last sample adds a byte order mark and a trailing byte, so its length of 203 leaves half a
  // unit at the end.
  samples.insert(samples.end(), {big5, gb, units, "\xFF\xFE" + units + "z"});

  const std::string in = dir_ / "in.txt";
  for (int type = 0; type < 16; ++type) {
    for (const bool phrase : {false, true}) {
      const ConvType conv = *FileConvType(type);
      // For the whole-buffer call, pair 0 means no phrase pass.
      const uint16_t pair = phrase ? DefaultFilePair(type) : 0;
      for (const std::string& sample : samples) {
        std::string whole;
        // The whole-buffer result and its marked form are the references that each block size is
        // compared with.
        ASSERT_EQ(ConvertFileBytes(*converter, conv, pair, sample, &whole), Status::kOk);
        ASSERT_EQ(WriteMarkedFile(Out("marked"), whole, conv.direction), Status::kOk);
        const std::string marked = ReadBytes(Out("marked"));
        WriteBytes(in, sample);
        for (const bool mark : {false, true}) {
          // A block of 1 puts a boundary after each byte; 3 and 7 are odd, so they cut two-byte
          // characters in half.
          for (const std::size_t block : {1, 3, 7, 64}) {
            SCOPED_TRACE(::testing::Message()
                         << "type " << type << " phrase " << phrase << " mark " << mark << " block "
                         << block << " sample of " << sample.size());
            // The request carries the default pair even when phrase is false, so the flag alone
            // must keep the phrase pass off.
            FileConversionRequest request{in, Out(), type, phrase, DefaultFilePair(type), mark};
            ASSERT_EQ(ConvertFile(*converter, request, block), Status::kOk);
            // Marking is expected to change nothing when the output is Unicode.
            EXPECT_EQ(ReadBytes(Out()), mark && !GivesUnicode(conv.family) ? marked : whole);
          }
        }
      }
    }
  }
}

TEST_F(ExportsFileTest, BufferConversion) {
  const std::string big5 = DB({0xA4A4, 0xB0EA});
  char out[16] = {};
  int count = 0;
  // A size query converts nothing else.
  ASSERT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, nullptr, &count, 8, 0), VOK_OK);
  EXPECT_EQ(count, 4);
  // A capacity of 0 with a real buffer also succeeds and reports the size needed.
  count = 0;
  ASSERT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, &count, 0, 0), VOK_OK);
  EXPECT_EQ(count, 4);
  // Type 2 reads as Simplified to Traditional here.
  const std::string gb = DB({0xD6D0, 0xB9FA});
  // The count is the buffer's capacity on entry and the number of bytes written on return, so it
  // is set again before each call.
  count = sizeof out;
  ASSERT_EQ(_VokBuffConversion(stmt_, gb.data(), 4, out, &count, 2, 0), VOK_OK);
  EXPECT_EQ(std::string(out, count), big5);
  // UCS-2 output is cut to whole units; UCS-2 input to whole units too.
  count = 3;
  // Three bytes have room for one whole unit, so only U+4E2D is written and the count becomes 2.
  ASSERT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, &count, 8, 0), VOK_OK);
  EXPECT_EQ(std::string(out, count), LE({0x4E2D}));
  const std::string units = LE({0x4E2D, 0x570B}) + "x";
  count = sizeof out;
  // The fifth input byte is half a unit and is dropped.
  ASSERT_EQ(_VokBuffConversion(stmt_, units.data(), 5, out, &count, 14, 0), VOK_OK);
  EXPECT_EQ(std::string(out, count), DB({0xD6D0, 0xB9FA}));

  // Checks: counts, type, handle; a zero count succeeds before the handle test.
  count = 0;
  // The null handle and type 99 would each be refused, but an empty input returns before either is
  // looked at.
  EXPECT_EQ(_VokBuffConversion(nullptr, big5.data(), 0, out, &count, 99, 0), VOK_OK);
  EXPECT_EQ(count, 0);
  count = -1;
  EXPECT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, &count, 0, 0), VOK_E_ARG);
  // A valid capacity is restored, so that each refusal below comes from the one argument it
  // changes.
  count = 4;
  EXPECT_EQ(_VokBuffConversion(stmt_, big5.data(), -4, out, &count, 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokBuffConversion(stmt_, nullptr, 4, out, &count, 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, nullptr, 0, 0), VOK_E_ARG);
  EXPECT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, &count, 16, 0), VOK_E_ARG);
  EXPECT_EQ(_VokBuffConversion(env_, big5.data(), 4, out, &count, 0, 0), VOK_E_HANDLE);
  // A failure leaves the buffer as it was.
  ASSERT_EQ(_VokUnloadCCT(env_, 0), VOK_OK);
  // The filler shows whether a failed conversion wrote anything; the count must keep its value
  // too.
  std::fill(std::begin(out), std::end(out), 'z');
  count = sizeof out;
  EXPECT_EQ(_VokBuffConversion(stmt_, big5.data(), 4, out, &count, 0, 0), VOK_E_NO_TABLE);
  EXPECT_EQ(std::string(out, 4), "zzzz");
  EXPECT_EQ(count, static_cast<int>(sizeof out));
}

TEST_F(ExportsFileTest, RtfExportsChecksAndResults) {
  const std::string rtf = In("{\\rtf1\\ansicpg950{\\f1 x}}", "in.rtf");
  const std::string out = Out("out.rtf");
  EXPECT_EQ(_ConvertStringForRTFFileEx(stmt_, nullptr, out.c_str(), 1, 0), VOK_E_ARG);
  EXPECT_EQ(_ConvertStringForRTFFileEx(stmt_, rtf.c_str(), nullptr, 1, 0), VOK_E_ARG);
  EXPECT_EQ(_ConvertStringForRTFFileEx(env_, rtf.c_str(), out.c_str(), 1, 0), VOK_E_HANDLE);
  // The phrase switch does not take -1 here, though the file conversion accepts -1 for marking.
  EXPECT_EQ(_ConvertStringForRTFFileEx(stmt_, rtf.c_str(), out.c_str(), 1, -1), VOK_E_ARG);
  EXPECT_EQ(_ConvertStringForRTFFileEx(stmt_, (dir_ / "none").c_str(), out.c_str(), 1, 0),
            VOK_E_OPEN);
  // Conversion type 0 writes the document unchanged.
  ASSERT_EQ(_ConvertStringForRTFFileEx(stmt_, rtf.c_str(), out.c_str(), 0, 0), VOK_OK);
  EXPECT_EQ(ReadBytes(out), "{\\rtf1\\ansicpg950{\\f1 x}}");

  EXPECT_EQ(_ConvertStringForRTFFile(env_, rtf.c_str(), out.c_str(), 1), VOK_E_HANDLE);
  EXPECT_EQ(_ConvertStringForRTFFile(stmt_, nullptr, out.c_str(), 1), VOK_E_ARG);
  EXPECT_EQ(_ConvertStringForRTFFile(stmt_, (dir_ / "none").c_str(), out.c_str(), 1), VOK_E_OPEN);
  ASSERT_EQ(_ConvertStringForRTFFile(stmt_, rtf.c_str(), out.c_str(), 1), VOK_OK);
  // Unlike the Ex entry with type 1, this one leaves the code page at 950.
  EXPECT_EQ(ReadBytes(out), "{\\rtf1\\ansicpg950{\\f1 x}}");
  ASSERT_EQ(_VokUnloadCCT(env_, 4), VOK_OK);
  // Type 1 needs slot 4 even though this document has no Chinese text to map; type 0 works without
  // it.
  EXPECT_EQ(_ConvertStringForRTFFile(stmt_, rtf.c_str(), out.c_str(), 1), VOK_E_NO_TABLE);
  EXPECT_EQ(_ConvertStringForRTFFile(stmt_, rtf.c_str(), out.c_str(), 0), VOK_OK);
}

}  // namespace
}  // namespace vok
