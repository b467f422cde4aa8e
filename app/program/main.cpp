// vokapp: the Traditional/Simplified Chinese converter.
#include <QApplication>
#include <memory>

#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/startup.h"
#include "program/register_features.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  vok::ApplyAppDefaults(app);

  // The window is declared after the application, so it is destroyed first; Qt needs a
  // QApplication for as long as any widget lives.
  frmMain main(std::make_unique<vok::ProgramFeatures>());
  const vok::StartupResult started = vok::Startup(main);
  if (!started.running) return started.exitCode;
  return app.exec();
}
