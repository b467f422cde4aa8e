// Buffer and whole-file conversion chosen by a conversion type code (0 to 15)
// instead of a direction.
//
// A type code names an encoding family and a direction. The buffer and the
// file conversions read codes 2 and 3 differently: the buffer conversion as
// directions 0 and 3, the file conversion as directions 3 and 0.
//
// File forms by family:
//   0-3   double-byte in, double-byte out
//   4-7   UCS-2 LE in (taken whole), UCS-2 LE out (no mark added)
//   8-11  double-byte in, 0xFF 0xFE then UCS-2 LE out
//   12-15 UCS-2 LE in (a leading mark 0xFF 0xFE skipped), double-byte out
// Zero bytes (double-byte input) and zero units (UCS-2 input) become spaces.
#ifndef VOKC_FILE_CONVERSION_H_
#define VOKC_FILE_CONVERSION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api_limits.h"
#include "status.h"
#include "text_converter.h"

namespace vok {

enum class ConvFamily { kDBToDB, kUniToUni, kDBToUni, kUniToDB };

struct ConvType {
  ConvFamily family;
  int direction;
};

// The family and direction of a type code, as the file and the buffer
// conversions read it; empty for a code outside 0 to 15.
std::optional<ConvType> FileConvType(int type);
std::optional<ConvType> BufferConvType(int type);

constexpr bool TakesUnicode(ConvFamily f) {
  return f == ConvFamily::kUniToUni || f == ConvFamily::kUniToDB;
}
constexpr bool GivesUnicode(ConvFamily f) {
  return f == ConvFamily::kUniToUni || f == ConvFamily::kDBToUni;
}

// The column pair a file conversion uses when its caller names none:
// Traditional usage to Simplified (0x0001) when the file direction is 1 or 2,
// the reverse (0x0100) otherwise. `type` must be 0 to 15.
uint16_t DefaultFilePair(int type);

// The buffer conversion after its argument checks: converts `source` (bytes;
// for UCS-2 input, its whole units) with the pipeline's phrase switch and
// copies the result into `out` without a terminator. With a null `out` or a
// count of 0, *out_count receives the size needed in bytes; otherwise at most
// *out_count bytes (an even number for UCS-2 output) are copied and
// *out_count receives how many. A result over `max_bytes` bytes (more than
// the interface's int can count) is refused whole, never cut. `out` and
// *out_count are untouched on failure. Errors: kBadArgument (type, a result
// over `max_bytes`), and those of the pipeline.
Status ConvertBuffer(TextConverter& converter, std::string_view source, int type, bool phrase,
                     char* out, int* out_count, std::size_t max_bytes = kMaxApiBytes);

// Converts the bytes of a whole input file into the bytes of its output file
// (before any marking), in one piece. Errors: those of the pipeline.
Status ConvertFileBytes(TextConverter& converter, ConvType type, uint16_t pair, std::string input,
                        std::string* output);

struct FileConversionRequest {
  std::string input_path;
  std::string output_path;
  int type = 0;
  bool phrase = false;
  uint16_t pair = 0;  // used only when `phrase` is set
  bool mark = false;  // HTML charset marking
};

// The input block of a file conversion: the file goes through the
// conversion a block at a time, so its size costs no memory.
inline constexpr std::size_t kFileBlockSize = std::size_t{1} << 20;

// Converts one file into another, reading it in blocks of `block_size`
// bytes, with the output of one conversion of the whole file (ConvertFileBytes,
// then the marking). An output that names the input file is refused before
// anything is opened, and every failure of the conversion's checks comes
// before the output is created; a read or write error, or memory running
// out, on the way leaves the output incomplete. Errors: kBadArgument (type,
// empty path, output is the input), kOpenFailed, and the pipeline's errors.
Status ConvertFile(TextConverter& converter, const FileConversionRequest& request,
                   std::size_t block_size = kFileBlockSize);

}  // namespace vok

#endif  // VOKC_FILE_CONVERSION_H_
