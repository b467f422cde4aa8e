// The output settings that every batch window shares.
//
// frmOutputSetting owns them: it sets them when the user confirms the dialog,
// and the project reader restores them. The add operations of the batch lists
// read them whenever they assign an output path, so a change reaches only the
// rows added after it.
#ifndef VOKAPP_BATCH_OUTPUT_SETTINGS_H_
#define VOKAPP_BATCH_OUTPUT_SETTINGS_H_

#include <QString>

#include "frame/session.h"

// True once the user has confirmed the output settings or a project has been
// loaded; until then the batch windows show frmOutputSetting before adding
// files or running. Nothing sets it back to false (Session::outputSettingOK).
bool& gbOutputSettingOK();

namespace vok {

// The output-settings dialog's caption; it also titles the adders' message
// about an empty output folder.
inline constexpr char kOutputSettingCaption[] = "文件信息夹设置";

// The session's output settings. Until the dialog first sets them they hold
// the output-folder mode with the default output folder.
OutputSettings& SharedOutputSettings();

// The default output folder: the subfolder "tmp" (string 4018) of the user's data folder.
QString DefaultOutputFolder();

}  // namespace vok

#endif  // VOKAPP_BATCH_OUTPUT_SETTINGS_H_
