/*
 * Searches a pane's plain text by character position and shows the outcome through the pane's
 * selection and caret. A find picks its start from the caret or nextStart_, and the selection it
 * leaves tells the next find to go on from nextStart_. Replace-all builds the new text apart from
 * the pane and hands it over once.
 */
#include "textconv/pane_search.h"

#include <QPlainTextEdit>

#include "textconv/conv_pane.h"

namespace vok {

namespace {

void Select(QPlainTextEdit& pane, int start, int length) {
  QTextCursor cursor = pane.textCursor();
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  pane.setTextCursor(cursor);
}

}  // namespace

void PaneSearch::StartAtSelection() { nextStart_ = pane_.textCursor().selectionStart(); }

PaneSearch::Outcome PaneSearch::FindNext(const QString& what) {
  const QTextCursor cursor = pane_.textCursor();
  if (!cursor.hasSelection()) nextStart_ = cursor.position();
  const qsizetype found = pane_.toPlainText().indexOf(what, nextStart_, Qt::CaseSensitive);
  if (found >= 0) {
    Select(pane_, static_cast<int>(found), static_cast<int>(what.size()));
    nextStart_ = static_cast<int>(found + what.size());
    return Outcome::kFound;
  }
  // From 0 the whole text was searched. Otherwise the caret goes to the top without a selection,
  // which makes the next call set nextStart_ to 0.
  if (nextStart_ == 0) return Outcome::kNotFound;
  Select(pane_, 0, 0);
  return Outcome::kEndReached;
}

bool PaneSearch::ReplaceSelection(const QString& with) {
  QTextCursor cursor = pane_.textCursor();
  if (!cursor.hasSelection()) return false;
  cursor.insertText(with);
  pane_.setTextCursor(cursor);
  return true;
}

PaneSearch::Outcome PaneSearch::ReplaceAll(const QString& what, const QString& with) {
  Select(pane_, 0, 0);
  nextStart_ = 0;
  const QString text = pane_.toPlainText();
  // An empty search text matches everywhere without moving copied forward, so the loop below would
  // not end.
  qsizetype found = what.isEmpty() ? -1 : text.indexOf(what, 0, Qt::CaseSensitive);
  if (found < 0) return Outcome::kNotFound;

  // The replacements are worked out on a copy and reach the pane as one edit:
  // the other pane is converted once, not once per replacement.
  QString result;
  result.reserve(text.size());
  qsizetype copied = 0;
  while (found >= 0) {
    result.append(QStringView(text).mid(copied, found - copied)).append(with);
    copied = found + what.size();
    found = text.indexOf(what, copied, Qt::CaseSensitive);
  }
  // Taken before the tail is added: removing "a" from "aab" leaves nothing in front of the tail,
  // so the outcome is kNotFound although the pane changes.
  const bool searchAtTop = result.isEmpty();
  result.append(QStringView(text).mid(copied));
  ReplaceChangedPart(pane_, result);
  Select(pane_, 0, 0);
  return searchAtTop ? Outcome::kNotFound : Outcome::kEndReached;
}

}  // namespace vok
