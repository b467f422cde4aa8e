// The instant window's logic beside its widgets: the code-page boundary, the
// text-file readers and writer, the part-only pane update, and find and replace.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "frame/code_page.h"
#include "testsupport/test_folder.h"
#include "textconv/conv_pane.h"
#include "textconv/pane_search.h"
#include "textconv/text_files.h"

using vok::CodePage;
using Outcome = vok::PaneSearch::Outcome;

// QFETCH and addColumn carry values through the meta-type system, so both enums must be declared
// to it before they can be column types.
Q_DECLARE_METATYPE(CodePage)
Q_DECLARE_METATYPE(Outcome)

class TextLogicTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Gives the caller a fresh file: the static counter rises before use, so the names run f1.txt,
  // f2.txt and so on across the whole run, and no data row meets content left by an earlier one.
  // The files go when dir_ is destroyed.
  QString FileWith(const QByteArray& bytes) {
    static int n = 0;
    const QString path = dir_.filePath(QStringLiteral("f%1.txt").arg(++n));
    vok::WriteBytes(path, bytes);
    return path;
  }

 private Q_SLOTS:
  // ---- the code-page boundary ----

  void codePages_data() {
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("text");
    // Byte columns need an explicit QByteArray in the rows, because QTest takes a bare literal as
    // a UTF-8 QString and the column types must match exactly.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Big5") << CodePage::kBig5 << "中華 AB\n" << QByteArray("\xA4\xA4\xB5\xD8 AB\n");
    QTest::newRow("GB2312") << CodePage::kGb << "中华 AB\n" << QByteArray("\xD6\xD0\xBB\xAA AB\n");
    QTest::newRow("empty") << CodePage::kBig5 << "" << QByteArray();
  }
  // Runs each row both ways, so a row may only hold text that the page can represent; lossy cases
  // have their own tests below.
  void codePages() {
    QFETCH(CodePage, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(vok::EncodeDoubleByte(text, page), bytes);
    QCOMPARE(vok::DecodeDoubleByte(bytes, page), text);
  }

  void badBytesBecomeReplacementsAndDecodingGoesOn_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // A line feed cannot be a trail byte, so only the A4 is replaced and the line end survives.
    // Swallowing both bytes would join two lines.
    QTest::newRow("lead byte without trail") << QByteArray("A\xA4\nB") << "A\uFFFD\nB";
    // The first two bytes form one character; the third A4 starts another that never comes and
    // gives a single replacement.
    QTest::newRow("cut off at the end") << QByteArray("\xA4\xA4\xA4") << "中\uFFFD";
    // The literal is split because A is a hex digit and would otherwise extend the \xFF escape.
    // The A must survive decoding, although 0x41 is in the range of Big5 trail bytes.
    QTest::newRow("byte outside the page") << QByteArray(
                                                  "\xFF"
                                                  "A")
                                           << "\uFFFDA";
  }
  void badBytesBecomeReplacementsAndDecodingGoesOn() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(vok::DecodeDoubleByte(bytes, CodePage::kBig5), text);
  }

  void charactersOutsideThePageBecomeQuestionMarks() {
    // "汉" is Simplified only; U+20000 lies beyond the first plane.
    QCOMPARE(vok::EncodeDoubleByte(QString::fromUtf8("a汉b\U00020000c"), CodePage::kBig5),
             QByteArray("a?b?c"));
    // A high surrogate with no partner also becomes one question mark, and the x after it is not
    // taken for its other half.
    QCOMPARE(vok::EncodeDoubleByte(QString(QChar(0xD800)) + "x", CodePage::kGb), QByteArray("?x"));
  }

  // Builds 4,000 lines of 49 characters and a line feed, 396,000 bytes in Big5, so a conversion
  // that works in blocks or uses a fixed buffer must not split or lose a two-byte character.
  void longTextRoundTrips() {
    QString text;
    for (int i = 0; i < 200000; ++i)
      text += i % 50 == 49 ? QChar('\n') : QChar(u"中國人民的"[i % 5]);
    QCOMPARE(vok::DecodeDoubleByte(vok::EncodeDoubleByte(text, CodePage::kBig5), CodePage::kBig5),
             text);
  }

  // ---- the readers and the writer ----

  void doubleByteReader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    // An empty file has no line and so gets no line end, unlike a file whose last line is merely
    // unfinished.
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("no final line end") << QByteArray("ab\r\ncd") << QByteArray("ab\r\ncd\r\n");
    QTest::newRow("final CR LF") << QByteArray("ab\r\n") << QByteArray("ab\r\n");
    QTest::newRow("lone CR ends a line") << QByteArray("ab\rcd") << QByteArray("ab\r\ncd\r\n");
    // The lone LF passes through as part of the text, while the end of the text still gets its CR
    // LF.
    QTest::newRow("lone LF stays") << QByteArray("ab\ncd") << QByteArray("ab\ncd\r\n");
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QByteArray("\r\n\r\n");
    // The length is passed because the constructor would otherwise stop at the first NUL. The
    // final NUL becomes a space too, and the line end follows it.
    QTest::newRow("NUL bytes become spaces") << QByteArray("a\0b\0", 4) << QByteArray("a b \r\n");
    QTest::newRow("Big5 bytes unchanged")
        << QByteArray("\xA4\xA4\xB5\xD8") << QByteArray("\xA4\xA4\xB5\xD8\r\n");
  }
  void doubleByteReader() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    // Comparing with a filled optional keeps an empty file, which is a successful read of nothing,
    // apart from a failed read, which is nullopt.
    QCOMPARE(vok::ReadDoubleByteText(FileWith(file)), std::optional<QByteArray>(text));
  }

  void utf16Reader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("byte-order mark only") << QByteArray("\xFF\xFE") << "";
    QTest::newRow("mark and one odd byte") << QByteArray(
                                                  "\xFF\xFE"
                                                  "A")
                                           << "";
    // Units are little-endian, so 2D 4E is U+4E2D. No line end is added here, unlike in the
    // double-byte reader.
    QTest::newRow("text after the mark") << QByteArray(
                                                "\xFF\xFE\x2D\x4E"
                                                "A\0",
                                                6)
                                         << "中A";
    QTest::newRow("odd length drops the last byte") << QByteArray(
                                                           "\xFF\xFE"
                                                           "A\0B",
                                                           5)
                                                    << "A";
    // The first two bytes are skipped only when they are the mark; without one the data is still
    // read as little-endian.
    QTest::newRow("no mark: the first character stays") << QByteArray("A\0B\0", 4) << "AB";
    // FE FF does not switch the byte order: read as little-endian it is the unit U+FFFE, which
    // stays in the text, and the A after it reads normally.
    QTest::newRow("big-endian mark is text") << QByteArray(
                                                    "\xFE\xFF"
                                                    "A\0",
                                                    4)
                                             << "\uFFFEA";
    // The test for zero is made on whole units. Of 41 00, 00 00, 42 00 only the middle one becomes
    // a space; working on bytes would spoil the high halves of A and B.
    QTest::newRow("NUL code units become spaces") << QByteArray(
                                                         "\xFF\xFE"
                                                         "A\0\0\0B\0",
                                                         8)
                                                  << "A B";
  }
  void utf16Reader() {
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QCOMPARE(vok::ReadUtf16Text(FileWith(file)), std::optional<QString>(text));
  }

  // The last check guards against opening in a mode that creates the file, which would leave an
  // empty one behind after a failed read.
  void unreadableFilesGiveNothingAndCreateNothing() {
    const QString missing = dir_.filePath("missing.txt");
    QCOMPARE(vok::ReadDoubleByteText(missing), std::nullopt);
    QCOMPARE(vok::ReadUtf16Text(missing), std::nullopt);
    QCOMPARE(vok::ReadDoubleByteText(dir_.path()), std::nullopt);  // a folder
    QVERIFY(!QFile::exists(missing));
  }

  // The writer reports success with an empty string. The old content is longer than the new seven
  // bytes, so a write without truncation would leave a visible tail.
  void writerAddsCrLfAndReplacesTheFile() {
    const QString path = FileWith("an older and longer content");
    QCOMPARE(vok::WriteDoubleByteText(path, "\xD6\xD0\r\nA"), QString());
    QCOMPARE(vok::ReadBytes(path), QByteArray("\xD6\xD0\r\nA\r\n"));
    // Empty text still gets its line end, so the file holds two bytes rather than none.
    QCOMPARE(vok::WriteDoubleByteText(path, ""), QString());
    QCOMPARE(vok::ReadBytes(path), QByteArray("\r\n"));
  }

  void aFailedWriteSaysWhy() {
    // The writer does not create missing parent folders; the message must name the file so that
    // the user can tell which one failed.
    const QString error = vok::WriteDoubleByteText(dir_.filePath("no/such/folder/x.txt"), "a");
    QVERIFY(error.contains("x.txt"));
    // A folder in the file's place stays as it was.
    QVERIFY(QDir(dir_.path()).mkpath("taken/inner"));
    QVERIFY(!vok::WriteDoubleByteText(dir_.filePath("taken"), "a").isEmpty());
    QVERIFY(QFileInfo(dir_.filePath("taken/inner")).isDir());
  }

  void lineEndsBetweenFileAndPane() {
    // The pane knows only LF, so CR LF must count as one line end, not two, and a lone CR counts
    // as well.
    QCOMPARE(vok::PaneText("a\r\nb\rc\nd"), QString("a\nb\nc\nd"));
    QCOMPARE(vok::FileText("a\nb\n"), QString("a\r\nb\r\n"));
  }

  // ---- the part-only update ----

  void replacingTheChangedPartGivesTheNewTextInOneChange_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("insert in the middle") << "中国人民"
                                          << "中国的人民";
    QTest::newRow("delete at the end") << "中国\n人民"
                                       << "中国\n";
    QTest::newRow("all new") << "abc"
                             << "xyz";
    QTest::newRow("to empty") << "abc"
                              << "";
    // The common start and the common end both match four characters and would overlap in the
    // shorter text. They have to be limited so that exactly one a is inserted.
    QTest::newRow("repeated characters") << "aaaa"
                                         << "aaaaa";
    QTest::newRow("lines added") << "a\nb"
                                 << "a\nx\ny\nb";
    // Both characters begin with the surrogate D840 and differ only in the second unit, DC00
    // against DC01, so a comparison by units finds its difference inside a pair.
    QTest::newRow("beyond the first plane") << "a\U00020000b"
                                            << "a\U00020001b";
  }
  void replacingTheChangedPartGivesTheNewTextInOneChange() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QPlainTextEdit editor;
    editor.setPlainText(before);
    // The spy is attached after the first text is set, so it counts only the update. Removing and
    // inserting as two separate edits would give two signals.
    QSignalSpy changes(&editor, &QPlainTextEdit::textChanged);
    vok::ReplaceChangedPart(editor, after);
    QCOMPARE(editor.toPlainText(), after);
    QCOMPARE(changes.count(), 1);
  }

  void settingTheWholeTextLeavesNothingToUndo() {
    vok::ConvPane pane("pane", nullptr);
    pane.setPlainText("abc");
    pane.textCursor().insertText("x");
    // Shows that there was something to undo; without this the last check could pass on a pane
    // that never recorded a step.
    QVERIFY(pane.CanUndo());
    pane.SetWholeText("new text");
    QCOMPARE(pane.Text(), QString("new text"));
    QVERIFY(!pane.CanUndo());
  }

  // ---- find and replace ----

  void findNext_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QList<int>>("found");  // start of each find, -1 end reached, -2 not found
    // The search begins at the start of the selection, so the selected ab at 3 is found first,
    // then 6. The end is reported once, and the following call starts again from the top and finds
    // 0.
    QTest::newRow("a selection is found again, then the next")
        << "ab ab ab" << 3 << 2 << "ab" << QList<int>{3, 6, -1, 0};
    QTest::newRow("case counts") << "a A a" << 0 << 0 << "A" << QList<int>{2, -1, 2};
    QTest::newRow("from the caret") << "xx yy xx" << 3 << 0 << "xx" << QList<int>{6, -1, 0};
    // A search that began at position 0 has covered the whole text, so it can say at once that the
    // word is absent.
    QTest::newRow("absent from the top") << "abc" << 0 << 0 << "z" << QList<int>{-2, -2};
    // Starting at 2 leaves the first part unsearched, so the first answer is only that the end was
    // reached. The next call starts at 0 and can then report not found.
    QTest::newRow("absent from further on") << "abc" << 2 << 0 << "z" << QList<int>{-1, -2};
    QTest::newRow("across lines") << "中国\n中国" << 0 << 0 << "中国" << QList<int>{0, 3, -1};
  }
  void findNext() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, what);
    QFETCH(QList<int>, found);
    QPlainTextEdit pane;
    pane.setPlainText(text);
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(selStart);
    // KeepAnchor leaves the anchor at selStart and moves only the caret; a length of 0 gives a
    // plain caret.
    cursor.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
    pane.setTextCursor(cursor);
    vok::PaneSearch search(pane);
    search.StartAtSelection();
    // One search object serves the whole list, since the place to go on from is carried from call
    // to call.
    for (int expected : found) {
      const Outcome outcome = search.FindNext(what);
      if (expected >= 0) {
        QCOMPARE(outcome, Outcome::kFound);
        QCOMPARE(pane.textCursor().selectionStart(), expected);
        QCOMPARE(pane.textCursor().selectedText(), what);
      } else {
        QCOMPARE(outcome, expected == -1 ? Outcome::kEndReached : Outcome::kNotFound);
        QVERIFY(!pane.textCursor().hasSelection());
        if (expected == -1) QCOMPARE(pane.textCursor().position(), 0);
      }
    }
  }

  // The replacement does not depend on an earlier find: the selection here is made by hand. With
  // nothing selected the call returns false.
  void replaceSelectionReplacesWhateverIsSelected() {
    QPlainTextEdit pane;
    pane.setPlainText("one two");
    vok::PaneSearch search(pane);
    QVERIFY(!search.ReplaceSelection("x"));
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    pane.setTextCursor(cursor);
    QVERIFY(search.ReplaceSelection("three"));
    QCOMPARE(pane.toPlainText(), QString("three two"));
    // The caret ends behind the inserted word, at its length of 5, so a search going on from there
    // would not enter the new text.
    QCOMPARE(pane.textCursor().position(), 5);
    QVERIFY(!pane.textCursor().hasSelection());
  }

  void replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Outcome>("outcome");
    // Searching goes on behind the inserted text. Were the replacement searched again, each aa
    // would offer a new a and the loop would not end.
    QTest::newRow("a by aa") << "aaa"
                             << "a"
                             << "aa"
                             << "aaaaaa" << Outcome::kEndReached;
    QTest::newRow("no occurrence") << "abc"
                                   << "z"
                                   << "y"
                                   << "abc" << Outcome::kNotFound;
    QTest::newRow("a by nothing empties the pane") << "aaa"
                                                   << "a"
                                                   << ""
                                                   << "" << Outcome::kNotFound;
    // The outcome is that of the last search, not a sign that nothing changed. Removing at the top
    // keeps the start at 0, so the final search covers the whole remaining b and gives kNotFound.
    QTest::newRow("removal with text left over") << "aab"
                                                 << "a"
                                                 << ""
                                                 << "b" << Outcome::kNotFound;
    // Here the removals happen at position 1, so the last search starts behind the b and reports
    // kEndReached.
    QTest::newRow("removal behind text") << "baa"
                                         << "a"
                                         << ""
                                         << "b" << Outcome::kEndReached;
    // The first two characters are replaced and the search goes on at 1, where a single a is too
    // short to match.
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba" << Outcome::kEndReached;
    QTest::newRow("case counts") << "Aa"
                                 << "a"
                                 << "b"
                                 << "Ab" << Outcome::kEndReached;
    QTest::newRow("Chinese over lines") << "电脑\n电脑"
                                        << "电脑"
                                        << "计算机"
                                        << "计算机\n计算机" << Outcome::kEndReached;
  }
  void replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, result);
    QFETCH(Outcome, outcome);
    QPlainTextEdit pane;
    pane.setPlainText(text);
    // Puts the caret behind all the text to show that ReplaceAll begins at the top wherever the
    // caret stands.
    pane.moveCursor(QTextCursor::End);
    QSignalSpy changes(&pane, &QPlainTextEdit::textChanged);
    vok::PaneSearch search(pane);
    QCOMPARE(search.ReplaceAll(what, with), outcome);
    QCOMPARE(pane.toPlainText(), result);
    // Several replacements must reach listeners as one change, and a run that replaces nothing
    // must not signal at all.
    QCOMPARE(changes.count(), text == result ? 0 : 1);
    QCOMPARE(pane.textCursor().position(), 0);
    // The next search starts from the top, in step with the caret.
    QCOMPARE(search.nextStart(), 0);
  }
};

// The tests create widgets, which need a QApplication; this main provides it. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TextLogicTest)
#include "text_logic_test.moc"
