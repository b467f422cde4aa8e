/*
 * Searches the phrase tables for a text and, in replace mode, changes the rows found. FindString
 * and ReplaceString set up the same window and run it through ShowModal; a find window can turn
 * into a replace window while it is open. Replacements live in the grid alone until cmdOK_Click
 * writes them to the tables, and cancelling writes nothing.
 */
#include "phrase/dlgSearchPhrase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "frame/dialogs.h"
#include "phrase/review_sources.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

QLabel* Label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

dlgSearchPhrase::dlgSearchPhrase(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgSearchPhrase"));
  setWindowTitle(QStringLiteral("搜寻词汇"));

  QLabel* Label1 = Label("Label1", "寻找目标：", this);
  txtSearch_ = new QLineEdit(this);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  labReplace_ = Label("labReplace", "替换为：", this);
  txtReplace_ = new QLineEdit(this);
  txtReplace_->setObjectName(QStringLiteral("txtReplace"));
  QLabel* Label3 = Label("Label3", "结果：", this);
  lst_ = new vok::ReviewGrid(this);

  cmdSearch_ = Button("cmdSearch", QStringLiteral("搜寻"), this);
  cmdSearch_->setDefault(true);
  cmdReplace_ = Button("cmdReplace", vok::ResString(vok::kReplaceEllipsis), this);
  cmdReplaceAll_ = Button("cmdReplaceAll", QStringLiteral("全部替换"), this);
  QPushButton* cmdOK = Button("cmdOK", QStringLiteral("退出"), this);
  QPushButton* cmdCancel = Button("cmdCancel", QStringLiteral("取消"), this);
  for (QPushButton* button : {cmdSearch_, cmdReplace_, cmdReplaceAll_}) button->setEnabled(false);

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(txtSearch_, 0, 1);
  fields->addWidget(labReplace_, 1, 0);
  fields->addWidget(txtReplace_, 1, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addWidget(Label3);
  left->addWidget(lst_, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {cmdSearch_, cmdReplace_, cmdReplaceAll_, cmdOK, cmdCancel})
    buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  resize(640, 400);

  // The last change decides; neither box looks at the other.
  connect(txtSearch_, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (QPushButton* button : {cmdSearch_, cmdReplace_, cmdReplaceAll_})
      button->setEnabled(!text.isEmpty());
  });
  // Clearing the replacement turns both replace buttons off, but the next change to a non-empty
  // search text turns them on again. In find mode this box is hidden, so cmdReplace_ follows the
  // search text alone.
  connect(txtReplace_, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (QPushButton* button : {cmdReplace_, cmdReplaceAll_}) button->setEnabled(!text.isEmpty());
  });
  connect(cmdSearch_, &QPushButton::clicked, this, &dlgSearchPhrase::cmdSearch_Click);
  connect(cmdReplace_, &QPushButton::clicked, this, &dlgSearchPhrase::cmdReplace_Click);
  connect(cmdReplaceAll_, &QPushButton::clicked, this, &dlgSearchPhrase::cmdReplaceAll_Click);
  connect(cmdOK, &QPushButton::clicked, this, &dlgSearchPhrase::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &dlgSearchPhrase::reject);
}

bool dlgSearchPhrase::FindString() {
  labReplace_->hide();
  txtReplace_->hide();
  cmdReplaceAll_->hide();
  cmdReplace_->setText(vok::ResString(vok::kReplaceEllipsis));
  return ShowModal();
}

bool dlgSearchPhrase::ReplaceString() {
  replaceMode_ = true;
  labReplace_->show();
  txtReplace_->show();
  cmdReplaceAll_->show();
  cmdReplace_->setText(vok::ResString(vok::kReplace));
  // The button may be on from find mode, where it only meant the switch; from here on it waits for
  // a change in either box.
  cmdReplace_->setEnabled(false);
  cmdReplaceAll_->setEnabled(false);
  setWindowTitle(vok::ResString(vok::kReplaceCaption));
  // When cmdReplace_Click calls this, the window is already running, so only its look changes and
  // no second modal loop starts; the final answer then comes from the outer ShowModal.
  if (!open_) return ShowModal();
  return ok_;
}

bool dlgSearchPhrase::ShowModal() {
  ok_ = false;
  open_ = true;
  vok::dialogs().execDialog(*this);
  open_ = false;
  return ok_;
}

void dlgSearchPhrase::cmdSearch_Click() {
  // The tables hold Big5 after the master table's pass: search for the text
  // in the form an item typed the same way would store.
  const std::optional<QByteArray> stored = vok::WriteBackPhrase(txtSearch_->text());
  // A text with no stored form counts as not found. The new entries take the place of the former
  // ones, and cmdOK_Click writes only what the grid holds at that time.
  lst_->rows().SetEntries(stored ? vok::SearchTables(*stored) : QList<vok::ReviewEntry>{});
  if (lst_->rows().rowCount() > 0) {
    lst_->SelectBlock({0, 0});
    return;
  }
  vok::MsgBox(vok::ResString(vok::kSearchNotFound), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
              windowTitle(), this);
}

void dlgSearchPhrase::cmdReplace_Click() {
  // In find mode the button only switches the window over; the replacing starts with a later
  // click.
  if (!replaceMode_) {
    ReplaceString();
    return;
  }
  ReplaceCurrentRow();
}

void dlgSearchPhrase::cmdReplaceAll_Click() {
  const int count = lst_->rows().rowCount();
  for (int row = 0; row < count; ++row) {
    // Selects each row itself, so the pass does not depend on where the user's selection was. With
    // 3 rows it handles 0, 1 and 2 and ends with row 0 selected.
    lst_->SelectBlock({row, row});
    ReplaceCurrentRow();
  }
}

// Replaces in the current row's two texts, as the grid shows them, and moves
// to the next row, from the last back to the first.
void dlgSearchPhrase::ReplaceCurrentRow() {
  const int count = lst_->rows().rowCount();
  // Also keeps the modulo below from dividing by zero.
  if (count == 0) return;
  const int row = lst_->CurrentRow();
  lst_->rows().Replace(row, txtSearch_->text(), txtReplace_->text());
  // With 3 rows, row 1 leads to 2 and row 2 to 0; a single row stays selected.
  const int next = (row + 1) % count;
  lst_->SelectBlock({next, next});
}

void dlgSearchPhrase::cmdOK_Click() {
  vok::WriteReviewChanges(lst_->rows().Entries());
  ok_ = true;
  accept();
}

// Escape and the window's close button end here as well, so they count as Cancel.
void dlgSearchPhrase::reject() {
  ok_ = false;
  QDialog::reject();
}
