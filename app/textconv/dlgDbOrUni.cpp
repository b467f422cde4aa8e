/*
 * Asks with two buttons whether incoming text is double-byte or Unicode. Ask builds the dialog on
 * the stack, runs it modally and returns icType, which each button sets before closing the window;
 * the result of the modal run itself is not used.
 */
#include "textconv/dlgDbOrUni.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/dialogs.h"

namespace {

struct QuestionTexts {
  const char* label;
  const char* doubleByte;
  const char* unicode;
};

// The Simplified asker leaves the switch by its break, so the last return is both its answer and
// the fallback for a value outside the enum.
QuestionTexts TextsOf(dlgDbOrUni::Asker asker) {
  switch (asker) {
    case dlgDbOrUni::Asker::kTraditionalPane:
      return {"正从剪贴板或文件拖曳之内码是繁体 BIG5 或 繁体 UNICODE?", "繁体 BIG5",
              "繁体 UNICODE"};
    case dlgDbOrUni::Asker::kTraditionalPasteCommand:
      return {"正从剪贴板或文件拖曳之内码是是繁体 BIG5 或 繁体 UNICODE?", "繁体 BIG5",
              "繁体 UNICODE"};
    case dlgDbOrUni::Asker::kSimplifiedPane:
      break;
  }
  return {"正从剪贴板或文件拖曳之内码是简体 GB 或 简体 UNICODE ?", "简体GB", "简体UNICODE"};
}

}  // namespace

dlgDbOrUni::dlgDbOrUni(Asker asker, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgDbOrUni"));
  setWindowTitle(AppTitle());
  const QuestionTexts texts = TextsOf(asker);

  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromUtf8(texts.label), this);
  label->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label);

  auto* row = new QHBoxLayout;
  auto* cmdDB = new QPushButton(QString::fromUtf8(texts.doubleByte), this);
  cmdDB->setObjectName(QStringLiteral("cmdDB"));
  // Enter answers double-byte, the same value icType starts with.
  cmdDB->setDefault(true);
  auto* cmdUnicode = new QPushButton(QString::fromUtf8(texts.unicode), this);
  cmdUnicode->setObjectName(QStringLiteral("cmdUnicode"));
  row->addStretch();
  row->addWidget(cmdDB);
  row->addWidget(cmdUnicode);
  row->addStretch();
  layout->addLayout(row);

  connect(cmdDB, &QPushButton::clicked, this, [this] {
    // Set before accept(), because Ask reads icType once the modal run ends.
    icType = kDoubleByte;
    accept();
  });
  connect(cmdUnicode, &QPushButton::clicked, this, [this] {
    icType = kUnicode;
    accept();
  });
}

int dlgDbOrUni::Ask(Asker asker, QWidget* parent) {
  dlgDbOrUni dialog(asker, parent);
  vok::dialogs().execDialog(dialog);
  return dialog.icType;
}
