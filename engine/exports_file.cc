// Exported entries of the buffer, file and RTF conversions. Each checks its
// arguments in the documented order and forwards to file_conversion.h,
// rtf_filter.h or rtf_converter.h with the statement's converter, all inside
// GuardedExport (export_guard.h).
#include <memory>
#include <string>
#include <string_view>

#include "export_guard.h"
#include "file_conversion.h"
#include "rtf_converter.h"
#include "rtf_filter.h"
#include "status.h"
#include "text_converter.h"
#include "vokc.h"

namespace {

using vok::Status;
using vok::TextConverter;

int Code(Status status) { return vok::ResultCode(status); }

// The whole-file conversion behind both exports. A failed conversion is
// reported: a batch run must not count such a file as done.
int FileConversion(VokHandle stmt, const char* in_path, const char* out_path, int type, int phrase,
                   int pair, int mark) {
  // The type, the paths and the pair are judged before the statement, so a call with several
  // faults reports a dead statement last.
  if (!vok::FileConvType(type)) return VOK_E_ARG;
  if (!in_path || !out_path) return VOK_E_ARG;
  // The pair matters only when the phrase pass is on, so it is not tested otherwise. The upper
  // bound matches the 16-bit field it is stored in: without it, 0x10001 would be narrowed to 1 and
  // silently select another pair.
  if (phrase != 0 && (pair < 0 || pair > 0xFFFF)) return VOK_E_ARG;
  std::unique_ptr<TextConverter> converter;
  // This step also judges the statement handle; a failure returns its code before any request is
  // built. The converter belongs to this call and is released on every return.
  if (Status s = vok::ConverterForStatement(stmt, &converter); s != Status::kOk) return Code(s);
  vok::FileConversionRequest request;
  request.input_path = in_path;
  request.output_path = out_path;
  request.type = type;
  request.phrase = phrase != 0;
  request.pair = static_cast<uint16_t>(pair);
  request.mark = mark != 0;
  return Code(vok::ConvertFile(*converter, request));
}

}  // namespace

extern "C" {

int _VokBuffConversion(VokHandle stmt, const char* src, int src_count, char* out, int* out_count,
                       int type, int phrase) {
  return vok::GuardedExport([&]() -> int {
    if (!src || !out_count || *out_count < 0 || src_count < 0) return VOK_E_ARG;
    // Empty input succeeds at once with an output count of 0, before the type and the statement
    // are looked at, so success here says nothing about either.
    if (src_count == 0) {
      *out_count = 0;
      return VOK_OK;
    }
    if (!vok::BufferConvType(type)) return VOK_E_ARG;
    std::unique_ptr<TextConverter> converter;
    if (Status s = vok::ConverterForStatement(stmt, &converter); s != Status::kOk) return Code(s);
    // out_count carries the caller's value in and the result out. The output pointer is not tested
    // in this entry but handed on together with it.
    return Code(vok::ConvertBuffer(*converter,
                                   std::string_view(src, static_cast<std::size_t>(src_count)), type,
                                   phrase != 0, out, out_count));
  });
}

int _VokFileConversion(VokHandle stmt, const char* in_path, const char* out_path, int type,
                       int phrase, int mark) {
  return vok::GuardedExport([&]() -> int {
    // FileConversion tests the type again, but its arguments are evaluated first, and
    // DefaultFilePair must be asked only about a known type.
    if (!vok::FileConvType(type)) return VOK_E_ARG;
    return FileConversion(stmt, in_path, out_path, type, phrase, vok::DefaultFilePair(type), mark);
  });
}

int _VokFileConversionEx(VokHandle stmt, const char* in_path, const char* out_path, int type,
                         int phrase, int pair, int mark) {
  return vok::GuardedExport(
      [&]() -> int { return FileConversion(stmt, in_path, out_path, type, phrase, pair, mark); });
}

int _ConvertStringForRTFFile(VokHandle stmt, const char* in_path, const char* out_path,
                             int to_simplified) {
  return vok::GuardedExport([&]() -> int {
    std::unique_ptr<TextConverter> converter;
    // The statement is judged before the paths here, while _ConvertStringForRTFFileEx judges the
    // paths first; with both wrong, the two entries return different codes.
    if (Status s = vok::ConverterForStatement(stmt, &converter); s != Status::kOk) return Code(s);
    if (!in_path || !out_path) return VOK_E_ARG;
    return Code(vok::FilterRtfFile(*converter, in_path, out_path, to_simplified != 0));
  });
}

int _ConvertStringForRTFFileEx(VokHandle stmt, const char* in_path, const char* out_path,
                               int direction, int phrase) {
  return vok::GuardedExport([&]() -> int {
    // The order is paths, statement, then pair. The pair is tested even if the caller wants no
    // phrase pass, since this entry has no separate switch for it.
    if (!in_path || !out_path) return VOK_E_ARG;
    std::unique_ptr<TextConverter> converter;
    if (Status s = vok::ConverterForStatement(stmt, &converter); s != Status::kOk) return Code(s);
    // The fifth argument is the column pair of the user phrase pass.
    if (phrase < 0 || phrase > 0xFFFF) return VOK_E_ARG;
    return Code(vok::ConvertRtfFile(*converter, in_path, out_path, direction,
                                    static_cast<uint16_t>(phrase)));
  });
}

}  // extern "C"
