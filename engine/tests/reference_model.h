// A plain, deliberately slow model of the string conversions: the sixteen
// pipelines, the master and user phrase passes and the phrase log, written
// as directly as the rules read. It shares nothing with the engine's own
// code; the differential tests hold the engine to it byte for byte.
#ifndef VOKC_TESTS_REFERENCE_MODEL_H_
#define VOKC_TESTS_REFERENCE_MODEL_H_

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokref {

// One character-table slot. Slots 0 to 5 hold one cell per code from low to
// high; slots 6 to 9 hold 65,536 cells. A cell of a slot with double-byte
// targets (0, 1, 8, 9) keeps its first output byte in the low 8 bits.
struct CharSlot {
  bool filled = false;
  int low = 0;
  int high = 0;
  std::vector<uint16_t> cells;
};

struct Item {
  int32_t flags = 1;
  std::array<std::string, 6> columns;
};

struct Table {
  int32_t status = 1;
  std::vector<Item> items;
};

struct LogEntry {
  int src_pos = -1;
  std::string src;
  int tgt_pos = -1;
  std::string tgt;
  bool operator==(const LogEntry&) const = default;
};

// How much the model's passes did: lets a test make sure its random cases
// reach the interesting paths.
struct Stats {
  long master_replacements = 0;
  long user_replacements = 0;
  long indexed_positions = 0;    // positions where the first-character index chose candidates
  long unindexed_positions = 0;  // positions where every item was a candidate
};

struct Model {
  std::array<CharSlot, 10> slots;
  std::optional<Table> master;
  std::vector<Table> tables;  // the statement's user tables, in list order
  bool log_enabled = false;
  std::vector<LogEntry> log;
  Stats stats;
};

enum class Family { kDB, kUni };

// The outcome of one conversion: the result code, and on success with a
// non-empty input the result's text (in the pipeline's target family) and kind.
struct Outcome {
  int code = 0;
  bool has_result = false;
  int kind = 1;
  std::string db;
  std::u16string uni;
};

// A pipeline with an explicit column pair: the Ex exports. `text` holds bytes
// for a double-byte source and UCS-2 units for a Unicode source.
Outcome Convert(Model& model, Family from, Family to, std::string_view db_text,
                std::u16string_view uni_text, int direction, int pair);
// The plain exports: the phrase switch becomes a pair first.
Outcome ConvertBySwitch(Model& model, Family from, Family to, std::string_view db_text,
                        std::u16string_view uni_text, int direction, int phrase_switch);

// The pair a plain export uses; -1 when the direction is outside 0 to 3.
int PairForSwitch(Family from, Family to, int direction, int phrase_switch);

// What the result getters give for a result of `kind` holding `db` or `uni`:
// the text in the other family, converted with no user pass.
Outcome DBOfUni(Model& model, std::u16string_view uni, int kind);
Outcome UniOfDB(Model& model, std::string_view db, int kind);

// The five code mappings over one slot.
// Stand-ins of characters carried through a middle code page, by code: the
// output code's two bytes.
using Carried = std::map<int, std::string>;
std::string MapDBToDB(const CharSlot& slot, std::string_view in, const Carried* carried = nullptr);
std::u16string MapDBToUni(const CharSlot& slot, std::string_view in);
std::u16string MapUniToUni(const CharSlot& slot, std::u16string_view in);
// With `output` (the other of slots 8 and 9), a unit without a cell that
// `output` has gives a stand-in in `carried`, in a middle text of Big5
// (`big5_middle`) or GB2312.
std::string MapUniToDB(const CharSlot& slot, std::u16string_view in,
                       const CharSlot* output = nullptr, Carried* carried = nullptr,
                       bool big5_middle = false);

// The first-character key of a stored string.
int KeyOf(std::string_view s);

}  // namespace vokref

#endif  // VOKC_TESTS_REFERENCE_MODEL_H_
