#include "phrase_pass.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "char_table.h"
#include "env.h"
#include "phrase_item.h"
#include "phrase_log.h"
#include "phrase_table.h"
#include "phrase_trie.h"
#include "pipeline.h"
#include "statement.h"

namespace vok {
namespace {

// Keys of text characters are 0 to 0xFFFF; this one means that every item is
// a candidate (the character's conversion gave no key).
constexpr int32_t kAnyKey = -1;

// What the environment contributes to a prepared form: the slots (through the
// environment's generation) and the master table.
struct EnvStamp {
  const EngineEnv* env = nullptr;
  uint64_t env_generation = 0;
  const PhraseTable* master = nullptr;
  uint64_t master_generation = 0;

  bool operator==(const EnvStamp&) const = default;
};

EnvStamp StampOf(const EngineEnv& env) {
  EnvStamp s;
  s.env = &env;
  s.env_generation = env.generation();
  s.master = env.master();
  s.master_generation = s.master ? s.master->generation() : 0;
  return s;
}

// The user tables a prepared form was built from, every one of them whatever
// its status, each with the generation it had.
struct ListStamp {
  uint64_t stmt_generation = 0;
  std::vector<std::pair<const PhraseTable*, uint64_t>> tables;

  static ListStamp Of(const EngineStmt& stmt) {
    ListStamp s;
    s.stmt_generation = stmt.generation();
    s.tables.reserve(static_cast<std::size_t>(stmt.table_count()));
    for (int32_t i = 0; i < stmt.table_count(); ++i) {
      s.tables.emplace_back(stmt.table(i), stmt.table(i)->generation());
    }
    return s;
  }

  bool Matches(const EngineStmt& stmt) const {
    if (stmt_generation != stmt.generation() ||
        tables.size() != static_cast<std::size_t>(stmt.table_count())) {
      return false;
    }
    for (int32_t i = 0; i < stmt.table_count(); ++i) {
      const PhraseTable* t = stmt.table(i);
      if (tables[i].first != t || tables[i].second != t->generation()) return false;
    }
    return true;
  }
};

struct Entry {
  uint32_t source_length;  // in units of the text
  uint32_t target_at;      // in PreparedPass::targets
  uint32_t target_length;
  uint32_t log_at;  // source then target, in PreparedPass::log_text
  uint32_t log_source_length;
  uint32_t log_target_length;
};

// The tables of one pass, prepared for one text form. Entries are numbered in
// list order of the tables and table order of the items, so the first match
// is the match with the smallest entry number.
template <class Char>
struct PreparedPass {
  bool traditional = true;
  uint32_t pair = 0;
  bool master = false;
  EnvStamp env_stamp;
  ListStamp list_stamp;

  // How far past a position the walk may read to settle it: the longest
  // source phrase and one unit more (at least two, a lead byte and its trail).
  std::size_t lookahead = 2;

  // The source phrases, by entry number.
  PhraseTrie<Char> trie;
  std::vector<Entry> entries;
  std::basic_string<Char> targets;
  std::string log_text;
};

// Characters' keys, settled once per state of the environment. A key comes
// from converting the one character to Big5 (with the master pass where the
// pipeline has one), so it can change with any slot or the master table.
struct KeyCache {
  // Keys by a 16-bit code, kUnsettled until looked up.
  class Table {
   public:
    static constexpr int32_t kUnsettled = INT32_MIN;
    int32_t Find(uint32_t code) const { return keys_.empty() ? kUnsettled : keys_[code]; }
    int32_t Settle(uint32_t code, int32_t key) {
      if (keys_.empty()) keys_.assign(0x10000, kUnsettled);
      return keys_[code] = key;
    }
    // Keeps the memory: a table of keys is needed again as soon as the
    // environment changes, and its 256 KB are dearer to map than to fill.
    void Clear() { std::fill(keys_.begin(), keys_.end(), kUnsettled); }

   private:
    std::vector<int32_t> keys_;
  };

  EnvStamp stamp;
  // Simplified double-byte text: by lead << 8 | trail, or by the lead byte
  // alone when it ends the text.
  Table simplified_db;
  Table traditional_unit;
  Table simplified_unit;

  void Refresh(const EngineEnv& env) {
    EnvStamp now = StampOf(env);
    if (now == stamp) return;
    stamp = now;
    simplified_db.Clear();
    traditional_unit.Clear();
    simplified_unit.Clear();
  }
};

constexpr std::size_t kMaxPreparedPerFamily = 8;

template <class Char>
using PassList = std::vector<std::unique_ptr<PreparedPass<Char>>>;

}  // namespace

class PhrasePassCache {
 public:
  KeyCache keys;
  PassList<char> db_passes;
  PassList<char16_t> uni_passes;

  template <class Char>
  PassList<Char>& passes() {
    if constexpr (std::is_same_v<Char, char>) {
      return db_passes;
    } else {
      return uni_passes;
    }
  }
};

void PhrasePassCacheDeleter::operator()(PhrasePassCache* cache) const noexcept { delete cache; }

namespace {

PhrasePassCache& CacheOf(EngineStmt& stmt) {
  auto& cache = stmt.pass_cache();
  if (!cache) cache.reset(new PhrasePassCache);
  return *cache;
}

// The key of one character from its conversion to Big5; kAnyKey when the
// conversion gives no result.
int32_t KeyOfConversion(Status status, std::string_view big5) {
  return status == Status::kOk && !big5.empty() ? FirstCharKey(big5) : kAnyKey;
}

int32_t SimplifiedDBKey(EngineStmt& stmt, PhrasePassCache& cache, std::string_view character) {
  uint32_t code = static_cast<uint8_t>(character[0]);
  if (character.size() == 2) code = code << 8 | static_cast<uint8_t>(character[1]);
  if (int32_t known = cache.keys.simplified_db.Find(code); known != KeyCache::Table::kUnsettled) {
    return known;
  }
  std::string big5;
  Status s = ConvertDBToDB(stmt, character, 0, 0x0000, &big5);
  // Converting prepares the master pass, never a key: the table is as it was.
  return cache.keys.simplified_db.Settle(code, KeyOfConversion(s, big5));
}

int32_t UnitKey(EngineStmt& stmt, PhrasePassCache& cache, char16_t unit, bool traditional) {
  auto& keys = traditional ? cache.keys.traditional_unit : cache.keys.simplified_unit;
  if (int32_t known = keys.Find(unit); known != KeyCache::Table::kUnsettled) return known;
  std::string big5;
  Status s =
      ConvertUniToDB(stmt, std::u16string_view(&unit, 1), traditional ? 2 : 0, 0x0000, &big5);
  return keys.Settle(unit, KeyOfConversion(s, big5));
}

bool IsCandidate(int32_t text_key, int32_t item_key) {
  return text_key == kAnyKey || (item_key != 0 && item_key == text_key);
}

// Builds a PreparedPass: converts the phrases and fills the trie.
template <class Char>
class PassBuilder {
 public:
  using Text = std::basic_string<Char>;

  PassBuilder(EngineStmt& stmt, EngineEnv& env, PhrasePassCache& cache, const PassShape& shape)
      : stmt_(stmt), env_(env), cache_(cache), shape_(shape) {}

  std::unique_ptr<PreparedPass<Char>> Build() {
    auto pass = std::make_unique<PreparedPass<Char>>();
    p_ = pass.get();
    p_->traditional = shape_.traditional;
    p_->pair = shape_.pair;
    p_->master = shape_.master;
    p_->env_stamp = StampOf(env_);
    if (!shape_.master) p_->list_stamp = ListStamp::Of(stmt_);

    constexpr bool kUnicode = std::is_same_v<Char, char16_t>;
    use_index_ = kUnicode
                     ? IsSlotLoaded(env_, kSlotTradUniToBig5) &&
                           IsSlotLoaded(env_, kSlotSimpUniToGb) && IsSlotLoaded(env_, kSlotGbToBig5)
                     : IsSlotLoaded(env_, kSlotGbToBig5);

    const int source = PairSource(shape_.pair);
    const int target = PairTarget(shape_.pair);
    auto add_table = [&](const PhraseTable* table) {
      if (!table || !table->in_use()) return;
      for (int32_t i = 0; i < table->item_count(); ++i) {
        const PhraseItem& item = *table->item(i);
        if (!item.enabled() || item.text(source).empty() || item.text(target).empty()) continue;
        AddItem(item, source, target);
      }
    };
    if (shape_.master) {
      add_table(env_.master());
    } else {
      for (int32_t t = 0; t < stmt_.table_count(); ++t) add_table(stmt_.table(t));
    }
    p_->trie = trie_.Finish();
    return pass;
  }

 private:
  // Appends a stored (Big5) phrase to `out` in the form of the pass's text.
  void AppendTextForm(std::string_view big5, Text* out) const {
    if constexpr (std::is_same_v<Char, char16_t>) {
      if (shape_.traditional) {
        MapDBToUni(env_, true, big5, out);
      } else {
        MapDBToUniCross(env_, true, big5, out);
      }
    } else if (shape_.traditional) {
      out->append(big5);
    } else {
      MapDBToDB(env_, true, big5, out);
    }
  }

  void AddItem(const PhraseItem& item, int source, int target) {
    source_.clear();
    AppendTextForm(item.text(source), &source_);
    if (source_.empty()) return;
    const auto number = static_cast<int32_t>(p_->entries.size());
    Entry e{};
    e.source_length = static_cast<uint32_t>(source_.size());
    e.target_at = static_cast<uint32_t>(p_->targets.size());
    AppendTextForm(item.text(target), &p_->targets);
    e.target_length = static_cast<uint32_t>(p_->targets.size()) - e.target_at;
    // Only a user pass logs. A double-byte pass logs the phrases as matched
    // and written; a UCS-2 pass logs them as stored.
    if (!shape_.master) {
      e.log_at = static_cast<uint32_t>(p_->log_text.size());
      if constexpr (std::is_same_v<Char, char16_t>) {
        e.log_source_length = static_cast<uint32_t>(item.text(source).size());
        e.log_target_length = static_cast<uint32_t>(item.text(target).size());
        p_->log_text.append(item.text(source)).append(item.text(target));
      } else {
        e.log_source_length = e.source_length;
        e.log_target_length = e.target_length;
        p_->log_text.append(source_).append(p_->targets, e.target_at, e.target_length);
      }
    }
    p_->entries.push_back(e);
    p_->lookahead = std::max<std::size_t>(p_->lookahead, source_.size() + 1);
    Insert(source_, number, item.key(source));
  }

  void Insert(const Text& src, int32_t number, int32_t item_key) {
    const std::basic_string_view<Char> view(src);
    if constexpr (std::is_same_v<Char, char16_t>) {
      char16_t first = src[0];
      if (!IsCandidate(TextKeyOfUnit(first), item_key)) return;
      trie_.Add(first, view.substr(1), number);
    } else {
      auto lead = static_cast<uint8_t>(src[0]);
      if (lead < 0x80) {
        if (IsCandidate(use_index_ ? lead : kAnyKey, item_key)) {
          trie_.Add(lead, view.substr(1), number);
        }
      } else if (src.size() >= 2) {
        uint32_t code = static_cast<uint32_t>(lead) << 8 | static_cast<uint8_t>(src[1]);
        if (IsCandidate(TextKeyOfPair(code), item_key)) trie_.Add(code, view.substr(2), number);
      } else {
        // A lone lead byte as the whole phrase: it matches a lead byte that
        // ends the text, and the first half of any pair that starts with it.
        if (IsCandidate(TextKeyOfLone(lead), item_key)) trie_.AddLoneLead(lead, number);
        for (uint32_t trail = 0; trail < 0x100; ++trail) {
          uint32_t code = static_cast<uint32_t>(lead) << 8 | trail;
          if (IsCandidate(TextKeyOfPair(code), item_key)) trie_.Add(code, {}, number);
        }
      }
    }
  }

  int32_t TextKeyOfUnit(char16_t unit) {
    return use_index_ ? UnitKey(stmt_, cache_, unit, shape_.traditional) : kAnyKey;
  }
  // The key of a lead byte and its trail, given as lead << 8 | trail.
  int32_t TextKeyOfPair(uint32_t code) {
    if (!use_index_) return kAnyKey;
    const uint32_t lead = code >> 8, trail = code & 0xFF;
    if (shape_.traditional) return static_cast<int32_t>(lead | trail << 8);
    char character[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    return SimplifiedDBKey(stmt_, cache_, std::string_view(character, 2));
  }
  int32_t TextKeyOfLone(uint8_t lead) {
    if (!use_index_) return kAnyKey;
    if (shape_.traditional) return 0xFF00 | lead;
    char character = static_cast<char>(lead);
    return SimplifiedDBKey(stmt_, cache_, std::string_view(&character, 1));
  }

  EngineStmt& stmt_;
  EngineEnv& env_;
  PhrasePassCache& cache_;
  const PassShape& shape_;
  PreparedPass<Char>* p_ = nullptr;
  bool use_index_ = false;
  typename PhraseTrie<Char>::Builder trie_;
  Text source_;  // the source phrase of the item being added
};

template <class Char>
bool IsFresh(const PreparedPass<Char>& p, const EngineStmt& stmt, const EngineEnv& env) {
  if (!(p.env_stamp == StampOf(env))) return false;
  return p.master || p.list_stamp.Matches(stmt);
}

template <class Char>
const PreparedPass<Char>& Prepared(EngineStmt& stmt, EngineEnv& env, PhrasePassCache& cache,
                                   const PassShape& shape) {
  cache.keys.Refresh(env);
  PassList<Char>& list = cache.passes<Char>();
  for (std::size_t i = 0; i < list.size(); ++i) {
    PreparedPass<Char>& p = *list[i];
    if (p.traditional != shape.traditional || p.pair != shape.pair || p.master != shape.master) {
      continue;
    }
    if (IsFresh(p, stmt, env)) {
      // Most recently used first.
      std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                  list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return *list.front();
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  // Building may convert single characters for their keys, which may prepare
  // the master pass and so change the list: insert only when done.
  std::unique_ptr<PreparedPass<Char>> built = PassBuilder<Char>(stmt, env, cache, shape).Build();
  PassList<Char>& again = cache.passes<Char>();
  if (again.size() >= kMaxPreparedPerFamily) again.pop_back();
  again.insert(again.begin(), std::move(built));
  return *again.front();
}

// Walks `in` from its start and appends the output to *out. Unless `last`,
// the walk stops before the first position whose match could still depend
// on text after `in`, and returns it: the rest waits for more text. Log
// positions count from `in_base` in the pass's whole input, and from
// `out_base` + out->size() in its whole output.
template <class Char>
std::size_t Walk(const PreparedPass<Char>& p, std::basic_string_view<Char> in, PhraseLog* log,
                 std::basic_string<Char>* out, bool last, std::size_t in_base = 0,
                 std::size_t out_base = 0) {
  if (p.entries.empty()) {
    out->append(in);
    return in.size();
  }
  out->reserve(out->size() + in.size() + in.size() / 4 + 16);
  const Char* text = in.data();
  const std::size_t size = in.size();
  const std::size_t stop = last ? SIZE_MAX : size - std::min(size, p.lookahead);
  auto unit_at = [text](std::size_t at) {
    return static_cast<uint16_t>(static_cast<std::make_unsigned_t<Char>>(text[at]));
  };
  std::size_t pos = 0;
  std::size_t copied = 0;  // text before this is in *out already
  while (pos < size) {
    pos = static_cast<std::size_t>(p.trie.Skip(text + pos, text + size) - text);
    if (pos == size || pos >= stop) break;
    std::size_t step = 1;
    uint32_t code = unit_at(pos);
    int32_t number;
    if constexpr (std::is_same_v<Char, char16_t>) {
      number = p.trie.FirstMatch(code, text + pos + 1, text + size);
    } else if (code >= 0x80 && pos + 1 == size) {
      number = p.trie.LoneLeadMatch(static_cast<uint8_t>(code));
    } else {
      if (code >= 0x80) {
        code = code << 8 | unit_at(pos + 1);
        step = 2;
      }
      number = p.trie.FirstMatch(code, text + pos + step, text + size);
    }
    if (number == kNoPhrase) {
      pos += step;
      continue;
    }
    const Entry& e = p.entries[static_cast<std::size_t>(number)];
    out->append(text + copied, pos - copied);
    if (log) {
      std::string_view logged(p.log_text);
      log->Add(static_cast<int32_t>(in_base + pos), logged.substr(e.log_at, e.log_source_length),
               static_cast<int32_t>(out_base + out->size()),
               logged.substr(e.log_at + e.log_source_length, e.log_target_length));
    }
    out->append(p.targets, e.target_at, e.target_length);
    pos += e.source_length;
    copied = pos;
  }
  const std::size_t reached = std::min(pos, size);
  out->append(text + copied, reached - copied);
  return reached;
}

template <class Char>
void Run(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::basic_string_view<Char> in,
         std::basic_string<Char>* out) {
  PhraseLog* log = shape.master ? nullptr : stmt.phrase_log();
  if (log) log->Clear();
  const PreparedPass<Char>& p = Prepared<Char>(stmt, env, CacheOf(stmt), shape);
  out->clear();
  Walk(p, in, log, out, true);
}

}  // namespace

void RunPhrasePass(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::string_view in,
                   std::string* out) {
  Run<char>(stmt, env, shape, in, out);
}

void RunPhrasePass(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::u16string_view in,
                   std::u16string* out) {
  Run<char16_t>(stmt, env, shape, in, out);
}

template <class Char>
void PhrasePassStream<Char>::Feed(std::basic_string_view<Char> piece, bool last,
                                  std::basic_string<Char>* out) {
  std::basic_string_view<Char> text = piece;
  if (!pending_.empty()) {
    pending_.append(piece);
    text = pending_;
  }
  if (text.empty()) return;
  // The pass runs once text reaches it: only then is the log emptied.
  PhraseLog* log = shape_.master ? nullptr : stmt_.phrase_log();
  if (!started_ && log) log->Clear();
  started_ = true;
  const PreparedPass<Char>& p = Prepared<Char>(stmt_, env_, CacheOf(stmt_), shape_);
  const std::size_t out_start = out->size();
  const std::size_t reached = Walk(p, text, log, out, last, walked_, written_ - out_start);
  walked_ += reached;
  written_ += out->size() - out_start;
  if (text.data() == pending_.data()) {
    pending_.erase(0, reached);
  } else {
    pending_.assign(text.substr(reached));
  }
}

template class PhrasePassStream<char>;
template class PhrasePassStream<char16_t>;

}  // namespace vok
