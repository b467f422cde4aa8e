// The file-type question of the instant window's open command: which script
// and encoding the chosen file holds.
#ifndef VOKAPP_TEXTCONV_DLGFILETYPE_H_
#define VOKAPP_TEXTCONV_DLGFILETYPE_H_

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace vok {

// The answers, and 0 for a cancelled question.
enum FileTypeCode : int {
  kFileTypeCancelled = 0,
  kFileTraditionalBig5 = 1,
  kFileTraditionalUnicode = 2,
  kFileSimplifiedGb = 3,
  kFileSimplifiedUnicode = 4,
};

}  // namespace vok

class dlgFileType : public QDialog {
  Q_OBJECT

 public:
  explicit dlgFileType(QWidget* parent = nullptr);

  // Shows the question modally and returns the code chosen. Closing the window
  // by its frame keeps the choice shown, as OK does; only Cancel (or Esc) gives 0.
  static int ShowForm(QWidget* parent);

  int nFileType() const { return nFileType_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRadioButton* AddOption(const char* name, const QString& caption, int code);

  int nFileType_ = vok::kFileTraditionalBig5;
  QPushButton* cmdCancel_ = nullptr;
};

#endif  // VOKAPP_TEXTCONV_DLGFILETYPE_H_
