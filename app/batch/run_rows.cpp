#include "batch/run_rows.h"

#include "batch/dlgProgress.h"

namespace vok {

std::unique_ptr<RunProgress> ShowRunProgress() {
  auto window = std::make_unique<dlgProgress>();
  window->show();
  return window;
}

RunWindow::RunWindow() : progress(ShowRunProgress()) { progress->Refresh(); }

}  // namespace vok
