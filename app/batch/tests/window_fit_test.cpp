// The batch windows as a user sees them in a 1600x1000 main window: each grid
// reaches the right edge of the main window's client area, long paths lose
// their middle, and every text an option box or the scheduler's date field
// can show fits it whole in the program's font.
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/frmSchedule.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "fileconv/file_windows.h"
#include "testsupport/batch_program.h"

using vok::BatchWindow;

namespace {

constexpr const char* kWindows[] = {"frmDocConv",  "frmXlsConv",  "frmPptConv", "frmHtmlConv",
                                    "frmPathConv", "frmSpecConv", "frmDBConv"};
constexpr int kEdgeTolerance = 4;

// The right end of the grid's last visible column, in the client area's coordinates.
int GridRightEdge(const QTableView& grid, const QWidget& client) {
  const QHeaderView& header = *grid.horizontalHeader();
  int right = 0;
  for (int column = 0; column < header.count(); ++column) {
    if (header.isSectionHidden(column)) continue;
    right = std::max(right, header.sectionViewportPosition(column) + header.sectionSize(column));
  }
  return grid.viewport()->mapTo(&client, QPoint(right, 0)).x();
}

// The width of the text that the box paints: its edit field, less the
// pixel the label keeps from each side.
int ShownTextWidth(const QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.frame = true;
  return box.style()
             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
             .width() -
         2;
}

// Every text the window's boxes hold, as the choices that refill others go round.
QStringList CutTexts(BatchWindow& window) {
  QStringList cut;
  const auto checkBoxes = [&] {
    for (const QComboBox* box : window.findChildren<QComboBox*>())
      for (int item = 0; item < box->count(); ++item) {
        const QString text = box->itemText(item);
        if (box->fontMetrics().horizontalAdvance(text) > ShownTextWidth(*box))
          cut << box->objectName() + ": " + text;
      }
  };
  auto* textFiles = qobject_cast<frmSpecConv*>(&window);
  QComboBox* first = textFiles ? textFiles->cbInput : window.cbCodeConv;
  QComboBox* second = textFiles ? textFiles->cbOutput : nullptr;
  for (int a = 0; a < first->count(); ++a) {
    first->setCurrentIndex(a);
    for (int b = 0; b < (second ? second->count() : 1); ++b) {
      if (second) second->setCurrentIndex(b);
      checkBoxes();
    }
  }
  cut.removeDuplicates();
  return cut;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

 private:
  struct Program : vok::test::BatchProgram {
    Program() {
      main->resize(1600, 1000);
      main->show();
    }
    QWidget& client() const { return *main->centralWidget(); }
  };

 private Q_SLOTS:
  void gridsReachTheClientEdge();
  void longPathsKeepTheirEnds();
  void optionBoxTextsFit();
  void scheduleDateFieldShowsItsPattern();
  void screenshots();
};

void WindowFitTest::gridsReachTheClientEdge() {
  Program program;
  QList<std::pair<vok::ChildWindow*, QTableView*>> grids;
  for (const char* name : kWindows) {
    BatchWindow& window = program.Window(name);
    grids.append({&window, &window.list()});
  }
  auto* schedule = static_cast<frmSchedule*>(program.main->Child("frmSchedule"));
  grids.append({schedule, schedule->lstSched()});
  for (const auto& [window, grid] : grids) {
    program.main->SwitchForm(window);
    QCoreApplication::processEvents();
    // The window's own margin, where it keeps one around its grid.
    const int margin = window->layout() ? window->layout()->contentsMargins().right() : 0;
    const int edge = program.client().width() - margin;
    const int right = GridRightEdge(*grid, program.client());
    QVERIFY2(std::abs(edge - right) <= kEdgeTolerance,
             qPrintable(window->objectName() + QString(" ends at %1 of %2").arg(right).arg(edge)));
  }
  // The columns the design gives stay where they start.
  BatchWindow& doc = program.Window("frmDocConv");
  QCOMPARE(doc.list().columnWidth(vok::BatchListModel::kInputColumn),
           4000 * doc.logicalDpiX() / 1440);
}

void WindowFitTest::longPathsKeepTheirEnds() {
  Program program;
  BatchWindow& window = program.Window("frmDocConv");
  const QString input = "/home/user/" + QString("很长的文件夹/").repeated(30) + "报告.txt";
  window.list().rows().Append({{input, "/out/报告.txt", MASK_DOCTYPE_TXT, {}}});
  QCOMPARE(window.list().textElideMode(), Qt::ElideMiddle);
  const QModelIndex cell = window.list().rows().index(0, vok::BatchListModel::kInputColumn);
  QCOMPARE(cell.data(Qt::ToolTipRole).toString(), input);
}

void WindowFitTest::optionBoxTextsFit() {
  Program program;
  for (const char* name : kWindows) {
    BatchWindow& window = program.Window(name);
    QCoreApplication::processEvents();
    const QStringList cut = CutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(QString(name) + " cuts " + cut.join(", ")));
  }
}

void WindowFitTest::scheduleDateFieldShowsItsPattern() {
  Program program;
  auto* schedule = static_cast<frmSchedule*>(program.main->Child("frmSchedule"));
  program.main->SwitchForm(schedule);
  QCoreApplication::processEvents();
  QLineEdit& field = *schedule->txtEndDate();
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
  const QRect contents =
      field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
  const int room =
      contents.width() - 2 * 2 - field.textMargins().left() - field.textMargins().right();
  QVERIFY2(field.fontMetrics().horizontalAdvance("MM/DD/YYYY") <= room,
           qPrintable(QString("room %1").arg(room)));
}

// Each window with a few rows, long paths among them, to look at.
void WindowFitTest::screenshots() {
  const QString folder = qEnvironmentVariable("VOK_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;  // only when asked for
  Program program;
  const QString deep = "/home/user/" + QString("项目资料/二〇二六年/").repeated(6);
  for (const char* name : kWindows) {
    BatchWindow& window = program.Window(name);
    window.list().rows().Append(
        {{deep + "报告.txt", deep + "输出/报告.txt", MASK_DOCTYPE_TXT, {}},
         {"/home/user/docs/b.doc", "/home/user/out/b.doc", MASK_DOCTYPE_DOC, {}},
         {"/home/user/docs/c.bin", "/home/user/out/c.bin", 0, {}}});
    SetRowDone(window.list(), 1);
    SetRowFailed(window.list(), 2);
    window.EnableMenu();
    QTest::qWait(100);
    program.main->grab().save(folder + "/" + name + ".png");
  }
  program.main->SwitchForm(program.main->Child("frmSchedule"));
  QTest::qWait(100);
  program.main->grab().save(folder + "/frmSchedule.png");
}

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
