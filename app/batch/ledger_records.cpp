#include "batch/ledger_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace vok {

namespace {

using Identity = FileStamp;

// 0xF5 is no byte of UTF-8, so few paths hold the marker.
constexpr char kMarker[4] = {'\xF5', 'V', 'L', '1'};
constexpr qsizetype kHeaderBytes = 12;
// Far beyond two paths of PATH_MAX: a longer length is a damaged one.
constexpr std::uint32_t kLongestPayload = 1 << 16;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(const char* data, qsizetype size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < size; ++i)
    c = kCrcTable[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutWord(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t WordAt(const char* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(at[i])) << (8 * i);
  return value;
}

}  // namespace

void AppendLedgerRecord(QByteArray* out, const QByteArray& output, const LedgerEntry& entry) {
  const Identity& id = entry.identity;
  const qsizetype start = out->size();
  out->append(kHeaderBytes, '\0');
  const auto number = [out](auto value, char after) {
    char digits[24];  // a 64-bit number and what follows it
    char* const stop = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
    *stop = after;
    out->append(digits, stop - digits + 1);
  };
  number(id.device, ' ');
  number(id.inode, ' ');
  number(id.size, ' ');
  number(id.mtimeNs, ' ');
  number(id.ctimeNs, '\0');
  out->append(entry.input);
  out->append('\0');
  out->append(output);
  out->append('\0');
  char* const header = out->data() + start;
  const qsizetype payload = out->size() - start - kHeaderBytes;
  std::memcpy(header, kMarker, sizeof kMarker);
  PutWord(header + 4, static_cast<std::uint32_t>(payload));
  PutWord(header + 8, Crc32(header + kHeaderBytes, payload));
}

namespace {

// The number at the start of `text` up to `end`; false unless it is all digits.
template <class Number>
bool ParseNumber(const char* text, const char* end, Number* value) {
  const auto [stop, error] = std::from_chars(text, end, *value);
  return error == std::errc() && stop == end && text != end;
}

// One payload's head "device inode size mtime ctime".
std::optional<Identity> IdentityOf(const char* head, const char* end) {
  constexpr int kFields = 5;
  const char* fields[kFields + 1] = {head};
  for (int i = 1; i < kFields; ++i) {
    const char* space = std::find(fields[i - 1], end, ' ');
    if (space == end) return std::nullopt;
    fields[i] = space + 1;
  }
  fields[kFields] = end + 1;
  Identity id;
  if (!ParseNumber(fields[0], fields[1] - 1, &id.device) ||
      !ParseNumber(fields[1], fields[2] - 1, &id.inode) ||
      !ParseNumber(fields[2], fields[3] - 1, &id.size) ||
      !ParseNumber(fields[3], fields[4] - 1, &id.mtimeNs) ||
      !ParseNumber(fields[4], fields[5] - 1, &id.ctimeNs))
    return std::nullopt;
  return id;
}

// One payload's entry and output path; false when it is not one.
bool ParsePayload(const char* at, const char* end, QByteArray* output, LedgerEntry* entry) {
  const char* fields[3];
  const char* ends[3];
  for (int found = 0; found < 3; ++found) {
    const char* nul = static_cast<const char*>(std::memchr(at, '\0', end - at));
    if (!nul) return false;
    fields[found] = at;
    ends[found] = nul;
    at = nul + 1;
  }
  const auto id = IdentityOf(fields[0], ends[0]);
  if (at != end || !id || ends[2] == fields[2]) return false;
  *output = QByteArray(fields[2], ends[2] - fields[2]);
  *entry = {*id, QByteArray(fields[1], ends[1] - fields[1])};
  return true;
}

// True when the bytes up to the end are the start of a record that the
// end cuts short.
bool IsCutShort(const char* at, const char* end) {
  const qsizetype left = end - at;
  if (std::memcmp(at, kMarker, std::min<qsizetype>(sizeof kMarker, left)) != 0) return false;
  if (left < kHeaderBytes) return true;
  const std::uint32_t length = WordAt(at + 4);
  return length <= kLongestPayload && length > left - kHeaderBytes;
}

// Where the next marker begins after `from`; `end` when none does.
const char* NextMarker(const char* from, const char* end) {
  while (end - from >= qsizetype(sizeof kMarker)) {
    const char* at = static_cast<const char*>(std::memchr(from, kMarker[0], end - from));
    if (!at || end - at < qsizetype(sizeof kMarker)) break;
    if (std::memcmp(at, kMarker, sizeof kMarker) == 0) return at;
    from = at + 1;
  }
  return end;
}

}  // namespace

LedgerContents ParseLedger(QByteArrayView bytes) {
  LedgerContents contents;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  // A ledger of an earlier version (its records begin with a digit) kept no
  // change times: none of its outputs can be told from a restored one, so it
  // reads as empty and the next save writes it anew.
  if (!bytes.isEmpty() && std::memcmp(begin, kMarker, std::min<qsizetype>(4, bytes.size())) != 0 &&
      std::isdigit(static_cast<unsigned char>(begin[0]))) {
    contents.earlierFormat = true;
    return contents;
  }
  auto& entries = contents.entries;
  entries.reserve(bytes.size() / 128);
  const char* at = begin;
  while (at != end) {
    if (end - at >= kHeaderBytes && std::memcmp(at, kMarker, sizeof kMarker) == 0) {
      const std::uint32_t length = WordAt(at + 4);
      const char* const payload = at + kHeaderBytes;
      if (length <= kLongestPayload && length <= end - payload &&
          Crc32(payload, length) == WordAt(at + 8)) {
        QByteArray output;
        LedgerEntry entry;
        at = payload + length;
        ++contents.records;
        contents.wholeBytes = at - begin;
        if (ParsePayload(payload, at, &output, &entry))
          entries.insert(output, entry);
        else
          ++contents.damaged;
        continue;
      }
    }
    // Not a whole record: the start of one cut short when its run died (at
    // the end, nothing whole after it), or a damaged one.
    const char* const next = NextMarker(at + 1, end);
    if (next != end || !IsCutShort(at, end)) ++contents.damaged;
    at = next;
  }
  return contents;
}

}  // namespace vok
