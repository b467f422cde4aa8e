#include "batch/output_folder.h"

#include <QFileInfo>

#include "batch/file_adders.h"

namespace vok {

std::optional<QString> PrepareOutputFolder(const QString& output) {
  const int slash = output.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return std::nullopt;
  const QString folder = slash == 0 ? QStringLiteral("/") : output.left(slash);
  if (!QFileInfo(folder).isDir()) MakeDir(folder);
  return folder;
}

}  // namespace vok
