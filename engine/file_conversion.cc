#include "file_conversion.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "file_bytes.h"
#include "html_marking.h"
#include "pipeline.h"
#include "text_converter.h"

namespace vok {
namespace {

constexpr ConvFamily FamilyOf(int type) {
  constexpr std::array<ConvFamily, 4> kFamilies = {ConvFamily::kDBToDB, ConvFamily::kUniToUni,
                                                   ConvFamily::kDBToUni, ConvFamily::kUniToDB};
  return kFamilies[type / 4];
}

// Directions by type code; the two maps differ only for codes 2 and 3.
constexpr std::array<int, 16> kFileDirections = {1, 2, 3, 0, 1, 2, 0, 3, 1, 0, 2, 3, 2, 3, 1, 0};
constexpr std::array<int, 16> kBufferDirections = {1, 2, 0, 3, 1, 2, 0, 3, 1, 0, 2, 3, 2, 3, 1, 0};

std::u16string UnitsOf(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

void AppendBytesOf(std::u16string_view units, std::string* out) {
  out->reserve(out->size() + units.size() * 2);
  for (char16_t u : units) {
    out->push_back(static_cast<char>(u & 0xFF));
    out->push_back(static_cast<char>(u >> 8));
  }
}

}  // namespace

std::optional<ConvType> FileConvType(int type) {
  if (type < 0 || type > 15) return std::nullopt;
  return ConvType{FamilyOf(type), kFileDirections[type]};
}

std::optional<ConvType> BufferConvType(int type) {
  if (type < 0 || type > 15) return std::nullopt;
  return ConvType{FamilyOf(type), kBufferDirections[type]};
}

uint16_t DefaultFilePair(int type) {
  int direction = kFileDirections[type];
  return direction == 1 || direction == 2 ? 0x0001 : 0x0100;
}

namespace {

// Runs the family's pipeline over `bytes` (double-byte text, or the whole
// UCS-2 LE units in it) and gives its output as bytes (UCS-2 as LE units).
Status RunPipeline(TextConverter& converter, ConvType type, uint16_t pair, std::string_view bytes,
                   std::string* out) {
  out->clear();
  switch (type.family) {
    case ConvFamily::kDBToDB:
      return converter.ConvertDD(bytes, type.direction, pair, out);
    case ConvFamily::kUniToDB:
      return converter.ConvertUD(UnitsOf(bytes), type.direction, pair, out);
    case ConvFamily::kDBToUni:
    case ConvFamily::kUniToUni: {
      std::u16string units;
      Status status = type.family == ConvFamily::kDBToUni
                          ? converter.ConvertDU(bytes, type.direction, pair, &units)
                          : converter.ConvertUU(UnitsOf(bytes), type.direction, pair, &units);
      if (status == Status::kOk) AppendBytesOf(units, out);
      return status;
    }
  }
  return Status::kBadArgument;
}

}  // namespace

Status ConvertBuffer(TextConverter& converter, std::string_view source, int type, bool phrase,
                     char* out, int* out_count, std::size_t max_bytes) {
  std::optional<ConvType> conv = BufferConvType(type);
  if (!conv) return Status::kBadArgument;
  bool mixed = TakesUnicode(conv->family) != GivesUnicode(conv->family);
  std::optional<uint32_t> pair = PairForSwitch(mixed, conv->direction, phrase);
  if (!pair) return Status::kBadArgument;
  try {
    std::string result;
    Status status = RunPipeline(converter, *conv, static_cast<uint16_t>(*pair), source, &result);
    if (status != Status::kOk) return status;
    if (result.size() > max_bytes) return Status::kBadArgument;
    if (!out || *out_count == 0) {
      *out_count = static_cast<int>(result.size());
      return Status::kOk;
    }
    std::size_t capacity = static_cast<std::size_t>(*out_count);
    if (GivesUnicode(conv->family)) capacity &= ~static_cast<std::size_t>(1);
    std::size_t copied = std::min(result.size(), capacity);
    std::copy_n(result.data(), copied, out);
    *out_count = static_cast<int>(copied);
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

Status ConvertFileBytes(TextConverter& converter, ConvType type, uint16_t pair, std::string input,
                        std::string* output) {
  try {
    std::string_view body = input;
    if (!TakesUnicode(type.family)) {
      std::replace(input.begin(), input.end(), '\0', ' ');
    } else {
      // The whole file, or for double-byte output everything after its
      // byte-order mark FF FE; a file without the mark keeps its first unit.
      // An odd last byte is no unit.
      const bool marked = input.size() >= 2 && static_cast<uint8_t>(input[0]) == 0xFF &&
                          static_cast<uint8_t>(input[1]) == 0xFE;
      std::size_t start = type.family == ConvFamily::kUniToDB && marked ? 2 : 0;
      std::size_t units = (input.size() - start) / 2;
      for (std::size_t at = start; at < start + 2 * units; at += 2) {
        if (input[at] == '\0' && input[at + 1] == '\0') input[at] = ' ';
      }
      body = body.substr(start, 2 * units);
    }
    Status status = RunPipeline(converter, type, pair, body, output);
    if (status == Status::kOk && type.family == ConvFamily::kDBToUni) output->insert(0, "\xFF\xFE");
    return status;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

namespace {

// The input file block by block, in its family's input form: zero bytes (or
// zero units, in 2-byte steps from the file's start) become spaces, UCS-2
// input for double-byte output loses a leading byte-order mark FF FE, and an
// odd last byte is no unit.
class InputBlocks {
 public:
  InputBlocks(int fd, ConvFamily family, std::size_t block_size)
      : fd_(fd), family_(family), block_size_(block_size) {}

  // The next block into `piece` (replacing what it holds); *end is set when
  // the file has ended. Errors: kOpenFailed (a read error).
  Status Next(FamilyText* piece, bool* end) {
    piece->db.clear();
    piece->uni.clear();
    if (!block_) block_ = std::make_unique_for_overwrite<char[]>(block_size_);
    ssize_t got;
    do {
      got = ::read(fd_, block_.get(), block_size_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Status::kOpenFailed;
    *end = got == 0;
    bytes_.swap(held_);
    bytes_.append(block_.get(), static_cast<std::size_t>(got));
    held_.clear();
    if (!TakesUnicode(family_)) {
      std::replace(bytes_.begin(), bytes_.end(), '\0', ' ');
      piece->db.swap(bytes_);
      return Status::kOk;
    }
    std::string_view bytes = bytes_;
    if (first_ && family_ == ConvFamily::kUniToDB) {
      // Whether the file starts with the mark needs its first two bytes.
      if (bytes.size() < 2 && !*end) {
        held_.assign(bytes);
        return Status::kOk;
      }
      if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
          static_cast<uint8_t>(bytes[1]) == 0xFE) {
        bytes.remove_prefix(2);
      }
    }
    first_ = false;
    const std::size_t whole = bytes.size() & ~std::size_t{1};
    if (!*end) held_.assign(bytes.substr(whole));
    piece->uni.resize(whole / 2);
    for (std::size_t i = 0; i < whole / 2; ++i) {
      const auto unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                              static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
      piece->uni[i] = unit == 0 ? u' ' : unit;
    }
    return Status::kOk;
  }

 private:
  int fd_;
  ConvFamily family_;
  std::size_t block_size_;
  bool first_ = true;
  std::unique_ptr<char[]> block_;  // what one read gives
  std::string bytes_;
  std::string held_;  // bytes read but not yet given out
};

// The output file: the converted text in its output form, marked when asked.
class OutputFile {
 public:
  OutputFile(FileHandle file, ConvType type, bool mark)
      : file_(std::move(file)),
        unicode_(GivesUnicode(type.family)),
        // The charset declarations are text of the double-byte output; a
        // UCS-2 output is written as converted.
        marker_(mark && !unicode_ ? std::make_unique<PageMarker>(type.direction) : nullptr) {
    if (type.family == ConvFamily::kDBToUni) bytes_ = "\xFF\xFE";
  }

  // Writes the output of one piece (used up); `last` ends the text.
  bool Write(FamilyText& converted, bool last) {
    if (unicode_) {
      AppendBytesOf(converted.uni, &bytes_);
      converted.uni.clear();
    } else if (marker_) {
      marker_->Feed(converted.db, last, &bytes_);
      converted.db.clear();
    } else if (bytes_.empty()) {
      bytes_.swap(converted.db);
    } else {
      bytes_.append(converted.db);
      converted.db.clear();
    }
    // Small outputs go out in one write at the end.
    if (!last && bytes_.size() < kFileBlockSize) return true;
    const bool wrote = WriteAll(file_.get(), bytes_);
    bytes_.clear();
    return wrote;
  }

  bool Close() { return file_.Close(); }

 private:
  FileHandle file_;
  bool unicode_;
  std::unique_ptr<PageMarker> marker_;
  std::string bytes_;
};

}  // namespace

Status ConvertFile(TextConverter& converter, const FileConversionRequest& request,
                   std::size_t block_size) {
  std::optional<ConvType> type = FileConvType(request.type);
  if (!type || request.input_path.empty() || request.output_path.empty() || block_size == 0) {
    return Status::kBadArgument;
  }
  // Writing the output must never destroy the input it is made from.
  if (SameFile(request.input_path, request.output_path)) return Status::kBadArgument;

  try {
    FileHandle input(::open(request.input_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.valid()) return Status::kOpenFailed;
    // Every failure of the conversion itself shows here, before the output
    // is touched.
    std::unique_ptr<TextStream> stream;
    const uint16_t pair = request.phrase ? request.pair : 0;
    Status status = converter.OpenStream(TakesUnicode(type->family), GivesUnicode(type->family),
                                         type->direction, pair, &stream);
    if (status != Status::kOk) return status;
    FileHandle created = CreateOutputFile(request.output_path);
    if (!created.valid()) return Status::kOpenFailed;
    OutputFile output(std::move(created), *type, request.mark);

    InputBlocks blocks(input.get(), type->family, block_size);
    FamilyText piece, converted;
    for (bool end = false; !end;) {
      if ((status = blocks.Next(&piece, &end)) != Status::kOk) return status;
      if ((status = stream->Feed(piece, end, &converted)) != Status::kOk) return status;
      if (!output.Write(converted, end)) return Status::kOpenFailed;
    }
    return output.Close() ? Status::kOk : Status::kOpenFailed;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

}  // namespace vok
