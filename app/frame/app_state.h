// Program-wide state of the frame that every subsystem reads.
#ifndef VOKAPP_FRAME_APP_STATE_H_
#define VOKAPP_FRAME_APP_STATE_H_

#include <QString>

class QApplication;

// The application title: titles every message box that names no title of its
// own, the main window's caption, the About box and the run log. Start-up sets
// it from string 8001; until then it is that string too.
QString AppTitle();
void SetAppTitle(const QString& title);

// The last status or message text; any part of the program may overwrite it.
extern QString gvLastMsg;

// Set while the scheduler runs a saved project unattended. Nothing may wait for
// a user then: the batch runs end without their closing message, and every
// message or dialog of the run is logged and answered negatively.
extern bool gbSchedRun;

namespace vok {

// The font family the program shows its texts in (a CJK font the set-up installs).
inline constexpr char kAppFontFamily[] = "WenQuanYi Micro Hei";

// Qt's Simplified Chinese translation of its own texts (Debian's qt6-translations-l10n).
inline constexpr char kQtTranslation[] = "qtbase_zh_CN";

// Program-wide defaults of the application object: name, window icon, the
// CJK font and Qt's translation. Called once by main(); tests may call it too.
void ApplyAppDefaults(QApplication& app);

}  // namespace vok

#endif  // VOKAPP_FRAME_APP_STATE_H_
