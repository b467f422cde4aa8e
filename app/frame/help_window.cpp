#include "frame/help_window.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/program_folder.h"
#include "resources/resources.h"

namespace vok {

namespace {

constexpr int kHelpMissing = 9004;

}  // namespace

QString HelpFolder() { return ProgramFile(QStringLiteral("help")); }

QString HelpContentsPage() { return FileInFolder(HelpFolder(), QStringLiteral("index.html")); }

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(AppTitle() + QStringLiteral(" 帮助"));
  resize(760, 620);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  browser_->setOpenExternalLinks(true);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("目录"), this,
                 [this] { browser_->setSource(QUrl::fromLocalFile(HelpContentsPage())); });
  QAction* back = bar->addAction(QStringLiteral("后退"), browser_, &QTextBrowser::backward);
  QAction* forward = bar->addAction(QStringLiteral("前进"), browser_, &QTextBrowser::forward);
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

bool HelpWindow::ShowContents() {
  const QString page = HelpContentsPage();
  if (!QFileInfo(page).isFile()) {
    MsgBox(ResString(kHelpMissing) + page, MsgButtons::kOK, MsgIcon::kExclamation, AppTitle(),
           parentWidget());
    return false;
  }
  browser_->setSource(QUrl::fromLocalFile(page));
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace vok
