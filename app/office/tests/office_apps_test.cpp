// The applications of the Office conversions on the program's own office:
// Init starts it (or finds it running, or starts it again after it died),
// Exit leaves it running for the next run, and it ends with the program.
#include "office/office_apps.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "frame/app_state.h"
#include "frame/logs.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace vok {
namespace {

TEST(OfficeAppsTest, InitStartsTheProgramsOfficeAndExitKeepsIt) {
  ASSERT_TRUE(InitWordApp());
  OfficeSession& office = OfficeSession::Program();
  EXPECT_EQ(goWordApp, &office);
  EXPECT_TRUE(gvLastMsg.startsWith("LibreOffice")) << gvLastMsg.toStdString();
  const qint64 pid = office.ProcessId();
  ASSERT_TRUE(InitExcelApp());
  ASSERT_TRUE(InitPowerPointApp());
  EXPECT_EQ(office.ProcessId(), pid);
  EXPECT_TRUE(ExitWordApp());
  EXPECT_TRUE(ExitExcelApp());
  EXPECT_TRUE(ExitPowerPointApp());
  EXPECT_EQ(goWordApp, nullptr);
  EXPECT_EQ(goExcelApp, nullptr);
  EXPECT_EQ(goPPTApp, nullptr);
  EXPECT_TRUE(office.IsRunning());
  // The profile lives in the user's cache folder, for the next run to find warm.
  EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CACHE_HOME") + "/vokapp/office-1/user").exists());

  // An office that died is started again by the next Init.
  ::kill(-static_cast<pid_t>(pid), SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(InitExcelApp());
  EXPECT_NE(office.ProcessId(), pid);
  EXPECT_TRUE(office.IsRunning());
  EXPECT_TRUE(ExitExcelApp());
}

TEST(OfficeAppsTest, ExitWithoutInitFailsAndLogs) {
  ScopedScriptedDialogs ui;
  EXPECT_FALSE(DetectWord());
  EXPECT_FALSE(DetectExcel());
  EXPECT_FALSE(DetectPowerPoint());
  EXPECT_FALSE(ExitWordApp());
  EXPECT_FALSE(ExitExcelApp());
  EXPECT_FALSE(ExitPowerPointApp());
  const QByteArray log = ReadBytes(ErrFile());
  for (const char* name : {"(ExitWordApp)", "(ExitExcelApp)", "(ExitPowerPointApp)"})
    EXPECT_TRUE(log.contains(name)) << name;
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
  QCoreApplication app(argc, argv);  // its end stops the program's office
  vok::TestProgramFolder folder;
  QFile::link(VOK_OFFICE_COMPONENT, folder.file("libvokoffice.so"));
  InitMain();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
