#include "batch/output_folder.h"

#include <QFileInfo>

#include "batch/file_adders.h"

namespace vok {

QString OutputFolderOf(const QString& output) {
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : output.left(slash);
}

std::optional<QString> PrepareOutputFolder(const QString& output) {
  const QString folder = OutputFolderOf(output);
  if (folder.isEmpty()) return std::nullopt;
  if (!QFileInfo(folder).isDir()) MakeDir(folder);
  return folder;
}

}  // namespace vok
