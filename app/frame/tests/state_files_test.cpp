// The program's own files as regular files only: a link at one is never
// written through, a FIFO there never waited on, and a full disk is named as
// such in every record and at the end of an attended run.
#include "frame/state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

#include "batch/end_message.h"
#include "batch/schedule_list.h"
#include "frame/app_state.h"
#include "frame/failure.h"
#include "frame/file_routines.h"
#include "frame/last_folders.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/small_disk.h"
#include "testsupport/test_folder.h"

using vok::ReadBytes;
using vok::WriteBytes;

namespace {

constexpr char kTargetBytes[] = "the link's target, left as it was";

QString ErrLog() { return QString::fromUtf8(ReadBytes(ErrFile())); }

bool MakeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool IsLink(const QString& path) { return QFileInfo(path).isSymLink(); }

// A writer of one of the program's own files: an appending one refuses what
// is not a regular file with a record, a whole-file save replaces it.
struct StateWriter {
  const char* name;
  std::function<QString()> path;
  std::function<void()> write;
  bool replacesWhole = false;
};

// What the writer left at the path: the entry replaced by a file, or refused
// with a record that names it (the error log's own refusal is kept for the
// end of the run, there being no log to go to).
void ExpectRefusedOrReplaced(const StateWriter& writer) {
  const QString path = writer.path();
  if (writer.replacesWhole) {
    QVERIFY2(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), writer.name);
    return;
  }
  const QString refusal = vok::FailureText(vok::kNotRegularFile) + " - " + path;
  if (path == ErrFile()) {
    const auto failures = vok::TakeStateWriteFailures();
    QVERIFY(!failures.isEmpty() && failures[0].failure.text.startsWith(refusal));
  } else {
    QVERIFY2(ErrLog().contains(refusal), writer.name);
  }
}

QList<StateWriter> Writers() {
  const auto schedEntry = [] {
    vok::SchedEntry entry;
    entry.project = QStringLiteral("/p.qmj");
    return QList<vok::SchedEntry>{entry};
  };
  return {
      {"error log", [] { return ErrFile(); },
       [] { LogErrorQuiet("Probe", vok::MakeFailure(vok::kFileNotFound)); }},
      {"run log", [] { return LogFile(); },
       [] {
         SetLogEnabled(true);
         WriteLog(QStringLiteral("line"));
         SetLogEnabled(false);
       }},
      {"schedule log", [] { return vok::ScheduleLogFile(); },
       [] { WriteTEXT(QStringLiteral("SchedConv:x"), vok::ScheduleLogFile()); }},
      {"side file lines", [] { return vok::StateFolder() + "/default.DBL"; },
       [] { WriteStrCode(QStringLiteral("ab"), vok::StateFolder() + "/default.DBL"); }},
      {"window settings", [] { return vok::ConfigFolder() + "/vokapp.conf"; },
       [] { vok::RememberFolder(QStringLiteral("frmProbe"), QDir::tempPath()); }},
      {"schedule list", [] { return vok::ScheduleListFile(); },
       [schedEntry] { vok::WriteSchedLst(vok::ScheduleListFile(), schedEntry()); }, true},
  };
}

}  // namespace

class StateFilesTest : public QObject {
  Q_OBJECT

 public:
  explicit StateFilesTest(bool privateMounts) : privateMounts_(privateMounts) {}

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<vok::TestProgramFolder>();
    InitMain();
    vok::TakeStateWriteFailures();
  }
  void cleanup() {
    SetLogEnabled(false);
    folder_.reset();
  }

  // Appended logs refuse a link at their name with a record; a whole-file
  // save replaces the link itself. Either way the target keeps its bytes.
  void linkAtAStateFileLeavesItsTargetAlone() {
    const QString target = folder_->file("target.txt");
    for (const StateWriter& writer : Writers()) {
      QVERIFY(WriteBytes(target, kTargetBytes));
      const QString path = writer.path();
      QFile::remove(path);
      QVERIFY(QFile::link(target, path));
      writer.write();
      QCOMPARE(ReadBytes(target), QByteArray(kTargetBytes));
      QCOMPARE(IsLink(path), !writer.replacesWhole);
      ExpectRefusedOrReplaced(writer);
      QFile::remove(path);
    }
  }

  // A FIFO at a state file is refused at once: nothing waits for a reader.
  void fifoAtAStateFileIsRefusedAtOnce() {
    for (const StateWriter& writer : Writers()) {
      const QString path = writer.path();
      QFile::remove(path);
      QVERIFY(MakeFifo(path));
      writer.write();  // would never return
      ExpectRefusedOrReplaced(writer);
      QFile::remove(path);
    }
    // Reads too.
    QVERIFY(MakeFifo(vok::ScheduleListFile()));
    try {
      vok::ReadSchedLst(vok::ScheduleListFile());
      QFAIL("a FIFO read as the schedule list");
    } catch (const vok::AppFailure& failure) {
      QCOMPARE(failure.failure().number, vok::kNotRegularFile);
    }
  }

  // The reasons of a full disk: the number of the writes that failed, and
  // the Qt file's too, which Qt reports like too many open files.
  void fullDiskIsNamedAsSuch() {
    QVERIFY(privateMounts_);
    const QString full = folder_->file("full");
    const vok::test::SmallDisk disk(full, vok::test::SmallDisk::State::kFull);
    QCOMPARE(disk.error(), QString());

    WriteTEXT(QStringLiteral("SchedConv:x"), full + "/SchedLog.txt");
    QVERIFY(ErrLog().contains("WriteTEXT"));
    QVERIFY(ErrLog().contains(vok::FailureText(vok::kDiskFull) + " - " + full + "/SchedLog.txt"));

    QVERIFY(vok::ReplaceStateFile(full + "/Sched.lst", QByteArray(4096, 'x')).has_value());
    // Neither the list nor its temporary file is left.
    QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden).filter("Sched.lst"), QStringList());

    QFile file(full + "/qt.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256 * 1024, 'x'));
    file.flush();
    QCOMPARE(vok::FileFailure(file).number, vok::kDiskFull);
  }

  // A full state folder: every record is lost, and the end of the attended
  // run names the folder and the reason.
  void fullStateFolderIsToldAtTheEndOfTheRun() {
    QVERIFY(privateMounts_);
    vok::ScopedScriptedDialogs ui;
    const QString state = vok::StateFolder();
    const vok::test::SmallDisk disk(state, vok::test::SmallDisk::State::kFull);
    QCOMPARE(disk.error(), QString());
    LogErrorQuiet("Probe", vok::MakeFailure(vok::kFileNotFound));
    WriteTEXT(QStringLiteral("SchedConv:x"), vok::ScheduleLogFile());

    gbSchedRun = true;  // a scheduled run shows nothing; the failures wait
    vok::EndMessage(vok::kHtmlConvTitle);
    gbSchedRun = false;
    QCOMPARE(ui->messages.size(), 0);
    vok::EndMessage(vok::kHtmlConvTitle);
    QCOMPARE(ui->messages.size(), 1);
    const QString text = ui->messages[0].text;
    QVERIFY2(text.contains(state), qPrintable(text));
    QVERIFY(text.contains(vok::FailureText(vok::kDiskFull) + " - " + ErrFile()));
    QVERIFY(text.contains(vok::FailureText(vok::kDiskFull) + " - " + vok::ScheduleLogFile()));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kExclamation);
  }

  // Inputs may be links to files; what is not a file is refused.
  void inputsMustBeRegularFiles() {
    const QString file = folder_->file("in.txt");
    QVERIFY(WriteBytes(file, "x"));
    QVERIFY(QFile::link(file, folder_->file("link.txt")));
    QVERIFY(MakeFifo(folder_->file("fifo")));
    QVERIFY(!vok::NotRegularInput(file));
    QVERIFY(!vok::NotRegularInput(folder_->file("link.txt")));
    QVERIFY(!vok::NotRegularInput(folder_->file("missing")));
    for (const QString& path : {folder_->file("fifo"), QStringLiteral("/dev/zero")}) {
      vok::Failure failure;
      QVERIFY(!vok::ReadRegularFile(path, &failure, vok::LastName::kFollow));
      QCOMPARE(failure.number, vok::kNotRegularFile);
      QCOMPARE(vok::NotRegularInput(path)->number, vok::kNotRegularFile);
    }
  }

 private:
  bool privateMounts_;
  std::unique_ptr<vok::TestProgramFolder> folder_;
};

int main(int argc, char** argv) {
  // Before any thread: the full disks are mounted here alone.
  const bool privateMounts = vok::test::PrivateMounts();
  QApplication app(argc, argv);
  StateFilesTest test(privateMounts);
  return QTest::qExec(&test, argc, argv);
}

#include "state_files_test.moc"
