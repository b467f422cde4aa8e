/*
 * Keeps one text in double-byte or UCS-2 form, not both, and re-encodes it in place when a read
 * asks for the other family. ReadDB and ReadUni first settle which family text_ holds, calling
 * ToDB or ToUni if needed, then copy a prefix out. Both conversions write to a local string and
 * store it through set_text, so the byte limit covers converted text too. InnerDB and InnerUni
 * hand out pointers into text_ and do not convert.
 */
#include "conv_result.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pipeline.h"
#include "statement.h"

namespace vok {
namespace {

// The direction that re-encodes a result's text in the other family without
// changing its script.
int32_t SameScriptDirection(int32_t kind) { return kind == kResultTraditional ? 2 : 3; }

}  // namespace

Status ConvResult::set_text(std::string db) noexcept {
  if (db.size() > max_bytes_) return Status::kBadArgument;
  text_ = std::move(db);
  return Status::kOk;
}

Status ConvResult::set_text(std::u16string uni) noexcept {
  if (!UnitsFit(uni.size(), max_bytes_)) return Status::kBadArgument;
  text_ = std::move(uni);
  return Status::kOk;
}

int32_t ConvResult::HeldLength() const noexcept {
  if (const auto* db = std::get_if<std::string>(&text_)) return static_cast<int32_t>(db->size());
  if (const auto* uni = std::get_if<std::u16string>(&text_)) {
    return static_cast<int32_t>(uni->size());
  }
  return 0;
}

int32_t ConvResult::ByteLength() const noexcept {
  if (const auto* uni = std::get_if<std::u16string>(&text_)) {
    // A UCS-2 unit takes two bytes, so 3 units give 6 here but 3 in HeldLength.
    return static_cast<int32_t>(uni->size() * 2);
  }
  return HeldLength();
}

// The UCS-2 to double-byte pipeline checks its statement and environment
// before it looks at the count, so an empty text is converted only for a live
// statement on a live environment.
Status ConvResult::ToDB() {
  EngineStmt* stmt = EngineStmt::FromHandle(statement_);
  if (!stmt) return Status::kBadHandle;
  if (!stmt->live_env()) return Status::kEnvGone;
  const std::u16string& uni = std::get<std::u16string>(text_);
  if (uni.empty()) {
    // This assignment destroys the string that uni refers to, so uni must not be used after it.
    text_ = std::string();
    return Status::kOk;
  }
  std::string db;
  // The output goes to a local, so text_ stays intact both as the source and when the call fails.
  // Traditional text passes direction 2, any other kind 3.
  Status s = ConvertUniToDB(*stmt, uni, SameScriptDirection(kind_), 0x0000, &db);
  return s == Status::kOk ? set_text(std::move(db)) : s;
}

// The double-byte to UCS-2 pipeline takes an empty text before it checks the
// environment.
Status ConvResult::ToUni() {
  EngineStmt* stmt = EngineStmt::FromHandle(statement_);
  if (!stmt) return Status::kBadHandle;
  const std::string& db = std::get<std::string>(text_);
  if (db.empty()) {
    text_ = std::u16string();
    return Status::kOk;
  }
  std::u16string uni;
  Status s = ConvertDBToUni(*stmt, db, SameScriptDirection(kind_), 0x0000, &uni);
  return s == Status::kOk ? set_text(std::move(uni)) : s;
}

Status ConvResult::ReadDB(char* buf, int32_t* count) {
  try {
    if (!has_text()) {
      text_ = std::string();
      if (*count > 0) buf[0] = '\0';
      *count = 0;
      return Status::kOk;
    }
    if (holds_uni()) {
      Status s = ToDB();
      if (s != Status::kOk) return s;
    }
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
  const std::string& db = std::get<std::string>(text_);
  // With 10 bytes held and *count 5, 5 bytes are copied; the cut can fall between the two bytes of
  // a character. The held text stays whole, so the next read starts at its beginning again.
  int32_t n = std::min(*count, static_cast<int32_t>(db.size()));
  std::memcpy(buf, db.data(), static_cast<std::size_t>(n));
  *count = n;
  return Status::kOk;
}

Status ConvResult::ReadUni(char16_t* buf, int32_t* count) {
  try {
    if (!has_text()) {
      text_ = std::u16string();
      if (*count > 0) buf[0] = u'\0';
      *count = 0;
      return Status::kOk;
    }
    if (holds_db()) {
      Status s = ToUni();
      if (s != Status::kOk) return s;
    }
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
  const std::u16string& uni = std::get<std::u16string>(text_);
  int32_t n = std::min(*count, static_cast<int32_t>(uni.size()));
  // The count is in units but memcpy takes bytes: 4 units copy 8 bytes.
  std::memcpy(buf, uni.data(), static_cast<std::size_t>(n) * sizeof(char16_t));
  *count = n;
  return Status::kOk;
}

// The pointer stays owned by the result and goes stale once text_ changes, for instance when
// ReadUni converts it. On a result without text this call also fixes the family, so a following
// InnerUni returns null.
const char* ConvResult::InnerDB() {
  if (!has_text()) text_ = std::string();
  const auto* db = std::get_if<std::string>(&text_);
  return db ? db->c_str() : nullptr;
}

const char16_t* ConvResult::InnerUni() {
  if (!has_text()) text_ = std::u16string();
  const auto* uni = std::get_if<std::u16string>(&text_);
  return uni ? uni->c_str() : nullptr;
}

ConvResult* ConvResult::NewHandle(int32_t kind, const void* statement,
                                  std::size_t max_bytes) noexcept {
  return NewHandleObject<ConvResult>(kTagResult, kind, statement, max_bytes);
}

ConvResult* ConvResult::FromHandle(const void* handle) noexcept {
  return AsHandle<ConvResult>(handle, kTagResult, HandleTest::kTagAndSize);
}

}  // namespace vok
