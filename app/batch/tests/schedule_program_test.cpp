// A scheduled run in the whole program: the real batch windows and project
// files, with batch runs that journal the rows they are given.
#include <QByteArray>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/frmSchedule.h"
#include "batch/output_settings.h"
#include "batch/row_flags.h"
#include "batch/utility.h"
#include "frame/app_state.h"
#include "frame/frmMain.h"
#include "frame/project_commands.h"
#include "frame/shared_pictures.h"
#include "program/program_parts.h"
#include "program/project_windows.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::BatchWindow;
using vok::TestConfigHome;

namespace {

QString Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
  return path;
}

QStringList Inputs(const BatchWindow& window) {
  QStringList inputs;
  for (int row = 0; row < window.list().rows().Count(); ++row)
    inputs << QFileInfo(window.list().rows().Input(row)).fileName();
  return inputs;
}

}  // namespace

class ScheduleProgramTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aScheduledRunLeavesTheUserWorkAsItWas() {
    vok::TestProgramFolder folder;
    TestConfigHome home;
    vok::ScopedManualClock clock(QDateTime(QDate(2025, 6, 2), QTime(17, 59, 30)));  // a Monday
    vok::ScopedScriptedDialogs ui;
    gbOutputSettingOK = false;
    vok::SharedOutputSettings() = {true, vok::DefaultOutputFolder()};

    vok::ProgramParts parts;
    vok::RegisterProgramParts(parts);
    parts.forms.remove("frmPhraseMgr");  // it needs the engine
    frmMain main(std::move(parts));
    InitUtility();
    LoadSharedPictures();
    main.show();
    QStringList journal;
    for (const char* name : {"frmDocConv", "frmXlsConv", "frmPptConv", "frmHtmlConv", "frmDBConv",
                             "frmPathConv", "frmSpecConv"}) {
      vok::InstallBatchRun(name, [&journal](BatchWindow& window) {
        journal << window.objectName() + ' ' + Inputs(window).join(',') +
                       (gbSchedRun ? "" : " attended");
        return vok::RunOutcome{true, 0};
      });
    }
    const auto window = [&main](const char* name) -> BatchWindow& {
      return *qobject_cast<BatchWindow*>(main.Form(QString::fromLatin1(name)));
    };
    const auto file = [&folder](const char* name) { return Touch(folder.file(name)); };
    const int doc = MASK_DOCTYPE_DOC | MASK_OPT_CODE;

    // The scheduled project.
    window("frmDocConv").list().rows().Append({{file("j1.doc"), folder.file("o/j1.doc"), doc, {}}});
    window("frmHtmlConv").list().rows().Append({{file("j.htm"), folder.file("o/j.htm"), 0, {}}});
    const QString job = folder.file("job.qmj");
    QVERIFY(PrjFileSave(job));

    // The user's work: saved, then changed without saving.
    window("frmHtmlConv").list().rows().Clear();
    window("frmDocConv").list().rows().Clear();
    window("frmDocConv").list().rows().Append({{file("u.doc"), folder.file("o/u.doc"), doc, {}}});
    window("frmDocConv").cbCodeConv->setCurrentIndex(2);
    window("frmSpecConv").list().rows().Append({{file("u.txt"), folder.file("o/u.txt"), 0, {}}});
    gvPrjFile = folder.file("default.qmj");
    QVERIFY(PrjFileSave(gvPrjFile));
    const QByteArray saved = vok::ReadBytes(gvPrjFile);
    window("frmDocConv").list().rows().Append({{file("u2.doc"), folder.file("o/u2.doc"), doc, {}}});
    main.ShowProjectCaption();

    vok::WriteSchedLst(vok::SchedLstPath(), {{1, job, "1234567", "18:00", "", ""}});
    main.Timer1_Timer();
    clock->set(QDateTime(QDate(2025, 6, 2), QTime(18, 0, 5)));
    main.Timer1_Timer();

    QCOMPARE(journal, QStringList({"frmDocConv j1.doc", "frmHtmlConv j.htm"}));
    QCOMPARE(Inputs(window("frmDocConv")), QStringList({"u.doc", "u2.doc"}));
    QCOMPARE(window("frmDocConv").cbCodeConv->currentIndex(), 2);
    QCOMPARE(Inputs(window("frmHtmlConv")), QStringList());
    QCOMPARE(Inputs(window("frmSpecConv")), QStringList({"u.txt"}));
    QCOMPARE(gvPrjFile, folder.file("default.qmj"));
    QCOMPARE(main.windowTitle(), AppTitle() + " - " + gvPrjFile);
    QCOMPARE(vok::ReadBytes(gvPrjFile), saved);
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()).value(0).lastRun, QString("18:00 06/02/2025"));
    QVERIFY(ui->messages.isEmpty() && ui->unscripted.isEmpty());
    QVERIFY(!gbSchedRun);
  }
};

QTEST_MAIN(ScheduleProgramTest)
#include "schedule_program_test.moc"
