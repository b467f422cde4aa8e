/*
 * Folds four 16-bit options into a type, an option and a font name held in globals, which keep
 * their values until the next call. The type is settled first, and the font follows from it alone.
 */
#include "office/convert_option.h"

#include "frame/logs.h"

qint16 giConvType = 0;
qint16 giConvOption = 0;
QString gsConvFontName;

namespace {

// The fonts of the two target scripts.
QString SimplifiedFont() { return QStringLiteral("宋体"); }
QString TraditionalFont() { return QStringLiteral("細明體"); }

}  // namespace

bool SetConvertOption(qint16 bB52GB, qint16 bCode, qint16 bPhrase, qint16 bL2R) {
  try {
    const bool traditional = bB52GB == vok::kTrue;
    if (bCode == vok::kTrue) {
      // With bB52GB and bCode at -1 and bPhrase at 0 this gives type 4, option 2.
      giConvType = traditional ? 4 : 6;
      giConvOption = bPhrase == vok::kTrue ? 0 : 2;
    } else {
      giConvType = traditional ? 5 : 7;
      giConvOption = bL2R != 0 ? 4 : 3;
    }
    // Simplified targets: type 4 (to Simplified) and 7 (keeps Simplified).
    switch (giConvType) {
      case 4:
      case 7:
        gsConvFontName = SimplifiedFont();
        break;
      case 5:
      case 6:
        gsConvFontName = TraditionalFont();
        break;
      default:
        gsConvFontName.clear();
    }
    WriteLog(QStringLiteral("SetConvertOption: giConvType=%1, giConvOption=%2, gsConvFontName=%3")
                 .arg(giConvType)
                 .arg(giConvOption)
                 .arg(gsConvFontName));
    return true;
  } catch (...) {
    // Nothing is rolled back: a throw while logging leaves the new values in the globals.
    LogError("SetConvertOption");
    return false;
  }
}
