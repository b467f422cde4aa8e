// A text pane of the instant window: a plain-text editor that tells the window
// when it gets the focus, when a mouse button is released over it, when files
// are dropped on it and, when the window asks for it, when text is to be pasted.
#ifndef VOKAPP_TEXTCONV_CONV_PANE_H_
#define VOKAPP_TEXTCONV_CONV_PANE_H_

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace vok {

// Replaces the text of the editor by `text` (in the panes' form, "\n" line
// ends) through one edit of the part that differs, so a one-character change
// of a long text costs one character of layout, and the editor reports one
// change. The edit is undoable like a typed one.
void ReplaceChangedPart(QPlainTextEdit& editor, const QString& text);

class ConvPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  ConvPane(const QString& name, QWidget* parent);

  QString Text() const { return toPlainText(); }
  bool IsEmpty() const { return document()->isEmpty(); }
  bool HasSelection() const { return textCursor().hasSelection(); }
  bool CanUndo() const { return document()->isUndoAvailable(); }

  // The window sets the whole text: the pane has nothing of its own to undo afterwards.
  void SetWholeText(const QString& text);
  // The selection becomes empty; the caret stays at the selection's start.
  void ClearSelection();
  // The caret at `position` with nothing selected.
  void PlaceCaret(int position);

  // While set, every paste into the pane (keys, context menu, the pane's own
  // paste) goes to the handler instead, with the text offered.
  void SetPasteHandler(std::function<void(const QString& text)> handler) {
    pasteHandler_ = std::move(handler);
  }
  // Inserts text at the caret as a paste would, past the handler.
  void InsertText(const QString& text);

 signals:
  void focusEntered();
  void mouseReleased();
  void filesDropped(const QStringList& paths);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  std::function<void(const QString&)> pasteHandler_;
};

}  // namespace vok

#endif  // VOKAPP_TEXTCONV_CONV_PANE_H_
