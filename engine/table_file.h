// The container shared by every engine file: character tables, phrase tables,
// the phrase-table list and the master phrase table.
//
// A file is a 152-byte little-endian header followed by a body; every stored
// byte is the clear byte XOR kScrambleMask. The header's checksum is the sum,
// as a wrapping int32, of the clear file's bytes from offset 24 to the end,
// each taken as a signed byte.
//
// This layer knows nothing of kinds or protection values: callers check those.
#ifndef VOKC_TABLE_FILE_H_
#define VOKC_TABLE_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "status.h"

namespace vok {

// Every build that is to read another's files must use the same mask.
inline constexpr uint8_t kScrambleMask = 0xA7;
inline constexpr std::size_t kTableHeaderSize = 152;
// Where the checksummed range begins, for readers and for the files we write.
inline constexpr int32_t kChecksumStart = 24;

// A header as clear (unscrambled) bytes, with typed access to its fields.
struct TableFileHeader {
  std::array<uint8_t, kTableHeaderSize> raw{};

  int32_t checksum() const;        // offset 20
  int32_t format() const;          // offset 24
  int16_t protection() const;      // offset 28
  int16_t kind() const;            // offset 30
  int32_t created() const;         // offset 96
  int32_t modified() const;        // offset 100
  int32_t checksum_start() const;  // offset 144
  int32_t body_offset() const;     // offset 148

  void set_protection(int16_t value);
  void set_kind(int16_t value);
  void set_created(int32_t value);
  void set_modified(int32_t value);
};

enum class TableReadStatus { kOk, kOpenFailed, kShortHeader, kBadChecksum };

struct TableFileContents {
  TableFileHeader header;
  // The clear body from the header's body offset to the end of the file; empty
  // when the offset is negative or lies past the end.
  std::string body;
};

// Reads a whole engine file, unscrambles it and verifies its checksum over
// [24, end). Never reads outside the file, whatever its header says.
TableReadStatus ReadTableFile(const std::string& path, TableFileContents* out);

// ReadTableFile in a loader's terms: kOpenFailed when the file cannot be
// read, `refused` when it is shorter than a header, `bad_checksum` when its
// checksum fails.
Status ReadTableFileStatus(const std::string& path, Status refused, Status bad_checksum,
                           TableFileContents* out);

// Reads the clear header of an existing file (no checksum test), for reuse when
// the file is saved again. False when the file cannot be opened or is shorter
// than a header.
bool ReadTableFileHeader(const std::string& path, TableFileHeader* out);

// A new header: format 1, the signature, created = modified = now, checksum
// start 24, body offset 152.
TableFileHeader FreshTableHeader(int16_t protection, int16_t kind, int32_t now);

// The stored bytes of a file: the header (with `modified` set) followed by the
// body, checksummed and scrambled. The body always follows the header directly
// and the checksum always starts at 24, so the header's own layout fields are
// set to match whatever a reused header held: the file always reads back.
std::string EncodeTableFile(TableFileHeader header, std::string_view body, int32_t modified);

// Replaces `path` with `bytes` all at once: writes a unique temporary file in
// the same folder, flushes it to disk and renames it over the target. On any
// failure returns false, leaves the target as it was and removes the temporary
// file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Saves a table file: encodes it and writes it atomically, unless the file at
// `path` already holds this very content (a sound file of the same kind and
// protection with the same body). A save that changes nothing leaves the file
// as it is, timestamps included, and costs a read instead of a synced write.
// False when the write fails.
bool SaveTableFile(const std::string& path, const TableFileHeader& header, std::string_view body,
                   int32_t modified);

}  // namespace vok

#endif  // VOKC_TABLE_FILE_H_
