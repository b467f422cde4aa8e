// String conversion pipelines: the engine's one way of turning text of one
// encoding family and script into another.
//
// A pipeline is chosen by its families (double-byte in or out, UCS-2 in or
// out) and a direction (0 Simplified to Traditional, 1 Traditional to
// Simplified, 2 Traditional to Traditional, 3 Simplified to Simplified). It is
// a fixed sequence of code mappings through the environment's character-table
// slots, the master phrase pass (direction 0 only) and the user phrase pass
// over the statement's user tables, which runs only when the column pair's two
// columns differ (high byte: source column, low byte: target column).
//
//   family direction  needs   steps                                   kind
//   DD     0          1       GB->B5 (1), master, user on B5           1
//   DD     1          0       user on B5, B5->GB (0)                   0
//   DD     2          -       user on B5                               1
//   DD     3          0       user on GB                               0
//   DU     0          5 2     GB->TU (5), master, user on TU           1
//   DU     1          4       user on B5, B5->SU (4)                   0
//   DU     2          2       user on B5, B5->TU (2)                   1
//   DU     3          3 (0)   user on GB, GB->SU (3)                   0
//   UD     0          9 1     SU->GB (9), GB->B5 (1), master, user     1
//   UD     1          8 0     TU->B5 (8), user on B5, B5->GB (0)       0
//   UD     2          8       TU->B5 (8), user on B5                   1
//   UD     3          9 (0)   SU->GB (9), user on GB                   0
//   UU     0          7 2     SU->TU (7), master, user on TU           1
//   UU     1          6 (2)   user on TU, TU->SU (6)                   0
//   UU     2          2       user on TU                               1
//   UU     3          4       user on SU                               0
// A slot in parentheses is needed only when the user pass runs. UD 0 and 1
// pass a character that their middle code page lacks and the output code
// page holds (the other of slots 8 and 9 has it) through the middle text as a
// stand-in (char_table.h, CodeCarrier), so that it comes out as itself.
//
// Every function here works on a statement the caller has already checked
// (its handle test). Results are written to *out only on success, replacing
// its contents; `in` may view *out. None of them touches the statement's
// phrase log unless a user pass runs.
#ifndef VOKC_PIPELINE_H_
#define VOKC_PIPELINE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "status.h"

namespace vok {

class EngineStmt;

// The script of a conversion's output: the kind of its result.
enum ResultKind : int32_t { kResultSimplified = 0, kResultTraditional = 1 };

// The pair a plain (switch) conversion uses: double-byte to double-byte and
// UCS-2 to UCS-2 (`mixed_families` false) always run a user pass in
// directions 2 and 3, the switch choosing its sense; the mixed families run
// none with the switch clear. Empty for a direction outside 0 to 3.
std::optional<uint32_t> PairForSwitch(bool mixed_families, int32_t direction, bool phrase);

// The four pipelines with a column pair. Checks, in order: a pair column of 6
// or more: kBadArgument; the statement's environment released: kEnvGone; a
// direction outside 0 to 3: kBadArgument; a slot the pipeline needs is empty:
// kSlotEmpty. Empty input passes the checks and gives empty output. `kind`,
// when given, receives the output's ResultKind. Out of memory: kOutOfMemory.
Status ConvertDBToDB(EngineStmt& stmt, std::string_view in, int32_t direction, uint32_t pair,
                     std::string* out, int32_t* kind = nullptr);
Status ConvertDBToUni(EngineStmt& stmt, std::string_view in, int32_t direction, uint32_t pair,
                      std::u16string* out, int32_t* kind = nullptr);
Status ConvertUniToDB(EngineStmt& stmt, std::u16string_view in, int32_t direction, uint32_t pair,
                      std::string* out, int32_t* kind = nullptr);
Status ConvertUniToUni(EngineStmt& stmt, std::u16string_view in, int32_t direction, uint32_t pair,
                       std::u16string* out, int32_t* kind = nullptr);
// The same over text the caller hands over: a conversion that changes
// nothing (direction 2 or 3 with equal columns) returns it as it is.
Status ConvertUniToUni(EngineStmt& stmt, std::u16string&& in, int32_t direction, uint32_t pair,
                       std::u16string* out, int32_t* kind = nullptr);

// Text of either family: double-byte bytes or UCS-2 units, one in use.
struct FamilyText {
  std::string db;
  std::u16string uni;
};

// One conversion of a text that comes in pieces (a file read block by
// block), with the output and the phrase log of one conversion of the whole
// text.
class TextStream {
 public:
  virtual ~TextStream() = default;
  // Converts the next piece, in the input family's member of `piece` (used
  // up), and appends to the output family's member of `out` what later
  // pieces can no longer change; `last` ends the text. Errors: kOutOfMemory.
  virtual Status Feed(FamilyText& piece, bool last, FamilyText* out) = 0;
};

// Opens a pipeline of the families (UCS-2 in: `uni_in`, out: `uni_out`) for
// a text given in pieces: each step keeps back the end of its text that the
// next piece could still change (a character cut in two, the reach of the
// longest phrase of a pass). Checks as the pipelines do, before any text;
// the statement, its tables and its environment must stay as they are until
// the last piece.
Status OpenPipelineStream(EngineStmt& stmt, bool uni_in, bool uni_out, int32_t direction,
                          uint32_t pair, std::unique_ptr<TextStream>* out);

// One phrase pass over text in `traditional` (else Simplified) script: the
// master pass (`master`, the environment's master table alone) or the user
// pass (the statement's user tables in list order; it empties the phrase log
// first and logs each replacement). At each position the first matching item
// of the first table that has one replaces its source-column phrase by its
// target-column phrase; there is no search for a longer match. Checks: pair
// columns of 6 or more or equal: kBadArgument; environment released:
// kEnvGone. Empty input gives empty output and leaves the log alone.
Status ReplacePhrasesDB(EngineStmt& stmt, std::string_view in, bool traditional, uint32_t pair,
                        bool master, std::string* out);

}  // namespace vok

#endif  // VOKC_PIPELINE_H_
