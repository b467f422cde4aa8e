// Where the user last chose files in each window's open dialog, kept in the
// user's settings file $XDG_CONFIG_HOME/vokline/vokapp.conf ($HOME/.config
// when the variable is unset), so that the next dialog, also after a restart,
// starts there.
#ifndef VOKAPP_FRAME_LAST_FOLDERS_H_
#define VOKAPP_FRAME_LAST_FOLDERS_H_

#include <QString>

namespace vok {

// The folder the window's dialog last chose from, when it still exists;
// otherwise the fallback.
QString LastFolder(const QString& window, const QString& fallback);

// Keeps the folder for the window's next dialog.
void RememberFolder(const QString& window, const QString& folder);
// Keeps the folder of a chosen file.
void RememberFileFolder(const QString& window, const QString& chosenFile);

}  // namespace vok

#endif  // VOKAPP_FRAME_LAST_FOLDERS_H_
