// Draws the schedule window over three scheduled projects into a PNG, for the
// guide and for reviews of the window's layout:
//
//   schedule_window_shot OUTPUT.png
//
// Under a real display, or QT_QPA_PLATFORM=offscreen. The program folder,
// the user's folders and the clock are the tool's own for its run: the user's
// schedule is never read or written.
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <QTime>
#include <cstdio>

#include "batch/frmSchedule.h"
#include "batch/schedule_list.h"
#include "frame/child_window.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/shared_pictures.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

// A batch window that shows nothing, so that the window buttons look as in the program.
class EmptyWindow : public vok::ChildWindow {
 public:
  using ChildWindow::ChildWindow;
  void ShowMenu() override {}
  void MenuProc(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

  vok::TestProgramFolder folder;
  vok::ScopedManualClock clock{QDateTime(QDate(2025, 6, 2), QTime(17, 59, 30))};  // a Monday
  vok::ScopedScriptedDialogs ui;
  LoadSharedPictures();
  const QString failed = vok::ResString(vok::kConversionFailed);
  vok::WriteSchedLst(
      vok::ScheduleListFile(),
      {{1, "/home/ann/jobs/周报.qmj", "135", "18:00", "12/31/9999", "18:04 06/02/2025"},
       {1, "/home/ann/jobs/daily,web.qmj", "12345", "07:30", "", ""},
       {0, "/srv/convert/database.qmk", "7", "23:15", "06/30/2025", failed + "23:17 06/01/2025"}});

  vok::FormTable parts;
  vok::RegisterScheduler(parts);
  for (const char* name : {"frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmDBConv",
                           "frmPathConv", "frmSpecConv", "frmOnlineConv", "frmPhraseMgr"}) {
    const QString window = QString::fromLatin1(name);
    parts.forms.insert(window, [window](frmMain& m) -> QWidget* {
      auto* w = new EmptyWindow(m);
      w->setObjectName(window);
      return w;
    });
  }
  frmMain main(std::move(parts));
  main.show();
  main.resize(1000, 560);
  auto& scheduler = *static_cast<frmSchedule*>(main.Form("frmSchedule"));
  main.SwitchForm(&scheduler);
  scheduler.SelectRow(0);
  QTest::qWait(200);
  if (!main.grab().save(target)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
    return 1;
  }
  return 0;
}
