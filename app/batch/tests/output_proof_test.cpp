// Outputs a run can prove are its own, each case the smallest way to lose a
// user's file: a file made at an output's name while its row converts, a
// user's file named like a temporary one, an edit whose time was set back, a
// ledger file that is a link or a FIFO, a damaged byte in the ledger, and a
// scheduled run's numbered output that no one is told of.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

#include "batch/batch_file_list.h"
#include "batch/output_ledger.h"
#include "batch/row_flags.h"
#include "batch/row_walk.h"
#include "batch/staged_output.h"
#include "frame/app_state.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::ReadBytes;
using vok::WriteBytes;

namespace {

const QByteArray kConverted = "converted";
const QByteArray kUsers = "the user's own bytes";

// A work folder, the user's folders, and one list of one row "in.txt" -> "out.txt".
struct Fixture {
  Fixture() {
    QVERIFY(WriteBytes(Path("in.txt"), "input"));
    list.rows().Append({{Path("in.txt"), Path("out.txt"), MASK_DOCTYPE_TXT, {}}});
  }
  QString Path(const QString& name) const { return program.file(name); }
  QString Output() { return list.rows().Output(0); }
  // One run of the list; `during` runs while the row's output is staged,
  // before its commit.
  vok::RunOutcome Run(const std::function<void()>& during = {}) {
    list.rows().SetRowWord(0, list.rows().RowWord(0) & ~MASK_DONE);
    const vok::RowWalk walk{
        .name = "ProofRun", .title = vok::kHtmlConvTitle, .route = [&](const vok::WalkRow& row) {
          return vok::WriteStaged(row.input, row.output, [&](const QString& path) {
            if (during) during();
            return WriteBytes(path, kConverted) ? 0 : 57;
          });
        }};
    return vok::WalkRows(list, walk);
  }

  vok::TestProgramFolder program;
  vok::ScopedScriptedDialogs ui;
  vok::BatchFileList list;
};

// Sets the file's modification time to `mtime`, as `touch -r` does.
bool SetMtime(const QString& path, const timespec& mtime) {
  const timespec times[2] = {{0, UTIME_OMIT}, mtime};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

timespec MtimeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mtim;
}

void FileMadeWhileTheRowConvertsIsKept() {
  Fixture f;
  QVERIFY(f.Run([&] { QVERIFY(WriteBytes(f.Path("out.txt"), kUsers)); }).completed);
  QCOMPARE(ReadBytes(f.Path("out.txt")), kUsers);
  QCOMPARE(f.Output(), f.Path("out1.txt"));
  QCOMPARE(ReadBytes(f.Path("out1.txt")), kConverted);
  // The next run refreshes its own numbered output in place.
  QVERIFY(f.Run().completed);
  QCOMPARE(f.Output(), f.Path("out1.txt"));
  QVERIFY(!QFile::exists(f.Path("out2.txt")));
}

void OwnOutputReplacedMeanwhileIsKept() {
  Fixture f;
  QVERIFY(f.Run().completed);
  QCOMPARE(f.Output(), f.Path("out.txt"));
  // The run's own output at the row's start, another's file at its commit.
  QVERIFY(f.Run([&] {
             QFile::remove(f.Path("out.txt"));
             QVERIFY(WriteBytes(f.Path("out.txt"), kUsers));
           }).completed);
  QCOMPARE(ReadBytes(f.Path("out.txt")), kUsers);
  QCOMPARE(ReadBytes(f.Path("out1.txt")), kConverted);
}

void EditWithItsTimeSetBackIsKept() {
  Fixture f;
  QVERIFY(f.Run().completed);
  const timespec written = MtimeOf(f.Path("out.txt"));
  QFile edit(f.Path("out.txt"));
  QVERIFY(edit.open(QIODevice::ReadWrite));
  QVERIFY(edit.write("CONVERTED") == 9);  // the same size, edited in place
  edit.close();
  QVERIFY(SetMtime(f.Path("out.txt"), written));
  QVERIFY(f.Run().completed);
  QCOMPARE(ReadBytes(f.Path("out.txt")), QByteArray("CONVERTED"));
  QCOMPARE(f.Output(), f.Path("out1.txt"));
}

void UsersFilesNamedLikeTemporaryOnesSurvive() {
  Fixture f;
  // A run that dies with its output staged leaves its temporary file...
  const pid_t child = ::fork();
  if (child == 0) {
    vok::StagedOutput staged(f.Path("out.txt"));
    ::_exit(staged.failure() || ::write(staged.fd(), "half", 4) != 4);
  }
  QVERIFY(child > 0);
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  QCOMPARE(status, 0);
  const QString dead = QString::number(child);
  const QStringList left =
      QDir(f.Path("")).entryList({".out.txt.vok*"}, QDir::Hidden | QDir::Files);
  QCOMPARE(left.size(), 1);
  // ... beside files of the user's that look alike, of that process's number too.
  const QStringList users = {".notes.txt.vok12345-0",
                             ".zz.vok99999-7",
                             ".budget.xlsx.2023-12",
                             "budget.xlsx",
                             ".out.txt.vok" + dead + "-999999",
                             ".vok." + dead + "-1",
                             ".vok" + dead + "-Ab12Cd.tmp"};
  for (const QString& name : users) QVERIFY(WriteBytes(f.Path(name), kUsers));
  QVERIFY(f.Run().completed);
  QVERIFY2(!QFile::exists(f.Path(left[0])), qPrintable(left[0]));
  for (const QString& name : users) QCOMPARE(ReadBytes(f.Path(name)), kUsers);
  QVERIFY(QDir(vok::StateFolder() + "/staged").entryList({dead + "-*"}).isEmpty());
}

void LedgerThatIsALinkIsNotWrittenThrough() {
  Fixture f;
  const QByteArray target = "a file of the user's that the ledger's name links to";
  QVERIFY(WriteBytes(f.Path("target.txt"), target));
  QVERIFY(QFile::link(f.Path("target.txt"), vok::OutputLedgerFile()));
  QVERIFY(f.Run().completed);
  QCOMPARE(ReadBytes(f.Path("target.txt")), target);
  QVERIFY(QFileInfo(vok::OutputLedgerFile()).isSymLink());
  QVERIFY(ReadBytes(ErrFile()).contains(vok::OutputLedgerFile().toUtf8()));
}

void LedgerThatIsAFifoIsNotWaitedOn() {
  Fixture f;
  QCOMPARE(::mkfifo(QFile::encodeName(vok::OutputLedgerFile()).constData(), 0600), 0);
  // Reading or writing a FIFO without a peer would never return.
  QVERIFY(f.Run().completed);
  QCOMPARE(ReadBytes(f.Path("out.txt")), kConverted);
  QVERIFY(ReadBytes(ErrFile()).contains(vok::OutputLedgerFile().toUtf8()));
}

void OneDamagedByteCostsOneRecord() {
  Fixture f;
  const QString ledgerFile = f.Path("outputs.lst");
  QStringList outs;
  for (int i = 0; i < 3; ++i) {
    outs << f.Path(QStringLiteral("out%1.txt").arg(i));
    QVERIFY(WriteBytes(outs.last(), QByteArray::number(i)));
  }
  {
    vok::OutputLedger ledger(ledgerFile);
    for (const QString& out : outs) ledger.Record(out, f.Path("in.txt"));
  }
  QByteArray bytes = ReadBytes(ledgerFile);
  // The NUL that ends the middle record's input path.
  const qsizetype at = bytes.indexOf(QFile::encodeName(outs[1]) + '\0') - 1;
  QVERIFY(at > 0 && bytes[at] == '\0');
  bytes[at] = '/';
  QVERIFY(WriteBytes(ledgerFile, bytes));
  const int logged = ErrorRecordsLogged();
  {
    vok::OutputLedger damaged(ledgerFile);
    QVERIFY(damaged.IsOwn(outs[0], f.Path("in.txt")));
    QVERIFY(!damaged.IsOwn(outs[1], f.Path("in.txt")));
    QVERIFY(damaged.IsOwn(outs[2], f.Path("in.txt")));
  }
  QCOMPARE(ErrorRecordsLogged(), logged + 1);  // said once, as the file is mended
  vok::OutputLedger mended(ledgerFile);
  QVERIFY(mended.IsOwn(outs[2], f.Path("in.txt")));
  QCOMPARE(vok::ParseLedger(ReadBytes(ledgerFile)).damaged, 0);
  QCOMPARE(ErrorRecordsLogged(), logged + 1);
}

void ScheduledRunNamesItsNumberedOutput() {
  Fixture f;
  QVERIFY(WriteBytes(f.Path("out.txt"), kUsers));
  gbSchedRun = true;
  const auto outcome = f.Run();
  gbSchedRun = false;
  QVERIFY(outcome.completed);
  QCOMPARE(f.Output(), f.Path("out1.txt"));
  QVERIFY(ReadBytes(vok::ScheduleLogFile()).contains(f.Path("out1.txt").toUtf8()));
  QVERIFY(ReadBytes(ErrFile()).contains(f.Path("out1.txt").toUtf8()));
}

}  // namespace

Q_DECLARE_METATYPE(std::function<void()>)

class OutputProofTest : public QObject {
  Q_OBJECT

 private slots:
  void reproduction_data() {
    QTest::addColumn<std::function<void()>>("reproduce");
    QTest::newRow("a file made at the output name while the row converts keeps its bytes")
        << std::function<void()>(FileMadeWhileTheRowConvertsIsKept);
    QTest::newRow("the run's own output, replaced by another's meanwhile, is kept")
        << std::function<void()>(OwnOutputReplacedMeanwhileIsKept);
    QTest::newRow("an edit in place with its time set back survives a run")
        << std::function<void()>(EditWithItsTimeSetBackIsKept);
    QTest::newRow("only a dead run's own temporary file goes, look-alikes stay")
        << std::function<void()>(UsersFilesNamedLikeTemporaryOnesSurvive);
    QTest::newRow("outputs.lst as a link leaves its target unchanged")
        << std::function<void()>(LedgerThatIsALinkIsNotWrittenThrough);
    QTest::newRow("outputs.lst as a FIFO is not waited on")
        << std::function<void()>(LedgerThatIsAFifoIsNotWaitedOn);
    QTest::newRow("one changed byte of the ledger costs one record, mended once")
        << std::function<void()>(OneDamagedByteCostsOneRecord);
    QTest::newRow("a scheduled run names the numbered output it wrote")
        << std::function<void()>(ScheduledRunNamesItsNumberedOutput);
  }
  void reproduction() {
    QFETCH(std::function<void()>, reproduce);
    reproduce();
  }
};

QTEST_MAIN(OutputProofTest)
#include "output_proof_test.moc"
