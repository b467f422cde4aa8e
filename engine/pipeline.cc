#include "pipeline.h"

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "char_table.h"
#include "env.h"
#include "phrase_item.h"
#include "phrase_pass.h"
#include "phrase_table.h"
#include "statement.h"

namespace vok {
namespace {

enum Families { kDD, kDU, kUD, kUU };

constexpr uint16_t Slot(int slot) { return static_cast<uint16_t>(1u << slot); }

// The slots each pipeline needs, by families and direction: always, and only
// when its user pass runs.
struct Needs {
  uint16_t always;
  uint16_t with_user;
};
constexpr Needs kNeeds[4][4] = {
    {{Slot(1), 0}, {Slot(0), 0}, {0, 0}, {Slot(0), 0}},
    {{Slot(5) | Slot(2), 0}, {Slot(4), 0}, {Slot(2), 0}, {Slot(3), Slot(0)}},
    {{Slot(9) | Slot(1), 0}, {Slot(8) | Slot(0), 0}, {Slot(8), 0}, {Slot(9), Slot(0)}},
    {{Slot(7) | Slot(2), 0}, {Slot(6), Slot(2)}, {Slot(2), 0}, {Slot(4), 0}},
};

bool UserPassRuns(uint32_t pair) { return PairSource(pair) != PairTarget(pair); }

Status Check(EngineStmt& stmt, uint32_t pair, int32_t direction, Families families,
             EngineEnv** env) {
  if (!IsValidPair(pair)) return Status::kBadArgument;
  *env = stmt.live_env();
  if (!*env) return Status::kEnvGone;
  if (direction < 0 || direction > 3) return Status::kBadArgument;
  const Needs& needs = kNeeds[families][direction];
  const uint16_t slots = needs.always | (UserPassRuns(pair) ? needs.with_user : 0);
  for (int slot = 0; slot < kCharSlotCount; ++slot) {
    if ((slots & Slot(slot)) && !IsSlotLoaded(**env, slot)) return Status::kSlotEmpty;
  }
  return Status::kOk;
}

template <class Run>
Status Guarded(Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

// The phrase passes of a pipeline. Mappings and passes each make a new text;
// a pass that does not run leaves its input as it is, uncopied where it can.
class Steps {
 public:
  Steps(EngineStmt& stmt, EngineEnv& env, uint32_t pair) : stmt_(stmt), env_(env), pair_(pair) {}

  // The master pass over Traditional text, unless no master table is in use.
  template <class Char>
  std::basic_string<Char> Master(std::basic_string<Char> text) {
    const PhraseTable* master = env_.master();
    if (!master || !master->in_use()) return text;
    return Pass<Char>(text, true, 0x0100, true);
  }

  // The user pass, when the pair asks for one.
  template <class Char>
  std::basic_string<Char> User(std::basic_string<Char> text, bool traditional) {
    if (!UserPassRuns(pair_)) return text;
    return Pass<Char>(text, traditional, pair_, false);
  }
  // The same over the caller's text: the result when the pass ran (kept in
  // *keep), else the text itself.
  template <class Char>
  std::basic_string_view<Char> User(std::basic_string_view<Char> text, bool traditional,
                                    std::basic_string<Char>* keep) {
    if (!UserPassRuns(pair_)) return text;
    *keep = Pass<Char>(text, traditional, pair_, false);
    return *keep;
  }

 private:
  template <class Char>
  std::basic_string<Char> Pass(std::basic_string_view<Char> text, bool traditional, uint32_t pair,
                               bool master) {
    std::basic_string<Char> out;
    PassShape shape{std::is_same_v<Char, char16_t>, traditional, pair, master};
    RunPhrasePass(stmt_, env_, shape, text, &out);
    return out;
  }

  EngineStmt& stmt_;
  EngineEnv& env_;
  uint32_t pair_;
};

// Directions 0 and 2 end in Traditional script, 1 and 3 in Simplified.
int32_t KindOf(int32_t direction) {
  return direction == 0 || direction == 2 ? kResultTraditional : kResultSimplified;
}

template <class Str>
Status Deliver(Str text, int32_t direction, Str* out, int32_t* kind) {
  *out = std::move(text);
  if (kind) *kind = KindOf(direction);
  return Status::kOk;
}

}  // namespace

std::optional<uint32_t> PairForSwitch(bool mixed_families, int32_t direction, bool phrase) {
  switch (direction) {
    case 0:
      return phrase ? 0x0100u : 0x0000u;
    case 1:
      return phrase ? 0x0001u : 0x0000u;
    case 2:
      return phrase ? 0x0001u : (mixed_families ? 0x0000u : 0x0100u);
    case 3:
      return phrase ? 0x0100u : (mixed_families ? 0x0000u : 0x0001u);
    default:
      return std::nullopt;
  }
}

// Every pipeline returns at once on empty input, after its checks: nothing
// would change, and a phrase pass would empty the phrase log.

Status ConvertDBToDB(EngineStmt& stmt, std::string_view in, int32_t direction, uint32_t pair,
                     std::string* out, int32_t* kind) {
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, kDD, &env); s != Status::kOk) return s;
    if (in.empty()) return Deliver(std::string(), direction, out, kind);
    Steps steps(stmt, *env, pair);
    std::string kept;
    switch (direction) {
      case 0:
        return Deliver(steps.User(steps.Master(MapDBToDB(*env, false, in)), true), direction, out,
                       kind);
      case 1:
        return Deliver(MapDBToDB(*env, true, steps.User(in, true, &kept)), direction, out, kind);
      case 2:
        return Deliver(std::string(steps.User(in, true, &kept)), direction, out, kind);
      default:
        return Deliver(std::string(steps.User(in, false, &kept)), direction, out, kind);
    }
  });
}

Status ConvertDBToUni(EngineStmt& stmt, std::string_view in, int32_t direction, uint32_t pair,
                      std::u16string* out, int32_t* kind) {
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, kDU, &env); s != Status::kOk) return s;
    if (in.empty()) return Deliver(std::u16string(), direction, out, kind);
    Steps steps(stmt, *env, pair);
    std::string kept;
    switch (direction) {
      case 0:
        return Deliver(steps.User(steps.Master(MapDBToUniCross(*env, false, in)), true), direction,
                       out, kind);
      case 1:
        return Deliver(MapDBToUniCross(*env, true, steps.User(in, true, &kept)), direction, out,
                       kind);
      case 2:
        return Deliver(MapDBToUni(*env, true, steps.User(in, true, &kept)), direction, out, kind);
      default:
        return Deliver(MapDBToUni(*env, false, steps.User(in, false, &kept)), direction, out, kind);
    }
  });
}

Status ConvertUniToDB(EngineStmt& stmt, std::u16string_view in, int32_t direction, uint32_t pair,
                      std::string* out, int32_t* kind) {
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, kUD, &env); s != Status::kOk) return s;
    if (in.empty()) return Deliver(std::string(), direction, out, kind);
    Steps steps(stmt, *env, pair);
    switch (direction) {
      case 0: {
        CodeCarrier carrier(/*big5_middle=*/false);
        std::string big5 = MapDBToDB(*env, false, MapUniToDB(*env, false, in, &carrier), &carrier);
        return Deliver(steps.User(steps.Master(std::move(big5)), true), direction, out, kind);
      }
      case 1: {
        CodeCarrier carrier(/*big5_middle=*/true);
        std::string big5 = steps.User(MapUniToDB(*env, true, in, &carrier), true);
        return Deliver(MapDBToDB(*env, true, big5, &carrier), direction, out, kind);
      }
      case 2:
        return Deliver(steps.User(MapUniToDB(*env, true, in), true), direction, out, kind);
      default:
        return Deliver(steps.User(MapUniToDB(*env, false, in), false), direction, out, kind);
    }
  });
}

Status ConvertUniToUni(EngineStmt& stmt, std::u16string_view in, int32_t direction, uint32_t pair,
                       std::u16string* out, int32_t* kind) {
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, kUU, &env); s != Status::kOk) return s;
    if (in.empty()) return Deliver(std::u16string(), direction, out, kind);
    Steps steps(stmt, *env, pair);
    std::u16string kept;
    switch (direction) {
      case 0:
        return Deliver(steps.User(steps.Master(MapUniToUni(*env, false, in)), true), direction, out,
                       kind);
      case 1:
        return Deliver(MapUniToUni(*env, true, steps.User(in, true, &kept)), direction, out, kind);
      case 2:
        return Deliver(std::u16string(steps.User(in, true, &kept)), direction, out, kind);
      default:
        return Deliver(std::u16string(steps.User(in, false, &kept)), direction, out, kind);
    }
  });
}

Status ConvertUniToUni(EngineStmt& stmt, std::u16string&& in, int32_t direction, uint32_t pair,
                       std::u16string* out, int32_t* kind) {
  if ((direction != 2 && direction != 3) || UserPassRuns(pair)) {
    return ConvertUniToUni(stmt, std::u16string_view(in), direction, pair, out, kind);
  }
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, kUU, &env); s != Status::kOk) return s;
    return Deliver(std::move(in), direction, out, kind);
  });
}

namespace {

// The first bytes of `text` that are whole characters: a byte of 0x80 or
// more takes the byte after it, and so does a 0 byte when `zero_pairs`.
// Whatever byte follows one that takes none starts a character, so only the
// bytes after the last such byte need counting: an odd number of them ends
// in a lead byte without its trail.
std::size_t WholeCharacters(std::string_view text, bool zero_pairs) {
  std::size_t leads = 0;
  for (std::size_t at = text.size(); at > 0; --at, ++leads) {
    const auto byte = static_cast<uint8_t>(text[at - 1]);
    if (byte < 0x80 && (byte != 0 || !zero_pairs)) break;
  }
  return text.size() - leads % 2;
}

// One step of a pipeline over pieces: reads its input member of `in` (used
// up) and appends to its output member of `out`.
class Step {
 public:
  virtual ~Step() = default;
  virtual void Feed(FamilyText& in, bool last, FamilyText* out) = 0;
};

enum class Mapping { kDBToDB, kDBToUni, kDBToUniCross, kUniToUni, kUniToDB };

// A code mapping. Units map one by one; double-byte text keeps back a lead
// byte that ends a piece, for the trail byte that the next piece begins with.
// The two mappings around a middle code page share the pipeline's carrier.
class MapStep : public Step {
 public:
  MapStep(const EngineEnv& env, Mapping mapping, bool flag, CodeCarrier* carrier)
      : env_(env), mapping_(mapping), flag_(flag), carrier_(carrier) {}

  void Feed(FamilyText& in, bool last, FamilyText* out) override {
    if (mapping_ == Mapping::kUniToUni) return MapUniToUni(env_, flag_, in.uni, &out->uni);
    if (mapping_ == Mapping::kUniToDB) return MapUniToDB(env_, flag_, in.uni, &out->db, carrier_);
    std::string_view text = in.db;
    if (!held_.empty()) {
      held_.append(in.db);
      text = held_;
    }
    // MapDBToUni pairs a 0 byte with the byte after it too.
    const std::size_t whole =
        last ? text.size() : WholeCharacters(text, mapping_ != Mapping::kDBToDB);
    const std::string_view now = text.substr(0, whole);
    switch (mapping_) {
      case Mapping::kDBToDB:
        MapDBToDB(env_, flag_, now, &out->db, carrier_);
        break;
      case Mapping::kDBToUni:
        MapDBToUni(env_, flag_, now, &out->uni);
        break;
      default:
        MapDBToUniCross(env_, flag_, now, &out->uni);
        break;
    }
    held_.assign(text.substr(whole));
  }

 private:
  const EngineEnv& env_;
  Mapping mapping_;
  bool flag_;
  CodeCarrier* carrier_;
  std::string held_;
};

template <class Char>
class PassStep : public Step {
 public:
  PassStep(EngineStmt& stmt, EngineEnv& env, const PassShape& shape) : pass_(stmt, env, shape) {}

  void Feed(FamilyText& in, bool last, FamilyText* out) override {
    if constexpr (std::is_same_v<Char, char>) {
      pass_.Feed(in.db, last, &out->db);
    } else {
      pass_.Feed(in.uni, last, &out->uni);
    }
  }

 private:
  PhrasePassStream<Char> pass_;
};

// The steps of one pipeline, each piece handed from one to the next.
class PipelineStream : public TextStream {
 public:
  Status Feed(FamilyText& piece, bool last, FamilyText* out) override {
    return Guarded([&] {
      FamilyText* in = &piece;
      for (std::size_t i = 0; i < steps_.size(); ++i) {
        FamilyText* to = i + 1 == steps_.size() ? out : &between_[i % 2];
        if (to != out) {
          to->db.clear();
          to->uni.clear();
        }
        steps_[i]->Feed(*in, last, to);
        in = to;
      }
      if (steps_.empty()) {
        out->db.append(piece.db);
        out->uni.append(piece.uni);
      }
      return Status::kOk;
    });
  }

  void Add(std::unique_ptr<Step> step) { steps_.push_back(std::move(step)); }
  // The carrier of a pipeline through a middle code page.
  CodeCarrier* Carrier(bool big5_middle) {
    carrier_ = std::make_unique<CodeCarrier>(big5_middle);
    return carrier_.get();
  }

 private:
  std::unique_ptr<CodeCarrier> carrier_;
  std::vector<std::unique_ptr<Step>> steps_;
  FamilyText between_[2];
};

// The steps of each pipeline, as in the whole-text pipelines above.
void BuildSteps(EngineStmt& stmt, EngineEnv& env, Families families, int32_t direction,
                uint32_t pair, PipelineStream* stream) {
  CodeCarrier* carrier = nullptr;
  auto map = [&](Mapping mapping, bool flag) {
    stream->Add(std::make_unique<MapStep>(env, mapping, flag, carrier));
  };
  auto pass = [&](bool unicode, bool traditional, uint32_t pass_pair, bool master) {
    const PassShape shape{unicode, traditional, pass_pair, master};
    if (unicode) {
      stream->Add(std::make_unique<PassStep<char16_t>>(stmt, env, shape));
    } else {
      stream->Add(std::make_unique<PassStep<char>>(stmt, env, shape));
    }
  };
  auto master = [&](bool unicode) {
    const PhraseTable* table = env.master();
    if (table && table->in_use()) pass(unicode, true, 0x0100, true);
  };
  auto user = [&](bool unicode, bool traditional) {
    if (UserPassRuns(pair)) pass(unicode, traditional, pair, false);
  };
  switch (families * 4 + direction) {
    case kDD * 4 + 0:
      map(Mapping::kDBToDB, false);
      master(false);
      return user(false, true);
    case kDD * 4 + 1:
      user(false, true);
      return map(Mapping::kDBToDB, true);
    case kDD * 4 + 2:
      return user(false, true);
    case kDD * 4 + 3:
      return user(false, false);
    case kDU * 4 + 0:
      map(Mapping::kDBToUniCross, false);
      master(true);
      return user(true, true);
    case kDU * 4 + 1:
      user(false, true);
      return map(Mapping::kDBToUniCross, true);
    case kDU * 4 + 2:
      user(false, true);
      return map(Mapping::kDBToUni, true);
    case kDU * 4 + 3:
      user(false, false);
      return map(Mapping::kDBToUni, false);
    case kUD * 4 + 0:
      carrier = stream->Carrier(/*big5_middle=*/false);
      map(Mapping::kUniToDB, false);
      map(Mapping::kDBToDB, false);
      master(false);
      return user(false, true);
    case kUD * 4 + 1:
      carrier = stream->Carrier(/*big5_middle=*/true);
      map(Mapping::kUniToDB, true);
      user(false, true);
      return map(Mapping::kDBToDB, true);
    case kUD * 4 + 2:
      map(Mapping::kUniToDB, true);
      return user(false, true);
    case kUD * 4 + 3:
      map(Mapping::kUniToDB, false);
      return user(false, false);
    case kUU * 4 + 0:
      map(Mapping::kUniToUni, false);
      master(true);
      return user(true, true);
    case kUU * 4 + 1:
      user(true, true);
      return map(Mapping::kUniToUni, true);
    case kUU * 4 + 2:
      return user(true, true);
    default:
      return user(true, false);
  }
}

}  // namespace

Status OpenPipelineStream(EngineStmt& stmt, bool uni_in, bool uni_out, int32_t direction,
                          uint32_t pair, std::unique_ptr<TextStream>* out) {
  const Families families = uni_in ? (uni_out ? kUU : kUD) : (uni_out ? kDU : kDD);
  return Guarded([&] {
    EngineEnv* env = nullptr;
    if (Status s = Check(stmt, pair, direction, families, &env); s != Status::kOk) return s;
    auto stream = std::make_unique<PipelineStream>();
    BuildSteps(stmt, *env, families, direction, pair, stream.get());
    *out = std::move(stream);
    return Status::kOk;
  });
}

Status ReplacePhrasesDB(EngineStmt& stmt, std::string_view in, bool traditional, uint32_t pair,
                        bool master, std::string* out) {
  if (!IsValidPair(pair) || !UserPassRuns(pair)) return Status::kBadArgument;
  EngineEnv* env = stmt.live_env();
  if (!env) return Status::kEnvGone;
  return Guarded([&] {
    std::string text;
    if (!in.empty()) {
      PassShape shape{false, traditional, pair, master};
      RunPhrasePass(stmt, *env, shape, in, &text);
    }
    *out = std::move(text);
    return Status::kOk;
  });
}

}  // namespace vok
