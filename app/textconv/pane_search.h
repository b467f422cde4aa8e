// Finding and replacing text in one pane, as the find and replace dialogs do.
//
// The search runs from a start position (nextStart) in the pane's text. A
// find selects what it found and moves the start behind it; when it finds
// nothing further on, it puts the caret back at the top so that the next
// search starts there. The comparison is exact: letter case counts.
#ifndef VOKAPP_TEXTCONV_PANE_SEARCH_H_
#define VOKAPP_TEXTCONV_PANE_SEARCH_H_

#include <QString>

class QPlainTextEdit;

namespace vok {

class PaneSearch {
 public:
  enum class Outcome {
    kFound,
    kEndReached,  // nothing further on from a start inside the text
    kNotFound,    // nothing in the whole text (the search started at the top)
  };

  explicit PaneSearch(QPlainTextEdit& pane) : pane_(pane) {}

  QPlainTextEdit& pane() const { return pane_; }
  int nextStart() const { return nextStart_; }
  void setNextStart(int position) { nextStart_ = position; }
  // The search starts where the pane's selection (or caret) starts.
  void StartAtSelection();

  // Without a selection the search starts at the caret; with one, at nextStart.
  Outcome FindNext(const QString& what);

  // Replaces the selection, whatever it holds; the caret stands after the
  // inserted text. False when nothing is selected.
  bool ReplaceSelection(const QString& with);

  // Replaces every occurrence from the top, left to right, never searching
  // again inside a replacement. The pane changes in one edit, so it reports
  // one change. kEndReached when something was replaced (the last search
  // started behind a replacement), kNotFound when nothing was, or when the
  // last replacement left the search at the top. Ends with the caret at the
  // top and nextStart 0.
  Outcome ReplaceAll(const QString& what, const QString& with);

 private:
  QPlainTextEdit& pane_;
  int nextStart_ = 0;
};

}  // namespace vok

#endif  // VOKAPP_TEXTCONV_PANE_SEARCH_H_
