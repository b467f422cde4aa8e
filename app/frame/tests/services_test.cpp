// The services that keep windows testable: program folder, dialogs seam and its
// double, clock, pointer guards, and the failure numbering.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <cerrno>

#include "frame/app_state.h"
#include "frame/clock.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/program_folder.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manual_clock.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

// Exercises the application's shared services, partly through doubles and partly through real Qt
// widgets. The doubles are scoped objects: while one lives, calls such as MsgBox, ProgramFolder or
// Now go to it, and some tests check that the normal behaviour returns afterwards. Tests of real
// dialogs start a timer first, because the call under test blocks in its own event loop and only
// the timer can act as the user. What the timer saw is kept in local variables and compared once
// the dialog has closed.
class ServicesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void programFolderFollowsTheVariable() {
    {
      vok::TestProgramFolder folder;
      QCOMPARE(vok::ProgramFolder(), folder.path());
      QCOMPARE(vok::ProgramFile("PCTS.LST"), folder.path() + "/PCTS.LST");
    }
    // The folder object has ended with its block, so the lookup falls back to the directory of the
    // running program.
    QCOMPARE(vok::ProgramFolder(), QCoreApplication::applicationDirPath());
    QCOMPARE(vok::ExecutableName(), QString("services_test"));
  }

  void filesInAFolderGetOneSeparator_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/opt/vok"
                            << "/opt/vok/big5-gb.cct";
    QTest::newRow("root") << "/"
                          << "/big5-gb.cct";
    // A folder ending in a backslash already has its separator, so no slash is added after it.
    QTest::newRow("drive root") << "C:\\"
                                << "C:\\big5-gb.cct";
  }
  void filesInAFolderGetOneSeparator() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(vok::FileInFolder(folder, "big5-gb.cct"), path);
  }

  void rootAsProgramFolder() {
    // With "/" as the folder, joining must give "/TD-TU.CCT" and not "//TD-TU.CCT".
    qputenv(vok::kProgramFolderVariable, "/");
    QCOMPARE(vok::ProgramFile("TD-TU.CCT"), QString("/TD-TU.CCT"));
    qunsetenv(vok::kProgramFolderVariable);
  }

  void scriptedDialogsAnswerInOrderAndNeverWait() {
    vok::ScopedScriptedDialogs ui;
    // Answers are queued before the calls that use them; messages, files and dialogs each get
    // their own kind of answer.
    ui->answerMessage(vok::kAnswerYes);
    ui->answerFiles({"/tmp/a.qmj"}, 2);
    // The function runs in place of showing the dialog and receives the caller's own object, so a
    // test can fill in fields before it returns the result. The changed title proves this below.
    ui->answerDialog([](QDialog& dialog) {
      dialog.setWindowTitle("seen");
      return int(QDialog::Accepted);
    });
    QCOMPARE(vok::MsgBox("q?", vok::MsgButtons::kYesNo, vok::MsgIcon::kQuestion),
             int(vok::kAnswerYes));
    QCOMPARE(vok::MsgBox("info"), int(vok::kAnswerOK));  // an OK box needs no script
    const vok::FileAnswer file = vok::dialogs().chooseFiles(nullptr, {});
    QCOMPARE(file.file(), QString("/tmp/a.qmj"));
    QCOMPARE(file.filterIndex, 2);
    QDialog dialog;
    dialog.setObjectName("dlgNewPCT");
    QCOMPARE(vok::dialogs().execDialog(dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.windowTitle(), QString("seen"));
    QVERIFY(ui->allScriptsUsed());
    QVERIFY(ui->unscripted.isEmpty());
    // The unscripted OK box is recorded along with the scripted question, so there are two
    // messages although only one answer was queued.
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].title, AppTitle());
    // Shown dialogs are recorded by object name, so a dialog needs one to be recognised here.
    QCOMPARE(ui->dialogsShown, QStringList{"dlgNewPCT"});
  }

  void unscriptedCallsAreAnsweredNegatively_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    // This box has no Cancel button, so No is its refusal; the rows with a Cancel button answer
    // Cancel.
    QTest::newRow("yes/no") << int(vok::MsgButtons::kYesNo) << int(vok::kAnswerNo);
    QTest::newRow("yes/no/cancel") << int(vok::MsgButtons::kYesNoCancel) << int(vok::kAnswerCancel);
    QTest::newRow("ok/cancel") << int(vok::MsgButtons::kOKCancel) << int(vok::kAnswerCancel);
  }
  void unscriptedCallsAreAnsweredNegatively() {
    QFETCH(int, buttons);
    QFETCH(int, answer);
    vok::ScopedScriptedDialogs ui;
    QCOMPARE(vok::MsgBox("q?", vok::MsgButtons(buttons)), answer);
    QCOMPARE(vok::dialogs().chooseFiles(nullptr, {}).ok(), false);
    QCOMPARE(vok::dialogs().chooseFolder(nullptr, {}), QString());
    QDialog dialog;
    QCOMPARE(vok::dialogs().execDialog(dialog), int(QDialog::Rejected));
    // One entry for each call above: message, file choice, folder choice and dialog. A test can
    // therefore detect a question it did not expect even though the code under test carried on.
    QCOMPARE(ui->unscripted.size(), 4);
  }

  void theQtMessageBoxAnswersWithTheClickedButton_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes/no, Enter on the default Yes")
        << int(vok::MsgButtons::kYesNo) << int(Qt::Key_Return) << int(vok::kAnswerYes);
    QTest::newRow("yes/no/cancel, Escape")
        << int(vok::MsgButtons::kYesNoCancel) << int(Qt::Key_Escape) << int(vok::kAnswerCancel);
    QTest::newRow("ok, Enter") << int(vok::MsgButtons::kOK) << int(Qt::Key_Return)
                               << int(vok::kAnswerOK);
  }
  void theQtMessageBoxAnswersWithTheClickedButton() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    QString shownText;
    // Set up before MsgBox, which does not return until the box closes. The zero timer fires
    // inside the box's event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shownText = box->text();
      QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(vok::MsgBox("第一行\r\n第二行", vok::MsgButtons(buttons), vok::MsgIcon::kQuestion),
             answer);
    // The carriage return is dropped, so a CR LF pair shows as a single line break.
    QCOMPARE(shownText, QString("第一行\n第二行"));
  }

  // Several names typed into the open dialog's name box are all chosen, the
  // ones its filter hides too; a name that is no file is named in a message.
  void theQtOpenDialogTakesEveryTypedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("two the filter shows")
        << R"("a.doc" "b.doc")" << QStringList{"a.doc", "b.doc"} << QStringList{};
    QTest::newRow("one the filter hides")
        << R"("a.doc" "c.docx")" << QStringList{"a.doc", "c.docx"} << QStringList{};
    QTest::newRow("a blank in a name, a path")
        << R"("d e.odt" "sub/f.rtf")" << QStringList{"d e.odt", "sub/f.rtf"} << QStringList{};
    QTest::newRow("one missing") << R"("a.doc" "gone.docx")" << QStringList{"a.doc"}
                                 << QStringList{"gone.docx"};
  }
  void theQtOpenDialogTakesEveryTypedName() {
    QFETCH(QString, typed);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, named);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("sub"));
    // These files are empty, since only their existence matters. "gone.docx" is left out on
    // purpose for the row with a missing name.
    for (const char* name : {"a.doc", "b.doc", "c.docx", "d e.odt", "sub/f.rtf"}) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Types into the dialog and accepts it, then answers the box that may follow.
    QString boxText;
    // A repeating timer is needed because one run may have to serve two windows, the file dialog
    // and then a message box. Each tick looks at which modal window is active.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // This is the object name inside Qt's own file dialog; a platform's native dialog would
        // offer no such child widget.
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        QApplication::setActiveWindow(dialog);
        nameBox->setFocus();
        QTest::keyClicks(nameBox, typed);
        // QFileDialog::accept is protected, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxText = box->text();
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    user.start(20);
    vok::FileRequest request;
    request.mode = vok::FileRequest::kOpenMany;
    request.folder = folder.path();
    // The first filter shows only *.doc, which hides c.docx and the others; typing a hidden name
    // must still choose it.
    request.filter = "Word 97 (*.doc)|*.doc|All (*.*)|*.*";
    const vok::FileAnswer answer = vok::dialogs().chooseFiles(nullptr, request);
    QStringList expected;
    // Typed names are relative to the dialog's folder, so "sub/f.rtf" is expected back as a full
    // path below it.
    for (const QString& name : chosen) expected << folder.filePath(name);
    // Joining the lists checks order as well as content, and a mismatch prints both lists whole.
    QCOMPARE(answer.files.join(";"), expected.join(";"));
    if (named.isEmpty()) {
      // When every typed name exists, no message may appear, so the text was never set.
      QCOMPARE(boxText, QString());
    } else {
      QVERIFY(boxText.startsWith(vok::ResString(vok::kTypedFilesNotFound)));
      for (const QString& name : named) QVERIFY2(boxText.contains(name), qPrintable(boxText));
    }
  }

  // The open dialog shows each filter's patterns once, picks files by them,
  // and shows a file's size, type and date whole beside its name.
  void theQtOpenDialogShowsItsFiltersOnceAndTheFileColumns() {
    QTemporaryDir folder;
    for (const char* name : {"a report with a long name.docx", "b.txt"}) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList filters, listed;
    QList<QRect> columns;   // size, type and date, in the view's viewport
    QList<int> textWidths;  // of the file's size, type and date
    int viewportWidth = 0;
    int ticks = 0, settled = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* view = dialog->findChild<QTreeView*>("treeView");
      // The folder is read in the background: wait for its files and the
      // layout after them (2 s at most).
      if (view && view->model()->rowCount(view->rootIndex()) == 0 && ++ticks < 100) return;
      // The first four ready ticks are passed over and the fifth goes on, which gives the layout
      // about 80 ms to settle after the files arrive.
      if (++settled < 5) return;
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      for (int i = 0; types && i < types->count(); ++i) filters << types->itemText(i);
      if (view && view->isVisible()) {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
          listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        const QHeaderView* header = view->header();
        // Column 0 holds the name. Hidden columns are skipped, so the later count of 3 also proves
        // that size, type and date are all shown.
        for (int section : {1, 2, 3}) {
          if (header->isSectionHidden(section)) continue;
          // Only the horizontal extent matters, so the height is a dummy 1.
          columns << QRect(header->sectionViewportPosition(section), 0,
                           header->sectionSize(section), 1);
          const QModelIndex cell = view->model()->index(0, section, view->rootIndex());
          textWidths << view->fontMetrics().horizontalAdvance(cell.data().toString());
        }
        viewportWidth = view->viewport()->width();
      }
      // Cancelling ends the blocking call, which is why the answer is expected not to be ok.
      dialog->reject();
    });
    user.start(20);
    vok::FileRequest request;
    request.mode = vok::FileRequest::kOpenMany;
    request.folder = folder.path();
    request.filter = "所有文件 (*.*)|*.*|Word 文件 (*.doc;*.docx)|*.doc;*.docx";
    // Filter indexes count from 1, so 2 selects the Word filter and b.txt must be missing from the
    // list.
    request.filterIndex = 2;
    QVERIFY(!vok::dialogs().chooseFiles(nullptr, request).ok());
    QCOMPARE(filters, (QStringList{"所有文件 (*.*)", "Word 文件 (*.doc *.docx)"}));
    QCOMPARE(listed, QStringList{"a report with a long name.docx"});
    QCOMPARE(columns.size(), 3);
    // The column must be strictly wider than its text, since a cell also needs some margin or the
    // text would be cut.
    for (int i = 0; i < 3; ++i)
      QVERIFY2(columns[i].width() > textWidths[i],
               qPrintable(QString("%1 <= %2").arg(columns[i].width()).arg(textWidths[i])));
    // QRect::right() is left + width - 1, the last pixel inside the column, so it must be less
    // than the viewport width. A column that needs scrolling to be seen whole fails.
    for (const QRect& column : columns)
      QVERIFY2(
          column.left() >= 0 && column.right() < viewportWidth,
          qPrintable(
              QString("%1..%2 of %3").arg(column.left()).arg(column.right()).arg(viewportWidth)));
  }

  // The title bar beside a short text: the box is wide enough for the whole
  // title in a bold face, with room for the bar's icon and buttons.
  void theQtMessageBoxIsWideEnoughForItsTitle() {
    const QString title = "Vokar - PowerPoint文件转换 - 需先与数据库连结";
    int width = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Measured before the key press, because the press closes the box.
      width = box->width();
      QTest::keyClick(box, Qt::Key_Return);
    });
    vok::MsgBox("完成", vok::MsgButtons::kOK, vok::MsgIcon::kInformation, title);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The allowance is 3 * 24 = 72 pixels on top of the bold title's width.
    const int titleBar = QFontMetrics(bold).horizontalAdvance(title) + 3 * 24;
    QVERIFY2(width >= titleBar, qPrintable(QString("%1 < %2").arg(width).arg(titleBar)));
  }

  void pairFiltersBecomeQtFilters_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("described patterns") << "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
                                        << QStringList{"Text Files (*.txt)", "All Files (*.*)"};
    // A bar after the last pattern ends the pair and must not produce a third, empty filter.
    QTest::newRow("projects with trailing bar")
        << "QMJ Files (*.qmj)|*.qmj|QMK Files (*.qmk)|*.qmk|"
        << QStringList{"QMJ Files (*.qmj)", "QMK Files (*.qmk)"};
    // The label names no pattern, so the patterns are added in brackets, with spaces in place of
    // the semicolons.
    QTest::newRow("undescribed patterns")
        << "Word|*.doc;*.rtf" << QStringList{"Word (*.doc *.rtf)"};
    // A label that already lists exactly its patterns gets no second list. Its separators may be
    // semicolons or spaces, and both come out as spaces.
    QTest::newRow("labels naming their patterns")
        << "Word 文件 (*.doc;*.rtf)|*.doc;*.rtf|数据库文件 (*.db *.sqlite)|*.db;*.sqlite|"
        << QStringList{"Word 文件 (*.doc *.rtf)", "数据库文件 (*.db *.sqlite)"};
    // The label's list lacks *.rtf, so it is kept as text and the real patterns follow it.
    QTest::newRow("label naming other patterns")
        << "Word (*.doc)|*.doc;*.rtf" << QStringList{"Word (*.doc) (*.doc *.rtf)"};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void pairFiltersBecomeQtFilters() {
    QFETCH(QString, pairs);
    QFETCH(QStringList, filters);
    QCOMPARE(vok::QtNameFilters(pairs), filters);
  }

  void manualClockReplacesTheSystemClock() {
    const QDateTime start(QDate(2030, 1, 2), QTime(23, 59, 30));
    {
      vok::ScopedManualClock clock(start);
      QCOMPARE(vok::Now(), start);
      // The sleep is in milliseconds and only moves the manual time on: 45000 takes 23:59:30 to
      // 00:00:15 on the next day, without a real wait.
      vok::clock().sleep(45000);
      QCOMPARE(vok::Now(), start.addSecs(45));
    }
    // The system clock is back once the block ends; the few seconds allowed cover the time between
    // the two readings.
    QVERIFY(qAbs(vok::Now().secsTo(QDateTime::currentDateTime())) < 5);
  }

  void waitCursorsNest() {
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    {
      vok::WaitCursor outer;
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      {
        vok::PointerGuard arrow(Qt::ArrowCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        vok::WaitCursor inner;
        // The depth counts all living guards, whatever their shape: outer, arrow and inner.
        QCOMPARE(vok::PointerDepth(), 3);
      }
      // Both inner guards have ended, in reverse order, and the outer one's shape shows again.
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(vok::PointerDepth(), 0);
  }

  void resetLeavesLaterGuardsAlone() {
    // Held by pointer so that it can end at a chosen moment, after a guard that was made later.
    auto failed = std::make_unique<vok::WaitCursor>();
    // Clears the override cursor while a guard is still alive, so that guard no longer has a
    // cursor of its own to restore.
    vok::ResetPointer();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    vok::WaitCursor next;
    failed.reset();  // the failed command's guard ends after the next command began
    // Had the old guard removed a cursor anyway, it would have taken the one belonging to next,
    // leaving depth 0 and an ordinary pointer during a running command.
    QCOMPARE(vok::PointerDepth(), 1);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }

  void errnoMapsOntoTheRunTimeNumbers_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("number");
    QTest::newRow("ENOENT") << ENOENT << 53;
    QTest::newRow("ENOTDIR") << ENOTDIR << 76;
    QTest::newRow("EACCES") << EACCES << 70;
    QTest::newRow("EROFS") << EROFS << 1101;
    QTest::newRow("ENOSPC") << ENOSPC << 61;
    QTest::newRow("EIO") << EIO << 57;
    QTest::newRow("EEXIST") << EEXIST << 58;
    QTest::newRow("EMFILE") << EMFILE << 67;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 52;
    // An errno without an entry of its own falls back to 75.
    QTest::newRow("ELOOP, unlisted") << ELOOP << 75;
  }
  void errnoMapsOntoTheRunTimeNumbers() {
    QFETCH(int, err);
    QFETCH(int, number);
    const vok::Failure failure = vok::ErrnoFailure(err, "/x");
    QCOMPARE(failure.number, number);
    // The system's own words only where the reason says too little.
    if (number == vok::kPathFileAccess)
      QVERIFY(failure.text.startsWith(vok::FailureText(number) + " - /x ("));
    else
      QCOMPARE(failure.text, vok::FailureText(number) + " - /x");
    // A sided failure puts the side's label before the path and the extra words in brackets at the
    // end. For 53 the text is "文件未找到 - 输出: /out/a.doc (own)".
    const vok::Failure sided =
        vok::SidedFailure(number, vok::FailureSide::kOutput, "/out/a.doc", "own");
    QCOMPARE(sided.text, vok::FailureText(number) + " - 输出: /out/a.doc (own)");
  }

  void failureTexts() {
    QCOMPARE(vok::FailureText(53), QString("文件未找到"));
    QCOMPARE(vok::FailureText(-5), QString("参数错误"));
    QCOMPARE(vok::FailureText(-3), QString("转换所需的字符表未载入"));
    // Zero stands for no failure and has no text; negative numbers do have texts, as the two lines
    // above show.
    QCOMPARE(vok::FailureText(0), QString());
    // The detail follows the reason after " - ", the same form that ErrnoFailure gives its paths.
    QCOMPARE(vok::MakeFailure(453, "_VokPhraseSearch").text,
             QString("引擎库文件中找不到入口点 - _VokPhraseSearch"));
    QCOMPARE(vok::CurrentFailure().number, 0);  // outside a catch block
  }

  void fileFailuresTellMissingFileFromMissingFolder() {
    vok::TestProgramFolder folder;
    QFile file(folder.file("none.pct"));
    QVERIFY(!file.open(QIODevice::ReadOnly));
    QCOMPARE(vok::FileFailure(file).number, 53);
    // The system reports ENOENT for a missing folder as well as for a missing file, so errno alone
    // would give 53 here. The missing parent folder has to be told apart to reach 76.
    QFile deeper(folder.file("none/none.pct"));
    QVERIFY(!deeper.open(QIODevice::ReadOnly));
    QCOMPARE(vok::FileFailure(deeper).number, 76);
    QVERIFY(vok::FileFailure(deeper).text.contains(folder.file("none/none.pct")));
  }

  void appDefaultsUseTheCjkFont() {
    // This changes the whole application object, so the font, icon and translations stay in place
    // after this test.
    vok::ApplyAppDefaults(*qApp);
    QCOMPARE(QApplication::font().family(), QString(vok::kAppFontFamily));
    QVERIFY(!QApplication::windowIcon().isNull());
    // Qt's message-box buttons and file dialogs speak Chinese.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("是(&Y)"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QString("查找范围："));
  }
};

// Creates a full QApplication, which the widgets, cursors and dialogs above need.
QTEST_MAIN(ServicesTest)
#include "services_test.moc"
