/*
 * Asks for one of two directions with a pair of radio buttons and hands the answer to the caller
 * as bDetectB52GB, next to ShowDlg's yes or no.
 */
#include "phrase/dlgPhraseDetectDir.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/form_names.h"

dlgPhraseDetectDir::dlgPhraseDetectDir(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(vok::kDlgPhraseDetectDir));
  setWindowTitle(QStringLiteral("检测不对称词汇的方向"));

  optGB2B5_ = new QRadioButton(QStringLiteral("从简体用词转换为繁体用词"), this);
  optGB2B5_->setObjectName(QStringLiteral("optGB2B5"));
  optB52GB_ = new QRadioButton(QStringLiteral("从繁体用词转换为简体用词"), this);
  optB52GB_->setObjectName(QStringLiteral("optB52GB"));
  // Both buttons have the same parent, so Qt keeps just one of them checked. Set here and not in
  // ShowDlg, the start value does not undo a later choice.
  optGB2B5_->setChecked(true);
  auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(optGB2B5_);
  layout->addWidget(optB52GB_);
  layout->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    ok_ = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgPhraseDetectDir::ShowDlg() {
  ok_ = false;
  vok::dialogs().execDialog(*this);
  // Read after Cancel too, so it counts only when ok_ is true.
  bDetectB52GB = optB52GB_->isChecked();
  return ok_;
}
