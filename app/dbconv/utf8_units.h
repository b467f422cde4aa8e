// UTF-8 text and 16-bit units, both ways, into buffers the caller keeps from
// one value to the next: the text values of a database file, stored as UTF-8,
// on their way through the engine, which reads and writes 16-bit units.
//
// Every character travels, a byte-order mark and characters beyond the
// 16-bit range (as surrogate pairs) included. A byte that begins no
// well-formed sequence becomes U+FFFD, and so does a surrogate without its
// partner on the way back.
#ifndef VOKAPP_DBCONV_UTF8_UNITS_H_
#define VOKAPP_DBCONV_UTF8_UNITS_H_

#include <string>
#include <string_view>

namespace vok {

// The 16-bit units of `utf8`, written at the start of `buffer`, which grows
// when it must and is never shrunk.
std::u16string_view Utf8ToUnits(std::string_view utf8, std::u16string& buffer);

// The UTF-8 text of `units`, written at the start of `buffer`, likewise.
std::string_view UnitsToUtf8(std::u16string_view units, std::string& buffer);

}  // namespace vok

#endif  // VOKAPP_DBCONV_UTF8_UNITS_H_
