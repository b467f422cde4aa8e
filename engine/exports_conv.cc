// Exported entries of the string conversions, their results and the phrase
// log. Each entry checks its arguments in the documented order, before it
// changes anything, and forwards to the pipelines (pipeline.h), the result
// object (conv_result.h) or the log (phrase_log.h), all inside GuardedExport
// (export_guard.h). The entries that return a length, a pointer or nothing
// only read what a result already holds and cannot throw.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "api_limits.h"
#include "conv_result.h"
#include "copy_out.h"
#include "export_guard.h"
#include "phrase_item.h"
#include "phrase_log.h"
#include "pipeline.h"
#include "statement.h"
#include "vokc.h"

namespace {

using vok::ConvResult;
using vok::EngineStmt;
using vok::PhraseLog;
using vok::Status;

int Code(Status status) { return vok::ResultCode(status); }

enum class Family { kDB, kUni };

template <Family kFamily>
using TextOf = std::conditional_t<kFamily == Family::kDB, std::string, std::u16string>;

// Runs the pipeline of the families into a new result.
template <Family kFrom, Family kTo>
Status Convert(EngineStmt& stmt, std::basic_string_view<typename TextOf<kFrom>::value_type> in,
               int direction, uint32_t pair, TextOf<kTo>* out, int32_t* kind) {
  if constexpr (kFrom == Family::kDB && kTo == Family::kDB) {
    return vok::ConvertDBToDB(stmt, in, direction, pair, out, kind);
  } else if constexpr (kFrom == Family::kDB) {
    return vok::ConvertDBToUni(stmt, in, direction, pair, out, kind);
  } else if constexpr (kTo == Family::kDB) {
    return vok::ConvertUniToDB(stmt, in, direction, pair, out, kind);
  } else {
    return vok::ConvertUniToUni(stmt, in, direction, pair, out, kind);
  }
}

// The common entry of the eight string conversions, with the pair settled.
// UCS-2 input has its statement's environment checked before its count.
template <Family kFrom, Family kTo, class InChar>
int ConvertString(VokHandle stmt_handle, const InChar* text, int count, int direction, int pair,
                  VokHandle* out) {
  const auto column_pair = static_cast<uint32_t>(pair);
  if (!vok::IsValidPair(column_pair)) return VOK_E_ARG;
  if (!out) return VOK_E_ARG;
  *out = nullptr;
  EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
  if (!stmt) return VOK_E_HANDLE;
  if (kFrom == Family::kUni && !stmt->live_env()) return VOK_E_ENV_GONE;
  if (count == 0) return VOK_OK;
  if (!stmt->live_env()) return VOK_E_ENV_GONE;
  if (count < 0 || !text) return VOK_E_ARG;
  // UCS-2 text longer than the interface's byte lengths is refused unread.
  if (kFrom == Family::kUni && !vok::UnitsFit(static_cast<std::size_t>(count))) return VOK_E_ARG;

  TextOf<kTo> converted;
  int32_t kind = 0;
  Status s;
  if constexpr (kFrom == Family::kDB) {
    s = Convert<kFrom, kTo>(*stmt, std::string_view(text, static_cast<std::size_t>(count)),
                            direction, column_pair, &converted, &kind);
  } else {
    // The caller's 16-bit units, copied into the engine's own. The string
    // copies them as bytes (memcpy), never reading them as char16_t, and
    // unlike resize and memcpy it writes each unit once.
    std::u16string in;
    in.assign(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(count));
    if constexpr (kTo == Family::kUni) {
      // A conversion that changes nothing returns this copy itself.
      s = vok::ConvertUniToUni(*stmt, std::move(in), direction, column_pair, &converted, &kind);
    } else {
      s = Convert<kFrom, kTo>(*stmt, in, direction, column_pair, &converted, &kind);
    }
  }
  if (s != Status::kOk) return Code(s);
  ConvResult* result = ConvResult::NewHandle(kind, stmt_handle);
  if (!result) return VOK_E_NOMEM;
  // A text whose length the interface cannot express is no result.
  if (Status taken = result->set_text(std::move(converted)); taken != Status::kOk) {
    vok::ReleaseHandleObject(result);
    return Code(taken);
  }
  *out = result;
  return VOK_OK;
}

// The plain forms: the direction is checked before anything else, then the
// phrase switch becomes the pair.
template <Family kFrom, Family kTo, class InChar>
int ConvertStringBySwitch(VokHandle stmt, const InChar* text, int count, int direction, int phrase,
                          VokHandle* out) {
  std::optional<uint32_t> pair = vok::PairForSwitch(kFrom != kTo, direction, phrase != 0);
  if (!pair) return VOK_E_ARG;
  return ConvertString<kFrom, kTo>(stmt, text, count, direction, static_cast<int>(*pair), out);
}

}  // namespace

extern "C" {

// --- String conversions ---

int _VokConvertStringDD(VokHandle stmt, const char* text, int count, int direction, int phrase,
                        VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertStringBySwitch<Family::kDB, Family::kDB>(stmt, text, count, direction, phrase,
                                                           result);
  });
}

int _VokConvertStringDU(VokHandle stmt, const char* text, int count, int direction, int phrase,
                        VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertStringBySwitch<Family::kDB, Family::kUni>(stmt, text, count, direction, phrase,
                                                            result);
  });
}

int _VokConvertStringUD(VokHandle stmt, const VokWChar* text, int count, int direction, int phrase,
                        VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertStringBySwitch<Family::kUni, Family::kDB>(stmt, text, count, direction, phrase,
                                                            result);
  });
}

int _VokConvertStringUU(VokHandle stmt, const VokWChar* text, int count, int direction, int phrase,
                        VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertStringBySwitch<Family::kUni, Family::kUni>(stmt, text, count, direction, phrase,
                                                             result);
  });
}

int _VokConvertStringDDEx(VokHandle stmt, const char* text, int count, int direction, int pair,
                          VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertString<Family::kDB, Family::kDB>(stmt, text, count, direction, pair, result);
  });
}

int _VokConvertStringDUEx(VokHandle stmt, const char* text, int count, int direction, int pair,
                          VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertString<Family::kDB, Family::kUni>(stmt, text, count, direction, pair, result);
  });
}

int _VokConvertStringUDEx(VokHandle stmt, const VokWChar* text, int count, int direction, int pair,
                          VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertString<Family::kUni, Family::kDB>(stmt, text, count, direction, pair, result);
  });
}

int _VokConvertStringUUEx(VokHandle stmt, const VokWChar* text, int count, int direction, int pair,
                          VokHandle* result) {
  return vok::GuardedExport([&]() -> int {
    return ConvertString<Family::kUni, Family::kUni>(stmt, text, count, direction, pair, result);
  });
}

// --- Results ---

int _VokGetDBStr(VokHandle handle, char* buf, int* count) {
  return vok::GuardedExport([&]() -> int {
    if (!buf || !count) return VOK_E_ARG;
    ConvResult* result = ConvResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    if (*count < 0) return VOK_E_ARG;
    return Code(result->ReadDB(buf, count));
  });
}

int _VokGetUniStr(VokHandle handle, VokWChar* buf, int* count) {
  return vok::GuardedExport([&]() -> int {
    if (!buf || !count) return VOK_E_ARG;
    ConvResult* result = ConvResult::FromHandle(handle);
    if (!result) return VOK_E_HANDLE;
    if (*count < 0) return VOK_E_ARG;
    // The result's units are copied byte for byte into the caller's.
    return Code(result->ReadUni(reinterpret_cast<char16_t*>(buf), count));
  });
}

int _VokGetDBLen(VokHandle handle) {
  const ConvResult* result = ConvResult::FromHandle(handle);
  return result ? result->HeldLength() : 0;
}

int _VokGetUniLen(VokHandle handle) { return _VokGetDBLen(handle); }

int _VokGetByteLen(VokHandle handle) {
  const ConvResult* result = ConvResult::FromHandle(handle);
  return result ? result->ByteLength() : 0;
}

char* _VokGetInnerDBStr(VokHandle handle) {
  ConvResult* result = ConvResult::FromHandle(handle);
  return result ? const_cast<char*>(result->InnerDB()) : nullptr;
}

VokWChar* _VokGetInnerUniStr(VokHandle handle) {
  ConvResult* result = ConvResult::FromHandle(handle);
  return result ? reinterpret_cast<VokWChar*>(const_cast<char16_t*>(result->InnerUni())) : nullptr;
}

// A debugging aid: the data's bytes in memory order, in hexadecimal, on the
// standard error stream.
void _VokDumpUnicode(const VokWChar* data, int count) {
  std::fputs("\r\n", stderr);
  if (data && count > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (long i = 0; i < 2L * count; ++i) std::fprintf(stderr, "%2X ", bytes[i]);
  }
  std::fputs("\r\n", stderr);
  std::fflush(stderr);
}

// --- Phrase log ---

int _VokEnablePhraseLog(VokHandle handle, int on) {
  return vok::GuardedExport([&]() -> int {
    EngineStmt* stmt = EngineStmt::FromHandle(handle);
    if (!stmt) return VOK_E_HANDLE;
    if (!on) {
      stmt->ReplacePhraseLog(nullptr);
    } else if (!stmt->phrase_log()) {
      PhraseLog* log = PhraseLog::NewHandle();
      if (!log) return VOK_E_NOMEM;
      stmt->ReplacePhraseLog(log);
    }
    return VOK_OK;
  });
}

int _VokGetPhraseLog(VokHandle handle, VokHandle* log) {
  return vok::GuardedExport([&]() -> int {
    const EngineStmt* stmt = EngineStmt::FromHandle(handle);
    if (!stmt) return VOK_E_HANDLE;
    if (!log) return VOK_E_ARG;
    *log = stmt->phrase_log();
    return VOK_OK;
  });
}

int _VokPhraseLogGetItemCount(VokHandle handle, int* count) {
  return vok::GuardedExport([&]() -> int {
    const PhraseLog* log = PhraseLog::FromHandle(handle);
    if (!log) return VOK_E_HANDLE;
    if (!count) return VOK_E_ARG;
    *count = log->count();
    return VOK_OK;
  });
}

int _VokPhraseLogGetItem(VokHandle handle, int index, int* src_pos, char* src, int* src_len,
                         int* tgt_pos, char* tgt, int* tgt_len) {
  return vok::GuardedExport([&]() -> int {
    const PhraseLog* log = PhraseLog::FromHandle(handle);
    if (!log) return VOK_E_HANDLE;
    if (index < 0 || index >= log->count()) return VOK_E_ARG;
    if (!src_pos || !src || !src_len || !tgt_pos || !tgt || !tgt_len) return VOK_E_ARG;
    if (*src_len <= 0 || *tgt_len <= 0) return VOK_E_ARG;
    const vok::PhraseLogEntry& e = log->entry(index);
    *src_pos = e.source_pos;
    *tgt_pos = e.target_pos;
    *src_len = vok::CopyOutText(e.source, src, *src_len);
    *tgt_len = vok::CopyOutText(e.target, tgt, *tgt_len);
    return VOK_OK;
  });
}

}  // extern "C"
