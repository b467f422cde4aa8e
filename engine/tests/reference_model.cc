/*
 * Runs each conversion as a short list of steps. Convert checks the arguments, takes the steps and
 * the slots they need from PipelineFor, then passes the text from step to step, as bytes or as
 * UCS-2 units. The mapping functions handle one slot each, and ReplacePhrases does the phrase
 * passes. To find a character's key, ReplacePhrases may call Convert again, with a pair that runs
 * no user pass. The calls share the Model: its slots and tables are only read, while its log and
 * stats are written.
 */
#include "reference_model.h"

#include <functional>

namespace vokref {
namespace {

constexpr int kSlotEmpty = -3;
constexpr int kBadArgument = -5;

// Leaves has_result false. Convert also uses it with code 0, so empty input counts as success
// without a result.
Outcome Failed(int code) {
  Outcome o;
  o.code = code;
  return o;
}

// Success with an empty text and a kind, where Convert would give no result at all.
Outcome EmptyText(int kind) {
  Outcome o;
  o.has_result = true;
  o.kind = kind;
  return o;
}

uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// The two output bytes of a double-byte-target cell.
void AppendCellBytes(std::string& out, uint16_t cell) {
  // The low byte goes out first: cell 0xEAB0 gives the bytes B0 EA.
  out += static_cast<char>(cell & 0xFF);
  out += static_cast<char>(cell >> 8);
}

// Must hold before cells is indexed with code - low.
bool InRange(const CharSlot& slot, int code) { return code >= slot.low && code <= slot.high; }

}  // namespace

std::string MapDBToDB(const CharSlot& slot, std::string_view in, const Carried* carried) {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    uint8_t b = Byte(in, i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // A lead byte at the very end is looked up with trail 0, so a lone B0 becomes code 0xB000, and
    // the step of 2 then ends the loop.
    uint8_t trail = i + 1 < in.size() ? Byte(in, i + 1) : 0;
    int code = b * 256 + trail;
    uint16_t cell = InRange(slot, code) ? slot.cells[code - slot.low] : 0;
    // A stand-in gives the code it stands for, under the rule of any cell.
    if (carried && carried->contains(code)) {
      const std::string& bytes = carried->at(code);
      out += bytes[0] == 0 ? std::string("??") : bytes;
    } else if ((cell & 0xFF) == 0) {
      // Only the low byte decides here, so a cell such as 0x4100 counts as unmapped; MapDBToUni
      // tests the whole cell instead.
      out += "??";
    } else {
      AppendCellBytes(out, cell);
    }
    i += 2;
  }
  return out;
}

std::u16string MapDBToUni(const CharSlot& slot, std::string_view in) {
  std::u16string out;
  for (std::size_t i = 0; i < in.size();) {
    uint8_t b = Byte(in, i);
    // A zero byte takes the next byte with it: 00 41 42 gives the units 0x0000 and 0x0042.
    if (b == 0) {
      out += u'\0';
      i += 2;
    } else if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
    } else {
      uint8_t trail = i + 1 < in.size() ? Byte(in, i + 1) : 0;
      int code = b * 256 + trail;
      uint16_t cell = InRange(slot, code) ? slot.cells[code - slot.low] : 0;
      // An unmapped code gives the single unit 0x3F3F, not two question marks.
      out += static_cast<char16_t>(cell == 0 ? 0x3F3F : cell);
      i += 2;
    }
  }
  return out;
}

std::u16string MapUniToUni(const CharSlot& slot, std::u16string_view in) {
  std::u16string out;
  for (char16_t u : in) {
    // Indexed by the unit itself without a range check, so the slot must be filled. A zero cell
    // keeps the unit, and the length never changes.
    uint16_t cell = slot.cells[u];
    out += cell == 0 ? u : static_cast<char16_t>(cell);
  }
  return out;
}

// The stand-in codes of a middle code page, in the order they are given.
int StandIn(std::size_t index, bool big5_middle) {
  // Rows of 33 trail bytes: index 0 gives 0x8180, 32 gives 0x81A0, 33 gives 0x8280, and the last,
  // 4157, gives 0xFEA0. Zero means that no code is left.
  if (big5_middle)
    return index < 126 * 33 ? (0x81 + int(index) / 33) << 8 | (0x80 + int(index) % 33) : 0;
  // First 0xFF80 to 0xFFFE, then from index 127 the codes 0x81FF to 0xFEFF; index 253 and above
  // give 0.
  if (index < 127) return 0xFF80 + int(index);
  return index < 127 + 126 ? (0x81 + int(index) - 127) << 8 | 0xFF : 0;
}

std::string MapUniToDB(const CharSlot& slot, std::u16string_view in, const CharSlot* output,
                       Carried* carried, bool big5_middle) {
  std::string out;
  for (char16_t u : in) {
    if (u < 0x80) {
      out += static_cast<char>(u);
      continue;
    }
    uint16_t cell = slot.cells[u];
    // A caller that passes output must pass carried too, as it is dereferenced here.
    if (cell == 0 && output && output->filled && output->cells[u] != 0) {
      std::string bytes;
      AppendCellBytes(bytes, output->cells[u]);
      int code = 0;
      for (const auto& [stand_in, carried_bytes] : *carried)
        if (carried_bytes == bytes) code = stand_in;
      if (code == 0 && (code = StandIn(carried->size(), big5_middle)) != 0)
        (*carried)[code] = bytes;
      if (code != 0) {
        // High byte first, unlike a cell, because MapDBToDB rebuilds the code as lead * 256 +
        // trail: 0x8180 is written 81 80.
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        continue;
      }
    }
    if (cell == 0) {
      out += '?';
    } else {
      AppendCellBytes(out, cell);
    }
  }
  return out;
}

// The lead byte is the low half: B0 EA gives 0xEAB0. A single byte is sign-extended to 16 bits, so
// 41 gives 0x0041 and a lone B0 gives 0xFFB0. Empty text gives 0, as does a leading zero byte.
int KeyOf(std::string_view s) {
  if (s.empty()) return 0;
  if (s.size() >= 2 && Byte(s, 0) >= 0x80) return Byte(s, 0) | (Byte(s, 1) << 8);
  return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(s[0])));
}

namespace {

// One phrase pass over text of type Str (std::string or std::u16string).
template <class Str>
Str ReplacePhrases(Model& model, const Str& text, bool traditional, int pair, bool master) {
  constexpr bool kUni = std::is_same_v<Str, std::u16string>;
  // The high byte is the source column and the low byte the target: 0x0100 replaces column 1 by
  // column 0. Convert's limits on pair keep both below 6.
  const int src_col = pair >> 8;
  const int tgt_col = pair & 0xFF;

  std::vector<const Table*> tables;
  if (master) {
    if (model.master && (model.master->status & 1)) tables.push_back(&*model.master);
  } else {
    for (const Table& t : model.tables) {
      if (t.status & 1) tables.push_back(&t);
    }
    // The log holds the latest user pass only. A conversion that runs no user pass leaves the
    // earlier entries in place.
    if (model.log_enabled) model.log.clear();
  }

  // These are the slots that the conversions in key_at need. Without them every item is compared
  // in full.
  const bool index_usable =
      kUni ? model.slots[8].filled && model.slots[9].filled && model.slots[1].filled
           : model.slots[1].filled;

  // The key of the character at `pos`, or nullopt when its conversion gives no result.
  auto key_at = [&](std::size_t pos) -> std::optional<int> {
    if constexpr (kUni) {
      std::u16string unit(1, text[pos]);
      // Pair 0 has equal columns, so this call runs no user pass and cannot clear the log.
      // Direction 0 does run the master pass on the single character, which also adds to the
      // stats.
      Outcome o = Convert(model, Family::kUni, Family::kDB, {}, unit, traditional ? 2 : 0, 0);
      if (o.code != 0 || !o.has_result) return std::nullopt;
      return KeyOf(o.db);
    } else {
      std::string_view rest(text.data() + pos, text.size() - pos);
      // Such bytes already have the form of the stored columns; other simplified characters must
      // first be mapped to it.
      if (traditional || Byte(rest, 0) < 0x80) return KeyOf(rest.substr(0, 2));
      Outcome o = Convert(model, Family::kDB, Family::kDB, rest.substr(0, 2), {}, 0, 0);
      if (o.code != 0 || !o.has_result) return std::nullopt;
      return KeyOf(o.db);
    }
  };

  auto to_text_form = [&](const std::string& stored) -> Str {
    if constexpr (kUni) {
      return MapDBToUni(model.slots[traditional ? 2 : 4], stored);
    } else {
      return traditional ? stored : MapDBToDB(model.slots[0], stored);
    }
  };

  Str out;
  std::size_t pos = 0;
  // At each position the first matching item in table and item order wins, not the longest. The
  // scan resumes after the source phrase, so replaced text is not matched again within the pass.
  while (pos < text.size()) {
    bool matched = false;
    // The key is the same for every table: a pure function of the character.
    std::optional<int> key;
    if (index_usable && !tables.empty()) {
      key = key_at(pos);
      ++model.stats.indexed_positions;
    } else if (!tables.empty()) {
      ++model.stats.unindexed_positions;
    }
    for (const Table* table : tables) {
      std::vector<const Item*> candidates;
      for (const Item& item : table->items) {
        if (index_usable && key) {
          // This can change the result, not just the speed: when two stored characters map to the
          // same simplified one, only items starting with the one key_at returns remain.
          int item_key = KeyOf(item.columns[src_col]);
          if (item_key == 0 || item_key != *key) continue;
        }
        candidates.push_back(&item);
      }
      for (const Item* item : candidates) {
        if (!(item->flags & 1)) continue;
        // A phrase cannot delete text, since an empty target skips the item. An empty source would
        // match anywhere without moving pos.
        if (item->columns[src_col].empty() || item->columns[tgt_col].empty()) continue;
        Str src = to_text_form(item->columns[src_col]);
        Str tgt = to_text_form(item->columns[tgt_col]);
        if (src.empty() || src.size() > text.size() - pos) continue;
        if (text.compare(pos, src.size(), src) != 0) continue;
        if (!master && model.log_enabled) {
          LogEntry e;
          // Positions count bytes or UCS-2 units of this pass's own input and output, before any
          // later mapping.
          e.src_pos = static_cast<int>(pos);
          e.tgt_pos = static_cast<int>(out.size());
          if constexpr (kUni) {
            e.src = item->columns[src_col];
            e.tgt = item->columns[tgt_col];
          } else {
            e.src = src;
            e.tgt = tgt;
          }
          model.log.push_back(e);
        }
        ++(master ? model.stats.master_replacements : model.stats.user_replacements);
        out += tgt;
        pos += src.size();
        matched = true;
        break;
      }
      if (matched) break;
    }
    if (matched) continue;
    if constexpr (kUni) {
      out += text[pos++];
    } else {
      // A double-byte character is copied whole, so no match can start at its trail byte.
      std::size_t n = (static_cast<uint8_t>(text[pos]) >= 0x80 && pos + 1 < text.size()) ? 2 : 1;
      out.append(text, pos, n);
      pos += n;
    }
  }
  return out;
}

struct Step {
  enum Kind { kMapDD, kMapDU, kMapUU, kMapUD, kMaster, kUser } kind;
  bool traditional = true;  // script of the text for the passes
  int slot = -1;            // slot of the mappings
};

struct Pipeline {
  std::vector<int> needs;           // always
  std::vector<int> needs_for_user;  // only when the user pass runs
  std::vector<Step> steps;
  int kind;
};

// Only direction 0 has the master pass. The user pass runs while the text is traditional, except
// in direction 3. The default cases mean direction 3, as Convert refuses other values.
Pipeline PipelineFor(Family from, Family to, int direction) {
  using S = Step;
  auto master = S{S::kMaster, true, -1};
  auto user_t = S{S::kUser, true, -1};
  auto user_s = S{S::kUser, false, -1};
  if (from == Family::kDB && to == Family::kDB) {
    switch (direction) {
      case 0:
        return {{1}, {}, {{S::kMapDD, true, 1}, master, user_t}, 1};
      case 1:
        return {{0}, {}, {user_t, {S::kMapDD, true, 0}}, 0};
      case 2:
        return {{}, {}, {user_t}, 1};
      default:
        return {{0}, {}, {user_s}, 0};
    }
  }
  if (from == Family::kDB) {
    switch (direction) {
      case 0:
        // Slot 2 is for the phrase passes, which convert stored phrases to UCS-2 with it; the
        // mapping itself uses slot 5.
        return {{5, 2}, {}, {{S::kMapDU, true, 5}, master, user_t}, 1};
      case 1:
        return {{4}, {}, {user_t, {S::kMapDU, true, 4}}, 0};
      case 2:
        return {{2}, {}, {user_t, {S::kMapDU, true, 2}}, 1};
      default:
        return {{3}, {0}, {user_s, {S::kMapDU, true, 3}}, 0};
    }
  }
  if (to == Family::kDB) {
    switch (direction) {
      case 0:
        return {{9, 1}, {}, {{S::kMapUD, true, 9}, {S::kMapDD, true, 1}, master, user_t}, 1};
      case 1:
        return {{8, 0}, {}, {{S::kMapUD, true, 8}, user_t, {S::kMapDD, true, 0}}, 0};
      case 2:
        return {{8}, {}, {{S::kMapUD, true, 8}, user_t}, 1};
      default:
        return {{9}, {0}, {{S::kMapUD, true, 9}, user_s}, 0};
    }
  }
  switch (direction) {
    case 0:
      return {{7, 2}, {}, {{S::kMapUU, true, 7}, master, user_t}, 1};
    case 1:
      return {{6}, {2}, {user_t, {S::kMapUU, true, 6}}, 0};
    case 2:
      // Slot 2 is required even when the pair turns the user pass off and the text comes back
      // unchanged.
      return {{2}, {}, {user_t}, 1};
    default:
      return {{4}, {}, {user_s}, 0};
  }
}

}  // namespace

Outcome Convert(Model& model, Family from, Family to, std::string_view db_text,
                std::u16string_view uni_text, int direction, int pair) {
  Outcome o;
  // The order of checks shows: a bad pair fails even for empty text, but a bad direction with
  // empty text still returns code 0.
  if (pair < 0 || pair >= 0x600 || (pair & 0xFF) >= 6) return Failed(kBadArgument);
  std::size_t count = from == Family::kDB ? db_text.size() : uni_text.size();
  if (count == 0) return Failed(0);
  if (direction < 0 || direction > 3) return Failed(kBadArgument);
  const bool user = (pair >> 8) != (pair & 0xFF);
  Pipeline p = PipelineFor(from, to, direction);
  for (int s : p.needs) {
    if (!model.slots[s].filled) return Failed(kSlotEmpty);
  }
  if (user) {
    for (int s : p.needs_for_user) {
      if (!model.slots[s].filled) return Failed(kSlotEmpty);
    }
  }

  // Tells which of db and uni holds the current text; the other is stale after a change of family.
  bool is_uni = from == Family::kUni;
  // UCS-2 to double-byte across the scripts goes through the other code page.
  const bool carries = from == Family::kUni && to == Family::kDB && direction <= 1;
  // Lives for one call: the kMapUD step fills it and the later kMapDD step resolves it.
  Carried carried;
  std::string db(db_text);
  std::u16string uni(uni_text);
  for (const Step& step : p.steps) {
    switch (step.kind) {
      case Step::kMapDD:
        db = MapDBToDB(model.slots[step.slot], db, carries ? &carried : nullptr);
        break;
      case Step::kMapDU:
        uni = MapDBToUni(model.slots[step.slot], db);
        is_uni = true;
        break;
      case Step::kMapUU:
        uni = MapUniToUni(model.slots[step.slot], uni);
        break;
      case Step::kMapUD:
        db = carries ? MapUniToDB(model.slots[step.slot], uni, &model.slots[step.slot == 8 ? 9 : 8],
                                  &carried, direction == 1)
                     : MapUniToDB(model.slots[step.slot], uni);
        is_uni = false;
        break;
      case Step::kMaster:
        if (is_uni) {
          uni = ReplacePhrases(model, uni, true, 0x0100, true);
        } else {
          db = ReplacePhrases(model, db, true, 0x0100, true);
        }
        break;
      case Step::kUser:
        if (!user) break;
        if (is_uni) {
          uni = ReplacePhrases(model, uni, step.traditional, pair, false);
        } else {
          db = ReplacePhrases(model, db, step.traditional, pair, false);
        }
        break;
    }
  }
  o.code = 0;
  o.has_result = true;
  o.kind = p.kind;
  if (is_uni) {
    o.uni = std::move(uni);
  } else {
    o.db = std::move(db);
  }
  return o;
}

int PairForSwitch(Family from, Family to, int direction, int phrase_switch) {
  const bool on = phrase_switch != 0;
  const bool mixed = from != to;
  switch (direction) {
    case 0:
      return on ? 0x0100 : 0x0000;
    case 1:
      return on ? 0x0001 : 0x0000;
    case 2:
      // Within one family, switching off selects the opposite pair rather than none, so the user
      // pass still runs.
      return on ? 0x0001 : (mixed ? 0x0000 : 0x0100);
    case 3:
      return on ? 0x0100 : (mixed ? 0x0000 : 0x0001);
    default:
      return -1;
  }
}

Outcome ConvertBySwitch(Model& model, Family from, Family to, std::string_view db_text,
                        std::u16string_view uni_text, int direction, int phrase_switch) {
  int pair = PairForSwitch(from, to, direction, phrase_switch);
  // Unlike Convert, this refuses a bad direction even when the text is empty.
  if (pair < 0) return Failed(kBadArgument);
  return Convert(model, from, to, db_text, uni_text, direction, pair);
}

Outcome DBOfUni(Model& model, std::u16string_view uni, int kind) {
  if (uni.empty()) return EmptyText(kind);
  // Directions 2 and 3 keep the script, and pair 0 leaves out the user pass.
  return Convert(model, Family::kUni, Family::kDB, {}, uni, kind == 1 ? 2 : 3, 0);
}

Outcome UniOfDB(Model& model, std::string_view db, int kind) {
  if (db.empty()) return EmptyText(kind);
  return Convert(model, Family::kDB, Family::kUni, db, {}, kind == 1 ? 2 : 3, 0);
}

}  // namespace vokref
