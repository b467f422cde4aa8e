/*
 * Picks the session callers work on: the main window's, or else a function-local static.
 */
#include "frame/session.h"

#include "frame/frmMain.h"

namespace vok {

Session& TheSession() {
  if (frmMain* main = frmMain::Instance()) return main->session();
  return SessionWithoutWindow();
}

Session& SessionWithoutWindow() {
  static Session session;
  return session;
}

}  // namespace vok
