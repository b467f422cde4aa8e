// Choices and closing in the batch dialogs' tests, beside the typing and
// clicking of phrase/tests/dialog_script.h.
#ifndef VOKAPP_BATCH_TESTS_DIALOG_HELPERS_H_
#define VOKAPP_BATCH_TESTS_DIALOG_HELPERS_H_

#include <QDialog>
#include <QRadioButton>

#include "phrase/tests/dialog_script.h"

namespace vok::test {

inline void Choose(QDialog& d, const char* option) {
  Child<QRadioButton>(d, option)->setChecked(true);
}

inline bool Checked(QDialog& d, const char* option) {
  return Child<QRadioButton>(d, option)->isChecked();
}

// Closing the window from its title bar (a dialog only rejects while shown).
inline void CloseFromTitleBar(QDialog& d) {
  d.show();
  d.close();
}

}  // namespace vok::test

#endif  // VOKAPP_BATCH_TESTS_DIALOG_HELPERS_H_
