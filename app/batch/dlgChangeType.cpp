/*
 * Lets the user change the type bits of one list row's flag word in a modal dialog. The caller
 * puts the word in lDocType, calls the variant that fits its list, and reads lDocType back when
 * the call returned true. The variants differ only in the Variant they pass to Show, which sets up
 * the radio buttons, preselects one and runs the dialog. The buttons in options_ stand in the
 * order of DocTypeChoice, so an index and a choice convert by a plain cast. cmdOK_Click writes the
 * result, and reject leaves the word alone.
 */
#include "batch/dlgChangeType.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <optional>

#include "batch/dlgHtmlSelect.h"
#include "batch/row_flags.h"
#include "frame/dialogs.h"

namespace vok {

// The first bit found wins, so a word with both the text and the Word bit counts as text. kHtml is
// not among the results, because HTML rows carry the text bit; Show turns such a row into an HTML
// choice through the variant's fallback.
DocTypeChoice ChoiceOfWord(std::int32_t word) {
  if (word & MASK_DOCTYPE_TXT) return DocTypeChoice::kTxt;
  if (word & MASK_DOCTYPE_XLS) return DocTypeChoice::kXls;
  if (word & MASK_DOCTYPE_PPT) return DocTypeChoice::kPpt;
  if (word & MASK_DOCTYPE_DOC) return DocTypeChoice::kDoc;
  return DocTypeChoice::kOther;
}

std::int32_t WithDocType(std::int32_t word, DocTypeChoice choice) {
  std::int32_t type = MASK_DOCTYPE_OTHER;
  switch (choice) {
    case DocTypeChoice::kTxt:
    // HTML has no bit of its own here: it is stored as text, and reading the word back gives kTxt.
    case DocTypeChoice::kHtml:
      type = MASK_DOCTYPE_TXT;
      break;
    case DocTypeChoice::kDoc:
      type = MASK_DOCTYPE_DOC;
      break;
    case DocTypeChoice::kXls:
      type = MASK_DOCTYPE_XLS;
      break;
    case DocTypeChoice::kPpt:
      type = MASK_DOCTYPE_PPT;
      break;
    case DocTypeChoice::kOther:
      break;
  }
  // The old type must be cleared first. With a plain OR, an Excel row changed to Word would keep
  // both bits, and ChoiceOfWord would still answer kXls.
  return (word & ~kDocTypeBits) | type;
}

}  // namespace vok

using vok::DocTypeChoice;

// What one variant offers. The row's own choice stays selected when the
// variant offers it (the HTML variant shows a text row as an HTML row); the
// text-file variant keeps the row's own choice even when it does not offer it,
// so that OK without a change leaves the row as it was.
struct dlgChangeType::Variant {
  // Only a view of an array that lives until the call to Show has ended, so a Variant must not be
  // stored for later.
  std::initializer_list<DocTypeChoice> offered;
  std::optional<DocTypeChoice> fallback;  // nullopt: the row's own choice, offered or not
  bool tall;
  bool htmlExtensions;
};

dlgChangeType::dlgChangeType(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgChangeType"));
  setWindowTitle(QStringLiteral("改变转换类型"));

  auto* Label1 = new QLabel(QStringLiteral("在运行文档转换时，请将此文档视为如下文档类型："), this);
  auto* frame = new QGroupBox(QStringLiteral("文档类型"), this);
  auto* frameLayout = new QVBoxLayout(frame);
  // Must keep the order of DocTypeChoice: Option and cmdOK_Click use the position as the choice.
  const struct {
    const char* name;
    const char* caption;
  } kOptions[] = {{"optTxt", "纯文字文件"}, {"optDoc", "Word 文档文件"},
                  {"optXls", "Excel 文件"}, {"optPPT", "PowerPoint文件"},
                  {"optHtml", "网页文件"},  {"optOther", "其他文件"}};
  for (int i = 0; i < 6; ++i) {
    options_[i] = new QRadioButton(QString::fromUtf8(kOptions[i].caption), frame);
    options_[i]->setObjectName(QString::fromLatin1(kOptions[i].name));
    frameLayout->addWidget(options_[i]);
  }
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // With auto-default off on both buttons the dialog has no default button, so Enter in it does
  // not confirm by accident.
  cmdOK->setAutoDefault(false);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  // The lower part, shown by the tall variants only.
  extensions_ = new QWidget(this);
  auto* extLabel = new QLabel(QStringLiteral("转换具有以下附加档名的文件："), extensions_);
  txtExt_ = new QPlainTextEdit(extensions_);
  txtExt_->setObjectName(QStringLiteral("txtExt"));
  txtExt_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtExt_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtExt_->setFixedHeight(73);
  txtExt_->setPlainText(QStringLiteral("*.htm\n*.html\n"));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(frame, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(top);
  layout->addWidget(extensions_);
  auto* extLayout = new QVBoxLayout(extensions_);
  extLayout->setContentsMargins(0, 0, 0, 0);
  extLayout->addWidget(extLabel);
  extLayout->addWidget(txtExt_);

  connect(cmdOK, &QPushButton::clicked, this, &dlgChangeType::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &dlgChangeType::reject);
}

QRadioButton* dlgChangeType::Option(DocTypeChoice choice) const {
  return options_[static_cast<int>(choice)];
}

bool dlgChangeType::ShowDlg() {
  return Show({{DocTypeChoice::kTxt, DocTypeChoice::kDoc, DocTypeChoice::kOther},
               DocTypeChoice::kTxt,
               false,
               false});
}

bool dlgChangeType::ShowDlgXLS() {
  return Show({{DocTypeChoice::kTxt, DocTypeChoice::kXls, DocTypeChoice::kOther},
               DocTypeChoice::kXls,
               false,
               false});
}

bool dlgChangeType::ShowDlgPPT() {
  return Show({{DocTypeChoice::kTxt, DocTypeChoice::kPpt, DocTypeChoice::kOther},
               DocTypeChoice::kPpt,
               false,
               false});
}

// A text row reads as kTxt, which is not offered here, so the fallback selects HTML. A Word or
// Excel row takes the same path, and OK then stores it as text.
bool dlgChangeType::ShowDlgHtml() {
  return Show({{DocTypeChoice::kHtml, DocTypeChoice::kOther}, DocTypeChoice::kHtml, true, true});
}

// Without a fallback, an Excel row shows its Excel button checked but disabled; OK then writes the
// Excel bit back.
bool dlgChangeType::ShowDlgSpec() {
  return Show({{DocTypeChoice::kTxt, DocTypeChoice::kOther}, std::nullopt, true, false});
}

bool dlgChangeType::Show(const Variant& variant) {
  // The same dialog object can be shown in different variants, so what an earlier one enabled is
  // switched off first.
  for (QRadioButton* option : options_) option->setEnabled(false);
  for (DocTypeChoice choice : variant.offered) Option(choice)->setEnabled(true);
  const DocTypeChoice own = vok::ChoiceOfWord(lDocType);
  // Reads the enabled states set just above, so it must follow both loops. For example, a
  // PowerPoint row in ShowDlgXLS finds its button disabled, and the fallback checks Excel instead.
  const bool keepOwn = Option(own)->isEnabled() || !variant.fallback;
  Option(keepOwn ? own : *variant.fallback)->setChecked(true);

  extensions_->setVisible(variant.tall);
  // The layout has to take in the shown or hidden extension part before sizeHint is read, or the
  // fixed size would be that of the previous variant.
  layout()->activate();
  setFixedSize(sizeHint());
  // The editor separates lines with a bare line feed, so carriage returns are dropped from a copy
  // of the text; cmdOK_Click puts them back.
  txtExt_->setPlainText(variant.htmlExtensions
                            ? QString(dlgHtmlSelect::Instance().ExtText()).remove('\r')
                            : QString());
  // Cleared before each run, so an OK from an earlier showing can't be returned again.
  ok_ = false;
  vok::dialogs().execDialog(*this);
  return ok_;
}

// Looks at the checked state only, so a checked button that is disabled still counts, as the
// text-file variant needs.
void dlgChangeType::cmdOK_Click() {
  DocTypeChoice chosen = DocTypeChoice::kOther;
  for (int i = 0; i < 6; ++i) {
    if (options_[i]->isChecked()) chosen = static_cast<DocTypeChoice>(i);
  }
  lDocType = vok::WithDocType(lDocType, chosen);
  // With any other choice, edits in the extension box are dropped.
  if (chosen == DocTypeChoice::kHtml) {
    dlgHtmlSelect::Instance().ApplyExtText(
        txtExt_->toPlainText().replace('\n', QStringLiteral("\r\n")));
  }
  ok_ = true;
  accept();
}

// Cancel, Escape and the title-bar close all arrive here, so lDocType keeps the caller's value on
// each of these ways out.
void dlgChangeType::reject() {
  ok_ = false;
  QDialog::reject();
}
