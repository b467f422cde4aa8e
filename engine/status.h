// Outcome of an internal engine operation. Only the exported C entries turn
// these into the numeric result codes of vokc.h (see ResultCode).
#ifndef VOKC_STATUS_H_
#define VOKC_STATUS_H_

namespace vok {

enum class Status {
  kOk,
  kEnvGone,             // the statement's environment is no longer live
  kSlotEmpty,           // a character-table slot the conversion needs is empty
  kBadHandle,           // a handle fails the test of its kind
  kBadArgument,         // null pointer, empty path, index or code out of range
  kOpenFailed,          // a file cannot be opened, read or written
  kTableRefused,        // a phrase-table file is refused (or a list file's checksum)
  kNotMaster,           // the master phrase-table file is not of the master kind
  kCharTableRefused,    // a character-table file is refused
  kListRefused,         // a list file is refused
  kLimitReached,        // the statement's limit of ordinary user tables is reached
  kOutOfMemory,         // memory ran out
  kUnpairedStatusLine,  // a list file has a status line without a path line
};

constexpr int ResultCode(Status status) {
  switch (status) {
    case Status::kOk:
      return 0;
    case Status::kEnvGone:
      return -1;
    case Status::kSlotEmpty:
      return -3;
    case Status::kBadHandle:
      return -4;
    case Status::kBadArgument:
      return -5;
    case Status::kOpenFailed:
      return -6;
    case Status::kTableRefused:
      return -7;
    case Status::kNotMaster:
      return -8;
    case Status::kCharTableRefused:
      return -9;
    case Status::kListRefused:
      return -10;
    case Status::kLimitReached:
      return -11;
    case Status::kOutOfMemory:
      return -12;
    case Status::kUnpairedStatusLine:
      return -14;
  }
  return -5;
}

}  // namespace vok

#endif  // VOKC_STATUS_H_
