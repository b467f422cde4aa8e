/*
 * Shows the user how a search ended: a message box when nothing was found, or a dialog moved off
 * the text when something was. The move compares the screen rectangles of the selection and of the
 * dialog's frame, and shifts the dialog only up or down. The search must therefore have set the
 * pane's selection before TellSearchOutcome is called.
 */
#include "textconv/search_messages.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>

#include "frame/dialogs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// Space left between the dialog and the text it found.
constexpr int kClearance = 8;

// Where the pane's selection lies on the screen.
QRect SelectionOnScreen(const QPlainTextEdit& pane) {
  QTextCursor start = pane.textCursor();
  start.setPosition(start.selectionStart());
  QTextCursor end = pane.textCursor();
  end.setPosition(end.selectionEnd());
  // Caret rectangles are in viewport coordinates, hence the mapping through the viewport below.
  const QRect area = pane.cursorRect(start).united(pane.cursorRect(end));
  return QRect(pane.viewport()->mapToGlobal(area.topLeft()), area.size());
}

void MoveClearOfSelection(QDialog& dialog, const QPlainTextEdit& pane) {
  if (!dialog.isVisible() || !pane.textCursor().hasSelection()) return;
  const QRect found = SelectionOnScreen(pane);
  const QRect frame = dialog.frameGeometry();
  if (!frame.intersects(found)) return;
  const QScreen* screen = dialog.screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  // QRect::bottom() is the last row inside, so 1 is added: text in rows 100 to 119 puts the dialog
  // at 128.
  const int below = found.bottom() + 1 + kClearance;
  const int above = found.top() - kClearance - frame.height();
  const bool fitsBelow = below + frame.height() <= room.bottom() + 1;
  const bool fitsAbove = above >= room.top();
  int top = below;
  // Below is preferred, then above; with room for neither, the dialog goes to the top of the
  // screen area.
  if (!fitsBelow) top = fitsAbove ? above : room.top();
  // Moves by the difference between frame tops, so the result does not depend on how pos() relates
  // to the frame.
  dialog.move(dialog.pos() + QPoint(0, top - frame.top()));
}

}  // namespace

void TellSearchOutcome(QDialog& dialog, const QPlainTextEdit& pane, PaneSearch::Outcome outcome) {
  if (outcome == PaneSearch::Outcome::kFound) {
    MoveClearOfSelection(dialog, pane);
    return;
  }
  const StringId id = outcome == PaneSearch::Outcome::kEndReached ? kSearchEnded : kSearchNotFound;
  MsgBox(ResString(id), MsgButtons::kOK, MsgIcon::kNone, dialog.windowTitle(), &dialog);
}

QPushButton* SearchButton(QDialog& dialog, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, &dialog);
  button->setObjectName(QString::fromLatin1(name));
  button->setEnabled(false);
  return button;
}

}  // namespace vok
