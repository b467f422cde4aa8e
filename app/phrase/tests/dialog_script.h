// Driving one of the program's dialogs from a test's dialog script
// (testsupport/scripted_dialogs.h): find its controls by name, type, click.
#ifndef VOKAPP_PHRASE_TESTS_DIALOG_SCRIPT_H_
#define VOKAPP_PHRASE_TESTS_DIALOG_SCRIPT_H_

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtGlobal>

namespace vok::test {

template <class T>
T* Child(QDialog& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

inline void Click(QDialog& dialog, const char* button) {
  Child<QPushButton>(dialog, button)->click();
}

inline void Type(QDialog& dialog, const char* box, const QString& text) {
  Child<QLineEdit>(dialog, box)->setText(text);
}

}  // namespace vok::test

#endif  // VOKAPP_PHRASE_TESTS_DIALOG_SCRIPT_H_
