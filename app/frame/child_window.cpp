#include "frame/child_window.h"

#include "frame/frmMain.h"

namespace vok {

ChildWindow::ChildWindow(frmMain& main) : QWidget(main.frmClient()), main_(main) {
  // Hidden until the main window switches to it, even when frmClient is shown later.
  hide();
}

}  // namespace vok
