/*
 * Appends replacements to a phrase log and ties the log to the live-object registry, which later
 * recognises its handle.
 */
#include "phrase_log.h"

namespace vok {

void PhraseLog::Add(int32_t source_pos, std::string_view source, int32_t target_pos,
                    std::string_view target) {
  PhraseLogEntry& e = entries_.emplace_back();
  e.source_pos = source_pos;
  e.target_pos = target_pos;
  // Both texts are copied, so the views need not outlive the call.
  e.source.assign(source);
  e.target.assign(target);
}

PhraseLog* PhraseLog::NewHandle() noexcept { return NewHandleObject<PhraseLog>(kTagPhraseLog); }

PhraseLog* PhraseLog::FromHandle(const void* handle) noexcept {
  return AsHandle<PhraseLog>(handle, kTagPhraseLog, HandleTest::kTagAndSize);
}

}  // namespace vok
