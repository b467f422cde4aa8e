// Watches the progress windows of batch runs from the outside, as a user
// would: each text the row label of a progress window paints (a repeat of the
// text before it left out), and how many progress windows were shown. A test
// may look at the world at each painted text through onPainted.
#ifndef VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_
#define VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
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
  int windows = 0;
  std::function<void(const QString&)> onPainted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QObject* window = watched->parent();
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("dlgProgress"))
      ++windows;
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("labFile") &&
        window && window->objectName() == QLatin1String("dlgProgress")) {
      const QString text = static_cast<QLabel*>(watched)->text();
      if (!text.isEmpty() && (painted.isEmpty() || painted.last() != text)) {
        painted << text;
        if (onPainted) onPainted(text);
      }
    }
    return false;
  }
};

// True while a progress window is shown.
inline bool ProgressWindowOpen() {
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("dlgProgress") && widget->isVisible()) return true;
  return false;
}

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_PROGRESS_WATCH_H_
