#include "file_conversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

Status ConvertFile(TextConverter& converter, const FileConversionRequest& request) {
  std::optional<ConvType> type = FileConvType(request.type);
  if (!type || request.input_path.empty() || request.output_path.empty()) {
    return Status::kBadArgument;
  }
  // Writing the output must never destroy the input it is made from.
  if (SameFile(request.input_path, request.output_path)) return Status::kBadArgument;

  std::string input;
  Status status = ReadWholeFile(request.input_path, &input);
  if (status != Status::kOk) return status;
  std::string output;
  uint16_t pair = request.phrase ? request.pair : 0;
  status = ConvertFileBytes(converter, *type, pair, std::move(input), &output);
  if (status != Status::kOk) return status;

  // The charset declarations are text of the double-byte output; a UCS-2
  // output is written as converted.
  if (request.mark && !GivesUnicode(type->family)) {
    return WriteMarkedFile(request.output_path, output, type->direction);
  }
  return WriteWholeFile(request.output_path, output);
}

}  // namespace vok
