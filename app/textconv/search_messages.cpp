#include "textconv/search_messages.h"

#include <QDialog>

#include "frame/dialogs.h"
#include "resources/resources.h"

namespace vok {

void TellSearchOutcome(QDialog& dialog, PaneSearch::Outcome outcome) {
  if (outcome == PaneSearch::Outcome::kFound) return;
  const int id = outcome == PaneSearch::Outcome::kEndReached ? kSearchEnded : kSearchNotFound;
  MsgBox(ResString(id), MsgButtons::kOK, MsgIcon::kNone, dialog.windowTitle(), &dialog);
}

QPushButton* SearchButton(QDialog& dialog, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, &dialog);
  button->setObjectName(QString::fromLatin1(name));
  button->setEnabled(false);
  return button;
}

}  // namespace vok
