/*
 * Asks for one folder and reports the choice; an empty path means none.
 */
#include "batch/frmSelectDir.h"

#include <QDir>

#include "frame/dialogs.h"

bool frmSelectDir::OpenForm() {
  const QString start = folder.isEmpty() ? QDir::currentPath() : folder;
  path = vok::dialogs().chooseFolder(parent_, {QStringLiteral("选择信息夹"), start});
  return !path.isEmpty();
}
