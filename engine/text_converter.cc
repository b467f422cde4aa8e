#include "text_converter.h"

#include "env.h"
#include "pipeline.h"
#include "statement.h"

namespace vok {
namespace {

// The master table's own direction: Simplified usage (column 1) replaced by
// Traditional usage (column 0).
constexpr uint32_t kMasterPair = 0x0100;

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
  Status MasterPassBig5(std::string_view in, std::string* out) override {
    return ReplacePhrasesDB(stmt_, in, true, kMasterPair, true, out);
  }
  const CharTableSlot& slot(int i) const override { return env_.slot(i); }

 private:
  EngineStmt& stmt_;
  EngineEnv& env_;
};

}  // namespace

Status ConverterForStatement(const void* stmt_handle, std::unique_ptr<TextConverter>* out) {
  EngineStmt* stmt = EngineStmt::FromHandle(stmt_handle);
  if (!stmt) return Status::kBadHandle;
  EngineEnv* env = stmt->live_env();
  if (!env) return Status::kEnvGone;
  try {
    *out = std::make_unique<StatementConverter>(*stmt, *env);
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
  return Status::kOk;
}

}  // namespace vok
