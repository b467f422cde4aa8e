// The direction question of the ambiguity review: which phrase a conversion
// looks up, and so which phrase the items are grouped by.
//
//   optGB2B5  "从简体用词转换为繁体用词"  by the Simplified-usage phrase (upper, first choice)
//   optB52GB  "从繁体用词转换为简体用词"  by the Traditional-usage phrase
//
// The dialog lives as long as its parent and keeps the user's last choice.
#ifndef VOKAPP_PHRASE_DLGPHRASEDETECTDIR_H_
#define VOKAPP_PHRASE_DLGPHRASEDETECTDIR_H_

#include <QDialog>

class QRadioButton;

class dlgPhraseDetectDir final : public QDialog {
  Q_OBJECT

 public:
  explicit dlgPhraseDetectDir(QWidget* parent = nullptr);

  // Asks; true after "确定". The choice is left in bDetectB52GB.
  bool ShowDlg();

  // True when the items are to be grouped by their Traditional-usage phrase.
  bool bDetectB52GB = false;

 private:
  QRadioButton* optGB2B5_;
  QRadioButton* optB52GB_;
  bool ok_ = false;
};

#endif  // VOKAPP_PHRASE_DLGPHRASEDETECTDIR_H_
