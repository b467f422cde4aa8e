// The engine's conversions of the instant window's texts.
//
// Each takes and gives pane text (Unicode); the Traditional pane's text meets
// the engine as Big5 and the Simplified pane's as UTF-16, and double-byte
// results are decoded by the code page of the pane they are meant for. Every
// call first releases the result ghConvResult holds and stores its own there.
// nullopt when the engine refuses the text or cannot be reached (the latter
// goes to the error log quietly); an empty text converts to an empty text
// without an engine call.
#ifndef VOKAPP_TEXTCONV_PANE_CONVERSIONS_H_
#define VOKAPP_TEXTCONV_PANE_CONVERSIONS_H_

#include <QString>
#include <optional>

namespace vok {

// The live conversions: character tables only, no phrase tables.
std::optional<QString> TraditionalToSimplified(const QString& traditional);
// This direction also applies the engine's master phrase table.
std::optional<QString> SimplifiedToTraditional(const QString& simplified);

// The phrase-usage rewrite of Traditional text by the enabled user phrase
// tables: toward Simplified usage, or back toward Traditional usage.
std::optional<QString> RewritePhraseUsage(const QString& traditional, bool towardSimplifiedUsage);

// Unicode text in the characters of one script's code page (a UTF-16 file or
// the clipboard, taken as Traditional or Simplified text).
std::optional<QString> InCodePageOf(const QString& text, bool traditional);

// Traditional text as the engine's Unicode form of its Big5 characters.
std::optional<QString> TraditionalAsUnicode(const QString& traditional);

}  // namespace vok

#endif  // VOKAPP_TEXTCONV_PANE_CONVERSIONS_H_
