// The list file (the program's "PCTS.LST") is a table-file container with
// protection field 0 and kind 3. Its body is text lines ending in CR LF, two
// per user table in list order: the table's status word in decimal, then the
// table's path as stored in the table.
#include "statement.h"

#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "env.h"
#include "phrase_table.h"
#include "table_file.h"

namespace vok {
namespace {

constexpr int16_t kListProtection = 0;

// The body's lines, split at runs of CR and LF; empty lines never appear.
std::vector<std::string_view> ListLines(std::string_view body) {
  // The views point into `body` and last only as long as its bytes do. "1\r\n/a\r\n" gives "1" and
  // "/a"; the search past the final CR LF finds nothing and ends the loop.
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = body.size();
    if (end > at) lines.push_back(body.substr(at, end - at));
    at = body.find_first_not_of("\r\n", end);
    if (at == std::string_view::npos) break;
  }
  return lines;
}

}  // namespace

EngineStmt::~EngineStmt() {
  ReplacePhraseLog(nullptr);
  UnloadAll();
}

EngineStmt* EngineStmt::NewHandle(EngineEnv* env, int32_t limit) noexcept {
  return NewHandleObject<EngineStmt>(kTagStmt, env, limit);
}

EngineStmt* EngineStmt::FromHandle(const void* handle) noexcept {
  return AsHandle<EngineStmt>(handle, kTagStmt, HandleTest::kTagOnly);
}

EngineEnv* EngineStmt::live_env() const noexcept { return EngineEnv::FromHandle(env_); }

int32_t EngineStmt::IndexOf(const PhraseTable* table) const noexcept {
  for (int32_t i = 0; i < tables_.size(); ++i) {
    if (tables_.GetAt(i) == table) return i;
  }
  return -1;
}

// Counted from the list on each call, so no counter has to follow loads, unloads and merges. With
// a limit of 2, a list of two ordinary and three protected tables counts 2: another ordinary table
// is refused, another protected one still loads.
int32_t EngineStmt::OrdinaryTableCount() const noexcept {
  int32_t n = 0;
  for (void* table : tables_) n += static_cast<PhraseTable*>(table)->is_protected() ? 0 : 1;
  return n;
}

bool EngineStmt::Lists(std::string_view path) const noexcept {
  for (void* table : tables_) {
    if (static_cast<PhraseTable*>(table)->path().view() == path) return true;
  }
  return false;
}

void EngineStmt::ReplacePhraseLog(PhraseLog* log) noexcept {
  // Passing the log already held must not release it, or phrase_log_ would keep a dead pointer.
  if (phrase_log_ && phrase_log_ != log) ReleaseHandleObject(phrase_log_);
  phrase_log_ = log;
}

void EngineStmt::Adopt(PhraseTable* table) {
  // If Add throws, the table is neither listed nor owned yet, so the callers' catch blocks can
  // simply release it.
  tables_.Add(table);
  table->set_owner(this);
  Touch();
}

Status EngineStmt::NewTable(std::string_view path, PhraseTable** out) {
  if (OrdinaryTableCount() >= limit_) return Status::kLimitReached;
  PhraseTable* table = PhraseTable::NewHandle();
  if (!table) return Status::kOutOfMemory;
  try {
    table->set_path(path);
    table->set_status(1);
    Adopt(table);
  } catch (const std::bad_alloc&) {
    ReleaseHandleObject(table);
    return Status::kOutOfMemory;
  }
  *out = table;
  return Status::kOk;
}

Status EngineStmt::LoadTable(const std::string& path, PhraseTable** out) {
  if (Lists(path)) return Status::kOk;
  PhraseTable* table = PhraseTable::NewHandle();
  if (!table) return Status::kOutOfMemory;
  Status loaded;
  try {
    loaded = table->Load(path, PhraseTable::Role::kUser);
    // Whether a table is protected is known only once its file is read, so the limit is tested
    // after Load and before Adopt; a table over the limit is released below without having been
    // listed.
    if (loaded == Status::kOk && !table->is_protected() && OrdinaryTableCount() >= limit_) {
      loaded = Status::kLimitReached;
    }
    if (loaded == Status::kOk) {
      table->set_status(1);
      Adopt(table);
    }
  } catch (const std::bad_alloc&) {
    loaded = Status::kOutOfMemory;
  }
  if (loaded != Status::kOk) {
    ReleaseHandleObject(table);
    return loaded;
  }
  *out = table;
  return Status::kOk;
}

void EngineStmt::ForgetTable(const PhraseTable* table) noexcept {
  // Reached while the table is being destroyed, so the pointer is only compared, never followed.
  int32_t i = IndexOf(table);
  if (i < 0) return;
  tables_.RemoveAt(i);
  Touch();
}

void EngineStmt::UnloadTable(PhraseTable* table) noexcept {
  if (IndexOf(table) < 0) return;
  // The table's destructor takes it out of the list.
  ReleaseHandleObject(table);
}

void EngineStmt::UnloadAll() noexcept {
  // Each table leaves the list and loses its owner before it is released, so its destructor has no
  // list entry left to remove while this loop runs.
  while (!tables_.empty()) {
    auto* table = tables_.At<PhraseTable>(tables_.size() - 1);
    tables_.RemoveAt(tables_.size() - 1);
    table->clear_owner();
    ReleaseHandleObject(table);
  }
  tables_.RemoveAll();
  list_path_.Clear();
  Touch();
}

Status EngineStmt::MergeTables(PhraseTable* target, PhraseTable* source) {
  if (tables_.empty()) return Status::kBadArgument;
  if (target == source || IndexOf(target) < 0 || IndexOf(source) < 0) {
    return Status::kBadArgument;
  }
  // The insert position is the target's item count: with 5 items there, the source's first item
  // goes in at index 5. The source is released only after its items are taken.
  target->TakeItemsFrom(*source, target->item_count());
  UnloadTable(source);
  return Status::kOk;
}

Status EngineStmt::LoadList(const std::string& path) {
  // Only tables that came with a loaded list are replaced. While list_path_ is empty, the tables
  // already here stay and the new ones follow them.
  if (!list_path_.empty()) UnloadAll();
  TableFileContents file;
  // A list whose checksum fails is reported as a refused table, as it always has been.
  const Status read = ReadTableFileStatus(path, Status::kListRefused, Status::kTableRefused, &file);
  if (read != Status::kOk) return read;
  if (file.header.protection() != kListProtection || file.header.kind() != kKindList) {
    return Status::kListRefused;
  }
  std::vector<std::string_view> lines = ListLines(file.body);
  // Four lines give pairs at i = 0 and i = 2. With three, the first pair has been handled when i =
  // 2 finds no partner, and the load ends with list_path_ not set.
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    if (i + 1 == lines.size()) return Status::kUnpairedStatusLine;
    // Null again for each pair: it stays null when the path is already listed, and that table then
    // keeps the status it has.
    PhraseTable* table = nullptr;
    Status loaded = LoadTable(std::string(lines[i + 1]), &table);
    if (loaded == Status::kOutOfMemory) return loaded;
    // Tables that fail to load, and paths already listed, are skipped.
    if (loaded == Status::kOk && table) table->set_status(ParseDecimalLine(lines[i]));
  }
  list_path_.Assign(path);
  return Status::kOk;
}

Status EngineStmt::SaveList(const char* path) const {
  std::string target = path && *path ? std::string(path) : std::string(list_path_.view());
  if (target.empty()) return Status::kBadArgument;

  TableFileHeader header;
  const int32_t now = static_cast<int32_t>(std::time(nullptr));
  // An existing header is reused so that its creation time survives; a new one is made only when
  // none can be read from the target.
  if (!ReadTableFileHeader(target, &header)) {
    header = FreshTableHeader(kListProtection, kKindList, now);
  }
  std::string body;
  for (void* entry : tables_) {
    const auto* table = static_cast<const PhraseTable*>(entry);
    // The tables are written before the list, so a failed save returns with the list file as it
    // was.
    Status saved = table->Save(nullptr, table->kind(), false);
    if (saved != Status::kOk) return saved;
    body += std::to_string(table->status());
    body += "\r\n";
    body += table->path().view();
    body += "\r\n";
  }
  if (!SaveTableFile(target, header, body, now)) {
    return Status::kOpenFailed;
  }
  return Status::kOk;
}

}  // namespace vok
