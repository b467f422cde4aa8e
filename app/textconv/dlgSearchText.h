// The find dialog: finds the next occurrence of a text in one pane of the
// instant window, and can hand its text over to the replace dialog.
#ifndef VOKAPP_TEXTCONV_DLGSEARCHTEXT_H_
#define VOKAPP_TEXTCONV_DLGSEARCHTEXT_H_

#include <QDialog>

#include "textconv/pane_search.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgSearchText : public QDialog {
  Q_OBJECT

 public:
  // txtBox: the pane searched.
  explicit dlgSearchText(QPlainTextEdit& txtBox, QWidget* parent = nullptr);

  // Shows the dialog modally; returns when it closes.
  void FindString();

  // Whether the dialog closed by handing over to the replace dialog, and the text handed over.
  bool HandedOver() const { return handedOver_; }
  QString SearchText() const;

 private:
  void txtSearch_Change();
  void cmdSearch_Click();

  vok::PaneSearch search_;
  QLineEdit* txtSearch_ = nullptr;
  QPushButton* cmdSearch_ = nullptr;
  QPushButton* cmdReplace_ = nullptr;
  bool handedOver_ = false;
};

#endif  // VOKAPP_TEXTCONV_DLGSEARCHTEXT_H_
