/*
 * Shows editable plain text and passes what happens in the pane to its window: focus, mouse
 * release and dropped files go out as signals, and pasted text goes to a handler if one is set.
 * Whole texts come in through SetWholeText, which edits only the differing part and then clears
 * the undo history. Without a handler a paste ends in InsertText, which puts the text through
 * PaneText first.
 */
#include "textconv/conv_pane.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>

#include "textconv/text_files.h"

namespace vok {

namespace {

// The local files a drag carries, in order; empty when it carries none.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void ReplaceChangedPart(QPlainTextEdit& editor, const QString& text) {
  const QString old = editor.toPlainText();
  if (old == text) return;
  const qsizetype shorter = qMin(old.size(), text.size());
  qsizetype prefix = 0;
  while (prefix < shorter && old[prefix] == text[prefix]) ++prefix;
  qsizetype suffix = 0;
  // The bound keeps the suffix from overlapping the prefix: from "aa" to "aaa" the prefix is 2 and
  // the suffix 0, so one "a" is inserted at position 2.
  while (suffix < shorter - prefix &&
         old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
    ++suffix;
  // Never split a surrogate pair: the editor counts it as one position.
  if (prefix > 0 && old[prefix - 1].isHighSurrogate()) --prefix;
  if (suffix > 0 && old[old.size() - suffix].isLowSurrogate()) --suffix;

  QTextCursor cursor(editor.document());
  cursor.setPosition(static_cast<int>(prefix));
  // From "abcd" to "abXd", prefix 2 and suffix 1 select the "c", and "X" replaces it.
  cursor.setPosition(static_cast<int>(old.size() - suffix), QTextCursor::KeepAnchor);
  cursor.insertText(text.mid(prefix, text.size() - prefix - suffix));
}

ConvPane::ConvPane(const QString& name, QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(name);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(true);
}

void ConvPane::SetWholeText(const QString& text) {
  ReplaceChangedPart(*this, text);
  document()->clearUndoRedoStacks();
}

void ConvPane::ClearSelection() {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  cursor.setPosition(cursor.selectionStart());
  setTextCursor(cursor);
}

void ConvPane::PlaceCaret(int position) {
  QTextCursor cursor = textCursor();
  // characterCount() includes the closing paragraph mark, so the last caret position is one less;
  // an empty pane has a count of 1 and allows only 0.
  cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
  setTextCursor(cursor);
}

void ConvPane::InsertText(const QString& text) { textCursor().insertText(PaneText(text)); }

void ConvPane::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  emit focusEntered();
}

void ConvPane::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  emit mouseReleased();
}

// Only files are taken: dragged text would change the pane behind the
// window's back, so it is refused.
void ConvPane::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void ConvPane::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void ConvPane::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  // The base class is not called, so the drop itself puts nothing into the pane; the window gets
  // the paths and decides.
  event->acceptProposedAction();
  emit filesDropped(files);
}

void ConvPane::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  if (pasteHandler_) {
    pasteHandler_(source->text());
    return;
  }
  InsertText(source->text());
}

}  // namespace vok
