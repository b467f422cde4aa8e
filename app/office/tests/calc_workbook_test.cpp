// The Calc pass inside a real office: a workbook built here through the office,
// stored as .xls and .xlsx, converted, reloaded and read back.
#include <QCoreApplication>
#include <QDir>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/XControlShape.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XProtectable.hpp>

#include "office/calc_pass.h"
#include "office/tests/office_fixture.h"
#include "office/uno_document.h"

namespace vok {
namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using office::FromOUString;
using office::ToOUString;
using rtl::OUString;

// Needed for texts beyond ASCII: an OUString takes a plain literal directly only when it is ASCII.
OUString U(const char* utf8) { return OUString::fromUtf8(utf8); }

constexpr double kDate = 45000;  // 2023-03-15

// Loads through the office's own interfaces rather than through Document, which lets the tests set
// and check things such as bold text and number formats. The cast to a reference throws when the
// remote office is not a UnoOffice. Pass isPath false for a ready URL such as the one for a new
// workbook. The caller has to close the document.
Reference<css::lang::XComponent> Load(const std::string& urlOrPath, bool isPath = true) {
  const auto context = dynamic_cast<office::UnoOffice&>(g_office->Remote()).context();
  Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context),
                                                 UNO_QUERY_THROW);
  Sequence<css::beans::PropertyValue> args(1);
  // Opens the document without showing a window.
  args[0].Name = "Hidden";
  args[0].Value <<= true;
  return loader->loadComponentFromURL(
      isPath ? office::FileUrl(urlOrPath) : OUString::createFromAscii(urlOrPath.c_str()), "_blank",
      0, args);
}

void Close(const Reference<css::lang::XComponent>& doc) {
  // With true, whoever objects to the close at this moment takes over the duty to close the
  // document later.
  Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

// The index counts from 0, so 1 is the second sheet.
Reference<css::sheet::XSpreadsheet> SheetAt(const Reference<css::lang::XComponent>& doc,
                                            sal_Int32 index) {
  Reference<css::container::XIndexAccess> sheets(
      Reference<css::sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets(),
      UNO_QUERY_THROW);
  return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(index), UNO_QUERY_THROW);
}

// Takes the column before the row, both from 0: column 0, row 1 is A2.
Reference<css::table::XCell> CellOf(const Reference<css::sheet::XSpreadsheet>& sheet, int column,
                                    int row) {
  return sheet->getCellByPosition(column, row);
}

// Replaces the cell's whole content and stores it as text. Use setFormula or setValue for cells
// that must calculate.
void SetText(const Reference<css::sheet::XSpreadsheet>& sheet, int column, int row,
             const char* text) {
  Reference<css::text::XText>(CellOf(sheet, column, row), UNO_QUERY_THROW)->setString(U(text));
}

// The workbook of the tests, stored under the path in the format its
// extension names:
//   sheet "简体表": A1 简体 (with a comment), A2 简体 with 简 in bold, A3 a<TAB>简,
//     A4 two paragraphs U+20000 简 and 体x with 体 in bold, D1 简体 shown as 前简体,
//     B1 简体值, B2 2, B3 3, B4 =B2+B3, B5 ="总计"&B2, C1 a date; a text box,
//     a chart of B1:B3 titled 简体图表, a button captioned 简体按钮;
//   sheet "页", protected: A1 汉.
//   Title property 简体标题.
void BuildWorkbook(const std::string& path) {
  Reference<css::lang::XComponent> doc = Load("private:factory/scalc", false);
  Reference<css::sheet::XSpreadsheet> sheet = SheetAt(doc, 0);
  Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->setName(U("简体表"));
  SetText(sheet, 0, 0, "简体");
  SetText(sheet, 0, 1, "简体");
  Reference<css::text::XText> rich(CellOf(sheet, 0, 1), UNO_QUERY_THROW);
  Reference<css::text::XTextCursor> cursor = rich->createTextCursor();
  cursor->gotoStart(false);
  // Selects the first character only, so A2 splits into a bold 简 and a plain 体. Without the split
  // the cell would have a single run and could not show that runs are kept.
  cursor->goRight(1, true);
  // Han characters take their weight from the Asian property; the plain CharWeight would leave
  // them as they are.
  Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
      ->setPropertyValue("CharWeightAsian", Any(css::awt::FontWeight::BOLD));
  SetText(sheet, 0, 2, "a\t简");
  // The four bytes are U+20000, which takes two UTF-16 units in the office's strings, so positions
  // counted in characters and in units differ from here on. The line feed starts the second
  // paragraph.
  SetText(sheet, 0, 3, "\xF0\xA0\x80\x80简\n体x");
  cursor = Reference<css::text::XText>(CellOf(sheet, 0, 3), UNO_QUERY_THROW)->createTextCursor();
  // Steps back over x without selecting, then selects one character to the left, so that only 体
  // becomes bold and the second paragraph has two runs.
  cursor->gotoEnd(false);
  cursor->goLeft(1, false);
  cursor->goLeft(1, true);
  Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
      ->setPropertyValue("CharWeightAsian", Any(css::awt::FontWeight::BOLD));
  // A text format that shows 前 before the text, which the cell does not hold.
  SetText(sheet, 3, 0, "简体");
  Reference<css::util::XNumberFormats> formatsOfBook(
      Reference<css::util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats(),
      UNO_QUERY_THROW);
  // The cell shows 前简体 but holds 简体. Reading the shown text would write 前 into the cell, which the
  // expected line "D1 簡體" rules out.
  Reference<css::beans::XPropertySet>(CellOf(sheet, 3, 0), UNO_QUERY_THROW)
      ->setPropertyValue("NumberFormat",
                         Any(formatsOfBook->addNew(U("\"前\"@"), css::lang::Locale())));
  SetText(sheet, 1, 0, "简体值");
  CellOf(sheet, 1, 1)->setValue(2);
  CellOf(sheet, 1, 2)->setValue(3);
  CellOf(sheet, 1, 3)->setFormula("=B2+B3");
  // The result joins a converted text with a number, 总计2 before and 總計2 after, so the result shows
  // whether the formula was calculated again.
  CellOf(sheet, 1, 4)->setFormula(U("=\"总计\"&B2"));
  CellOf(sheet, 2, 0)->setValue(kDate);
  Reference<css::util::XNumberFormatTypes> formats(
      Reference<css::util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats(),
      UNO_QUERY_THROW);
  // The cell stays a number and only its display is a date, so it must not be taken for text.
  Reference<css::beans::XPropertySet>(CellOf(sheet, 2, 0), UNO_QUERY_THROW)
      ->setPropertyValue("NumberFormat", Any(formats->getStandardFormat(
                                             css::util::NumberFormat::DATE, css::lang::Locale())));
  // A fresh address is all zeros: first sheet, first column, first row, which is A1.
  css::table::CellAddress a1;
  Reference<css::sheet::XSheetAnnotationsSupplier>(sheet, UNO_QUERY_THROW)
      ->getAnnotations()
      ->insertNew(a1, U("简体备注"));

  Reference<css::lang::XMultiServiceFactory> factory(doc, UNO_QUERY_THROW);
  Reference<css::drawing::XShapes> page(
      Reference<css::drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(),
      UNO_QUERY_THROW);
  Reference<css::drawing::XShape> box(factory->createInstance("com.sun.star.drawing.TextShape"),
                                      UNO_QUERY_THROW);
  box->setPosition(css::awt::Point(1000, 8000));
  box->setSize(css::awt::Size(5000, 1500));
  // The box goes onto the page before its text is set, the order the drawing interfaces call for.
  page->add(box);
  Reference<css::text::XText>(box, UNO_QUERY_THROW)->setString(U("图形简体"));

  Reference<css::drawing::XControlShape> button(
      factory->createInstance("com.sun.star.drawing.ControlShape"), UNO_QUERY_THROW);
  Reference<css::awt::XControlModel> model(
      factory->createInstance("com.sun.star.form.component.CommandButton"), UNO_QUERY_THROW);
  // The office names a button's text Label; the pass and the read-back below ask for it as
  // Caption.
  Reference<css::beans::XPropertySet>(model, UNO_QUERY_THROW)
      ->setPropertyValue("Label", Any(U("简体按钮")));
  button->setControl(model);
  button->setPosition(css::awt::Point(8000, 8000));
  button->setSize(css::awt::Size(4000, 1000));
  page->add(Reference<css::drawing::XShape>(button, UNO_QUERY_THROW));

  Sequence<css::table::CellRangeAddress> ranges(1);
  // Column 1 and rows 0 to 2 are B1:B3. The sheet number is left at 0, the first sheet.
  ranges[0].StartColumn = 1;
  ranges[0].EndColumn = 1;
  ranges[0].StartRow = 0;
  ranges[0].EndRow = 2;
  Reference<css::table::XTableCharts> charts(
      Reference<css::table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)->getCharts(),
      UNO_QUERY_THROW);
  // The true flag marks the first row as headers, so B1 names the series instead of being a value.
  // The series name therefore follows the conversion of that cell.
  charts->addNewByName("Chart1", css::awt::Rectangle(1000, 12000, 10000, 6000), ranges, true,
                       false);
  Reference<css::chart::XChartDocument> chart(
      Reference<css::document::XEmbeddedObjectSupplier>(
          Reference<css::container::XIndexAccess>(charts, UNO_QUERY_THROW)->getByIndex(0),
          UNO_QUERY_THROW)
          ->getEmbeddedObject(),
      UNO_QUERY_THROW);
  // The title is switched on first, and then its text is filled in.
  Reference<css::beans::XPropertySet>(chart, UNO_QUERY_THROW)
      ->setPropertyValue("HasMainTitle", Any(true));
  Reference<css::beans::XPropertySet>(chart->getTitle(), UNO_QUERY_THROW)
      ->setPropertyValue("String", Any(U("简体图表")));

  Reference<css::sheet::XSpreadsheets>(
      Reference<css::sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets(),
      UNO_QUERY_THROW)
      ->insertNewByName(U("页"), 1);
  Reference<css::sheet::XSpreadsheet> locked = SheetAt(doc, 1);
  SetText(locked, 0, 0, "汉");
  // Protection comes after the text, because a locked cell would refuse it.
  Reference<css::util::XProtectable>(locked, UNO_QUERY_THROW)->protect("");

  Reference<css::document::XDocumentPropertiesSupplier>(doc, UNO_QUERY_THROW)
      ->getDocumentProperties()
      ->setTitle(U("简体标题"));

  Sequence<css::beans::PropertyValue> args(2);
  args[0].Name = "FilterName";
  // The extension picks the filter, so one builder serves .xls, .xlsx and .ods.
  args[0].Value <<= OUString::createFromAscii(office::FilterForPath(path).c_str());
  args[1].Name = "Overwrite";
  args[1].Value <<= true;
  Reference<css::frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(office::FileUrl(path), args);
  Close(doc);
}

// What the tests read back of a workbook, one line per fact.
std::vector<std::string> Facts(const std::string& path) {
  std::vector<std::string> lines;
  // Reads in two rounds. The first goes through the Document interface that the pass itself uses;
  // the second loads the file again through the office's own interfaces for the date, the bold
  // runs and the shown result. The first document is closed before the second is loaded.
  auto document = g_office->Remote().Open(path);
  lines.push_back("title " + office::ToUtf8(document->Property(u"Title")));
  for (const auto& sheet : document->Sheets()) {
    lines.push_back("sheet " + office::ToUtf8(sheet->Name()));
    for (const office::Cell& c : sheet->TextCells()) {
      std::string line = office::ToUtf8(c.address) + " " + office::ToUtf8(c.text);
      // Runs follow the text after bars, as in "A2 簡體|簡|體". A cell reported without runs gives the
      // text alone.
      for (const auto& run : c.runs) line += "|" + office::ToUtf8(run);
      lines.push_back(line);
    }
    for (const office::Cell& c : sheet->FormulaCells())
      lines.push_back(office::ToUtf8(c.address) + " " + office::ToUtf8(c.text));
    for (const auto& comment : sheet->Comments())
      lines.push_back("comment " + Joined(comment->Runs()));
    for (const auto& shape : sheet->Shapes()) {
      // A shape may have no body, and only controls have an identifier, so one shape can add a
      // line of either sort or none.
      if (auto body = shape->Body()) lines.push_back("shape " + Joined(body->Runs()));
      if (!shape->ProgId().empty()) lines.push_back("control " + office::ToUtf8(shape->ProgId()));
    }
    for (const auto& chart : sheet->Charts()) {
      for (const auto& text : chart->Texts()) lines.push_back("chart " + Joined(text->Runs()));
      for (const auto& series : chart->SeriesList())
        lines.push_back("series " + office::ToUtf8(series.name));
    }
  }
  document->Close();
  Reference<css::lang::XComponent> doc = Load(path);
  Reference<css::table::XCell> date = CellOf(SheetAt(doc, 0), 2, 0);
  // Had the date turned into text, this line would be missing and the search for "date 45000"
  // would fail.
  if (date->getType() == css::table::CellContentType_VALUE)
    lines.push_back("date " + std::to_string(static_cast<long>(date->getValue())));
  // These are row indexes from 0, so they stand for A2 and A4, the two cells with bold parts.
  for (const int row : {1, 3}) {
    Reference<css::container::XEnumerationAccess> paragraphs(CellOf(SheetAt(doc, 0), 0, row),
                                                             UNO_QUERY_THROW);
    std::string bold;
    // A cell's enumeration yields paragraphs and each paragraph's yields runs of equal formatting,
    // hence the two loops.
    for (auto p = paragraphs->createEnumeration(); p->hasMoreElements();) {
      Reference<css::container::XEnumerationAccess> paragraph(p->nextElement(), UNO_QUERY_THROW);
      for (auto r = paragraph->createEnumeration(); r->hasMoreElements();) {
        Reference<css::text::XTextRange> run(r->nextElement(), UNO_QUERY_THROW);
        // Stays 0, and so counts as not bold, if the property does not come as a float.
        float weight = 0;
        Reference<css::beans::XPropertySet>(run, UNO_QUERY_THROW)
            ->getPropertyValue("CharWeightAsian") >>= weight;
        // Normal weight is 100 and bold is 150, so anything above 100 counts as bold.
        if (weight > 100) bold += office::ToUtf8(FromOUString(run->getString()));
      }
    }
    lines.push_back("A" + std::to_string(row + 1) + " bold " + bold);
  }
  Reference<css::text::XText> result(CellOf(SheetAt(doc, 0), 1, 4), UNO_QUERY_THROW);
  // This is the text the cell displays, not its formula.
  lines.push_back("B5 shows " + office::ToUtf8(FromOUString(result->getString())));
  Close(doc);
  return lines;
}

class CalcWorkbookTest : public OfficeTest {
 protected:
  office::JobResult Convert(const std::string& input, const std::string& output) {
    return g_office->RunJob(Request("ConvertXLS", input, output), converter_);
  }
};

TEST_F(CalcWorkbookTest, TextsConvertAndNumbersDatesAndFormulasStay) {
  // The whole round runs once per format, because each is written and read by a different filter
  // of the office.
  for (const std::string ext : {".xls", ".xlsx"}) {
    const std::string input = Out("in" + ext);
    BuildWorkbook(input);

    // Read only for the failure message, where it tells a text that storing the input already lost
    // from one that the conversion damaged.
    const std::string before = AllLines(Facts(input));
    const office::JobResult r = Convert(input, Out("out" + ext));
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : office::ToUtf8(r.errors[0].detail));
    std::string traces;
    for (const auto& t : r.traces) traces += office::ToUtf8(t) + "\n";
    // The message is built only when the check fails, and then there is a first error to read.
    EXPECT_TRUE(r.errors.empty()) << ext << ": " << r.errors[0].procedure << " "
                                  << office::ToUtf8(r.errors[0].detail);

    const std::string after = AllLines(Facts(Out("out" + ext)));
    // The protected sheet still gets its new name 頁, while its cell A1 keeps 汉. The numbers, the
    // date and =B2+B3 must come through as they were built. The tab in A3 reads back as a run of
    // its own.
    for (const char* line :
         {"title 簡體標題",   "sheet 簡體錶",
          "A1 簡體",          "A2 簡體|簡|體",
          "A3 a\t簡|a|\t|簡", "A4 \xF0\xA0\x80\x80簡\n體x|\xF0\xA0\x80\x80簡|體|x",
          "A4 bold 體",       "D1 簡體",
          "B1 簡體值",        "B4 =B2+B3",
          "B5 =\"總計\"&B2",  "comment 簡體備註",
          "shape 圖形簡體",   "chart 簡體圖錶",
          "series 簡體值",    "A2 bold 簡",
          "date 45000",       "B5 shows 總計2",
          "sheet 頁",         "A1 汉"}) {
      // The line feed pins the end of the match: "A1 簡體" is not satisfied by a line that goes on
      // with runs or further text.
      EXPECT_NE(after.find(std::string(line) + "\n"), std::string::npos)
          << ext << ": " << line << "\nbefore:\n"
          << before << "after:\n"
          << after;
    }
    EXPECT_NE(traces.find(" ..Protected Cell:$A$1\n"), std::string::npos) << traces;
    EXPECT_NE(traces.find("  .Do TShape:"), std::string::npos) << traces;
  }
}

TEST_F(CalcWorkbookTest, FormControlCaptionConverts) {
  const std::string input = Out("form.ods");
  BuildWorkbook(input);
  // Makes sure that the stored input really holds the control; otherwise a wrong caption below
  // could come from the building and not from the pass.
  ASSERT_NE(AllLines(Facts(input)).find("control Forms.CommandButton.1"), std::string::npos);
  ASSERT_TRUE(Convert(input, Out("form2.ods")).ok);
  auto document = g_office->Remote().Open(Out("form2.ods"));
  std::string captions;
  for (const auto& shape : document->Sheets()[0]->Shapes()) {
    // Shapes without such a property give nothing and are passed over. The captions are joined, so
    // the comparison also fails if a second one turns up.
    if (auto caption = shape->ControlText(u"Caption")) captions += Joined(caption->Runs());
  }
  EXPECT_EQ(captions, "簡體按鈕");
}

TEST_F(CalcWorkbookTest, UnreadableWorkbookFailsWithOneRecordAndNoOutput) {
  const std::string input = Out("broken.xls");
  QFile file(QString::fromStdString(input));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\xD0\xCF\x11\xE0 not a workbook");
  // Closing writes the bytes out before the office opens the file.
  file.close();
  // A damaged file and an absent one must end alike: one record under the pass's name and no
  // output.
  for (const std::string& in : {input, Out("missing.xlsx")}) {
    const office::JobResult r = Convert(in, Out("never.xls"));
    EXPECT_FALSE(r.ok) << in;
    ASSERT_EQ(r.errors.size(), 1u) << in;
    EXPECT_EQ(r.errors[0].procedure, "ConvertXLS");
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Out("never.xls"))));
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  // The application object lives on main's stack, so it exists before the environment is set up
  // and outlasts all tests.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new vok::OfficeEnvironment);
  // The environment must be registered before this call, which sets it up ahead of the first test
  // and tears it down after the last. The test framework owns and deletes it.
  return RUN_ALL_TESTS();
}
