#include "phrase_table.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <new>
#include <utility>

#include "env.h"
#include "statement.h"
#include "table_file.h"

namespace vok {
namespace {

// Protection field of a table file: 0 marks a protected table.
constexpr int16_t kProtectedField = 0;
constexpr int16_t kOrdinaryField = 1;

int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

// Splits a body at each CR LF pair. An empty line is a line; the text after
// the last CR LF is a line only when it is not empty. Lines of any length are
// accepted, so a table this engine wrote always reads back.
class CrLfLines {
 public:
  explicit CrLfLines(std::string_view body) : rest_(body) {}
  bool Next(std::string_view* line) {
    if (rest_.empty()) return false;
    std::size_t end = EndOfLine(rest_);
    if (end == rest_.size()) {
      *line = rest_;
      rest_ = {};
    } else {
      *line = rest_.substr(0, end);
      rest_.remove_prefix(end + 2);
    }
    return true;
  }
  // The number of lines Next gives for `body`.
  static std::size_t Count(std::string_view body) {
    std::size_t lines = 0;
    while (!body.empty()) {
      ++lines;
      body.remove_prefix(std::min(body.size(), EndOfLine(body) + 2));
    }
    return lines;
  }

 private:
  // Where the first CR LF of `text` starts, or its size when it has none.
  // Lines are short, so a plain scan beats a search call per line.
  static std::size_t EndOfLine(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '\r' && text[i + 1] == '\n') return i;
    }
    return text.size();
  }

  std::string_view rest_;
};

int ColumnsOfKind(int32_t kind) { return kind == kKindSixColumns ? 6 : 2; }

}  // namespace

int32_t ParseDecimalLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

PhraseTable::~PhraseTable() {
  if (owner_stmt_) owner_stmt_->ForgetTable(this);
  if (owner_env_) owner_env_->ForgetMaster(this);
  RemoveAllItems();
}

PhraseTable* PhraseTable::NewHandle() noexcept { return NewHandleObject<PhraseTable>(kTagTable); }

PhraseTable* PhraseTable::FromHandle(const void* handle) noexcept {
  return AsHandle<PhraseTable>(handle, kTagTable, HandleTest::kTagOnly);
}

void PhraseTable::set_status(int32_t status) noexcept {
  status_ = status;
  Touch();
}

void PhraseTable::AppendItem(std::string_view column0, std::string_view column1) {
  auto item = std::make_unique<PhraseItem>(-1, column0, column1);
  items_.Add(item.get());
  PhraseItem* added = item.release();
  index_.AddItem(added);
  Touch();
}

void PhraseTable::InsertItem(int32_t position, std::string_view column0, std::string_view column1,
                             bool enabled) {
  auto item = std::make_unique<PhraseItem>(enabled ? 1 : 0, column0, column1);
  items_.InsertAt(position, item.get());
  PhraseItem* added = item.release();
  index_.RefileItem(added, items_);
  Touch();
}

void PhraseTable::ModifyItem(int32_t i, uint32_t pair, std::string_view source,
                             std::string_view target) {
  PhraseItem* item = this->item(i);
  // Copies first: on running out of memory the item and index stay as they were.
  NarrowStr new_source(source), new_target(target);
  index_.RemoveItem(item);
  item->column(PairSource(pair)) = std::move(new_source);
  item->column(PairTarget(pair)) = std::move(new_target);
  index_.RefileItem(item, items_);
  Touch();
}

void PhraseTable::EnableItem(int32_t i, bool enabled) noexcept {
  item(i)->set_flags(enabled ? 1 : 0);
  Touch();
}

void PhraseTable::DeleteItems(int32_t first, int32_t count) noexcept {
  if (count <= 0) return;
  for (int32_t i = first; i < first + count; ++i) index_.RemoveItem(item(i));
  for (int32_t i = first; i < first + count; ++i) delete item(i);
  items_.RemoveAt(first, count);
  Touch();
}

void PhraseTable::TakeItemsFrom(PhraseTable& source, int32_t position) {
  if (&source == this) return;
  if (!source.items_.empty()) {
    items_.InsertArrayAt(position, source.items_);
    source.index_.Clear();
    source.items_.RemoveAll();
    source.Touch();
  }
  RebuildIndex();
  Touch();
}

void PhraseTable::RemoveAllItems() noexcept {
  index_.Clear();
  for (void* item : items_) delete static_cast<PhraseItem*>(item);
  items_.RemoveAll();
  Touch();
}

void PhraseTable::RebuildIndex() {
  index_.Clear();
  index_.AddItems(items_);
}

Status PhraseTable::Load(const std::string& path, Role role) {
  RemoveAllItems();
  TableFileContents file;
  const Status read =
      ReadTableFileStatus(path, Status::kTableRefused, Status::kTableRefused, &file);
  if (read != Status::kOk) return read;
  int16_t protection = file.header.protection();
  int16_t kind = file.header.kind();
  if (protection != kProtectedField && protection != kOrdinaryField) {
    return Status::kTableRefused;
  }
  if (role == Role::kMaster && kind != kKindMaster) return Status::kNotMaster;
  if (role == Role::kUser && kind != kKindTwoColumns && kind != kKindSixColumns) {
    return Status::kTableRefused;
  }

  protected_ = protection == kProtectedField;
  const int columns = ColumnsOfKind(kind);
  // The item list is made at its full size at once: one item per flags line
  // and the column lines after it, the last item perhaps short of columns.
  const std::size_t count = (CrLfLines::Count(file.body) + columns) / (columns + 1);
  if (count > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
  items_.SetSize(static_cast<int32_t>(count));
  int32_t made = 0;
  try {
    CrLfLines lines(file.body);
    std::string_view flags_line;
    while (lines.Next(&flags_line)) {
      auto item = std::make_unique<PhraseItem>();
      item->set_flags(ParseDecimalLine(flags_line));
      for (int c = 0; c < columns; ++c) {
        std::string_view text;
        if (!lines.Next(&text)) break;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        item->column(c).Assign(text);
      }
      items_.SetAt(made++, item.release());
    }
  } catch (...) {
    items_.SetSize(made);
    throw;
  }
  index_.AddItems(items_);
  path_.Assign(path);
  kind_ = kind;
  Touch();
  return Status::kOk;
}

std::string PhraseTable::EncodeBody(int32_t kind) const {
  const int columns = ColumnsOfKind(kind);
  std::string body;
  for (void* entry : items_) {
    const auto* item = static_cast<const PhraseItem*>(entry);
    body += std::to_string(item->flags());
    body += "\r\n";
    for (int c = 0; c < columns; ++c) {
      body += item->text(c);
      body += "\r\n";
    }
  }
  return body;
}

Status PhraseTable::Save(const char* path, int32_t kind, bool append) const {
  if (kind != kKindTwoColumns && kind != kKindSixColumns) return Status::kBadArgument;
  std::string target;
  if (path && *path) {
    target = path;
  } else {
    target = path_.c_str();
    append = false;
  }

  const int32_t now = Now();
  const int16_t protection = protected_ ? kProtectedField : kOrdinaryField;
  TableFileHeader header;
  bool existing = ReadTableFileHeader(target, &header);
  if (!existing) header = FreshTableHeader(protection, kKindTwoColumns, now);
  header.set_kind(static_cast<int16_t>(kind));
  header.set_protection(protection);

  std::string body;
  if (append && existing) {
    // Appending to a damaged file would bless its damage with a fresh
    // checksum; refuse and leave it for the user to look at.
    TableFileContents old;
    const Status read =
        ReadTableFileStatus(target, Status::kTableRefused, Status::kTableRefused, &old);
    if (read != Status::kOk) return read;
    body = std::move(old.body);
  }
  body += EncodeBody(kind);
  if (!SaveTableFile(target, header, body, now)) {
    return Status::kOpenFailed;
  }
  return Status::kOk;
}

}  // namespace vok
