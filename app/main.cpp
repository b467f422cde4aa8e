// vokapp: the Traditional/Simplified Chinese converter.
#include <QApplication>

#include "frame/app_state.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  vok::ApplyAppDefaults(app);
  return 0;
}
