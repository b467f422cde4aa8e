// The ledger of outputs the runs wrote: what it says of the files at their
// names, what survives a save, and two ledgers of one user saving in turn.
#include "batch/output_ledger.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "testsupport/test_folder.h"

class OutputLedgerTest : public QObject {
  Q_OBJECT

 private slots:
  // A file is a run's own only while it is the file recorded, from the same input.
  void aFileIsOwnOnlyAsRecorded() {
    QTemporaryDir folder;
    const QString ledgerFile = folder.filePath("outputs.lst");
    const QString in = folder.filePath("in.txt");
    const QString out = folder.filePath("out.txt");
    QVERIFY(vok::WriteBytes(out, "converted"));
    {
      vok::OutputLedger ledger(ledgerFile);
      QVERIFY(ledger.HoldsOther(out, in));
      ledger.Record(out, in);
      QVERIFY(ledger.IsOwn(out, in));
      QVERIFY(!ledger.HoldsOther(out, in));
      QVERIFY(ledger.HoldsOther(out, folder.filePath("other.txt")));
      // The same names spelled otherwise are the same files.
      QVERIFY(ledger.IsOwn(folder.path() + "/./sub/../out.txt", folder.path() + "//in.txt"));
      QVERIFY(!ledger.HoldsOther(folder.filePath("nothing.txt"), in));
    }
    vok::OutputLedger reread(ledgerFile);
    QVERIFY(reread.IsOwn(out, in));
    QVERIFY(vok::WriteBytes(out, "edited by the user"));
    QVERIFY(!reread.IsOwn(out, in));
    QVERIFY(reread.HoldsOther(out, in));
  }

  // A save keeps what two ledgers of the user recorded, whichever saved
  // first; a compaction drops outputs since changed or removed.
  void savesMergeAndDropWhatChanged() {
    QTemporaryDir folder;
    const QString ledgerFile = folder.filePath("outputs.lst");
    const QString in = folder.filePath("in.txt");
    QStringList outs;
    for (int i = 0; i < 4; ++i) {
      outs << folder.filePath(QStringLiteral("out%1.txt").arg(i));
      QVERIFY(vok::WriteBytes(outs.last(), QByteArray::number(i)));
    }
    {
      vok::OutputLedger earlier(ledgerFile);
      earlier.Record(outs[0], in);
      earlier.Record(outs[1], in);
    }
    QVERIFY(vok::WriteBytes(outs[0], "changed since"));
    {
      vok::OutputLedger first(ledgerFile);
      vok::OutputLedger second(ledgerFile);
      first.Record(outs[2], in);
      second.Record(outs[3], in);
      QVERIFY(second.Save());
      QVERIFY(first.Save());
    }
    vok::OutputLedger after(ledgerFile);
    QVERIFY(!after.IsOwn(outs[0], in));
    for (int i = 1; i < 4; ++i) QVERIFY2(after.IsOwn(outs[i], in), qPrintable(outs[i]));
    QVERIFY(QFile::remove(outs[1]));
    {
      vok::OutputLedger next(ledgerFile);
      QVERIFY(vok::WriteBytes(outs[0], "written again"));
      next.Record(outs[0], in);
      QVERIFY(next.Compact());
    }
    const QByteArray bytes = vok::ReadBytes(ledgerFile);
    QVERIFY(!bytes.contains(QFile::encodeName(outs[1])));
    QVERIFY(bytes.contains(QFile::encodeName(outs[2])));
    vok::OutputLedger compacted(ledgerFile);
    QVERIFY(compacted.IsOwn(outs[0], in));
    QVERIFY(compacted.IsOwn(outs[2], in));
  }

  // Runs that write the same outputs again append their records; the file
  // is written anew before it holds more than twice the records it needs.
  void theFileStaysNearItsLiveRecords() {
    QTemporaryDir folder;
    const QString ledgerFile = folder.filePath("outputs.lst");
    const QString in = folder.filePath("in.txt");
    const int outputs = vok::OutputLedger::kCompactFloor;
    QStringList outs;
    for (int i = 0; i < outputs; ++i) {
      outs << folder.filePath(QStringLiteral("out%1.txt").arg(i));
      QVERIFY(vok::WriteBytes(outs.last(), "x"));
    }
    qint64 once = 0;
    qint64 largest = 0;
    for (int run = 0; run < 6; ++run) {
      {
        vok::OutputLedger ledger(ledgerFile);
        for (const QString& out : outs) ledger.Record(out, in);
      }
      const qint64 size = QFileInfo(ledgerFile).size();
      if (run == 0) once = size;
      largest = std::max(largest, size);
    }
    QVERIFY2(largest <= 2 * once, qPrintable(QStringLiteral("%1 > 2 * %2").arg(largest).arg(once)));
    vok::OutputLedger after(ledgerFile);
    for (const QString& out : outs) QVERIFY(after.IsOwn(out, in));
  }

  // A record cut short by a run that died is left out; the ones before it hold.
  void aRecordCutShortIsLeftOut() {
    QTemporaryDir folder;
    const QString ledgerFile = folder.filePath("outputs.lst");
    const QString in = folder.filePath("in.txt");
    const QString kept = folder.filePath("kept.txt");
    const QString cut = folder.filePath("cut.txt");
    QVERIFY(vok::WriteBytes(kept, "a"));
    QVERIFY(vok::WriteBytes(cut, "b"));
    {
      vok::OutputLedger ledger(ledgerFile);
      ledger.Record(kept, in);
      ledger.Record(cut, in);
      ledger.Flush();
      // Dies before its save: only the appended records are on disk.
      const QByteArray bytes = vok::ReadBytes(ledgerFile);
      QVERIFY(::truncate(QFile::encodeName(ledgerFile).constData(), bytes.size() - 3) == 0);
      QVERIFY(::access(QFile::encodeName(ledgerFile).constData(), R_OK) == 0);
      vok::OutputLedger reread(ledgerFile);
      QVERIFY(reread.IsOwn(kept, in));
      QVERIFY(!reread.IsOwn(cut, in));
      // The next run's records follow the last whole one, not the cut one.
      reread.Record(cut, in);
    }
    vok::OutputLedger next(ledgerFile);
    QVERIFY(next.IsOwn(kept, in));
    QVERIFY(next.IsOwn(cut, in));
  }
};

QTEST_GUILESS_MAIN(OutputLedgerTest)
#include "output_ledger_test.moc"
