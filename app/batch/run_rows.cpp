#include "batch/run_rows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include "batch/dlgProgress.h"

namespace vok {

std::unique_ptr<RunProgress> ShowRunProgress() {
  auto window = std::make_unique<dlgProgress>();
  window->show();
  return window;
}

RunWindow::RunWindow() : progress(ShowRunProgress()) {
  // The window is on screen before the first row, which may be long and let
  // no event run: it paints as it is told from then on.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  progress->Refresh();
}

TextFileSteps::TextFileSteps(RunProgress& progress, const QString& input)
    : progress_(QFileInfo(input).size() >= kLargeBytes ? &progress : nullptr) {
  if (!progress_) return;
  progress_->ShowPercent(25);
  progress_->ShowPercent(50);
  progress_->RefreshNow();
}

TextFileSteps::~TextFileSteps() {
  if (!progress_) return;
  progress_->ShowPercent(75);
  progress_->ShowPercent(100);
  progress_->Refresh();
}

}  // namespace vok
