/*
 * Connects the TextConverter interface to the conversion pipeline of one statement.
 * ConverterForStatement turns a handle into a converter that passes each call on with the
 * statement and environment it holds. Text can also arrive in pieces through a stream: the
 * statement's converter opens a pipeline stream, while the base class falls back to one that
 * gathers all pieces and converts at the end.
 */
#include "text_converter.h"

#include <new>

#include "env.h"
#include "pipeline.h"
#include "statement.h"

namespace vok {
namespace {

// The master table's own direction: Simplified usage (column 1) replaced by
// Traditional usage (column 0).
constexpr uint32_t kMasterPair = 0x0100;

// Holds plain references and owns neither object, so the statement and its environment have to
// stay open for as long as the converter is used.
class StatementConverter : public TextConverter {
 public:
  StatementConverter(EngineStmt& stmt, EngineEnv& env) : stmt_(stmt), env_(env) {}

  Status ConvertDD(std::string_view in, int direction, uint16_t pair, std::string* out) override {
    return ConvertDBToDB(stmt_, in, direction, pair, out);
  }
  Status ConvertDU(std::string_view in, int direction, uint16_t pair,
                   std::u16string* out) override {
    return ConvertDBToUni(stmt_, in, direction, pair, out);
  }
  Status ConvertUD(std::u16string_view in, int direction, uint16_t pair,
                   std::string* out) override {
    return ConvertUniToDB(stmt_, in, direction, pair, out);
  }
  Status ConvertUU(std::u16string_view in, int direction, uint16_t pair,
                   std::u16string* out) override {
    return ConvertUniToUni(stmt_, in, direction, pair, out);
  }
  // Takes no direction or pair from the caller: the master table's own pair is fixed here.
  Status MasterPassBig5(std::string_view in, std::string* out) override {
    return ReplacePhrasesDB(stmt_, in, true, kMasterPair, true, out);
  }
  const CharTableSlot& slot(int i) const override { return env_.slot(i); }
  Status OpenStream(bool uni_in, bool uni_out, int direction, uint16_t pair,
                    std::unique_ptr<TextStream>* out) override {
    return OpenPipelineStream(stmt_, uni_in, uni_out, direction, pair, out);
  }

 private:
  EngineStmt& stmt_;
  EngineEnv& env_;
};

// Keeps the pieces and converts the whole text with the last one.
class WholeTextStream : public TextStream {
 public:
  WholeTextStream(TextConverter& converter, bool uni_in, bool uni_out, int direction, uint16_t pair)
      : converter_(converter),
        uni_in_(uni_in),
        uni_out_(uni_out),
        direction_(direction),
        pair_(pair) {}

  // Output appears only with the last piece, appended to what out already holds, and whatever was
  // converted is passed on even when the status is an error. text_ is not emptied afterwards, so
  // one stream serves one text.
  Status Feed(FamilyText& piece, bool last, FamilyText* out) override {
    try {
      text_.db.append(piece.db);
      text_.uni.append(piece.uni);
      if (!last) return Status::kOk;
      FamilyText converted;
      Status s = Convert(&converted);
      out->db.append(converted.db);
      out->uni.append(converted.uni);
      return s;
    } catch (const std::bad_alloc&) {
      return Status::kOutOfMemory;
    }
  }

 private:
  // The input family picks the buffer to read and the output family the one to fill: uni_in_ true
  // with uni_out_ false reads text_.uni and writes to->db.
  Status Convert(FamilyText* to) {
    if (uni_in_) {
      return uni_out_ ? converter_.ConvertUU(text_.uni, direction_, pair_, &to->uni)
                      : converter_.ConvertUD(text_.uni, direction_, pair_, &to->db);
    }
    return uni_out_ ? converter_.ConvertDU(text_.db, direction_, pair_, &to->uni)
                    : converter_.ConvertDD(text_.db, direction_, pair_, &to->db);
  }

  TextConverter& converter_;
  bool uni_in_, uni_out_;
  int direction_;
  uint16_t pair_;
  FamilyText text_;
};

}  // namespace

// The stream keeps a reference to this converter, which has to outlive it. *out is set only on
// success.
Status TextConverter::OpenStream(bool uni_in, bool uni_out, int direction, uint16_t pair,
                                 std::unique_ptr<TextStream>* out) {
  try {
    auto stream = std::make_unique<WholeTextStream>(*this, uni_in, uni_out, direction, pair);
    FamilyText nothing, checked;
    // Converts an empty text on a throwaway stream, so a direction or pair the converter refuses
    // is reported on opening and not after all pieces have been gathered.
    if (Status s = stream->Feed(nothing, true, &checked); s != Status::kOk) return s;
    *out = std::make_unique<WholeTextStream>(*this, uni_in, uni_out, direction, pair);
    return Status::kOk;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

// The handle is checked before the environment, as live_env() needs a valid statement. On any
// error *out stays as it was.
Status ConverterForStatement(const void* stmt_handle, std::unique_ptr<TextConverter>* out) {
  EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
  if (!stmt) return Status::kBadHandle;
  EngineEnv* env = stmt->live_env();
  // A statement can outlive its environment, so a valid handle alone is not enough to convert
  // with.
  if (!env) return Status::kEnvGone;
  try {
    *out = std::make_unique<StatementConverter>(*stmt, *env);
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
  return Status::kOk;
}

}  // namespace vok
