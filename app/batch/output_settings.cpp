#include "batch/output_settings.h"

#include "frame/program_folder.h"
#include "resources/resources.h"

bool gbOutputSettingOK = false;

namespace vok {

namespace {
constexpr int kDefaultFolderName = 4018;
}

OutputSettings& SharedOutputSettings() {
  static OutputSettings settings{true, DefaultOutputFolder()};
  return settings;
}

QString DefaultOutputFolder() {
  return FileInFolder(ProgramFolder(), ResString(kDefaultFolderName));
}

}  // namespace vok
