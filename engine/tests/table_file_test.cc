/*
 * Checks the stored table-file format and the functions that encode, read and save it. Most tests
 * encode a header and body, undo the XOR scrambling to look at single offsets, or write the bytes
 * to disk and read them back; the rest damage files or make writes fail. Each test works in a
 * temporary folder of its own, so counting the folder's entries shows whether a write left
 * anything behind.
 */
#include "table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vok {
namespace {

namespace fs = std::filesystem;

class TableFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters inside the string itself, so dir_ may be set only after the
  // call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "table_file_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // One test takes away write permission on the folder. Without it the entries could not be
    // removed, so it is given back first, even if that test ended early.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static void WriteRaw(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // right after the call.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // XOR with a fixed mask undoes itself, so the same function also scrambles clear bytes again.
  static std::string Unscramble(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(c ^ kScrambleMask);
    return bytes;
  }
  // Reads little-endian, highest byte first: E8 03 00 00 gives 0x03E8, or 1000. Without the cast
  // to uint8_t, a byte such as E8 could be sign-extended and overwrite the bits above it.
  static int32_t Int32At(const std::string& clear, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(clear[at + i]);
    return static_cast<int32_t>(v);
  }

  fs::path dir_;
};

TEST_F(TableFileTest, EncodedFileHasTheDocumentedBytes) {
  TableFileHeader header = FreshTableHeader(/*protection=*/1, /*kind=*/0, /*now=*/1000);
  std::string stored = EncodeTableFile(header, "AB", /*modified=*/2000);
  ASSERT_EQ(stored.size(), kTableHeaderSize + 2);

  std::string clear = Unscramble(stored);
  EXPECT_EQ(clear.substr(0, 20), std::string(20, '\0'));
  EXPECT_EQ(Int32At(clear, 24), 1);                            // format
  // The length 2 is needed because a string built from the literal alone would stop at the zero
  // byte.
  EXPECT_EQ(clear.substr(28, 2), std::string("\x01\x00", 2));  // protection
  EXPECT_EQ(clear.substr(30, 2), std::string("\x00\x00", 2));  // kind
  EXPECT_EQ(clear.substr(32, 64), std::string("Quorlisan") + std::string(55, '\0'));
  EXPECT_EQ(Int32At(clear, 96), 1000);   // created
  EXPECT_EQ(Int32At(clear, 100), 2000);  // modified
  EXPECT_EQ(clear.substr(104, 40), std::string(40, '\0'));
  EXPECT_EQ(Int32At(clear, 144), 24);
  EXPECT_EQ(Int32At(clear, 148), 152);
  EXPECT_EQ(clear.substr(152), "AB");
  // Signed bytes from offset 24: format 1, protection 1, "Quorlisan" 958,
  // created 0xE8 0x03 (-24 + 3), modified 0xD0 0x07 (-48 + 7), start 24,
  // body offset 0x98 (-104), body 'A' 'B' (131).
  EXPECT_EQ(Int32At(clear, 20), 1 + 1 + 958 - 21 - 41 + 24 - 104 + 131);
}

// Both headers are equal, so the checksums differ only by the body: A4 counts as -92, 40 as 64 and
// FF as -1, together -29. Taken as unsigned, the same bytes would add 483.
TEST_F(TableFileTest, ChecksumTakesBytesAsSigned) {
  TableFileHeader header = FreshTableHeader(0, 1, 0);
  std::string clear_a = Unscramble(EncodeTableFile(header, "", 0));
  std::string clear_b = Unscramble(EncodeTableFile(header, "\xA4\x40\xFF", 0));
  EXPECT_EQ(Int32At(clear_b, 20) - Int32At(clear_a, 20), -92 + 64 - 1);
}

TEST_F(TableFileTest, RoundTripKeepsHeaderAndBody) {
  // The explicit length keeps the zero byte and the tail after it, so the round trip also covers
  // bodies that are not plain C strings.
  std::string body("\xA4\x40\xA4\x41\r\n\0tail", 11);
  TableFileHeader header = FreshTableHeader(0, 2, 123456);
  std::string path = PathOf("t.cpt");
  ASSERT_TRUE(WriteFileAtomically(path, EncodeTableFile(header, body, 654321)));

  TableFileContents contents;
  ASSERT_EQ(ReadTableFile(path, &contents), TableReadStatus::kOk);
  EXPECT_EQ(contents.body, body);
  EXPECT_EQ(contents.header.format(), 1);
  EXPECT_EQ(contents.header.protection(), 0);
  EXPECT_EQ(contents.header.kind(), 2);
  EXPECT_EQ(contents.header.created(), 123456);
  EXPECT_EQ(contents.header.modified(), 654321);
  EXPECT_EQ(contents.header.checksum_start(), 24);
  EXPECT_EQ(contents.header.body_offset(), 152);

  TableFileHeader again;
  ASSERT_TRUE(ReadTableFileHeader(path, &again));
  // Reading the header alone has to give the same bytes as reading the whole file.
  EXPECT_EQ(again.raw, contents.header.raw);
}

TEST_F(TableFileTest, ReusedHeaderKeepsCreatedAndUnusedBytes) {
  TableFileHeader header = FreshTableHeader(1, 5, 100);
  header.raw[3] = 0x55;    // unused leading bytes are carried along
  header.raw[110] = 0x66;  // and so are the unused middle ones
  std::string clear = Unscramble(EncodeTableFile(header, "x", 200));
  EXPECT_EQ(static_cast<uint8_t>(clear[3]), 0x55);
  EXPECT_EQ(static_cast<uint8_t>(clear[110]), 0x66);
  EXPECT_EQ(Int32At(clear, 96), 100);
  EXPECT_EQ(Int32At(clear, 100), 200);
}

// A reused header with odd layout fields must still give a file that reads back.
TEST_F(TableFileTest, EncodingNormalisesLayoutFieldsOfAReusedHeader) {
  TableFileHeader header = FreshTableHeader(1, 0, 0);
  header.raw[144] = 0x40;  // checksum start 64
  header.raw[148] = 0xC8;  // body offset 200
  std::string path = PathOf("odd.pct");
  ASSERT_TRUE(WriteFileAtomically(path, EncodeTableFile(header, "body", 0)));
  TableFileContents contents;
  ASSERT_EQ(ReadTableFile(path, &contents), TableReadStatus::kOk);
  EXPECT_EQ(contents.body, "body");
  EXPECT_EQ(contents.header.checksum_start(), 24);
  EXPECT_EQ(contents.header.body_offset(), 152);
}

TEST_F(TableFileTest, AnyChangedByteFromOffset24IsRefused) {
  std::string stored = EncodeTableFile(FreshTableHeader(0, 1, 7), "0123456789", 7);
  for (std::size_t at :
       {std::size_t{24}, std::size_t{30}, std::size_t{100}, kTableHeaderSize, stored.size() - 1}) {
    std::string changed = stored;
    // Flipping the lowest bit moves the byte's signed value by exactly 1, so the sum is bound to
    // differ. The offsets cover both ends of the summed range, 24 and the last body byte.
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    std::string path = PathOf("changed.cct");
    WriteRaw(path, changed);
    TableFileContents contents;
    EXPECT_EQ(ReadTableFile(path, &contents), TableReadStatus::kBadChecksum) << "offset " << at;
  }
}

TEST_F(TableFileTest, ShortAndMissingFiles) {
  TableFileContents contents;
  EXPECT_EQ(ReadTableFile(PathOf("missing.cct"), &contents), TableReadStatus::kOpenFailed);
  TableFileHeader header;
  EXPECT_FALSE(ReadTableFileHeader(PathOf("missing.cct"), &header));

  std::string stored = EncodeTableFile(FreshTableHeader(0, 1, 7), "", 7);
  // Sizes 0, 20 and 151 all fall short of the 152-byte header; the last is the closest miss.
  for (std::size_t size : {std::size_t{0}, std::size_t{20}, kTableHeaderSize - 1}) {
    std::string path = PathOf("short.cct");
    WriteRaw(path, stored.substr(0, size));
    EXPECT_EQ(ReadTableFile(path, &contents), TableReadStatus::kShortHeader) << size;
    EXPECT_FALSE(ReadTableFileHeader(path, &header)) << size;
  }
  // A bare header with no body is a valid, empty file.
  std::string path = PathOf("empty.cct");
  WriteRaw(path, stored);
  ASSERT_EQ(ReadTableFile(path, &contents), TableReadStatus::kOk);
  EXPECT_TRUE(contents.body.empty());
}

// The body offset comes from the file; whatever it says, the reader stays
// inside the bytes it has.
TEST_F(TableFileTest, BodyOffsetIsBoundedByTheFile) {
  struct Case {
    uint32_t body_offset;
    std::string expected_body;
  };
  const std::string body = "abcdef";
  const Case cases[] = {
      {152, "abcdef"}, {155, "def"},     {157, "f"},       {158, ""},
      {159, ""},       {0x7FFFFFFF, ""}, {0xFFFFFFFF, ""}, {0x80000000, ""},
  };
  for (const Case& c : cases) {
    std::string clear = Unscramble(EncodeTableFile(FreshTableHeader(0, 1, 0), body, 0));
    for (int i = 0; i < 4; ++i) clear[148 + i] = static_cast<char>(c.body_offset >> (8 * i));
    // The patched offset lies in the summed range, so the checksum has to be made anew or the read
    // would stop at kBadChecksum. For offset 155 the sum rises by 3. Negative bytes wrap in the
    // unsigned sum, which gives the right 32-bit pattern.
    uint32_t sum = 0;
    for (std::size_t i = 24; i < clear.size(); ++i) sum += static_cast<int8_t>(clear[i]);
    for (int i = 0; i < 4; ++i) clear[20 + i] = static_cast<char>(sum >> (8 * i));
    std::string path = PathOf("offset.cct");
    WriteRaw(path, Unscramble(clear));
    TableFileContents contents;
    ASSERT_EQ(ReadTableFile(path, &contents), TableReadStatus::kOk) << c.body_offset;
    EXPECT_EQ(contents.body, c.expected_body) << c.body_offset;
  }
}

TEST_F(TableFileTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  std::string path = PathOf("list.lst");
  WriteRaw(path, "old contents");
  ::chmod(path.c_str(), 0640);
  // The new file has to take over the old one's permissions, here 0640, as well as its name.
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadRaw(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TableFileTest, FailedAtomicWriteLeavesTheTargetAlone) {
  // The target is a folder: the rename fails after the temporary file exists.
  fs::create_directory(dir_ / "folder.pct");
  EXPECT_FALSE(WriteFileAtomically(PathOf("folder.pct"), "data"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.pct"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A folder that does not exist, and an empty path.
  EXPECT_FALSE(WriteFileAtomically(PathOf("no/such/file.pct"), "data"));
  EXPECT_FALSE(WriteFileAtomically("", "data"));

  // A folder that cannot be written (root ignores permissions, so only check
  // when they apply).
  std::string path = PathOf("kept.pct");
  WriteRaw(path, "old");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // The old file itself stays writable; it is the folder that refuses a new entry, and the write
  // has to fail without falling back to changing the file in place.
  if (::access(dir_.c_str(), W_OK) != 0) {
    EXPECT_FALSE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadRaw(path), "old");
  }
  fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(TableFileTest, SavingUnchangedContentLeavesTheFileAsItIs) {
  const std::string path = PathOf("same.pct");
  const TableFileHeader header = FreshTableHeader(1, 0, 1000);
  ASSERT_TRUE(SaveTableFile(path, header, "1\r\na\r\nb\r\n", 1000));
  const std::string first = ReadRaw(path);

  // The same content later: not rewritten, so even `modified` stays.
  ASSERT_TRUE(SaveTableFile(path, header, "1\r\na\r\nb\r\n", 2000));
  EXPECT_EQ(ReadRaw(path), first);

  // Any change of body, kind or protection is written.
  struct Case {
    int16_t protection, kind;
    std::string body;
  };
  // Each case differs from the file left by the one before in a single respect: first the body,
  // then the kind from 0 to 5, then the protection from 1 to 0. Reordering them would let one
  // change hide another.
  for (const Case& c : {Case{1, 0, "0\r\na\r\nb\r\n"}, Case{1, 5, "0\r\na\r\nb\r\n"},
                        Case{0, 5, "0\r\na\r\nb\r\n"}}) {
    TableFileHeader changed = header;
    changed.set_protection(c.protection);
    changed.set_kind(c.kind);
    const std::string before = ReadRaw(path);
    ASSERT_TRUE(SaveTableFile(path, changed, c.body, 3000));
    TableFileContents read;
    ASSERT_EQ(ReadTableFile(path, &read), TableReadStatus::kOk);
    EXPECT_NE(ReadRaw(path), before);
    EXPECT_EQ(read.header.kind(), c.kind);
    EXPECT_EQ(read.header.protection(), c.protection);
    EXPECT_EQ(read.header.modified(), 3000);
    EXPECT_EQ(read.body, c.body);
  }

  // A damaged file with the right body is replaced by a sound one.
  std::string damaged = ReadRaw(path);
  // Offset 30 is the kind: 5 becomes 4 while the checksum stays, so the file no longer reads. The
  // save must not take the matching body as a reason to skip writing.
  damaged[30] = static_cast<char>(damaged[30] ^ 0x01);
  WriteRaw(path, damaged);
  ASSERT_TRUE(SaveTableFile(path, FreshTableHeader(0, 5, 4000), "0\r\na\r\nb\r\n", 4000));
  TableFileContents read;
  EXPECT_EQ(ReadTableFile(path, &read), TableReadStatus::kOk);
}

}  // namespace
}  // namespace vok
