// The phrase editor and the new-table dialog, driven through their widgets.
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "frame/engine_binding.h"
#include "frame/user_folders.h"
#include "phrase/dlgNewPCT.h"
#include "phrase/dlgPhraseEdit.h"
#include "phrase/tests/dialog_script.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::test::Child;
using vok::test::Click;
using vok::test::Type;

namespace {

// The name box losing the focus, as when the user moves to another control.
void Leave(QDialog& dialog, const char* box) {
  // The event goes straight to the box, so its focus-out handling runs at once, even in a dialog
  // that was never shown and has no real focus.
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(Child<QLineEdit>(dialog, box), &leave);
}

// What the editor showed when it opened.
struct EditorLook {
  bool simplifiedField = false;
  bool label1 = false;
  QString label2, from, to;
};
// isHidden() tells whether the editor itself hid a widget. isVisible() would also be false for a
// child of a window that is not on screen, so it could not tell the two table kinds apart.
EditorLook LookOf(QDialog& d) {
  return {!Child<QLineEdit>(d, "txtFrom")->isHidden(), !Child<QLabel>(d, "Label1")->isHidden(),
          Child<QLabel>(d, "Label2")->text(), Child<QLineEdit>(d, "txtFrom")->text(),
          Child<QLineEdit>(d, "txtTo")->text()};
}

}  // namespace

// A script is queued before LoadForm() or ShowDlg() is called. It gets the open dialog, works its
// widgets by object name and hands back the dialog's result, and the test then reads the answer
// and the object's fields. Variables captured by reference carry out what the script saw while the
// dialog was open.
class PhraseDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs before each test and each data row. The editor picks its look by the status at index
  // spct: 1 gives the ordinary form, 3 the proper-noun form.
  void init() { glPCTStatus = {1, 3}; }

  void editorShowsBothFieldsForAnOrdinaryTable() {
    vok::ScopedScriptedDialogs ui;
    EditorLook look;
    ui->answerDialog([&look](QDialog& d) {
      look = LookOf(d);
      Type(d, "txtFrom", "软件");
      Type(d, "txtTo", "软体");
      Click(d, "cmdOK");
      // The result after the OK click is the script's answer, and LoadForm() is expected to turn
      // it into true.
      return d.result();
    });
    dlgPhraseEdit edit;
    edit.strFrom = "计算机";
    edit.strTo = "电脑";
    edit.spct = 0;
    QVERIFY(edit.LoadForm());
    QVERIFY(look.simplifiedField && look.label1);
    QCOMPARE(look.label2, QStringLiteral("简体用词： "));
    QCOMPARE(look.from, QStringLiteral("计算机"));
    QCOMPARE(look.to, QStringLiteral("电脑"));
    QCOMPARE(edit.strFrom, QStringLiteral("软件"));
    QCOMPARE(edit.strTo, QStringLiteral("软体"));
    // Fails if LoadForm() returned without taking the queued script, in which case the script
    // would have tested nothing.
    QVERIFY(ui->allScriptsUsed());
  }

  void editorOfAProperNounTableGivesOneWordToBothFields() {
    vok::ScopedScriptedDialogs ui;
    EditorLook look;
    ui->answerDialog([&look](QDialog& d) {
      look = LookOf(d);
      Type(d, "txtTo", "伦敦");
      Click(d, "cmdOK");
      return d.result();
    });
    dlgPhraseEdit edit;
    // Both words start as 旧 and the script types into txtTo alone, so 伦敦 in strFrom must have come
    // from txtTo.
    edit.strFrom = "旧";
    edit.strTo = "旧";
    edit.spct = 1;
    QVERIFY(edit.LoadForm());
    QVERIFY(!look.simplifiedField && !look.label1);
    QCOMPARE(look.label2, QStringLiteral("专有名词： "));
    QCOMPARE(edit.strFrom, QStringLiteral("伦敦"));
    QCOMPARE(edit.strTo, QStringLiteral("伦敦"));
  }

  void editorRefusesAnEmptyTraditionalFieldAndStaysOpen() {
    vok::ScopedScriptedDialogs ui;
    // -1 is neither Accepted nor Rejected, so a script that never ran cannot pass the check below.
    int resultAfterRefusal = -1;
    ui->answerDialog([&resultAfterRefusal](QDialog& d) {
      Type(d, "txtFrom", "");
      Type(d, "txtTo", "");
      Click(d, "cmdOK");
      // Read between the two clicks, because the second OK changes the result.
      resultAfterRefusal = d.result();
      Type(d, "txtTo", "电脑");  // an empty Simplified field is fine
      Click(d, "cmdOK");
      return d.result();
    });
    dlgPhraseEdit edit;
    edit.strFrom = "x";
    edit.strTo = "y";
    QVERIFY(edit.LoadForm());
    QCOMPARE(resultAfterRefusal, int(QDialog::Rejected));  // still open
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kSourceRequired));
    QCOMPARE(ui->messages[0].title, QStringLiteral("词汇编辑"));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kInformation);
    // The empty Simplified text replaces the old "x"; it is stored, not ignored.
    QCOMPARE(edit.strFrom, QString());
    QCOMPARE(edit.strTo, QStringLiteral("电脑"));
  }

  void editorCancelledOrClosedAnswersNo() {
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      Type(d, "txtTo", "改");
      Click(d, "cmdCancel");
      return d.result();
    });
    ui->answerDialog([](QDialog& d) {
      d.close();  // the window frame's close box
      return d.result();
    });
    // One editor object is opened twice. The first LoadForm() takes the Cancel script, the second
    // the close-box script.
    dlgPhraseEdit edit;
    edit.strFrom = "a";
    edit.strTo = "b";
    QVERIFY(!edit.LoadForm());
    // The script typed 改 before cancelling, so this shows that typed text reaches strTo through OK
    // alone.
    QCOMPARE(edit.strTo, QStringLiteral("b"));
    QVERIFY(!edit.LoadForm());
  }

  void nameRuleOnLeavingTheBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("no dot gains .pct") << "abc"
                                       << "abc.pct";
    QTest::newRow("a dot stays") << "abc.txt"
                                 << "abc.txt";
    // The dot lies before the slash, so the rule looks at the whole text and not at the last path
    // part.
    QTest::newRow("a dot anywhere stays") << "a.b/c"
                                          << "a.b/c";
    QTest::newRow("empty stays empty") << ""
                                       << "";
  }
  void nameRuleOnLeavingTheBox() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    dlgNewPCT dialog;
    Type(dialog, "txtPCTName", typed);
    Leave(dialog, "txtPCTName");
    QCOMPARE(Child<QLineEdit>(dialog, "txtPCTName")->text(), after);
  }

  void newTableNameIsTakenInTheUserTableFolder() {
    // Declared first, so it is destroyed last, after the dialog and the scripts that work in it.
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      Type(d, "txtPCTName", "mine");
      // Leaving the box turns "mine" into "mine.pct" before OK is clicked, hence the path expected
      // below.
      Leave(d, "txtPCTName");
      Child<QCheckBox>(d, "chbLockPCT")->setChecked(true);
      Click(d, "cmdOK");
      return d.result();
    });
    dlgNewPCT dialog;
    QVERIFY(dialog.ShowDlg());
    QCOMPARE(dialog.PCTName, vok::UserPath("mine.pct"));
    QVERIFY(dialog.bLockPCT);
    QVERIFY(ui->messages.isEmpty());
  }

  void newTableRefusesAnEmptyOrExistingName() {
    vok::TestProgramFolder folder;
    // The name must merely exist on disk. These bytes need not be a table, and they are compared
    // at the end to show that the refusal left the file alone.
    const QByteArray existing("an existing table, whatever its bytes");
    QVERIFY(vok::WriteBytes(vok::UserPath("old.pct"), existing));
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      // The box is still empty here, which gives the first message; the name typed next gives the
      // second.
      Click(d, "cmdOK");
      Type(d, "txtPCTName", "old.pct");
      Click(d, "cmdOK");
      d.close();
      return d.result();
    });
    dlgNewPCT dialog;
    QVERIFY(!dialog.ShowDlg());
    QCOMPARE(ui->messages.size(), 2);
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kEnterTableName));
    QCOMPARE(ui->messages[1].text, "old.pct " + vok::ResString(vok::kTableNameExists));
    QCOMPARE(ui->messages[1].title, QStringLiteral("新增词汇表"));
    QCOMPARE(ui->messages[1].icon, vok::MsgIcon::kInformation);
    QCOMPARE(vok::ReadBytes(vok::UserPath("old.pct")), existing);
  }

  void enterInTheNameBoxTakesTheNameAsTyped() {
    vok::TestProgramFolder folder;
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      // Real key presses need a focused box in an active window, so the script shows the dialog
      // itself and gives up with -1 if it does not become active.
      d.show();
      if (!QTest::qWaitForWindowActive(&d)) return -1;
      QLineEdit* box = Child<QLineEdit>(d, "txtPCTName");
      box->setFocus();
      QTest::keyClicks(box, "abc");
      // Return accepts the dialog while the box still has the focus. The rule that adds .pct on
      // leaving has not run, so "abc" stays "abc".
      QTest::keyClick(box, Qt::Key_Return);
      return d.result();
    });
    dlgNewPCT dialog;
    QVERIFY(dialog.ShowDlg());
    QCOMPARE(dialog.PCTName, vok::UserPath("abc"));
    QVERIFY(!dialog.bLockPCT);
  }
};

// Widgets need the application object this macro makes. The moc file is included below it because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(PhraseDialogsTest)
#include "phrase_dialogs_test.moc"
