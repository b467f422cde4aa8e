// The installed tree (`cmake --install` into VOK_INSTALL_PREFIX, done by the
// test fixture before this test): the program finds the engine, its tables and
// the help relative to its own file, starts for a user of a fresh home, and
// converts through the engine it finds.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "frame/app_state.h"
#include "frame/conversions.h"
#include "frame/engine_binding.h"
#include "frame/program_folder.h"
#include "testsupport/engine_tables.h"
#include "vokc.h"

namespace {

QString Installed(const QString& name) { return QDir(VOK_INSTALL_PREFIX).filePath(name); }

}  // namespace

class InstalledProgramTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theTreeHoldsWhatShips() {
    for (const char* name :
         {"bin/vokapp", "lib/libVokC.so", "share/vokline/master.cpt", "share/vokline/big5-gb.cct",
          "share/vokline/regional.pct", "share/vokline/PCTS.LST", "share/vokline/libvokoffice.so",
          "share/applications/vokline.desktop", "share/icons/hicolor/scalable/apps/vokline.svg"})
      QVERIFY2(QFileInfo(Installed(name)).isFile(), name);
    QVERIFY(!QDir(Installed("share/vokline/help")).isEmpty());
    QFile entry(Installed("share/applications/vokline.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY(text.contains("Exec=\"" + QFile::encodeName(Installed("bin/vokapp")) + "\"\n"));
    QVERIFY(text.contains("Icon=vokline\n"));
  }

  // The program file in PREFIX/bin: the engine, its master table and the
  // character tables are found from there, and a string converts.
  void theEngineIsFoundFromTheProgramFile() {
    qputenv(vok::kProgramFolderVariable, QFile::encodeName(Installed("bin")));
    QCOMPARE(vok::ProgramFile("libVokC.so"), Installed("lib/libVokC.so"));
    QCOMPARE(vok::ProgramFile("TD-TU.CCT"), Installed("share/vokline/TD-TU.CCT"));
    QCOMPARE(vok::ProgramFile("help"), Installed("share/vokline/help"));

    // Creating the environment loads the master table, found from the lib folder.
    QCOMPARE(VokC::_VokCreateEnv(&ghEnv), VOK_OK);
    QCOMPARE(vok::EngineLibrary::instance().path(), Installed("lib/libVokC.so"));
    QVERIFY(vok::test::StartEngine(Installed("share/vokline")));
    QCOMPARE(ConvertUString(QStringLiteral("简体中文"), 6, 0), QStringLiteral("簡體中文"));
    qunsetenv(vok::kProgramFolderVariable);
  }

  // The installed program itself, for a user with a fresh home: it gets
  // through start-up (the engine, the tables and the user's list made from
  // the shipped one) and keeps running.
  void theProgramStartsForAFreshHome() {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(vok::kProgramFolderVariable);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
      env.remove(name);
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(Installed("bin/vokapp"), {});
    QVERIFY(program.waitForStarted());
    const QString regional = home.filePath(".local/share/vokline/regional.pct");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(regional).isSymLink(), 30000);
    QCOMPARE(QFileInfo(regional).canonicalFilePath(),
             QFileInfo(Installed("share/vokline/regional.pct")).canonicalFilePath());
    QVERIFY(QFile::exists(home.filePath(".config/vokline/PCTS.LST")));
    QTest::qWait(500);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
  }
};

QTEST_MAIN(InstalledProgramTest)
#include "installed_program_test.moc"
