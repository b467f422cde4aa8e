/*
 * Hands out references into the session's state; the output settings are created on first use, in
 * folder mode with the default folder.
 */
#include "batch/output_settings.h"

#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

bool& gbOutputSettingOK() { return vok::TheSession().outputSettingOK; }

namespace vok {

OutputSettings& SharedOutputSettings() {
  std::optional<OutputSettings>& settings = TheSession().output;
  if (!settings) settings = OutputSettings{true, DefaultOutputFolder()};
  return *settings;
}

QString DefaultOutputFolder() { return DefaultOutputFolderPath(); }

}  // namespace vok
