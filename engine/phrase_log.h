// PhraseLog: the replacements made by the last user phrase pass of a
// statement's conversions.
//
// A handle object (tag kTagPhraseLog, tested with its size word) owned by its
// statement: it is created and released by the statement's logging switch and
// goes with the statement; it is not released through the generic handle
// release. Every user phrase pass empties it first and then adds one entry
// per replacement, in text order. Positions count bytes in double-byte passes
// and UCS-2 units in Unicode passes.
#ifndef VOKC_PHRASE_LOG_H_
#define VOKC_PHRASE_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "object.h"

namespace vok {

struct PhraseLogEntry {
  uint32_t tag = kTagPhraseLogEntry;
  int32_t source_pos = -1;  // where the replaced phrase starts in the pass's input
  int32_t target_pos = -1;  // where the replacement starts in the pass's output
  std::string source;       // the phrases as double-byte text
  std::string target;
};

class PhraseLog {
 public:
  PhraseLog() = default;
  PhraseLog(const PhraseLog&) = delete;
  PhraseLog& operator=(const PhraseLog&) = delete;

  void Clear() noexcept { entries_.clear(); }
  void Add(int32_t source_pos, std::string_view source, int32_t target_pos,
           std::string_view target);

  int32_t count() const noexcept { return static_cast<int32_t>(entries_.size()); }
  // `i` is 0 to count - 1 (the caller checks).
  const PhraseLogEntry& entry(int32_t i) const noexcept { return entries_[i]; }

  // Creates a handle object; null when memory runs out.
  static PhraseLog* NewHandle() noexcept;
  // The log behind `handle`, or null when it fails the handle test.
  static PhraseLog* FromHandle(const void* handle) noexcept;

 private:
  std::vector<PhraseLogEntry> entries_;
};

}  // namespace vok

#endif  // VOKC_PHRASE_LOG_H_
