// A row's output and type changed through their dialogs on a real file list.
#include "batch/row_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include "batch/batch_file_list.h"
#include "batch/row_flags.h"
#include "phrase/tests/dialog_script.h"
#include "resources/resources.h"
#include "testsupport/scripted_dialogs.h"

using vok::BatchFileList;
using vok::test::Child;
using vok::test::Click;
using vok::test::Type;

namespace {

// Runs the row dialogs on the middle of three rows while a script plays the user, finding controls
// by name, editing them and clicking a button. The script has to be registered before the change
// function is called, because the dialog takes its answer during that call. Flag bits and document
// type share one word, so the tests compare whole words, which catches a lost or stray bit as well
// as a wrong type.
constexpr std::int32_t kOptions = MASK_OPT_CODE | MASK_OPT_PHRASE;

// A list of three rows, the middle one current.
void Fill(BatchFileList& list, std::int32_t middleWord) {
  list.rows().Append({{"/in/a.doc", "/out/a.doc", kOptions | MASK_DOCTYPE_DOC, {}},
                      {"/in/b.htm", "/out/b.htm", middleWord, {}},
                      {"/in/c.txt", "/out/c.txt", kOptions | MASK_DOCTYPE_TXT, {}}});
  list.SelectRow(1);
}

// The type changes by list, in the order of the type dialog's variants.
void (*const kTypeChanges[])(BatchFileList&) = {ChangeDocType, ChangeXlsType, ChangePptType,
                                                ChangeHtmlType, ChangeSpecDocType};

}  // namespace

class RowDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A new output path clears MASK_DONE and the state picture but leaves the state text alone. The
  // word goes from kOptions | MASK_DOCTYPE_TXT | MASK_DONE to kOptions | MASK_DOCTYPE_TXT |
  // MASK_ADD_TAG.
  void newOutputMakesADoneRowDueAndKeepsItsMark() {
    BatchFileList list;
    Fill(list, kOptions | MASK_DOCTYPE_TXT | MASK_DONE);
    list.rows().SetStateText(1, ".");
    list.rows().SetStatePicture(1, vok::kBmpFailed);
    vok::ScopedScriptedDialogs ui;
    QString shownOutput;
    // Both flags start at the opposite of what is expected, so the checks fail if the script never
    // runs.
    bool tagShown = false;
    bool tagTicked = true;
    ui->answerDialog([&](QDialog& d) {
      shownOutput = Child<QLineEdit>(d, "txtOutput")->text();
      // isVisibleTo asks whether the box would show along with its dialog, so the result does not
      // depend on the dialog being on screen.
      tagShown = Child<QCheckBox>(d, "chkAddTag")->isVisibleTo(&d);
      tagTicked = Child<QCheckBox>(d, "chkAddTag")->isChecked();
      Type(d, "txtOutput", "/elsewhere/b.htm");
      Child<QCheckBox>(d, "chkAddTag")->setChecked(true);
      Click(d, "cmdOK");
      return d.result();
    });
    ChangeRowOutput(list, true);
    QCOMPARE(shownOutput, QStringLiteral("/out/b.htm"));
    QVERIFY(tagShown);
    QVERIFY(!tagTicked);
    QCOMPARE(list.rows().Output(1), QStringLiteral("/elsewhere/b.htm"));
    QCOMPARE(list.rows().RowWord(1), kOptions | MASK_DOCTYPE_TXT | MASK_ADD_TAG);
    QCOMPARE(list.rows().StateText(1), QStringLiteral("."));
    QCOMPARE(list.rows().StatePicture(1), 0);
    QCOMPARE(list.CurrentRow(), 1);
  }

  // With false as the second argument the box is hidden, yet its state is still stored: unticking
  // it drops MASK_ADD_TAG, while the untouched path stays /out/b.htm.
  void addTagFollowsTheBoxEvenWhenHidden() {
    BatchFileList list;
    Fill(list, kOptions | MASK_DOCTYPE_DOC | MASK_ADD_TAG);
    vok::ScopedScriptedDialogs ui;
    bool tagShown = true;
    ui->answerDialog([&](QDialog& d) {
      tagShown = Child<QCheckBox>(d, "chkAddTag")->isVisibleTo(&d);
      Child<QCheckBox>(d, "chkAddTag")->setChecked(false);
      Click(d, "cmdOK");
      return d.result();
    });
    ChangeRowOutput(list, false);
    QVERIFY(!tagShown);
    QCOMPARE(list.rows().RowWord(1), kOptions | MASK_DOCTYPE_DOC);
    QCOMPARE(list.rows().Output(1), QStringLiteral("/out/b.htm"));
  }

  void cancelledOutputChangesNothing() {
    BatchFileList list;
    Fill(list, kOptions | MASK_DONE);
    list.rows().SetStatePicture(1, vok::kBmpDone);
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      // The path is edited before the cancel, so the test shows that an edit is dropped, not
      // merely that nothing was typed.
      Type(d, "txtOutput", "/x");
      Click(d, "cmdCancel");
      return d.result();
    });
    ChangeRowOutput(list, true);
    QCOMPARE(list.rows().Output(1), QStringLiteral("/out/b.htm"));
    QCOMPARE(list.rows().RowWord(1), kOptions | MASK_DONE);
    QCOMPARE(list.rows().StatePicture(1), int(vok::kBmpDone));
  }

  void withoutACurrentRowNothingAsks() {
    // The list stays empty and no answer is scripted, so every change function has to return
    // before it opens a dialog.
    BatchFileList list;
    vok::ScopedScriptedDialogs ui;
    ChangeRowOutput(list, true);
    for (auto change : kTypeChanges) change(list);
    QVERIFY(ui->dialogsShown.isEmpty());
  }

  // Each list's type change, with the choice the user makes.
  void typeChangeStoresTheWordAndRedrawsThePicture_data() {
    // The list column indexes kTypeChanges, and type holds the bits expected afterwards, with 0
    // for other. Type and picture do not pair one to one: optPPT stores MASK_DOCTYPE_PPT but draws
    // kBmpTypeDoc.
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("picture");
    QTest::newRow("word: Word to text")
        << 0 << MASK_DOCTYPE_DOC << "optTxt" << MASK_DOCTYPE_TXT << int(vok::kBmpTypeTxt);
    QTest::newRow("word: text to Word")
        << 0 << MASK_DOCTYPE_TXT << "optDoc" << MASK_DOCTYPE_DOC << int(vok::kBmpTypeDoc);
    QTest::newRow("sheet: sheet to other")
        << 1 << MASK_DOCTYPE_XLS << "optOther" << 0 << int(vok::kBmpTypeOther);
    QTest::newRow("show: other to show")
        << 2 << 0 << "optPPT" << MASK_DOCTYPE_PPT << int(vok::kBmpTypeDoc);
    QTest::newRow("html: other to html")
        << 3 << 0 << "optHtml" << MASK_DOCTYPE_TXT << int(vok::kBmpTypeTxt);
    QTest::newRow("text file: text to other")
        << 4 << MASK_DOCTYPE_TXT << "optOther" << 0 << int(vok::kBmpTypeOther);
  }
  void typeChangeStoresTheWordAndRedrawsThePicture() {
    QFETCH(int, list);
    QFETCH(int, word);
    QFETCH(QString, choice);
    QFETCH(int, type);
    QFETCH(int, picture);
    BatchFileList files;
    // These bits must survive a type change, MASK_DONE included, unlike a change of output. In the
    // first data row kept | MASK_DOCTYPE_DOC becomes kept | MASK_DOCTYPE_TXT.
    const std::int32_t kept = kOptions | MASK_ADD_TAG | MASK_DONE;
    Fill(files, kept | word);
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([&](QDialog& d) {
      Child<QRadioButton>(d, qPrintable(choice))->setChecked(true);
      Click(d, "cmdOK");
      return d.result();
    });
    kTypeChanges[list](files);
    QCOMPARE(ui->dialogsShown, QStringList{"dlgChangeType"});
    QCOMPARE(files.rows().RowWord(1), kept | type);
    QCOMPARE(files.rows().TypePicture(1), picture);
    QCOMPARE(files.CurrentRow(), 1);
    QCOMPARE(files.rows().RowWord(0), kOptions | MASK_DOCTYPE_DOC);  // other rows untouched
  }

  void cancelledTypeChangesNothing() {
    BatchFileList list;
    Fill(list, kOptions | MASK_DOCTYPE_DOC);
    // Fill sets no type picture itself, so the value before the dialog serves as the reference.
    const int picture = list.rows().TypePicture(1);
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      Child<QRadioButton>(d, "optOther")->setChecked(true);
      Click(d, "cmdCancel");
      return d.result();
    });
    ChangeDocType(list);
    QCOMPARE(list.rows().RowWord(1), kOptions | MASK_DOCTYPE_DOC);
    QCOMPARE(list.rows().TypePicture(1), picture);
  }
};

QTEST_MAIN(RowDialogsTest)
#include "row_dialogs_test.moc"
