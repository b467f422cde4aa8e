// ConvResult: the text a string conversion produced.
//
// A handle object (tag kTagResult, tested with its size word). It holds the
// text in one family at a time, double-byte or UCS-2, and converts it to the
// other family when a caller asks for that one, keeping the converted text
// from then on. The statement that produced it is held as a plain handle
// value, not owned: converting after the statement is gone fails with the
// pipelines' codes.
//
// A result's text never exceeds its byte limit (the lengths the C interface
// can express, api_limits.h): a text over it is refused, and so is a
// conversion to the other family that would grow past it.
#ifndef VOKC_CONV_RESULT_H_
#define VOKC_CONV_RESULT_H_

#include <cstdint>
#include <string>
#include <variant>

#include "api_limits.h"
#include "object.h"
#include "status.h"

namespace vok {

class ConvResult {
 public:
  ConvResult(int32_t kind, const void* statement, std::size_t max_bytes = kMaxApiBytes) noexcept
      : kind_(kind), statement_(statement), max_bytes_(max_bytes) {}
  ConvResult(const ConvResult&) = delete;
  ConvResult& operator=(const ConvResult&) = delete;

  // 1 when the text is in Traditional script, 0 when Simplified.
  int32_t kind() const noexcept { return kind_; }
  const void* statement() const noexcept { return statement_; }

  bool has_text() const noexcept { return !std::holds_alternative<std::monostate>(text_); }
  bool holds_db() const noexcept { return std::holds_alternative<std::string>(text_); }
  bool holds_uni() const noexcept { return std::holds_alternative<std::u16string>(text_); }
  // Takes the text; kBadArgument, and the result as it was, when its size in
  // bytes is over the limit.
  Status set_text(std::string db) noexcept;
  Status set_text(std::u16string uni) noexcept;

  // The text as held: bytes of double-byte text, units of UCS-2; 0 without text.
  int32_t HeldLength() const noexcept;
  // The size of the text in bytes; 0 without text.
  int32_t ByteLength() const noexcept;

  // Copies the first min(*count, length) bytes or units into `buf`, without a
  // terminator, and sets *count to the number copied; first converts the text
  // when it is held in the other family (with no user pass) and keeps the
  // conversion. A result without text gets an empty text (and a double-byte
  // read writes a 0 into buf[0]). On a failed conversion the result is left as
  // it was, also when the converted text would be over the byte limit
  // (kBadArgument). *count must be 0 or more (the caller checks).
  Status ReadDB(char* buf, int32_t* count);
  Status ReadUni(char16_t* buf, int32_t* count);

  // The held text when it is of the asked family, else null; a result without
  // text first gets an empty text of the asked family. Always terminated.
  const char* InnerDB();
  const char16_t* InnerUni();

  // Creates a handle object without text; null when memory runs out.
  static ConvResult* NewHandle(int32_t kind, const void* statement,
                               std::size_t max_bytes = kMaxApiBytes) noexcept;
  // The result behind `handle`, or null when it fails the handle test.
  static ConvResult* FromHandle(const void* handle) noexcept;

 private:
  Status ToDB();
  Status ToUni();

  int32_t kind_;
  const void* statement_;
  std::size_t max_bytes_;
  std::variant<std::monostate, std::string, std::u16string> text_;
};

}  // namespace vok

#endif  // VOKC_CONV_RESULT_H_
