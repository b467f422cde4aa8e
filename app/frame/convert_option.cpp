/*
 * Turns four option flags into the engine modes of the string, file and Word routes.
 * SetConvertOption derives type, option and font from the flags and stores them in the session;
 * UStringModeOf decodes such a type and option into a direction and phrase switch. FileModeOf and
 * WordRouteModeOf work from the options directly and touch no shared state.
 */
#include "frame/convert_option.h"

#include "frame/logs.h"
#include "frame/session.h"
#include "vokc.h"

namespace vok {

namespace {

// The fonts of the two target scripts.
QString SimplifiedFont() { return QStringLiteral("宋体"); }
QString TraditionalFont() { return QStringLiteral("細明體"); }

}  // namespace

ConvertOptions OptionsOfFlags(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R) {
  return {bB52GB == kTrue, bCode == kTrue, bPhrase == kTrue, bL2R != 0};
}

ConvertState ConvertStateOf(const ConvertOptions& options) {
  ConvertState state;
  if (options.bCode) {
    state.type = options.bB52GB ? 4 : 6;
    state.option = options.bPhrase ? 0 : 2;
  } else {
    state.type = options.bB52GB ? 5 : 7;
    state.option = options.bL2R ? 4 : 3;
  }
  // Simplified targets: type 4 (to Simplified) and 7 (keeps Simplified).
  state.fontName = state.type == 4 || state.type == 7 ? SimplifiedFont() : TraditionalFont();
  return state;
}

UStringMode UStringModeOf(int type, int option) {
  switch (type) {
    case 4:
      return {VOK_DIR_T2S, option == 0};
    case 5:
      return {VOK_DIR_T2T, option != 3};
    case 6:
      return {VOK_DIR_S2T, option == 0};
    case 7:
      return {VOK_DIR_S2S, option == 3};
    default:
      return {VOK_DIR_S2T, false};
  }
}

// A Traditional source with bCode and bPhrase gives {0, 1}; without bCode, bPhrase is ignored and
// bL2R picks {1, 3} or {1, 2}.
FileMode FileModeOf(const ConvertOptions& options) {
  if (options.bCode) return {options.bB52GB ? 0 : 3, options.bPhrase ? 1 : 0};
  return {options.bB52GB ? 1 : 2, options.bL2R ? 3 : 2};
}

WordRouteMode WordRouteModeOf(const ConvertOptions& options) {
  const int direction = options.bCode ? (options.bB52GB ? VOK_DIR_T2S : VOK_DIR_S2T)
                                      : (options.bB52GB ? VOK_DIR_T2T : VOK_DIR_S2S);
  if (!options.bPhrase) return {direction, 0};
  const bool column0_to_1 = options.bCode ? options.bB52GB : options.bL2R;
  // The source column is the high byte: column 1 to 0 is 0x0100, or 256.
  return {direction, column0_to_1 ? 1 : 256};
}

}  // namespace vok

bool SetConvertOption(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R) {
  try {
    const vok::ConvertState state =
        vok::ConvertStateOf(vok::OptionsOfFlags(bB52GB, bCode, bPhrase, bL2R));
    // Assigned only once fully built, so a throw while deriving it keeps the previous state.
    vok::TheSession().convert = state;
    WriteLog(QStringLiteral("SetConvertOption: giConvType=%1, giConvOption=%2, gsConvFontName=%3")
                 .arg(state.type)
                 .arg(state.option)
                 .arg(state.fontName));
    return true;
  } catch (...) {
    LogError("SetConvertOption");
    return false;
  }
}
