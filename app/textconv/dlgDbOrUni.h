// The encoding question of the instant window: is the text coming from the
// clipboard or a dropped file double-byte text or Unicode?
#ifndef VOKAPP_TEXTCONV_DLGDBORUNI_H_
#define VOKAPP_TEXTCONV_DLGDBORUNI_H_

#include <QDialog>

class QLabel;

class dlgDbOrUni : public QDialog {
  Q_OBJECT

 public:
  // Who asks: the Simplified pane, or the Traditional pane by its paste keys
  // and drops, or by the paste command (whose label has always read
  // differently, and still does).
  enum class Asker { kSimplifiedPane, kTraditionalPane, kTraditionalPasteCommand };

  // The answers.
  enum : int { kDoubleByte = 0, kUnicode = 1 };

  explicit dlgDbOrUni(Asker asker, QWidget* parent = nullptr);

  // Asks the question afresh and returns icType; closing the window without a
  // button answers double-byte.
  static int Ask(Asker asker, QWidget* parent);

  int icType = kDoubleByte;
};

#endif  // VOKAPP_TEXTCONV_DLGDBORUNI_H_
