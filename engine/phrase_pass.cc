#include "phrase_pass.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "char_table.h"
#include "env.h"
#include "phrase_item.h"
#include "phrase_log.h"
#include "phrase_table.h"
#include "pipeline.h"
#include "statement.h"

namespace vok {
namespace {

// No entry: larger than every entry number, so that "the first entry" is a min.
constexpr int32_t kNoEntry = INT32_MAX;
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

// A node of the trie of source phrases. The first character of a phrase
// picks a root; every further unit (byte or UCS-2 unit) follows an edge.
//
// A node's edges lie together in PreparedPass::edges: a few in a row, sorted;
// more (edge_mask not 0) in an open-addressed table of edge_mask + 1 slots,
// so that the wide nodes near the roots cost one or two probes a step.
struct TrieNode {
  int32_t entry = kNoEntry;  // the first entry whose source ends here
  int32_t below = kNoEntry;  // the first entry whose source ends further down
  uint32_t first_edge = 0;
  uint32_t edge_count = 0;  // edges in a row; slots of the table when hashed
  uint32_t edge_mask = 0;
};

struct Edge {
  int32_t node = -1;  // -1: a free slot of a hashed node
  uint16_t unit = 0;
};

constexpr uint32_t kMaxEdgesInARow = 8;

inline uint32_t EdgeSlot(uint16_t unit, uint32_t mask) { return (unit * 0x9E3779B1u >> 15) & mask; }

struct Entry {
  uint32_t source_length;  // in units of the text
  uint32_t target_at;      // in PreparedPass::targets
  uint32_t target_length;
  uint32_t log_at;  // source then target, in PreparedPass::log_text
  uint32_t log_source_length;
  uint32_t log_target_length;
};

// Root nodes by a 16-bit character code, in blocks of 256 made as needed: a
// form of few phrases stays small, and a lookup is still two reads.
class RootTable {
 public:
  int32_t Find(uint32_t code) const noexcept {
    const int32_t* block = blocks_[code >> 8].get();
    return block ? block[code & 0xFF] : -1;
  }
  int32_t& At(uint32_t code) {
    std::unique_ptr<int32_t[]>& block = blocks_[code >> 8];
    if (!block) {
      block = std::make_unique<int32_t[]>(256);
      std::fill_n(block.get(), 256, -1);
    }
    return block[code & 0xFF];
  }

 private:
  std::array<std::unique_ptr<int32_t[]>, 256> blocks_;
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

  // Root node by the text's first character: a double-byte text's character
  // is a byte below 0x80 or a lead byte and its trail (lead << 8 | trail), a
  // UCS-2 text's character its unit. -1: no phrase starts there.
  RootTable roots;
  // Double-byte text only: a lead byte that ends the text, by byte - 0x80.
  std::vector<int32_t> lone_roots;
  std::vector<TrieNode> nodes;
  std::vector<Edge> edges;
  std::vector<Entry> entries;
  std::basic_string<Char> targets;
  std::string log_text;
};

// Characters' keys, settled once per state of the environment. A key comes
// from converting the one character to Big5 (with the master pass where the
// pipeline has one), so it can change with any slot or the master table.
struct KeyCache {
  EnvStamp stamp;
  // Simplified double-byte text: by lead << 8 | trail, or by the lead byte
  // alone when it ends the text.
  std::unordered_map<uint32_t, int32_t> simplified_db;
  std::unordered_map<char16_t, int32_t> traditional_unit;
  std::unordered_map<char16_t, int32_t> simplified_unit;

  void Refresh(const EngineEnv& env) {
    EnvStamp now = StampOf(env);
    if (now == stamp) return;
    stamp = now;
    simplified_db.clear();
    traditional_unit.clear();
    simplified_unit.clear();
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
  if (auto known = cache.keys.simplified_db.find(code); known != cache.keys.simplified_db.end()) {
    return known->second;
  }
  std::string big5;
  Status s = ConvertDBToDB(stmt, character, 0, 0x0000, &big5);
  // Converting prepares the master pass, never a key: the map is as it was.
  return cache.keys.simplified_db[code] = KeyOfConversion(s, big5);
}

int32_t UnitKey(EngineStmt& stmt, PhrasePassCache& cache, char16_t unit, bool traditional) {
  auto& keys = traditional ? cache.keys.traditional_unit : cache.keys.simplified_unit;
  if (auto known = keys.find(unit); known != keys.end()) return known->second;
  std::string big5;
  Status s =
      ConvertUniToDB(stmt, std::u16string_view(&unit, 1), traditional ? 2 : 0, 0x0000, &big5);
  return keys[unit] = KeyOfConversion(s, big5);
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
    if (!kUnicode) p_->lone_roots.assign(0x80, -1);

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
    Flatten();
    return pass;
  }

 private:
  // A stored (Big5) phrase in the form of the pass's text.
  Text ToTextForm(std::string_view big5) const {
    if constexpr (std::is_same_v<Char, char16_t>) {
      return shape_.traditional ? MapDBToUni(env_, true, big5) : MapDBToUniCross(env_, true, big5);
    } else {
      return shape_.traditional ? std::string(big5) : MapDBToDB(env_, true, big5);
    }
  }

  void AddItem(const PhraseItem& item, int source, int target) {
    Text src = ToTextForm(item.text(source));
    if (src.empty()) return;
    Text tgt = ToTextForm(item.text(target));
    const auto number = static_cast<int32_t>(p_->entries.size());
    Entry e{};
    e.source_length = static_cast<uint32_t>(src.size());
    e.target_at = static_cast<uint32_t>(p_->targets.size());
    e.target_length = static_cast<uint32_t>(tgt.size());
    e.log_at = static_cast<uint32_t>(p_->log_text.size());
    // A double-byte pass logs the phrases as matched and written; a UCS-2
    // pass logs them as stored.
    if constexpr (std::is_same_v<Char, char16_t>) {
      e.log_source_length = static_cast<uint32_t>(item.text(source).size());
      e.log_target_length = static_cast<uint32_t>(item.text(target).size());
      p_->log_text.append(item.text(source)).append(item.text(target));
    } else {
      e.log_source_length = e.source_length;
      e.log_target_length = e.target_length;
      p_->log_text.append(src).append(tgt);
    }
    p_->entries.push_back(e);
    p_->targets.append(tgt);
    Insert(src, number, item.key(source));
  }

  void Insert(const Text& src, int32_t number, int32_t item_key) {
    if constexpr (std::is_same_v<Char, char16_t>) {
      char16_t first = src[0];
      if (!IsCandidate(TextKeyOfUnit(first), item_key)) return;
      AddPath(RootFor(first), src, 1, number);
    } else {
      auto lead = static_cast<uint8_t>(src[0]);
      if (lead < 0x80) {
        if (IsCandidate(use_index_ ? lead : kAnyKey, item_key)) {
          AddPath(RootFor(lead), src, 1, number);
        }
      } else if (src.size() >= 2) {
        uint32_t code = static_cast<uint32_t>(lead) << 8 | static_cast<uint8_t>(src[1]);
        if (IsCandidate(TextKeyOfPair(code), item_key)) AddPath(RootFor(code), src, 2, number);
      } else {
        // A lone lead byte as the whole phrase: it matches a lead byte that
        // ends the text, and the first half of any pair that starts with it.
        if (IsCandidate(TextKeyOfLone(lead), item_key)) {
          AddPath(LoneRootFor(lead), src, 1, number);
        }
        for (uint32_t trail = 0; trail < 0x100; ++trail) {
          uint32_t code = static_cast<uint32_t>(lead) << 8 | trail;
          if (IsCandidate(TextKeyOfPair(code), item_key)) MarkEntry(RootFor(code), number);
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

  int32_t NewNode() {
    kids_.emplace_back();
    p_->nodes.emplace_back();
    return static_cast<int32_t>(p_->nodes.size()) - 1;
  }
  int32_t RootFor(uint32_t code) {
    int32_t root = p_->roots.Find(code);
    if (root < 0) root = p_->roots.At(code) = NewNode();
    return root;
  }
  int32_t LoneRootFor(uint8_t lead) {
    int32_t& root = p_->lone_roots[lead - 0x80];
    if (root < 0) root = NewNode();
    return root;
  }

  void AddPath(int32_t node, const Text& src, std::size_t from, int32_t number) {
    for (std::size_t i = from; i < src.size(); ++i) {
      auto unit = static_cast<uint16_t>(static_cast<std::make_unsigned_t<Char>>(src[i]));
      int32_t next = -1;
      for (const auto& [u, child] : kids_[node]) {
        if (u == unit) {
          next = child;
          break;
        }
      }
      if (next < 0) {
        next = NewNode();
        kids_[node].emplace_back(unit, next);
      }
      node = next;
    }
    MarkEntry(node, number);
  }

  // Entries arrive in order, so the first to reach a node is the one to keep.
  void MarkEntry(int32_t node, int32_t number) {
    if (p_->nodes[node].entry == kNoEntry) p_->nodes[node].entry = number;
  }

  void Flatten() {
    for (std::size_t n = 0; n < kids_.size(); ++n) {
      auto& kids = kids_[n];
      TrieNode& node = p_->nodes[n];
      node.first_edge = static_cast<uint32_t>(p_->edges.size());
      if (kids.size() <= kMaxEdgesInARow) {
        std::sort(kids.begin(), kids.end());
        node.edge_count = static_cast<uint32_t>(kids.size());
        for (const auto& [unit, child] : kids) p_->edges.push_back(Edge{child, unit});
        continue;
      }
      uint32_t slots = 16;
      while (slots < 2 * kids.size()) slots *= 2;
      node.edge_count = slots;
      node.edge_mask = slots - 1;
      p_->edges.resize(p_->edges.size() + slots);
      Edge* table = p_->edges.data() + node.first_edge;
      for (const auto& [unit, child] : kids) {
        uint32_t i = EdgeSlot(unit, node.edge_mask);
        while (table[i].node >= 0) i = (i + 1) & node.edge_mask;
        table[i] = Edge{child, unit};
      }
    }
    // Children are made after their parents, so one backward sweep settles
    // the first entry below every node.
    for (std::size_t n = kids_.size(); n-- > 0;) {
      TrieNode& node = p_->nodes[n];
      for (const auto& [unit, child] : kids_[n]) {
        const TrieNode& c = p_->nodes[child];
        node.below = std::min({node.below, c.entry, c.below});
      }
    }
    kids_.clear();
  }

  EngineStmt& stmt_;
  EngineEnv& env_;
  PhrasePassCache& cache_;
  const PassShape& shape_;
  PreparedPass<Char>* p_ = nullptr;
  bool use_index_ = false;
  std::vector<std::vector<std::pair<uint16_t, int32_t>>> kids_;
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

template <class Char>
int32_t Child(const PreparedPass<Char>& p, const TrieNode& node, uint16_t unit) {
  const Edge* edges = p.edges.data() + node.first_edge;
  if (node.edge_mask == 0) {
    for (uint32_t i = 0; i < node.edge_count; ++i) {
      if (edges[i].unit == unit) return edges[i].node;
    }
    return -1;
  }
  for (uint32_t i = EdgeSlot(unit, node.edge_mask);; i = (i + 1) & node.edge_mask) {
    if (edges[i].node < 0 || edges[i].unit == unit) return edges[i].node;
  }
}

// The first entry matching `text` at `at`, starting from `root` after
// `consumed` units; kNoEntry when none.
template <class Char>
int32_t FirstMatch(const PreparedPass<Char>& p, int32_t root, const Char* text, std::size_t at,
                   std::size_t size) {
  const TrieNode* node = &p.nodes[root];
  int32_t best = node->entry;
  while (node->below < best && at < size) {
    int32_t child =
        Child(p, *node, static_cast<uint16_t>(static_cast<std::make_unsigned_t<Char>>(text[at])));
    if (child < 0) break;
    node = &p.nodes[child];
    ++at;
    best = std::min(best, node->entry);
  }
  return best;
}

template <class Char>
void Walk(const PreparedPass<Char>& p, std::basic_string_view<Char> in, PhraseLog* log,
          std::basic_string<Char>* out) {
  out->clear();
  if (p.entries.empty()) {
    out->assign(in);
    return;
  }
  out->reserve(in.size() + in.size() / 4 + 16);
  const Char* text = in.data();
  const std::size_t size = in.size();
  const RootTable& roots = p.roots;
  std::size_t pos = 0;
  std::size_t copied = 0;  // text before this is in *out already
  while (pos < size) {
    int32_t root;
    std::size_t step = 1;
    if constexpr (std::is_same_v<Char, char16_t>) {
      root = roots.Find(static_cast<uint16_t>(text[pos]));
    } else {
      auto lead = static_cast<uint8_t>(text[pos]);
      if (lead < 0x80) {
        root = roots.Find(lead);
      } else if (pos + 1 < size) {
        root = roots.Find(static_cast<uint32_t>(lead) << 8 | static_cast<uint8_t>(text[pos + 1]));
        step = 2;
      } else {
        root = p.lone_roots[lead - 0x80];
      }
    }
    if (root < 0) {
      pos += step;
      continue;
    }
    int32_t number = FirstMatch(p, root, text, pos + step, size);
    if (number == kNoEntry) {
      pos += step;
      continue;
    }
    const Entry& e = p.entries[static_cast<std::size_t>(number)];
    out->append(text + copied, pos - copied);
    if (log) {
      std::string_view logged(p.log_text);
      log->Add(static_cast<int32_t>(pos), logged.substr(e.log_at, e.log_source_length),
               static_cast<int32_t>(out->size()),
               logged.substr(e.log_at + e.log_source_length, e.log_target_length));
    }
    out->append(p.targets, e.target_at, e.target_length);
    pos += e.source_length;
    copied = pos;
  }
  out->append(text + copied, size - copied);
}

template <class Char>
void Run(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::basic_string_view<Char> in,
         std::basic_string<Char>* out) {
  PhraseLog* log = shape.master ? nullptr : stmt.phrase_log();
  if (log) log->Clear();
  const PreparedPass<Char>& p = Prepared<Char>(stmt, env, CacheOf(stmt), shape);
  Walk(p, in, log, out);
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

}  // namespace vok
