// "改变转换类型": the editor of a list row's document type, in one variant
// per kind of list. lDocType carries the row's whole flag word in and out; OK
// changes only its four type bits, so the option bits, the add-tag bit and
// the done mark survive.
//
//   variant        list             choices offered        preselected
//   ShowDlg        word processor   text, Word, other      the row's type, else text
//   ShowDlgXLS     spreadsheet      text, Excel, other     the row's type, else Excel
//   ShowDlgPPT     presentation     text, PowerPoint, oth  the row's type, else PowerPoint
//   ShowDlgHtml    HTML and folder  HTML, other            other for an untyped row, else HTML
//   ShowDlgSpec    text file        text, other            the row's type, offered or not
//
// The HTML and text-file variants are the tall ones, with the extension box:
// the HTML variant shows a copy of dlgHtmlSelect's extension text, and OK
// with the HTML choice makes the box's text the program's HTML extension list
// (gcolHtmlExt and dlgHtmlSelect's box).
#ifndef VOKAPP_BATCH_DLGCHANGETYPE_H_
#define VOKAPP_BATCH_DLGCHANGETYPE_H_

#include <QDialog>
#include <cstdint>

class QPlainTextEdit;
class QRadioButton;

namespace vok {

// The choices of the type dialog, top to bottom.
enum class DocTypeChoice { kTxt, kDoc, kXls, kPpt, kHtml, kOther };

// The choice that shows a flag word's type: text, then spreadsheet, then
// presentation, then Word; none of them is "other".
DocTypeChoice ChoiceOfWord(std::int32_t word);

// The flag word with its type bits set by the choice; every other bit kept.
std::int32_t WithDocType(std::int32_t word, DocTypeChoice choice);

}  // namespace vok

class dlgChangeType : public QDialog {
  Q_OBJECT

 public:
  explicit dlgChangeType(QWidget* parent = nullptr);

  // Each variant returns true after OK, false after Cancel or a title-bar close.
  bool ShowDlg();
  bool ShowDlgXLS();
  bool ShowDlgPPT();
  bool ShowDlgHtml();
  bool ShowDlgSpec();

  std::int32_t lDocType = 0;  // in and out: the row's flag word

  void reject() override;

 private:
  struct Variant;
  bool Show(const Variant& variant);
  QRadioButton* Option(vok::DocTypeChoice choice) const;
  void cmdOK_Click();

  QRadioButton* options_[6];
  QWidget* extensions_;
  QPlainTextEdit* txtExt_;
  bool ok_ = false;
};

#endif  // VOKAPP_BATCH_DLGCHANGETYPE_H_
