#include "batch/output_settings.h"

#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

bool gbOutputSettingOK = false;

namespace vok {

OutputSettings& SharedOutputSettings() {
  static OutputSettings settings{true, DefaultOutputFolder()};
  return settings;
}

QString DefaultOutputFolder() { return DefaultOutputFolderPath(); }

}  // namespace vok
