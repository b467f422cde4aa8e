// vokapp: the Traditional/Simplified Chinese converter.
#include <QApplication>

#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/startup.h"
#include "program/program_parts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  vok::ApplyAppDefaults(app);

  vok::ProgramParts parts;
  vok::RegisterProgramParts(parts);
  frmMain main(std::move(parts));
  const vok::StartupResult started = vok::Startup(main);
  if (!started.running) return started.exitCode;
  return app.exec();
}
