/*
 * Builds the window that shows the user guide and finds the guide's pages on disk. ShowContents
 * checks that the contents page exists, loads it into the browser, and has PlaceOnScreen set size
 * and position before a hidden window is shown. The position itself comes from PlaceWithin, which
 * works on plain rectangles and needs no window.
 */
#include "frame/help_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/program_folder.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr int kPreferredWidth = 760;
constexpr int kPreferredHeight = 620;
// Room for the window manager's frame, which is not known before the window
// is shown: borders, and the title bar at the top.
constexpr QMargins kFrameAllowance(8, 32, 8, 8);

}  // namespace

QString HelpFolder() { return ProgramFile(QStringLiteral("help")); }

QString HelpContentsPage() { return FileInFolder(HelpFolder(), QStringLiteral("index.html")); }

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(AppTitle() + QStringLiteral(" 帮助"));
  resize(kPreferredWidth, kPreferredHeight);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  browser_->setOpenExternalLinks(true);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("目录"), this,
                 [this] { browser_->setSource(QUrl::fromLocalFile(HelpContentsPage())); });
  QAction* back = bar->addAction(QStringLiteral("后退"), browser_, &QTextBrowser::backward);
  QAction* forward = bar->addAction(QStringLiteral("前进"), browser_, &QTextBrowser::forward);
  // There is no page history yet, so both buttons start disabled; the browser's two signals then
  // switch them as the history changes.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(browser_);
}

// For a screen of 1920 x 1080 at (0, 0) the room spans x 8 to 1911 and y 32 to 1071. A 760 wide
// window centred on x 1900 would run off the right edge, so its left is held at 1912 - 760 = 1152.
// Cutting the size to the room first keeps each upper bound from falling below its lower one.
QRect PlaceWithin(const QSize& preferred, const QRect& screen, const QPoint& centre) {
  const QRect room = screen.marginsRemoved(kFrameAllowance);
  QRect placed(QPoint(), preferred.boundedTo(room.size()));
  placed.moveCenter(centre);
  placed.moveLeft(qBound(room.left(), placed.left(), room.right() + 1 - placed.width()));
  placed.moveTop(qBound(room.top(), placed.top(), room.bottom() + 1 - placed.height()));
  return placed;
}

void HelpWindow::PlaceOnScreen() {
  const QWidget* owner = parentWidget();
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QRect placed = PlaceWithin(QSize(kPreferredWidth, kPreferredHeight), room,
                                   owner ? owner->frameGeometry().center() : room.center());
  resize(placed.size());
  move(placed.topLeft());
}

bool HelpWindow::ShowContents() {
  const QString page = HelpContentsPage();
  if (!QFileInfo(page).isFile()) {
    MsgBox(ResString(kHelpMissing) + page, MsgButtons::kOK, MsgIcon::kExclamation, AppTitle(),
           parentWidget());
    return false;
  }
  browser_->setSource(QUrl::fromLocalFile(page));
  // Only a hidden window is placed, so asking for help again leaves a visible one where the user
  // moved it.
  if (!isVisible()) PlaceOnScreen();
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace vok
