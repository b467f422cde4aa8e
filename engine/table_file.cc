/*
 * Reads and writes the table-file container: a fixed-size header and a body, with every byte of
 * the file XORed with one mask. Reading takes in the whole file, unmasks it, compares the checksum
 * and cuts out the body at the offset the header gives. Saving first reads the target back and
 * leaves it alone when it already holds the same content; otherwise the header and body are
 * encoded in memory and put in place through a temporary file and a rename.
 */
#include "table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vok {
namespace {

// Offsets into the unmasked header, whose numbers are little-endian. Header bytes without an
// accessor travel along in `raw`, so a header that is read and reused keeps them.
constexpr std::size_t kChecksumOffset = 20;
constexpr std::size_t kFormatOffset = 24;
constexpr std::size_t kProtectionOffset = 28;
constexpr std::size_t kKindOffset = 30;
constexpr std::size_t kSignatureOffset = 32;
constexpr std::size_t kCreatedOffset = 96;
constexpr std::size_t kModifiedOffset = 100;
constexpr std::size_t kChecksumStartOffset = 144;
constexpr std::size_t kBodyOffsetOffset = 148;
constexpr char kSignature[] = "Quorlisan";

uint32_t LoadU32(const std::array<uint8_t, kTableHeaderSize>& raw, std::size_t at) {
  return uint32_t{raw[at]} | uint32_t{raw[at + 1]} << 8 | uint32_t{raw[at + 2]} << 16 |
         uint32_t{raw[at + 3]} << 24;
}

void StoreU32(std::array<uint8_t, kTableHeaderSize>& raw, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) raw[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int16_t LoadI16(const std::array<uint8_t, kTableHeaderSize>& raw, std::size_t at) {
  // The cast restores the sign: bytes FE FF load as -2.
  return static_cast<int16_t>(raw[at] | raw[at + 1] << 8);
}

void StoreI16(std::array<uint8_t, kTableHeaderSize>& raw, std::size_t at, int16_t value) {
  raw[at] = static_cast<uint8_t>(value);
  // Going through uint16_t makes the shift work on the bit pattern, so -2 (0xFFFE) is stored as FE
  // FF.
  raw[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// XOR with the same mask undoes itself, so this one function serves both reading and writing.
void Scramble(char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(bytes[i] ^ kScrambleMask);
}

// Wrapping sum of signed bytes (unsigned arithmetic, so overflow is defined).
uint32_t SignedByteSum(const char* bytes, std::size_t size) {
  // Bytes above 0x7F count as negative: 01 FF sums to 0, not 256.
  uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i)
    sum += static_cast<uint32_t>(static_cast<int8_t>(bytes[i]));
  return sum;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::string data;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) data.append(chunk, got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // `out` is not touched on failure.
  if (std::ferror(file.get())) return false;
  *out = std::move(data);
  return true;
}

}  // namespace

int32_t TableFileHeader::checksum() const {
  return static_cast<int32_t>(LoadU32(raw, kChecksumOffset));
}
int32_t TableFileHeader::format() const {
  return static_cast<int32_t>(LoadU32(raw, kFormatOffset));
}
int16_t TableFileHeader::protection() const { return LoadI16(raw, kProtectionOffset); }
int16_t TableFileHeader::kind() const { return LoadI16(raw, kKindOffset); }
int32_t TableFileHeader::created() const {
  return static_cast<int32_t>(LoadU32(raw, kCreatedOffset));
}
int32_t TableFileHeader::modified() const {
  return static_cast<int32_t>(LoadU32(raw, kModifiedOffset));
}
int32_t TableFileHeader::checksum_start() const {
  return static_cast<int32_t>(LoadU32(raw, kChecksumStartOffset));
}
int32_t TableFileHeader::body_offset() const {
  return static_cast<int32_t>(LoadU32(raw, kBodyOffsetOffset));
}
void TableFileHeader::set_protection(int16_t value) { StoreI16(raw, kProtectionOffset, value); }
void TableFileHeader::set_kind(int16_t value) { StoreI16(raw, kKindOffset, value); }
void TableFileHeader::set_created(int32_t value) {
  StoreU32(raw, kCreatedOffset, static_cast<uint32_t>(value));
}
void TableFileHeader::set_modified(int32_t value) {
  StoreU32(raw, kModifiedOffset, static_cast<uint32_t>(value));
}

TableReadStatus ReadTableFile(const std::string& path, TableFileContents* out) {
  std::string file;
  if (!ReadWholeFile(path, &file)) return TableReadStatus::kOpenFailed;
  if (file.size() < kTableHeaderSize) return TableReadStatus::kShortHeader;
  Scramble(file.data(), file.size());

  TableFileContents contents;
  std::memcpy(contents.header.raw.data(), file.data(), kTableHeaderSize);
  // The sum starts at kChecksumStart, just past the stored checksum, so the checksum is not part
  // of its own input. The size test above keeps the subtraction from wrapping.
  uint32_t sum = SignedByteSum(file.data() + kChecksumStart, file.size() - kChecksumStart);
  if (static_cast<int32_t>(sum) != contents.header.checksum()) {
    return TableReadStatus::kBadChecksum;
  }
  int32_t body_at = contents.header.body_offset();
  // An offset that is negative, or at or past the end of the file, gives an empty body and still
  // counts as a successful read.
  if (body_at >= 0 && static_cast<std::size_t>(body_at) < file.size()) {
    contents.body.assign(file, static_cast<std::size_t>(body_at));
  }
  *out = std::move(contents);
  return TableReadStatus::kOk;
}

Status ReadTableFileStatus(const std::string& path, Status refused, Status bad_checksum,
                           TableFileContents* out) {
  // A short file and a wrong checksum get separate codes from the caller: LoadList passes
  // kListRefused for the first and kTableRefused for the second.
  switch (ReadTableFile(path, out)) {
    case TableReadStatus::kOk:
      return Status::kOk;
    case TableReadStatus::kOpenFailed:
      return Status::kOpenFailed;
    case TableReadStatus::kShortHeader:
      return refused;
    case TableReadStatus::kBadChecksum:
      return bad_checksum;
  }
  return refused;
}

bool ReadTableFileHeader(const std::string& path, TableFileHeader* out) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  TableFileHeader header;
  // Only the header is read, so no checksum is computed here and the state of the body does not
  // matter.
  if (std::fread(header.raw.data(), 1, kTableHeaderSize, file.get()) != kTableHeaderSize) {
    return false;
  }
  Scramble(reinterpret_cast<char*>(header.raw.data()), kTableHeaderSize);
  *out = header;
  return true;
}

TableFileHeader FreshTableHeader(int16_t protection, int16_t kind, int32_t now) {
  TableFileHeader header;
  StoreU32(header.raw, kFormatOffset, 1);
  header.set_protection(protection);
  header.set_kind(kind);
  // sizeof counts the terminator, so 10 bytes are copied. The checksum is left to EncodeTableFile,
  // which knows the body.
  std::memcpy(header.raw.data() + kSignatureOffset, kSignature, sizeof kSignature);
  header.set_created(now);
  header.set_modified(now);
  StoreU32(header.raw, kChecksumStartOffset, kChecksumStart);
  StoreU32(header.raw, kBodyOffsetOffset, kTableHeaderSize);
  return header;
}

std::string EncodeTableFile(TableFileHeader header, std::string_view body, int32_t modified) {
  // A reused header may carry other layout values; a file written with them
  // would not read back (readers check from 24 and the body follows the header
  // here), so they are brought in line with what is written.
  StoreU32(header.raw, kChecksumStartOffset, kChecksumStart);
  StoreU32(header.raw, kBodyOffsetOffset, kTableHeaderSize);
  header.set_modified(modified);

  std::string file(reinterpret_cast<const char*>(header.raw.data()), kTableHeaderSize);
  file.append(body);
  uint32_t sum = SignedByteSum(file.data() + kChecksumStart, file.size() - kChecksumStart);
  // The checksum goes in after every summed byte is final and before the masking, matching the
  // reader, which unmasks first. A sum of 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) file[kChecksumOffset + i] = static_cast<char>(sum >> (8 * i));
  Scramble(file.data(), file.size());
  return file;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::string::size_type slash = path.rfind('/');
  // The temporary file is made in the target's own folder, because rename cannot cross file
  // systems. "a/b.dat" splits into "a/" and "b.dat" and gives the template "a/.b.dat.XXXXXX"; a
  // path ending in "/" has no name and fails.
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return false;
  std::vector<char> temp_path(folder.begin(), folder.end());
  std::string pattern = "." + name + ".XXXXXX";
  temp_path.insert(temp_path.end(), pattern.begin(), pattern.end());
  temp_path.push_back('\0');

  int fd = ::mkstemp(temp_path.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; give it the target's permissions, or the
  // usual ones for a new file.
  struct stat target_stat;
  mode_t mode = ::stat(path.c_str(), &target_stat) == 0 ? (target_stat.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0;
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other error, or a write of 0 bytes, fails the save.
    ssize_t wrote = ::write(fd, next, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      ok = false;
      break;
    }
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  // The data is flushed before the rename, so the target's name is not moved to contents that have
  // yet to reach the disk. Until the rename succeeds, the old file stays in place.
  if (ok) ok = ::fsync(fd) == 0;
  // The descriptor is closed on the failure path too, and an error reported by close also stops
  // the rename.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp_path.data(), path.c_str()) == 0;
  if (!ok) ::unlink(temp_path.data());
  return ok;
}

bool SaveTableFile(const std::string& path, const TableFileHeader& header, std::string_view body,
                   int32_t modified) {
  TableFileContents current;
  // An equal file is not rewritten, so its stored modification time stays and `modified` goes
  // unused. The two layout fields are compared as well: a file with the same body but another
  // layout is written again in the standard one. A target that is absent or cannot be read is
  // simply written.
  if (ReadTableFile(path, &current) == TableReadStatus::kOk &&
      current.header.kind() == header.kind() &&
      current.header.protection() == header.protection() &&
      current.header.checksum_start() == static_cast<int32_t>(kChecksumStart) &&
      current.header.body_offset() == static_cast<int32_t>(kTableHeaderSize) &&
      current.body == body) {
    return true;
  }
  return WriteFileAtomically(path, EncodeTableFile(header, body, modified));
}

}  // namespace vok
