// The phrase pass and the statement's cache of prepared phrase tables.
//
// A pass replaces, at each position of a text, the source phrase of the first
// matching item of the first table that has one. Trying every candidate item
// at every position would cost time in proportion to the table sizes, so a
// pass first prepares the tables it reads for the text's form: every usable
// item's phrases converted to that form, merged over all the tables in list
// and item order into one trie of source phrases. Walking the trie along the
// text finds, in one step per character, the matching item that comes first.
//
// Which items are candidates at a position also depends on the first-
// character index: when the slots that give a Big5 key are loaded, only the
// items whose source column starts with the key of the text's character are
// tried. That key is a pure function of the character and the environment, so
// the prepared form settles it once per distinct first character.
//
// Prepared forms and keys are kept in the statement's PhrasePassCache and
// dropped as soon as a generation they were built from moves on: the
// environment's (slots, master table), the master table's, the statement's
// (its list) or any listed table's.
#ifndef VOKC_PHRASE_PASS_H_
#define VOKC_PHRASE_PASS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "status.h"

namespace vok {

class EngineEnv;
class EngineStmt;
class PhrasePassCache;

// What a pass reads and how its text looks.
struct PassShape {
  bool unicode;      // UCS-2 text, else double-byte
  bool traditional;  // Traditional script, else Simplified
  uint32_t pair;     // source column in the high byte, target in the low; they differ
  bool master;       // the master table alone, else the statement's user tables
};

// Runs one pass over `in` into *out (replacing it); `in` must not view *out.
// The caller has checked the pair and the environment (live: `env`). A user
// pass empties the statement's phrase log first and logs each replacement.
// Throws std::bad_alloc.
void RunPhrasePass(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::string_view in,
                   std::string* out);
void RunPhrasePass(EngineStmt& stmt, EngineEnv& env, const PassShape& shape, std::u16string_view in,
                   std::u16string* out);

// One pass over a text that comes in pieces, with the output and the phrase
// log of one pass over the whole text. A match never straddles two pieces:
// the end of what has come so far, as far as the longest phrase of the pass
// reaches and one unit more, waits for the next piece unless it is the last.
// The pass's tables must stay as they are until the last piece. Throws
// std::bad_alloc.
template <class Char>
class PhrasePassStream {
 public:
  PhrasePassStream(EngineStmt& stmt, EngineEnv& env, const PassShape& shape)
      : stmt_(stmt), env_(env), shape_(shape) {}

  // Appends to *out the output that text after `piece` can no longer change;
  // with `last`, all of it.
  void Feed(std::basic_string_view<Char> piece, bool last, std::basic_string<Char>* out);

 private:
  EngineStmt& stmt_;
  EngineEnv& env_;
  PassShape shape_;
  std::basic_string<Char> pending_;  // text not walked past yet
  std::size_t walked_ = 0;           // text before pending_
  std::size_t written_ = 0;          // output so far
  bool started_ = false;
};

extern template class PhrasePassStream<char>;
extern template class PhrasePassStream<char16_t>;

struct PhrasePassCacheDeleter {
  void operator()(PhrasePassCache* cache) const noexcept;
};

}  // namespace vok

#endif  // VOKC_PHRASE_PASS_H_
