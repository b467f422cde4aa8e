// Watches the progress windows of batch runs from the outside, as a user
// would: each text the row label of a progress window paints and each value
// its bar paints (a repeat of the one before left out), and how many progress
// windows were shown. A test may look at the world at each painted text
// through onPainted.
#ifndef VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_
#define VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace vok::test {

class ProgressWatch : public QObject {
 public:
  ProgressWatch() { qApp->installEventFilter(this); }
  ~ProgressWatch() override { qApp->removeEventFilter(this); }

  QStringList painted;
  QList<int> bar;
  int windows = 0;
  std::function<void(const QString&)> onPainted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QObject* window = watched->parent();
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("dlgProgress"))
      ++windows;
    const bool inProgress = window && window->objectName() == QLatin1String("dlgProgress");
    if (event->type() == QEvent::Paint && inProgress &&
        watched->objectName() == QLatin1String("ProgressBar1")) {
      const int value = static_cast<QProgressBar*>(watched)->value();
      if (bar.isEmpty() || bar.last() != value) bar << value;
    }
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("labFile") &&
        inProgress) {
      const QString text = static_cast<QLabel*>(watched)->text();
      if (!text.isEmpty() && (painted.isEmpty() || painted.last() != text)) {
        painted << text;
        if (onPainted) onPainted(text);
      }
    }
    return false;
  }
};

// Painted bar values as a test's message shows them: "0 12 40".
inline QString Joined(const QList<int>& values) {
  QStringList texts;
  for (int value : values) texts << QString::number(value);
  return texts.join(QLatin1Char(' '));
}

// True while a progress window is shown.
inline bool ProgressWindowOpen() {
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("dlgProgress") && widget->isVisible()) return true;
  return false;
}

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_
