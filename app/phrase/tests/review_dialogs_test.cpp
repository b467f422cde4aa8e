// The search and replace dialog and the ambiguity review, opened through the
// phrase-table manager's commands against the real engine, driven through
// their widgets; what they leave in the table files.
#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "frame/code_page.h"
#include "frame/engine_binding.h"
#include "phrase/dlgDetectPhrase.h"
#include "phrase/dlgSearchPhrase.h"
#include "phrase/pct_list.h"
#include "phrase/phrase_text.h"
#include "phrase/review_grid.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/manager_fixture.h"

using vok::ReviewGrid;
using vok::ReviewGridModel;
using vok::test::Big5;
using vok::test::FileItem;
using vok::test::ManagerFixture;
using vok::test::TableContents;

namespace {

constexpr int kHeaderSize = 152;

template <class T>
T* Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

void Click(QWidget& dialog, const char* button) {
  QPushButton* target = Child<QPushButton>(dialog, button);
  QVERIFY2(target->isVisible() && target->isEnabled(), button);
  target->click();
}

// Types the text key by key, as a keyboard or an input method delivers it.
void Type(QWidget& dialog, const char* box, const QString& text) {
  auto* edit = Child<QLineEdit>(dialog, box);
  edit->setFocus();
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A script for one of the program's dialogs: shows it, runs the steps on it
// (which end by closing it) and answers with its result.
template <class Dialog>
std::function<int(QDialog&)> On(std::function<void(Dialog&)> steps) {
  return [steps](QDialog& dialog) {
    dialog.show();
    steps(static_cast<Dialog&>(dialog));
    return dialog.result();
  };
}

// The phrase editor: checks the texts it was given, types new ones, OK.
std::function<int(QDialog&)> Edit(const QString& given, const QString& simplified,
                                  const QString& traditional) {
  return On<QDialog>([=](QDialog& d) {
    auto* from = Child<QLineEdit>(d, "txtFrom");
    auto* to = Child<QLineEdit>(d, "txtTo");
    QCOMPARE(from->text() + '|' + to->text(), given);
    from->setText(simplified);
    to->setText(traditional);
    Click(d, "cmdOK");
  });
}

ReviewGrid* Grid(QWidget& dialog) { return Child<ReviewGrid>(dialog, "lst"); }

// The grid's rows as "picture position simplified traditional table".
QStringList Rows(QWidget& dialog) {
  const ReviewGridModel& model = Grid(dialog)->rows();
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells{model.data(model.index(row, 0), ReviewGridModel::kPictureIdRole).toString()};
    for (int column = 1; column < ReviewGridModel::kPathColumn; ++column)
      cells << model.data(model.index(row, column)).toString();
    cells << QFileInfo(model.Entry(row).path).fileName();
    rows << cells.join(' ');
  }
  return rows;
}

// Clicks a row's Simplified-usage cell, with Shift to stretch the selection.
void ClickRow(ReviewGrid* grid, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  const QRect cell = grid->visualRect(grid->rows().index(row, ReviewGridModel::kSimplifiedColumn));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
}

// A right-button press on a row opens the pop-up menu, which acts on the
// selected rows; clicks its item. With `select`, the row is clicked first.
void PopUp(ReviewGrid* grid, int row, const char* item, bool select = true) {
  if (select) ClickRow(grid, row);
  const QRect cell = grid->visualRect(grid->rows().index(row, ReviewGridModel::kSimplifiedColumn));
  QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell.center());
  QMenu* menu = grid->IDM_EDIT();
  QVERIFY(menu->isVisible());
  QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
  QVERIFY(action);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  QVERIFY(!menu->isVisible());
}

// A table file's items as the engine last wrote them: "flags column0>column1".
QStringList FileItems(const QString& path) {
  const QByteArray file = vok::ReadBytes(path);
  if (file.size() < kHeaderSize) return {"no file " + path};
  // The whole file is scrambled with one byte, and its first byte is a zero.
  const char mask = file[0];
  QByteArray body = file.mid(kHeaderSize);
  for (char& byte : body) byte = static_cast<char>(byte ^ mask);
  QList<QByteArray> lines = body.split('\n');
  QStringList items;
  for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
    auto text = [&](qsizetype line) {
      return vok::DecodeDoubleByte(lines[line].chopped(1), vok::CodePage::kBig5);
    };
    items << text(i) + ' ' + text(i + 1) + '>' + text(i + 2);
  }
  return items;
}

// The table files, every byte: a save that changes nothing leaves a file as
// it was, its times included.
QList<QByteArray> Files(const ManagerFixture& f) {
  QList<QByteArray> files;
  for (const TableContents& table : f.tables) files << vok::ReadBytes(f.PathOf(table.name));
  return files;
}

FileItem Item(int flags, const QString& traditional, const QString& simplified) {
  return {flags, Big5(traditional), Big5(simplified)};
}

}  // namespace

class ReviewDialogsTest : public QObject {
  Q_OBJECT

  // Items that hold 电 in a used table and a switched-off one, among them an
  // item not used, an item whose flags are -1 (made by appending; it
  // converts), and items whose characters do not come back unchanged from
  // their Simplified form (后 and 髮 come back as 後 and 發) or that GB2312
  // lacks (珺).
  static QList<TableContents> SearchTables() {
    return {{"a.pct",
             {Item(1, "電話", "電話"), Item(0, "電燈", "電燈"), Item(-1, "后電", "后電"),
              Item(1, "珺髮電", "珺髮電"), Item(1, "天氣", "天氣")}},
            {"b.pct", {Item(1, "閃電", "閃電"), Item(1, "電腦", "計算機")}}};
  }

  // Used items grouped by their Simplified-usage phrase: 乙 (a1, a3, b1) and
  // 丁 (a2, b4, whose flags are -1); by their Traditional-usage phrase: 丙
  // (a2, b2). Left out: an item not used, an item with an empty column and
  // every item of the switched-off table c.
  static QList<TableContents> DetectionTables() {
    return {{"a.pct",
             {Item(1, "甲", "乙"), Item(1, "丙", "丁"), Item(1, "戊", "乙"), Item(0, "己", "乙"),
              Item(1, "", "乙")}},
            {"b.pct",
             {Item(1, "庚", "乙"), Item(1, "丙", "辛"), Item(1, "子", ""), Item(-1, "后", "丁")}},
            {"c.pct", {Item(1, "壬", "乙"), Item(1, "丙", "丑")}}};
  }

  // Opens the manager over the tables; the tables named switch off.
  static bool Open(ManagerFixture& f, const QList<TableContents>& tables, QList<int> off = {}) {
    f.tables = tables;
    if (!f.Open()) return false;
    for (int row : off) {
      f.Select(f.mgr->lstPCT(), row, row);
      f.mgr->MenuProc("IDM_EDIT_DEACTIVE");
    }
    // Every table file as the engine writes it, so that later saves compare.
    return vok::SaveTableList() == VOK_OK;
  }

#define OPEN(f, ...)                                   \
  do {                                                 \
    QVERIFY2(Open(f, __VA_ARGS__), qPrintable(f.why)); \
  } while (false)

 private Q_SLOTS:
  // ---- search and replace ----

  void searchListsEveryItemHoldingTheText_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("items not used, tables switched off, flags -1")
        << "电" << QStringList{"1001 1 电话 电话 a.pct", "1002 2 电灯 电灯 a.pct",
                               "1001 3 后电 后电 a.pct", "1001 4 珺发电 珺发电 a.pct",
                               "1001 1 闪电 闪电 b.pct", "1001 2 计算机 电脑 b.pct"};
    // The tables store the master table's Traditional-usage phrase for it.
    QTest::newRow("a phrase of the master table")
        << "计算机" << QStringList{"1001 2 计算机 电脑 b.pct"};
    QTest::newRow("one hit") << "天气" << QStringList{"1001 5 天气 天气 a.pct"};
  }
  void searchListsEveryItemHoldingTheText() {
    QFETCH(QString, search);
    QFETCH(QStringList, rows);
    ManagerFixture f;
    OPEN(f, SearchTables(), {1});
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      Type(d, "txtSearch", search);
      QTest::keyClick(Child<QLineEdit>(d, "txtSearch"), Qt::Key_Return);
      QCOMPARE(Rows(d), rows);
      QCOMPARE(Grid(d)->currentIndex().row(), 0);
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_SEARCH");
    QCOMPARE(f.ui->dialogsShown, QStringList{"dlgSearchPhrase"});
    QVERIFY(f.ui->unscripted.isEmpty());
    QVERIFY(f.ui->messages.isEmpty());
  }

  void aSearchWithoutHitSaysSoUnderTheDialogsCaption() {
    ManagerFixture f;
    OPEN(f, SearchTables());
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      Type(d, "txtSearch", "电");
      Click(d, "cmdSearch");
      QCOMPARE(Grid(d)->rows().rowCount(), 6);
      Child<QLineEdit>(d, "txtSearch")->clear();
      Type(d, "txtSearch", "雨");
      Click(d, "cmdSearch");
      QCOMPARE(Grid(d)->rows().rowCount(), 0);
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_SEARCH");
    QCOMPARE(f.ui->messages.size(), 1);
    QCOMPARE(f.ui->messages[0].text, vok::ResString(vok::kSearchNotFound));
    QCOMPARE(f.ui->messages[0].title, QString("搜寻词汇"));
  }

  void findModeSwitchesToReplaceModeAndNotBack() {
    ManagerFixture f;
    OPEN(f, SearchTables());
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      auto* replace = Child<QPushButton>(d, "cmdReplace");
      auto* replaceAll = Child<QPushButton>(d, "cmdReplaceAll");
      auto* txtReplace = Child<QLineEdit>(d, "txtReplace");
      QVERIFY(!Child<QPushButton>(d, "cmdSearch")->isEnabled());
      QVERIFY(!txtReplace->isVisible() && !replaceAll->isVisible());
      QCOMPARE(replace->text(), vok::ResString(vok::kReplaceEllipsis));

      Type(d, "txtSearch", "电");
      Click(d, "cmdReplace");
      QVERIFY(txtReplace->isVisible() && replaceAll->isVisible());
      QCOMPARE(d.windowTitle(), vok::ResString(vok::kReplaceCaption));
      QCOMPARE(replace->text(), vok::ResString(vok::kReplace));
      QVERIFY(!replace->isEnabled() && !replaceAll->isEnabled());

      Type(d, "txtReplace", "雷");
      QVERIFY(replace->isEnabled() && replaceAll->isEnabled());
      txtReplace->clear();
      QVERIFY(!replace->isEnabled() && !replaceAll->isEnabled());
      // The search box decides alone when it changes last.
      Type(d, "txtSearch", "话");
      QVERIFY(replace->isEnabled() && replaceAll->isEnabled());
      QVERIFY(d.ReplaceMode());
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_SEARCH");
    QCOMPARE(f.ui->dialogsShown, QStringList{"dlgSearchPhrase"});
  }

  void replaceWalksTheRowsAndSearchingAgainDropsIt() {
    ManagerFixture f;
    OPEN(f, SearchTables());
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      QCOMPARE(d.windowTitle(), vok::ResString(vok::kReplaceCaption));
      Type(d, "txtSearch", "电");
      Click(d, "cmdSearch");
      Type(d, "txtReplace", "雷");
      ReviewGrid* grid = Grid(d);
      Click(d, "cmdReplace");
      QCOMPARE(Rows(d).first(), QString("1001 1 雷话 雷话 a.pct"));
      QCOMPARE(grid->currentIndex().row(), 1);
      ClickRow(grid, 5);
      Click(d, "cmdReplace");
      QCOMPARE(Rows(d).last(), QString("1001 2 计算机 雷脑 b.pct"));
      QCOMPARE(grid->currentIndex().row(), 0);
      QCOMPARE(grid->SelectedBlock()->last, 0);

      Click(d, "cmdReplaceAll");
      QCOMPARE(Rows(d), (QStringList{"1001 1 雷话 雷话 a.pct", "1002 2 雷灯 雷灯 a.pct",
                                     "1001 3 后雷 后雷 a.pct", "1001 4 珺发雷 珺发雷 a.pct",
                                     "1001 1 闪雷 闪雷 b.pct", "1001 2 计算机 雷脑 b.pct"}));
      Click(d, "cmdSearch");
      QCOMPARE(Rows(d)[0], QString("1001 1 电话 电话 a.pct"));
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_REPLACE");
  }

  // Leaving without a change, or dropping the changes, leaves every table
  // as it was, also items that a rewrite through the Simplified form would
  // change and items whose flags are -1.
  void cancelAndExitWithoutChangesLeaveTheTables_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QByteArray>("leave");
    QTest::newRow("cancel after changes") << true << QByteArray("cmdCancel");
    QTest::newRow("exit without changes") << false << QByteArray("cmdOK");
    QTest::newRow("exit after changes undone") << true << QByteArray("cmdOK");
  }
  void cancelAndExitWithoutChangesLeaveTheTables() {
    QFETCH(bool, edit);
    QFETCH(QByteArray, leave);
    const bool undo = edit && leave == "cmdOK";
    ManagerFixture f;
    OPEN(f, SearchTables());
    const QList<QByteArray> before = Files(f);
    QCOMPARE(FileItems(f.PathOf("a.pct"))[2], QString("-1 后電>后電"));
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      Type(d, "txtSearch", "电");
      Click(d, "cmdSearch");
      ReviewGrid* grid = Grid(d);
      if (edit) {
        if (undo) {
          PopUp(grid, 2, "IDM_EDIT_DEACTIVE");
          PopUp(grid, 2, "IDM_EDIT_ACTIVE");
        } else {
          ClickRow(grid, 0);
          ClickRow(grid, 3, Qt::ShiftModifier);
          PopUp(grid, 2, "IDM_EDIT_DEACTIVE", false);
          QCOMPARE(Rows(d)[3].left(4), QString("1002"));
        }
        PopUp(grid, 2, "IDM_EDIT_MODIFY");
        Type(d, "txtReplace", "雷");
        Click(d, "cmdReplaceAll");
        if (undo) {
          Child<QLineEdit>(d, "txtSearch")->clear();
          Type(d, "txtSearch", "雷");
          Child<QLineEdit>(d, "txtReplace")->clear();
          Type(d, "txtReplace", "电");
          Click(d, "cmdReplaceAll");
        }
      }
      Click(d, leave.constData());
    }));
    if (edit) f.ui->answerDialog(Edit("后电|后电", "后电", "后电"));
    f.mgr->MenuProc("IDM_EDIT_REPLACE");
    QVERIFY(f.ui->allScriptsUsed());
    QCOMPARE(Files(f), before);
  }

  void exitWritesOnlyWhatTheUserChanged() {
    ManagerFixture f;
    OPEN(f, SearchTables());
    f.ui->answerDialog(On<dlgSearchPhrase>([&](dlgSearchPhrase& d) {
      Type(d, "txtSearch", "电");
      Click(d, "cmdSearch");
      ReviewGrid* grid = Grid(d);
      // The Traditional-usage text only: the other keeps its 髮.
      PopUp(grid, 3, "IDM_EDIT_MODIFY");
      PopUp(grid, 1, "IDM_EDIT_ACTIVE");
      PopUp(grid, 2, "IDM_EDIT_DEACTIVE");  // and back: no change
      PopUp(grid, 2, "IDM_EDIT_ACTIVE");
      PopUp(grid, 4, "IDM_EDIT_DEACTIVE");
      QCOMPARE(Rows(d), (QStringList{"1001 1 电话 电话 a.pct", "1001 2 电灯 电灯 a.pct",
                                     "1001 3 后电 后电 a.pct", "1001 4 珺发电 珺发电机 a.pct",
                                     "1002 1 闪电 闪电 b.pct", "1001 2 计算机 电脑 b.pct"}));
      Click(d, "cmdOK");
    }));
    f.ui->answerDialog(Edit("珺发电|珺发电", "珺发电", "珺发电机"));
    f.mgr->MenuProc("IDM_EDIT_SEARCH");
    QVERIFY(f.ui->allScriptsUsed());
    QCOMPARE(FileItems(f.PathOf("a.pct")),
             (QStringList{"1 電話>電話", "1 電燈>電燈", "-1 后電>后電", "1 珺發電機>珺髮電",
                          "1 天氣>天氣"}));
    QCOMPARE(FileItems(f.PathOf("b.pct")), (QStringList{"0 閃電>閃電", "1 電腦>計算機"}));
    // The item list shows the current table as the dialog left it.
    QCOMPARE(f.mgr->items().Row(3).pair.traditional, QString("珺发电机"));
    QCOMPARE(f.mgr->items().RowWord(1), 1);
  }

  // ---- ambiguity review ----

  void detectionShowsTheSetsOfOneDirection_data() {
    QTest::addColumn<QByteArray>("direction");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QList<QStringList>>("sets");
    QTest::newRow("Simplified to Traditional")
        << QByteArray("optGB2B5") << QString("2 5")
        << QList<QStringList>{{"1001 1 乙 甲 a.pct", "1001 3 乙 戊 a.pct", "1001 1 乙 庚 b.pct"},
                              {"1001 2 丁 丙 a.pct", "1001 4 丁 后 b.pct"}};
    QTest::newRow("Traditional to Simplified")
        << QByteArray("optB52GB") << QString("1 2")
        << QList<QStringList>{{"1001 2 丁 丙 a.pct", "1001 2 辛 丙 b.pct"}};
  }
  void detectionShowsTheSetsOfOneDirection() {
    QFETCH(QByteArray, direction);
    QFETCH(QString, counts);
    QFETCH(QList<QStringList>, sets);
    ManagerFixture f;
    OPEN(f, DetectionTables(), {2});
    f.ui->answerDialog(On<QDialog>([&](QDialog& d) {
      QVERIFY(Child<QRadioButton>(d, "optGB2B5")->isChecked());
      Child<QRadioButton>(d, direction.constData())->click();
      Click(d, "cmdOK");
    }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      QCOMPARE(Child<QLabel>(d, "labGroup")->text() + ' ' + Child<QLabel>(d, "labNumber")->text(),
               counts);
      QList<QStringList> shown{Rows(d)};
      QCOMPARE(Child<QLineEdit>(d, "txtNo")->text(), QString("1"));
      for (int set = 1; set < sets.size(); ++set) {
        Click(d, "cmdNext");
        QCOMPARE(Child<QLineEdit>(d, "txtNo")->text(), QString::number(set + 1));
        shown << Rows(d);
      }
      QCOMPARE(shown, sets);
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    QCOMPARE(f.ui->dialogsShown, (QStringList{"dlgPhraseDetectDir", "dlgDetectPhrase"}));
  }

  void browsingStopsAtBothEndsAndKeepsChanges() {
    ManagerFixture f;
    OPEN(f, DetectionTables(), {2});
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdOK"); }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      auto* number = Child<QLineEdit>(d, "txtNo");
      QVERIFY(!number->isEnabled());
      Click(d, "cmdPrev");
      QCOMPARE(number->text(), QString("1"));
      PopUp(Grid(d), 1, "IDM_EDIT_DEACTIVE");
      Click(d, "cmdNext");
      Click(d, "cmdNext");
      QCOMPARE(number->text(), QString("2"));
      QCOMPARE(Rows(d)[0], QString("1001 2 丁 丙 a.pct"));
      Click(d, "cmdPrev");
      QCOMPARE(number->text(), QString("1"));
      QCOMPARE(Rows(d)[1], QString("1002 3 乙 戊 a.pct"));
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
  }

  void noSetLeavesTheGridEmptyAndBrowsingOff() {
    ManagerFixture f;
    OPEN(f, {{"a.pct", {Item(1, "甲", "乙"), Item(1, "丙", "丁")}}});
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdOK"); }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      QCOMPARE(Child<QLabel>(d, "labGroup")->text(), QString("0"));
      QCOMPARE(Child<QLabel>(d, "labNumber")->text(), QString("0"));
      QVERIFY(!Child<QPushButton>(d, "cmdPrev")->isEnabled());
      QVERIFY(!Child<QPushButton>(d, "cmdNext")->isEnabled());
      QCOMPARE(Grid(d)->rows().rowCount(), 0);
      Click(d, "cmdOK");
    }));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    QVERIFY(f.ui->allScriptsUsed());
  }

  // Switching one of two items off settles its set: the next detection no
  // longer lists it. Only what changed reaches the tables: the switched-off
  // item keeps its text (后 would come back as 後), the edited one its
  // Simplified-usage phrase.
  void exitWritesTheChangesAndTheSetGoes() {
    ManagerFixture f;
    OPEN(f, DetectionTables(), {2});
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdOK"); }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      PopUp(Grid(d), 2, "IDM_EDIT_MODIFY");
      Click(d, "cmdNext");
      PopUp(Grid(d), 1, "IDM_EDIT_DEACTIVE");
      Click(d, "cmdOK");
    }));
    f.ui->answerDialog(Edit("乙|庚", "乙", "庚申"));
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdOK"); }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      QCOMPARE(Child<QLabel>(d, "labGroup")->text(), QString("1"));
      QCOMPARE(Rows(d),
               (QStringList{"1001 1 乙 甲 a.pct", "1001 3 乙 戊 a.pct", "1001 1 乙 庚申 b.pct"}));
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    QVERIFY(f.ui->allScriptsUsed());
    QCOMPARE(FileItems(f.PathOf("a.pct")),
             (QStringList{"1 甲>乙", "1 丙>丁", "1 戊>乙", "0 己>乙", "1 >乙"}));
    QCOMPARE(FileItems(f.PathOf("b.pct")),
             (QStringList{"1 庚申>乙", "1 丙>辛", "1 子>", "0 后>丁"}));
  }

  void cancelAndExitWithoutChangesLeaveTheTablesToo_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QByteArray>("leave");
    QTest::newRow("cancel after changes") << true << QByteArray("cmdCancel");
    QTest::newRow("exit without changes") << false << QByteArray("cmdOK");
  }
  void cancelAndExitWithoutChangesLeaveTheTablesToo() {
    QFETCH(bool, edit);
    QFETCH(QByteArray, leave);
    ManagerFixture f;
    OPEN(f, DetectionTables(), {2});
    const QList<QByteArray> before = Files(f);
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdOK"); }));
    f.ui->answerDialog(On<dlgDetectPhrase>([&](dlgDetectPhrase& d) {
      if (edit) {
        PopUp(Grid(d), 0, "IDM_EDIT_DEACTIVE");
        Click(d, "cmdNext");
        PopUp(Grid(d), 1, "IDM_EDIT_MODIFY");
      }
      Click(d, leave.constData());
    }));
    if (edit) f.ui->answerDialog(Edit("丁|后", "丁", "后"));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    QVERIFY(f.ui->allScriptsUsed());
    QCOMPARE(Files(f), before);
  }

  void theDirectionQuestionKeepsTheLastAnswer() {
    ManagerFixture f;
    OPEN(f, DetectionTables());
    f.ui->answerDialog(On<QDialog>([](QDialog& d) {
      Child<QRadioButton>(d, "optB52GB")->click();
      Click(d, "cmdOK");
    }));
    f.ui->answerDialog(On<QDialog>([](QDialog& d) { Click(d, "cmdCancel"); }));
    f.ui->answerDialog(On<QDialog>([](QDialog& d) {
      QVERIFY(Child<QRadioButton>(d, "optB52GB")->isChecked());
      Click(d, "cmdCancel");
    }));
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    f.mgr->MenuProc("IDM_EDIT_DETECT");
    QCOMPARE(f.ui->dialogsShown,
             (QStringList{"dlgPhraseDetectDir", "dlgDetectPhrase", "dlgPhraseDetectDir"}));
  }

  void withoutTablesNoCommandOpensADialog() {
    ManagerFixture f;
    OPEN(f, {});
    for (const char* command : {"IDM_EDIT_SEARCH", "IDM_EDIT_REPLACE", "IDM_EDIT_DETECT"})
      f.mgr->MenuProc(command);
    QVERIFY(f.ui->dialogsShown.isEmpty());
  }
};

QTEST_MAIN(ReviewDialogsTest)
#include "review_dialogs_test.moc"
