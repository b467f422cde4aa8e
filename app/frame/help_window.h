// The help window: the user guide, HTML pages in the folder "help" of the
// program folder, shown in a browser window of the program beside the main window.
#ifndef VOKAPP_FRAME_HELP_WINDOW_H_
#define VOKAPP_FRAME_HELP_WINDOW_H_

#include <QRect>
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace vok {

// The guide's folder and its contents page.
QString HelpFolder();
QString HelpContentsPage();

// Where the help window goes: its preferred size, cut to the screen, centred
// on `centre` as far as the screen allows, with room left inside the screen
// for the window manager's frame. The window opens whole on the screen.
QRect PlaceWithin(const QSize& preferred, const QRect& screen, const QPoint& centre);

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent);

  // Shows the contents page and brings the window to the front. When the
  // guide is not installed, says so and returns false.
  bool ShowContents();

  QTextBrowser* browser() const { return browser_; }

 private:
  void PlaceOnScreen();

  QTextBrowser* browser_ = nullptr;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_HELP_WINDOW_H_
