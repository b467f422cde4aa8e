// The schedule's rows: the lines of "Sched.lst", the file itself, the texts
// of a row, and when a row is due.
#include "batch/schedule_list.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTest>
#include <QTime>

#include "batch/schedule_due.h"
#include "frame/failure.h"
#include "frame/user_folders.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/test_folder.h"

using vok::SchedEntry;

namespace {

// Checks the schedule from its text form up to the decision to run. Lines are parsed into entries
// and written back, whole files go through a temporary program folder, and the texts typed in the
// editor are normalized to the stored forms. The due check then takes such an entry with a span of
// minutes and yields a state. Most checks are tables of cases, so a new rule usually means a new
// table row.
QString Failed() { return vok::ResString(vok::kConversionFailed); }

vok::WallMinute At(int year, int month, int day, int hour, int minute) {
  return vok::ToWallMinute(QDate(year, month, day), QTime(hour, minute));
}

// The path is fixed and the last run left empty, as the due cases vary just the other fields.
SchedEntry Row(const char* weekdays, const char* runTime, const char* endDate, int active = 1) {
  return {active,
          QStringLiteral("/jobs/a.qmj"),
          QString::fromLatin1(weekdays),
          QString::fromLatin1(runTime),
          QString::fromLatin1(endDate),
          {}};
}

}  // namespace

class ScheduleListTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each case is checked in both directions, so parsing and writing have to be exact inverses for
  // these lines. In the second case the last four fields are 67, 07:30 and two empty ones, which
  // leaves /jobs/a,b,,c.qmj as the path. The failure text sits inside the last field, so a comma
  // in it would shift the fields.
  void linesReadAsTheyWereWritten() {
    struct Case {
      QString line;
      SchedEntry entry;
    };
    const Case cases[] = {
        {"1,/jobs/weekly.qmj,135,18:00,12/31/9999,18:04 06/02/2025",
         {1, "/jobs/weekly.qmj", "135", "18:00", "12/31/9999", "18:04 06/02/2025"}},
        // A path holding commas is everything between the first comma and the last four fields.
        {"0,/jobs/a,b,,c.qmj,67,07:30,,", {0, "/jobs/a,b,,c.qmj", "67", "07:30", "", ""}},
        {"1,/jobs/w.qmj,1,08:00,12/31/9999," + Failed() + "08:01 06/02/2025",
         {1, "/jobs/w.qmj", "1", "08:00", "12/31/9999", Failed() + "08:01 06/02/2025"}},
    };
    for (const Case& c : cases) {
      QCOMPARE(vok::ParseSchedLine(c.line), c.entry);
      QCOMPARE(vok::SchedLine(c.entry), c.line);
    }
  }

  void oddLinesLeaveMissingFieldsEmpty() {
    struct Case {
      QString line;
      SchedEntry entry;
    };
    const Case cases[] = {
        {"", {}},
        {"x,/a.qmj,1,08:00", {0, "/a.qmj", "1", "08:00", "", ""}},
        {"7", {7, "", "", "", "", ""}},
        {"1,/a.qmj", {1, "/a.qmj", "", "", "", ""}},
    };
    // These lines are only parsed, since writing does not give them back: an empty line becomes an
    // entry that is written as 0 and five commas.
    for (const Case& c : cases) QCOMPARE(vok::ParseSchedLine(c.line), c.entry);
  }

  void theFileKeepsEveryRow() {
    vok::TestProgramFolder folder;
    const QList<SchedEntry> rows = {
        {1, "/jobs/周报,final.qmj", "135", "18:00", "12/31/9999", Failed() + "18:04 06/02/2025"},
        {},  // what an empty line reads as
        {0, "/jobs/b.qmk", "7", "06:15", "", ""},
    };
    vok::WriteSchedLst(vok::SchedLstPath(), rows);
    // The file is UTF-8 with CRLF after each row, the last one included. It is written through
    // SchedLstPath and read through ScheduleListFile, so both must name the same file.
    QCOMPARE(vok::ReadBytes(vok::ScheduleListFile()),
             QString("1,/jobs/周报,final.qmj,135,18:00,12/31/9999," + Failed() +
                     "18:04 06/02/2025\r\n0,,,,,\r\n0,/jobs/b.qmk,7,06:15,,\r\n")
                 .toUtf8());
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()), rows);

    // An empty line reads as an inactive row with empty fields; LF alone ends a line too.
    vok::WriteBytes(vok::ScheduleListFile(), "1,/a.qmj,1,08:00,,\n\r\n0,/b.qmj,2,09:00,,");
    QCOMPARE(vok::ReadSchedLst(vok::SchedLstPath()),
             QList<SchedEntry>(
                 {{1, "/a.qmj", "1", "08:00", "", ""}, {}, {0, "/b.qmj", "2", "09:00", "", ""}}));

    // An empty schedule leaves a file of zero bytes, not a missing one, which matters because
    // reading a missing file is a failure.
    vok::WriteSchedLst(vok::SchedLstPath(), {});
    QCOMPARE(vok::ReadBytes(vok::ScheduleListFile()), QByteArray());
  }

  void aMissingOrUnwritableFileIsAFailure() {
    vok::TestProgramFolder folder;
    try {
      vok::ReadSchedLst(vok::SchedLstPath());
      // Reached only when nothing was thrown; without it a silent read would pass.
      QFAIL("a missing file was read");
    } catch (const vok::AppFailure& failure) {
      QCOMPARE(failure.failure().number, int(vok::kFileNotFound));
    }
    // The folder no-folder is not created here, so the write has nowhere to put its file and must
    // throw even for an empty list.
    QVERIFY_THROWS_EXCEPTION(vok::AppFailure,
                             vok::WriteSchedLst(folder.file("no-folder/Sched.lst"), {}));
  }

  void editorTextsAreReadStrictly() {
    const struct {
      const char* text;
      const char* stored;  // nullptr: refused
    } times[] = {{"18:00", "18:00"}, {"9:05", "09:05"}, {"00:00", "00:00"}, {"23:59", "23:59"},
                 {"24:00", nullptr}, {"9:5", nullptr},  {"9:05 ", nullptr}, {"0905", nullptr},
                 {"", nullptr},      {"ab:cd", nullptr}};
    // A one-digit hour is accepted and padded, so 9:05 is stored as 09:05, but minutes need two
    // digits and a trailing space is refused.
    for (const auto& t : times) {
      const std::optional<QString> stored = vok::NormalizeRunTime(t.text);
      QVERIFY2(stored.has_value() == (t.stored != nullptr), t.text);
      if (stored) QCOMPARE(*stored, QString(t.stored));
    }
    // The due check takes only the stored form.
    QVERIFY(vok::ReadRunTime("09:05"));
    QVERIFY(!vok::ReadRunTime("9:05 "));

    // An empty text is readable and gives a null QDate, meaning no end date, whereas an unreadable
    // text gives no value at all. Callers have to tell the two apart.
    const struct {
      const char* text;
      QDate date;
      bool readable;
    } dates[] = {{"12/31/9999", QDate(9999, 12, 31), true},
                 {"6/2/2025", QDate(2025, 6, 2), true},
                 {"", QDate(), true},
                 {"02/30/2025", QDate(), false},
                 {"2025-06-02", QDate(), false},
                 {"13/01/2025", QDate(), false}};
    for (const auto& d : dates) {
      const std::optional<QDate> date = vok::ReadEndDate(d.text);
      QVERIFY2(date.has_value() == d.readable, d.text);
      if (date) QCOMPARE(*date, d.date);
    }
    QCOMPARE(vok::EndDateText(QDate(2025, 6, 2)), QString("06/02/2025"));

    // The 59 seconds are cut off, not rounded up, so the text says 18:04. On failure the prefix is
    // joined directly to the time.
    const QDateTime ended(QDate(2025, 6, 2), QTime(18, 4, 59));
    QCOMPARE(vok::LastRunText(ended, true), QString("18:04 06/02/2025"));
    QCOMPARE(vok::LastRunText(ended, false), Failed() + "18:04 06/02/2025");
  }

  // 2 June 2025 is a Monday.
  void dueRowsInASpanOfMinutes() {
    using vok::RowDue;
    const vok::WallMinute mon1759 = At(2025, 6, 2, 17, 59), mon1800 = At(2025, 6, 2, 18, 0);
    struct Case {
      const char* what;
      SchedEntry row;
      // The span leaves out its first minute and includes its last. A row at 18:00 is due for
      // 17:59 to 18:00 but not for 18:00 to 18:01, so spans laid end to end run it once.
      vok::WallMinute after, upTo;
      RowDue::State state;
    };
    // Weekday digits run from 1 for Monday to 7 for Sunday and are matched against the day of the
    // run, not the day of the check: 23:30 on Sunday 1 June is still due at 00:10 on Monday. An
    // unreadable weekday list or end date is reported only when the row's minute lies in the span,
    // while a badly formed time is simply not due.
    const Case cases[] = {
        {"its minute", Row("1", "18:00", ""), mon1759, mon1800, RowDue::kDue},
        {"minute already covered", Row("1", "18:00", ""), mon1800, At(2025, 6, 2, 18, 1),
         RowDue::kNotDue},
        {"minute not reached", Row("1", "18:00", ""), At(2025, 6, 2, 17, 58), mon1759,
         RowDue::kNotDue},
        {"caught up after a long run", Row("1", "08:30", ""), At(2025, 6, 2, 7, 59),
         At(2025, 6, 2, 9, 15), RowDue::kDue},
        {"morning row in the evening", Row("1", "08:00", ""), mon1759, mon1800, RowDue::kNotDue},
        {"weekday missing", Row("234567", "18:00", ""), mon1759, mon1800, RowDue::kNotDue},
        {"no weekdays", Row("", "18:00", ""), mon1759, mon1800, RowDue::kNotDue},
        {"inactive", Row("1", "18:00", "", 0), mon1759, mon1800, RowDue::kNotDue},
        {"flag other than 1", Row("1", "18:00", "", 2), mon1759, mon1800, RowDue::kNotDue},
        {"end date today", Row("1", "18:00", "06/02/2025"), mon1759, mon1800, RowDue::kDue},
        {"end date yesterday", Row("1", "18:00", "06/01/2025"), mon1759, mon1800, RowDue::kNotDue},
        {"no end date", Row("1", "18:00", ""), mon1759, mon1800, RowDue::kDue},
        {"time not in two-digit form", Row("1", "8:00 ", ""), At(2025, 6, 2, 7, 0),
         At(2025, 6, 2, 9, 0), RowDue::kNotDue},
        {"end date unreadable", Row("1", "18:00", "31/12/2025"), mon1759, mon1800,
         RowDue::kUnreadable},
        {"weekdays unreadable", Row("1,3", "18:00", ""), mon1759, mon1800, RowDue::kUnreadable},
        {"unreadable but not its time", Row("1,3", "08:00", "x"), mon1759, mon1800,
         RowDue::kNotDue},
        // Over midnight, on the day the weekday allows.
        {"span over midnight", Row("2", "00:00", ""), At(2025, 6, 2, 23, 59), At(2025, 6, 3, 0, 1),
         RowDue::kDue},
        // Sunday's run, caught up on Monday morning after the program was busy.
        {"yesterday's minute", Row("7", "23:30", ""), At(2025, 6, 1, 23, 0), At(2025, 6, 2, 0, 10),
         RowDue::kDue},
        {"ended before the missed run", Row("7", "23:30", "05/31/2025"), At(2025, 6, 1, 23, 0),
         At(2025, 6, 2, 0, 10), RowDue::kNotDue},
        {"more than a week back", Row("1", "18:00", ""), At(2025, 5, 1, 0, 0), At(2025, 6, 1, 0, 0),
         RowDue::kDue},
    };
    // The case's name is the failure message, as the loop alone would not tell which row broke.
    for (const Case& c : cases)
      QVERIFY2(vok::RowDueIn(c.row, c.after, c.upTo).state == c.state, c.what);
  }
};

QTEST_GUILESS_MAIN(ScheduleListTest)
#include "schedule_list_test.moc"
