// The type dialog and the HTML folder dialog, driven through their widgets;
// both keep the program's list of HTML extensions.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextCursor>

#include "batch/dlgChangeType.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/extensions.h"
#include "batch/row_flags.h"
#include "batch/tests/dialog_helpers.h"
#include "frame/features.h"
#include "frame/user_folders.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

using vok::DocTypeChoice;
using vok::test::Checked;
using vok::test::Child;
using vok::test::Choose;
using vok::test::Click;
using vok::test::CloseFromTitleBar;
using vok::test::Type;

namespace {

// The names of the enabled options of the type dialog, top to bottom.
QStringList EnabledOptions(QDialog& d) {
  QStringList names;
  // The order of this list is the order of the result, so the expected lists in the tests have to
  // name their options in the same order.
  for (const char* name : {"optTxt", "optDoc", "optXls", "optPPT", "optHtml", "optOther"}) {
    if (Child<QRadioButton>(d, name)->isEnabled()) names << name;
  }
  return names;
}

// Looks at the checked state alone, so it can name an option that EnabledOptions leaves out, as in
// the "text list, Word row" case. With nothing checked the result is an empty string.
QString CheckedOption(QDialog& d) {
  for (const char* name : {"optTxt", "optDoc", "optXls", "optPPT", "optHtml", "optOther"}) {
    if (Checked(d, name)) return name;
  }
  return {};
}

// Bits outside the document type. The tests mix them into a row's word to show that a change of
// type leaves them as they were.
constexpr std::int32_t kOptions = MASK_OPT_B52GB | MASK_OPT_PHRASE | MASK_OPT_L2R;

// The type dialog's variants, in the order of their entries.
constexpr int kWord = 0, kExcel = 1, kShow = 2, kHtml = 3, kText = 4;

}  // namespace

// The tests share the program's extension list and the one dlgHtmlSelect instance, which the type
// dialog works on as well. init() resets both, so a test may leave them changed. The queued
// answers run while a dialog is open, and what they see goes into locals that are checked once the
// dialog has returned.
class HtmlTypeDialogsTest : public QObject {
  Q_OBJECT

 private:
  vok::TestProgramFolder folder_;

  // Path("") serves as the test folder itself. Typed and expected values both come from this call,
  // so they agree in spelling.
  QString Path(const QString& name) const { return folder_.file(name); }

 private Q_SLOTS:
  // Qt Test calls this before each test function, and again before each row of a data-driven one.
  void init() {
    gcolHtmlExt() = {"htm", "html"};
    // Makes the next Instance() call give a new dialog. Without it the folder, extension text and
    // tag choice of one test would show up in the next. A reference taken earlier dangles after
    // this, so each test fetches its own.
    delete &dlgHtmlSelect::Instance();
  }

  void htmlSelectIsAFormOfTheProgram() {
    vok::ProgramFeatures parts;
    QVERIFY(parts.forms.contains("dlgHtmlSelect"));
  }

  // ---- type dialog -------------------------------------------------------

  // Opening each variant on a row of each type, then OK without a change.
  void typeDialogVariants_data() {
    QTest::addColumn<int>("variant");
    // Only the type bits the row starts with; the test adds the other bits itself. "after"
    // likewise holds just the type bits expected once OK is pressed.
    QTest::addColumn<int>("word");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<int>("after");
    const QStringList word{"optTxt", "optDoc", "optOther"};
    const QStringList excel{"optTxt", "optXls", "optOther"};
    const QStringList show{"optTxt", "optPPT", "optOther"};
    const QStringList html{"optHtml", "optOther"};
    const QStringList text{"optTxt", "optOther"};
    const int txt = MASK_DOCTYPE_TXT, doc = MASK_DOCTYPE_DOC, xls = MASK_DOCTYPE_XLS,
              ppt = MASK_DOCTYPE_PPT;
    QTest::newRow("word list, Word row") << kWord << doc << word << "optDoc" << doc;
    QTest::newRow("word list, text row") << kWord << txt << word << "optTxt" << txt;
    QTest::newRow("word list, other row") << kWord << 0 << word << "optOther" << 0;
    // A type the list does not offer falls back to the list's default: text here, so a plain OK
    // turns the sheet row into a text row. In the sheet list the default is the sheet type
    // instead.
    QTest::newRow("word list, sheet row") << kWord << xls << word << "optTxt" << txt;
    QTest::newRow("sheet list, sheet row") << kExcel << xls << excel << "optXls" << xls;
    QTest::newRow("sheet list, Word row") << kExcel << doc << excel << "optXls" << xls;
    QTest::newRow("show list, show row") << kShow << ppt << show << "optPPT" << ppt;
    QTest::newRow("show list, text row") << kShow << txt << show << "optTxt" << txt;
    // HTML has no type bit of its own. A text row therefore shows as HTML in this list, and OK
    // leaves the text bit in place.
    QTest::newRow("html list, text row") << kHtml << txt << html << "optHtml" << txt;
    QTest::newRow("html list, other row") << kHtml << 0 << html << "optOther" << 0;
    QTest::newRow("html list, Word row") << kHtml << doc << html << "optHtml" << txt;
    QTest::newRow("text list, text row") << kText << txt << text << "optTxt" << txt;
    // The preselected option is not among the enabled ones here, and OK without a change keeps the
    // Word type.
    QTest::newRow("text list, Word row") << kText << doc << text << "optDoc" << doc;
  }
  void typeDialogVariants() {
    QFETCH(int, variant);
    QFETCH(int, word);
    QFETCH(QStringList, enabled);
    QFETCH(QString, preselected);
    QFETCH(int, after);
    vok::ScopedScriptedDialogs ui;
    QStringList enabledSeen;
    QString preselectedSeen;
    bool extensionsShown = false;
    // Only collects values: the Qt Test macros return without a value on failure, which a lambda
    // returning int cannot do.
    ui->answerDialog([&](QDialog& d) {
      enabledSeen = EnabledOptions(d);
      preselectedSeen = CheckedOption(d);
      // isVisibleTo asks whether the box would show if the dialog did, so the answer does not
      // depend on the dialog being on screen.
      extensionsShown = Child<QPlainTextEdit>(d, "txtExt")->isVisibleTo(&d);
      Click(d, "cmdOK");
      return d.result();
    });
    using Entry = bool (dlgChangeType::*)();
    // Indexed by the variant, so the order has to match kWord to kText.
    const Entry entries[] = {&dlgChangeType::ShowDlg, &dlgChangeType::ShowDlgXLS,
                             &dlgChangeType::ShowDlgPPT, &dlgChangeType::ShowDlgHtml,
                             &dlgChangeType::ShowDlgSpec};
    const std::int32_t kept = kOptions | MASK_ADD_TAG | MASK_DONE;
    dlgChangeType dialog;
    // For "word list, sheet row" the word goes in as kept plus the sheet bit and must come out as
    // kept plus the text bit.
    dialog.lDocType = kept | word;
    QVERIFY((dialog.*entries[variant])());
    QCOMPARE(enabledSeen, enabled);
    QCOMPARE(preselectedSeen, preselected);
    QCOMPARE(extensionsShown, variant == kHtml || variant == kText);
    QCOMPARE(dialog.lDocType, kept | after);
  }

  // Each choice sets exactly its type bit; every other bit survives.
  void typeChoicesGiveTheDocumentedWord_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("type");
    QTest::newRow("text") << int(DocTypeChoice::kTxt) << MASK_DOCTYPE_TXT;
    QTest::newRow("word") << int(DocTypeChoice::kDoc) << MASK_DOCTYPE_DOC;
    QTest::newRow("excel") << int(DocTypeChoice::kXls) << MASK_DOCTYPE_XLS;
    QTest::newRow("powerpoint") << int(DocTypeChoice::kPpt) << MASK_DOCTYPE_PPT;
    // Text and HTML give the same word, so the choice cannot be told from the word afterwards.
    QTest::newRow("html") << int(DocTypeChoice::kHtml) << MASK_DOCTYPE_TXT;
    QTest::newRow("other") << int(DocTypeChoice::kOther) << 0;
  }
  void typeChoicesGiveTheDocumentedWord() {
    QFETCH(int, choice);
    QFETCH(int, type);
    const std::int32_t kept = kOptions | MASK_ADD_TAG | MASK_DONE;
    // The last start value carries two type bits at once. Choosing Excel from it must give kept
    // plus the sheet bit alone, which fails if only one old type bit is cleared.
    for (std::int32_t from : {0, MASK_DOCTYPE_TXT, MASK_DOCTYPE_DOC, MASK_DOCTYPE_XLS,
                              MASK_DOCTYPE_PPT, MASK_DOCTYPE_TXT | MASK_DOCTYPE_DOC}) {
      QCOMPARE(vok::WithDocType(kept | from, DocTypeChoice(choice)), kept | type);
    }
  }

  void typeDialogOKWithOtherThroughTheWidgets() {
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([](QDialog& d) {
      Choose(d, "optOther");
      Click(d, "cmdOK");
      return d.result();
    });
    dlgChangeType dialog;
    // The sheet bit has to go without a new one taking its place, while the done bit stays
    // although the type changed.
    dialog.lDocType = MASK_DOCTYPE_XLS | kOptions | MASK_DONE;
    QVERIFY(dialog.ShowDlgXLS());
    QCOMPARE(dialog.lDocType, kOptions | MASK_DONE);
  }

  void typeDialogCancelChangesNothing() {
    vok::ScopedScriptedDialogs ui;
    for (int i = 0; i < 2; ++i) {
      // The answer runs after the loop has ended, so i is captured by value; a reference to it
      // would dangle.
      ui->answerDialog([i](QDialog& d) {
        Choose(d, "optOther");
        if (i == 0) {
          Click(d, "cmdCancel");
        } else {
          CloseFromTitleBar(d);
        }
        return d.result();
      });
    }
    dlgChangeType dialog;
    dialog.lDocType = MASK_DOCTYPE_DOC;
    // Each call uses up one queued answer in order: first the Cancel button, then the title bar.
    QVERIFY(!dialog.ShowDlg());
    QVERIFY(!dialog.ShowDlg());
    QCOMPARE(dialog.lDocType, MASK_DOCTYPE_DOC);
  }

  void htmlChoiceMakesTheExtensionList() {
    // The type dialog takes its extension text from the HTML folder dialog, so this text has to
    // appear in its box.
    dlgHtmlSelect::Instance().SetExtText("*.htm\r\n*.html\r\n*.shtml\r\n");
    vok::ScopedScriptedDialogs ui;
    QString shown;
    ui->answerDialog([&](QDialog& d) {
      shown = Child<QPlainTextEdit>(d, "txtExt")->toPlainText();
      Child<QPlainTextEdit>(d, "txtExt")->setPlainText("*.htm");
      Choose(d, "optHtml");
      Click(d, "cmdOK");
      return d.result();
    });
    dlgChangeType dialog;
    dialog.lDocType = 0;
    QVERIFY(dialog.ShowDlgHtml());
    // The box hands its text back with plain line feeds, so the CR LF pairs set above are seen as
    // "\n".
    QCOMPARE(shown, QStringLiteral("*.htm\n*.html\n*.shtml\n"));
    QCOMPARE(dialog.lDocType, MASK_DOCTYPE_TXT);
    // One edit reaches two places: the program's list gets the bare "htm", the folder dialog keeps
    // the text as typed.
    QCOMPARE(gcolHtmlExt(), QStringList{"htm"});
    QCOMPARE(dlgHtmlSelect::Instance().ExtText(), QStringLiteral("*.htm"));
  }

  void otherChoiceLeavesTheExtensionListAlone() {
    vok::ScopedScriptedDialogs ui;
    ui->answerDialog([&](QDialog& d) {
      // This text is given up because the choice is not HTML, even though OK is pressed.
      Child<QPlainTextEdit>(d, "txtExt")->setPlainText("*.xyz");
      Choose(d, "optOther");
      Click(d, "cmdOK");
      return d.result();
    });
    dlgChangeType dialog;
    QVERIFY(dialog.ShowDlgHtml());
    QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "html"}));
    QCOMPARE(dlgHtmlSelect::Instance().ExtText(), QStringLiteral("*.htm\r\n*.html\r\n"));
  }

  // ---- HTML folder dialog ------------------------------------------------

  void htmlSelectRefusals_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << ""
                               << "*.htm" << vok::ResString(vok::kEnterFolder);
    QTest::newRow("missing folder") << "/no/such/folder"
                                    << "*.htm"
                                    << "/no/such/folder " + vok::ResString(vok::kNotValidFolder);
    // "." stands for the existing test folder, so the folder check passes and the empty extension
    // text is what gets refused.
    QTest::newRow("no extensions") << "."
                                   << "" << vok::ResString(vok::kEnterExtension);
  }
  void htmlSelectRefusals() {
    QFETCH(QString, folder);
    QFETCH(QString, extensions);
    QFETCH(QString, message);
    vok::ScopedScriptedDialogs ui;
    // Neither Rejected (0) nor Accepted (1), so a script that did not run cannot pass for a
    // refusal.
    int resultAfterOK = -1;
    ui->answerDialog([&](QDialog& d) {
      Type(d, "txtDir", folder == "." ? folder_.path() : folder);
      Child<QPlainTextEdit>(d, "txtExt")->setPlainText(extensions);
      Click(d, "cmdOK");
      resultAfterOK = d.result();
      // A refused OK leaves the dialog waiting, so the script has to end it itself.
      Click(d, "cmdCancel");
      return d.result();
    });
    dlgHtmlSelect& dialog = dlgHtmlSelect::Instance();
    QVERIFY(!dialog.OpenDlg());
    QCOMPARE(resultAfterOK, int(QDialog::Rejected));
    QCOMPARE(ui->messages.size(), 1);
    QCOMPARE(ui->messages[0].text, message);
    QCOMPARE(ui->messages[0].title, QStringLiteral("站台转换"));
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kNone);
    QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "html"}));
  }

  void htmlSelectConfirmsAndKeepsItsState() {
    vok::ScopedScriptedDialogs ui;
    QString folderAtStart;
    ui->answerDialog([&](QDialog& d) {
      folderAtStart = Child<QLineEdit>(d, "txtDir")->text();
      Type(d, "txtDir", Path(""));
      // Mixes the separators and both spellings: semicolon with space, line break, "*." and a bare
      // ".". The list must come out as htm, asp, php.
      Child<QPlainTextEdit>(d, "txtExt")->setPlainText("*.htm; *.asp\n.php");
      Child<QCheckBox>(d, "chkAddTag")->setChecked(false);
      Click(d, "cmdOK");
      return d.result();
    });
    QStringList seenOnReopen;
    ui->answerDialog([&](QDialog& d) {
      seenOnReopen << Child<QLineEdit>(d, "txtDir")->text()
                   << Child<QPlainTextEdit>(d, "txtExt")->toPlainText();
      Click(d, "cmdCancel");
      return d.result();
    });
    dlgHtmlSelect& dialog = dlgHtmlSelect::Instance();
    // Checked before the first opening, so these are the values of a new dialog.
    QCOMPARE(dialog.ExtText(), QStringLiteral("*.htm\r\n*.html\r\n"));
    QVERIFY(dialog.AddTag());
    QVERIFY(dialog.OpenDlg());
    QCOMPARE(folderAtStart, vok::DataFolder());
    QCOMPARE(dialog.path, Path(""));
    QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "asp", "php"}));
    QVERIFY(!dialog.AddTag());
    QVERIFY(!dialog.OpenDlg());
    // The reopened dialog shows the text as it was typed, not rebuilt from the parsed list.
    QCOMPARE(seenOnReopen, (QStringList{Path(""), "*.htm; *.asp\n.php"}));
    QCOMPARE(ui->dialogsShown, (QStringList{"dlgHtmlSelect", "dlgHtmlSelect"}));
  }

  // Enter presses OK from the folder box; in the extension box it starts a new line.
  void htmlSelectEnterPressesOK() {
    vok::ScopedScriptedDialogs ui;
    QString extensionsAfterEnter;
    int resultAfterExtensionEnter = -1;
    ui->answerDialog([&](QDialog& d) {
      d.show();
      // Focus and the Return key depend on an active window.
      QApplication::setActiveWindow(&d);
      Type(d, "txtDir", Path(""));
      auto* extensions = Child<QPlainTextEdit>(d, "txtExt");
      extensions->setPlainText("*.htm");
      // setPlainText leaves the cursor at the start, where Return would put the new line before
      // "*.htm".
      extensions->moveCursor(QTextCursor::End);
      extensions->setFocus();
      QTest::keyClick(extensions, Qt::Key_Return);
      QTest::keyClicks(extensions, "*.asp");
      extensionsAfterEnter = extensions->toPlainText();
      // Gives -1 while the dialog is open. result() alone would not do, since it is 0 both for an
      // open dialog and for a rejected one.
      resultAfterExtensionEnter = d.isVisible() ? -1 : d.result();
      auto* folder = Child<QLineEdit>(d, "txtDir");
      folder->setFocus();
      QTest::keyClick(folder, Qt::Key_Return);
      return d.result();
    });
    QVERIFY(dlgHtmlSelect::Instance().OpenDlg());
    QCOMPARE(extensionsAfterEnter, QStringLiteral("*.htm\n*.asp"));
    QCOMPARE(resultAfterExtensionEnter, -1);  // still open
    QCOMPARE(dlgHtmlSelect::Instance().path, Path(""));
    QCOMPARE(gcolHtmlExt(), (QStringList{"htm", "asp"}));
  }
};

QTEST_MAIN(HtmlTypeDialogsTest)
#include "html_type_dialogs_test.moc"
