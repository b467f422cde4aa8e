// The replace dialog: finds a text in one pane of the instant window and
// replaces one occurrence, or all of them.
#ifndef VOKAPP_TEXTCONV_DLGREPLACETEXT_H_
#define VOKAPP_TEXTCONV_DLGREPLACETEXT_H_

#include <QDialog>

#include "textconv/pane_search.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class dlgReplaceText : public QDialog {
  Q_OBJECT

 public:
  // txtBox: the pane searched; strSearch: the search text it starts with.
  dlgReplaceText(QPlainTextEdit& txtBox, const QString& strSearch, QWidget* parent = nullptr);

  // Shows the dialog modally; returns when it closes.
  void ReplaceString();

 private:
  void txtSearch_Change();
  void cmdSearch_Click();
  void cmdReplace_Click();
  void cmdReplaceAll_Click();
  void Tell(vok::PaneSearch::Outcome outcome);

  vok::PaneSearch search_;
  QLineEdit* txtSearch_ = nullptr;
  QLineEdit* txtReplace_ = nullptr;
  QPushButton* cmdSearch_ = nullptr;
  QPushButton* cmdReplace_ = nullptr;
  QPushButton* cmdReplaceAll_ = nullptr;
};

#endif  // VOKAPP_TEXTCONV_DLGREPLACETEXT_H_
