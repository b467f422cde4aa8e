// The Impress pass inside a real office: a presentation built by the test
// through the office (placeholders, text boxes, a group, a table, notes, a
// chart, master texts, a slide name, a title), stored as .ppt and .pptx,
// converted, reloaded and compared.
#include <QCoreApplication>
#include <QDir>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/ChartDataRowSource.hpp>
#include <com/sun/star/chart/XChartDataArray.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart2/DataPointCustomLabelField.hpp>
#include <com/sun/star/chart2/DataPointCustomLabelFieldType.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XChartTypeTemplate.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/drawing/ShapeCollection.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XMasterPageTarget.hpp>
#include <com/sun/star/drawing/XMasterPagesSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/drawing/XShapeGrouper.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <map>

#include "office/impress_pass.h"
#include "office/tests/office_fixture.h"
#include "office/uno_document.h"
#include "testsupport/stored_presentation.h"

namespace vok {
namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// Chinese test texts go through this helper rather than createFromAscii, which accepts ASCII only;
// the literal is read as UTF-8 and handed on as the office's own string type.
OUString U(const char* utf8) { return office::ToOUString(office::FromUtf8(utf8)); }

// Takes the first item of a chart's part list. An empty list throws a UNO exception, which Build()
// catches and reports with its message, so a chart without coordinate systems, types or series is
// never indexed past its end. The item is returned by value, so it outlives the temporary sequence
// passed in.
template <typename T>
T First(const Sequence<T>& items) {
  if (items.getLength() == 0) throw css::uno::RuntimeException("the chart has no parts");
  return items[0];
}

// Builds the presentation the tests convert, through the office's API.
class PresentationBuilder {
 public:
  // Opens a new, empty presentation in the running office. The cast works on a reference, so a
  // Remote() that is no UnoOffice throws std::bad_cast instead of giving a null context.
  PresentationBuilder() {
    context_ = dynamic_cast<office::UnoOffice&>(g_office->Remote()).context();
    Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context_),
                                                   UNO_QUERY_THROW);
    // Hidden loads the document without a window, so the tests show nothing on screen.
    Sequence<css::beans::PropertyValue> args(1);
    args[0].Name = "Hidden";
    args[0].Value <<= true;
    doc_ = loader->loadComponentFromURL("private:factory/simpress", "_blank", 0, args);
    // The same document seen through its factory interface: the shapes put on its pages are
    // created by the document itself, not by the global service manager.
    factory_.set(doc_, UNO_QUERY_THROW);
  }
  // Closing with true hands ownership over: a listener that vetoes the close has to close the
  // document later. UNO exceptions stop here because one leaving a destructor would end the whole
  // test program.
  ~PresentationBuilder() {
    try {
      Reference<css::util::XCloseable>(doc_, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception&) {
      // An office that went down took the presentation with it.
    }
  }

  // Fails the test with the office's message when a call is refused.
  void Build() {
    // FAIL() returns without a value, so it works in a void function but not in a constructor;
    // building is therefore a separate call after construction. It leaves only this function, and
    // the calling test goes on with the failure recorded.
    try {
      BuildSlide();
    } catch (const css::uno::Exception& e) {
      FAIL() << "building the presentation: " << office::ToUtf8(office::FromOUString(e.Message));
    }
  }

 private:
  // Puts one text of each kind the tests look for on the first slide, its notes page and its
  // master, then sets the document properties. Nearly all hold 简体, so a single search for 简 in the
  // converted copy finds a forgotten one. A text changed here has to be changed in the expected
  // lines of the tests too.
  void BuildSlide() {
    Reference<css::drawing::XDrawPagesSupplier> pages(doc_, UNO_QUERY_THROW);
    // A new Impress document already has one slide, so index 0 exists without inserting a page.
    Reference<css::drawing::XShapes> slide(pages->getDrawPages()->getByIndex(0), UNO_QUERY_THROW);
    Reference<css::container::XNamed>(slide, UNO_QUERY_THROW)->setName(U("简体页"));
    // The title slide's placeholders.
    for (sal_Int32 i = 0; i < slide->getCount(); ++i) {
      // Placeholders are found by the end of their type name, which leaves the namespace before it
      // out of the comparison. A subtitle's type ends in SubtitleShape and so does not match the
      // title's test. If the layout had no such placeholder, nothing would be set here and the
      // expected line would be absent later.
      Reference<css::drawing::XShape> shape(slide->getByIndex(i), UNO_QUERY_THROW);
      const OUString type = shape->getShapeType();
      if (type.endsWith("TitleTextShape")) SetText(shape, "标题简体");
      if (type.endsWith("SubtitleShape")) SetText(shape, "副标题简体");
    }
    // Positions and sizes are in hundredths of a millimetre: this box starts 10 mm from the left
    // edge and 90 mm from the top.
    SetText(Add(slide, "com.sun.star.drawing.TextShape", 1000, 9000), "文本简体");
    // A text of "*" alone is the case the pass treats specially: it has to come through unchanged
    // and without the target font. The master gets one as well.
    SetText(Add(slide, "com.sun.star.drawing.TextShape", 1000, 12000), "*");
    Group(slide, "组一简体", "组二简体", 14000);
    AddFontwork(slide);
    auto table = Add(slide, "com.sun.star.drawing.TableShape", 12000, 9000);
    // A table shape holds no text itself; its cells are reached through the Model property. Cell
    // positions are given as column, then row, and a cell takes its text through the same XText
    // interface as a shape.
    Reference<css::table::XCellRange> cells(
        Reference<css::beans::XPropertySet>(table, UNO_QUERY_THROW)->getPropertyValue("Model"),
        UNO_QUERY_THROW);
    SetText(cells->getCellByPosition(0, 0), "单元简体");
    AddChart(slide);
    // The notes page's notes placeholder.
    Reference<css::drawing::XShapes> notes(
        Reference<css::presentation::XPresentationPage>(slide, UNO_QUERY_THROW)->getNotesPage(),
        UNO_QUERY_THROW);
    // The notes page also carries shapes other than the notes text, such as the slide preview, so
    // the type is checked before text is set.
    for (sal_Int32 i = 0; i < notes->getCount(); ++i) {
      Reference<css::drawing::XShape> shape(notes->getByIndex(i), UNO_QUERY_THROW);
      if (shape->getShapeType().endsWith("NotesShape")) SetText(shape, "备注简体");
    }
    // The master: a text box, a "*" box and a group.
    Reference<css::drawing::XShapes> master(
        Reference<css::drawing::XMasterPageTarget>(slide, UNO_QUERY_THROW)->getMasterPage(),
        UNO_QUERY_THROW);
    // Shapes added here belong to the master page, not to the slide, so the dump lists them under
    // "master" and the pass has to visit the masters to convert them.
    SetText(Add(master, "com.sun.star.drawing.TextShape", 1000, 17000), "母版简体");
    SetText(Add(master, "com.sun.star.drawing.TextShape", 5000, 17000), "*");
    Group(master, "母组简体", "母组二简体", 19000);
    // The slide's footer and fixed date, the notes page's header.
    Reference<css::beans::XPropertySet> page(slide, UNO_QUERY_THROW);
    // Text and visibility are separate properties: a footer text set without its visible flag
    // would not show on the slide.
    page->setPropertyValue("FooterText", Any(U("页脚简体")));
    page->setPropertyValue("IsFooterVisible", Any(true));
    page->setPropertyValue("DateTimeText", Any(U("日期简体")));
    // Fixed makes the slide show DateTimeText; otherwise the office would show the current date
    // and the text would not be used.
    page->setPropertyValue("IsDateTimeFixed", Any(true));
    page->setPropertyValue("IsDateTimeVisible", Any(true));
    Reference<css::beans::XPropertySet> notesPage(notes, UNO_QUERY_THROW);
    // The header is set on the notes page because a slide has a footer and a date but no header of
    // its own.
    notesPage->setPropertyValue("HeaderText", Any(U("备注页眉简体")));
    notesPage->setPropertyValue("IsHeaderVisible", Any(true));
    const auto properties =
        Reference<css::document::XDocumentPropertiesSupplier>(doc_, UNO_QUERY_THROW)
            ->getDocumentProperties();
    // The title is a built-in document property with a setter, while the three below are
    // user-defined and have to be added by name and type. addProperty throws when the name already
    // exists, so this code can run once per presentation.
    properties->setTitle(U("简体"));
    Reference<css::beans::XPropertyContainer> user = properties->getUserDefinedProperties();
    user->addProperty("Category", css::beans::PropertyAttribute::REMOVABLE, Any(U("类别简体")));
    user->addProperty("Company", css::beans::PropertyAttribute::REMOVABLE, Any(U("公司简体")));
    user->addProperty("Manager", css::beans::PropertyAttribute::REMOVABLE, Any(U("经理简体")));
  }

 public:
  // Writes a copy in the format that the path's extension selects. storeToURL leaves the open
  // document's own location and format as they are, unlike storeAsURL, so one builder can store
  // .ppt, .pptx and .odp in turn from the same content.
  void StoreAs(const std::string& path) {
    Sequence<css::beans::PropertyValue> args(2);
    args[0].Name = "FilterName";
    args[0].Value <<= OUString::createFromAscii(office::FilterForPath(path).c_str());
    // Overwrite lets a second store to the same path replace the file.
    args[1].Name = "Overwrite";
    args[1].Value <<= true;
    try {
      Reference<css::frame::XStorable>(doc_, UNO_QUERY_THROW)
          ->storeToURL(office::FileUrl(path), args);
    } catch (const css::uno::Exception& e) {
      FAIL() << "storing " << path << ": " << office::ToUtf8(office::FromOUString(e.Message));
    }
  }

 private:
  // Creates a shape, puts it on the page and gives it the common size of 60 by 20 mm. It joins the
  // page before position, size and the callers' text are set, because an office shape is backed by
  // a real drawing object only once it is on a page.
  Reference<css::drawing::XShape> Add(const Reference<css::drawing::XShapes>& page,
                                      const char* type, sal_Int32 x, sal_Int32 y) {
    Reference<css::drawing::XShape> shape(factory_->createInstance(OUString::createFromAscii(type)),
                                          UNO_QUERY_THROW);
    page->add(shape);
    shape->setPosition({x, y});
    shape->setSize({6000, 2000});
    return shape;
  }
  // Works for shapes and table cells alike, since both offer XText; anything else makes
  // UNO_QUERY_THROW throw. setString replaces the whole text.
  static void SetText(const Reference<css::uno::XInterface>& object, const char* text) {
    Reference<css::text::XText>(object, UNO_QUERY_THROW)->setString(U(text));
  }
  // Makes two text boxes side by side and joins them into one group. With the 6000 width from Add
  // they span x 1000 to 7000 and 8000 to 14000, leaving 10 mm between them; y is the top of both.
  void Group(const Reference<css::drawing::XShapes>& page, const char* one, const char* two,
             sal_Int32 y) {
    auto a = Add(page, "com.sun.star.drawing.TextShape", 1000, y);
    SetText(a, one);
    auto b = Add(page, "com.sun.star.drawing.TextShape", 8000, y);
    SetText(b, two);
    // The grouper takes a collection of shapes that are already on its page, so both go through
    // Add first. After group() they are members of the new group shape and no longer direct
    // children of the page, which is why the dump shows them as "member".
    Reference<css::drawing::XShapes> both(css::drawing::ShapeCollection::create(context_),
                                          UNO_QUERY_THROW);
    both->add(a);
    both->add(b);
    Reference<css::drawing::XShapeGrouper>(page, UNO_QUERY_THROW)->group(both);
  }
  // Text as a text effect: a fontwork shape.
  void AddFontwork(const Reference<css::drawing::XShapes>& slide) {
    auto shape = Add(slide, "com.sun.star.drawing.CustomShape", 18000, 12000);
    // The geometry nests two things of the same name: the outer TextPath entry holds a property
    // list, and that list's own TextPath flag switches the text effect on.
    Sequence<css::beans::PropertyValue> path(1);
    path[0].Name = "TextPath";
    path[0].Value <<= true;
    Sequence<css::beans::PropertyValue> geometry(2);
    geometry[0].Name = "Type";
    // The preset picks the outline the text is fitted to; without a type and the flag above, the
    // text would be ordinary text inside a custom shape.
    geometry[0].Value <<= OUString("fontwork-plain-text");
    geometry[1].Name = "TextPath";
    geometry[1].Value <<= path;
    Reference<css::beans::XPropertySet>(shape, UNO_QUERY_THROW)
        ->setPropertyValue("CustomShapeGeometry", Any(geometry));
    SetText(shape, "艺术字简体");
  }
  // A chart of its own data: a title, row and column labels, numbers, and a
  // data label with a text of its own.
  void AddChart(const Reference<css::drawing::XShapes>& slide) {
    // A chart does not go through Add, because the CLSID has to be set after the shape is on the
    // page and before its Model is read: setting it creates the embedded chart whose document the
    // rest of this method fills in.
    Reference<css::drawing::XShape> shape(
        factory_->createInstance("com.sun.star.drawing.OLE2Shape"), UNO_QUERY_THROW);
    slide->add(shape);
    Reference<css::beans::XPropertySet> props(shape, UNO_QUERY_THROW);
    props->setPropertyValue("CLSID", Any(OUString("12dcae26-281f-416f-a234-c3086127382e")));
    shape->setPosition({14000, 1000});
    shape->setSize({10000, 7000});
    Reference<css::chart::XChartDocument> chart(props->getPropertyValue("Model"), UNO_QUERY_THROW);
    // The title object is available only after the title is switched on, so this comes before
    // getTitle().
    Reference<css::beans::XPropertySet>(chart, UNO_QUERY_THROW)
        ->setPropertyValue("HasMainTitle", Any(true));
    Reference<css::beans::XPropertySet>(chart->getTitle(), UNO_QUERY_THROW)
        ->setPropertyValue("String", Any(U("图表简体")));
    // The same chart model through the newer interface. The older one gives the title and the data
    // table, the newer one the data provider, the diagram templates and the single data points.
    Reference<css::chart2::XChartDocument> chart2(chart, UNO_QUERY_THROW);
    // The chart gets a data table of its own, not linked to a document; false starts it without
    // copying earlier data. It has to exist before the values and labels are written.
    chart2->createInternalDataProvider(false);
    Reference<css::chart::XChartDataArray> data(chart->getData(), UNO_QUERY_THROW);
    Sequence<Sequence<double>> values(2);
    // The outer index is the row. This gives {1, 3} and {2, 4}, so the first column holds 1, 2 and
    // the second 3, 4.
    for (sal_Int32 r = 0; r < 2; ++r) {
      values[r].realloc(2);
      values[r][0] = 1 + r;
      values[r][1] = 3 + r;
    }
    data->setData(values);
    // Labels follow the values because their number has to fit the table's two rows and two
    // columns, which setData has just fixed.
    Sequence<OUString> rows(2);
    rows[0] = U("行一简体");
    rows[1] = U("行二简体");
    data->setRowDescriptions(rows);
    Sequence<OUString> columns(2);
    columns[0] = U("列一简体");
    columns[1] = U("列二简体");
    data->setColumnDescriptions(columns);
    // A column diagram over the whole data table.
    Reference<css::lang::XMultiServiceFactory> templates(chart2->getChartTypeManager(),
                                                         UNO_QUERY_THROW);
    Reference<css::chart2::XChartTypeTemplate> column(
        templates->createInstance("com.sun.star.chart2.template.Column"), UNO_QUERY_THROW);
    // With columns as the source, each column becomes a series named by its label (列一简体, 列二简体) and
    // the row labels become the categories. The same list serves twice: the provider reads it to
    // cut the table into sequences, and the template to interpret them.
    Sequence<css::beans::PropertyValue> range(4);
    range[0].Name = "CellRangeRepresentation";
    range[0].Value <<= OUString("all");
    range[1].Name = "DataRowSource";
    range[1].Value <<= css::chart::ChartDataRowSource_COLUMNS;
    range[2].Name = "FirstCellAsLabel";
    range[2].Value <<= true;
    range[3].Name = "HasCategories";
    range[3].Value <<= true;
    // Replaces the diagram with one built on the table above. The point label set below belongs to
    // a series of this diagram, so it has to come afterwards or it would be lost.
    chart2->setFirstDiagram(column->createDiagramByDataSource(
        chart2->getDataProvider()->createDataSource(range), range));
    // A custom label on the first point of the first series.
    Reference<css::chart2::XCoordinateSystemContainer> systems(chart2->getFirstDiagram(),
                                                               UNO_QUERY_THROW);
    // The way down to a data point goes from the diagram to its coordinate system, then to the
    // chart type and to the series; First() stops with a message if a level is empty.
    Reference<css::chart2::XChartTypeContainer> types(First(systems->getCoordinateSystems()),
                                                      UNO_QUERY_THROW);
    Reference<css::chart2::XDataSeriesContainer> series(First(types->getChartTypes()),
                                                        UNO_QUERY_THROW);
    // Point 0 of the first series is the value 1, in the first row and first column.
    Reference<css::beans::XPropertySet> point =
        First(series->getDataSeries())->getDataPointByIndex(0);
    // A field of type TEXT shows its own string instead of a value or name taken from the data, so
    // this label is text the pass has to convert by itself.
    auto field = css::chart2::DataPointCustomLabelField::create(context_);
    field->setFieldType(css::chart2::DataPointCustomLabelFieldType_TEXT);
    field->setString(U("标签简体"));
    Sequence<Reference<css::chart2::XDataPointCustomLabelField>> fields(1);
    fields[0] = field;
    point->setPropertyValue("CustomLabelFields", Any(fields));
  }

  // Kept for services that are created from the component context, not by the document: the
  // desktop, the shape collection and the label field.
  Reference<css::uno::XComponentContext> context_;
  // The open presentation, owned by the builder and closed in its destructor.
  Reference<css::lang::XComponent> doc_;
  Reference<css::lang::XMultiServiceFactory> factory_;
};

// The fonts of each text, by its line: the East Asian font under the line,
// the western one under "western " and the line.
std::map<std::string, std::string> Fonts(const std::string& path) {
  std::map<std::string, std::string> fonts;
  for (const test::StoredText& text : test::StoredPresentation(g_office->Remote(), path)) {
    // emplace keeps the first entry, so when a line occurs more than once the map holds the font
    // of its first occurrence.
    fonts.emplace(text.line, text.asianFont);
    fonts.emplace("western " + text.line, text.westernFont);
  }
  return fonts;
}

class ImpressOfficeTest : public OfficeTest {
 protected:
  // Runs the real ConvertPPT job in the shared office with the fixture's converter and returns its
  // result, leaving the checks to the caller.
  office::JobResult Convert(const std::string& input, const std::string& output) {
    return g_office->RunJob(Request("ConvertPPT", input, output), converter_);
  }
};

// Takes one presentation through three formats, each with its own input and output file. The
// checks run from broad to narrow: the whole dump, then named lines, document properties, leftover
// characters and fonts.
TEST_F(ImpressOfficeTest, EveryKindOfTextConvertsAndGroupsStay) {
  PresentationBuilder builder;
  builder.Build();
  for (const std::string ext : {".ppt", ".pptx", ".odp"}) {
    SCOPED_TRACE(ext);
    const std::string input = Out("in" + ext);
    builder.StoreAs(input);
    // The office's own master placeholder texts come and go with the format's round trip.
    const auto ours = [](std::vector<std::string> lines) {
      std::erase_if(lines,
                    [](const std::string& l) { return l.find("Click to") != std::string::npos; });
      return lines;
    };
    // The baseline is read from the stored file, not from the builder, so whatever the format
    // itself drops on storing is missing on both sides and only the conversion is compared.
    const std::vector<std::string> before = ours(DumpFile(input));
    const office::JobResult r = Convert(input, Out("out" + ext));
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : office::ToUtf8(r.errors[0].detail));
    // The message is built only when the check fails, and then there is at least one error, so
    // index 0 is valid here. The check above needs its guard because a job can fail with an empty
    // list.
    EXPECT_TRUE(r.errors.empty()) << office::ToUtf8(r.errors[0].detail);
    const std::vector<std::string> after = ours(DumpFile(Out("out" + ext)));
    const std::string all = AllLines(after);
    // The converted copy holds the same texts as the input, converted.
    std::vector<std::string> expected = before;
    // The whole dump line is converted, prefix included; ASCII prefixes such as "slide " come back
    // unchanged. As the job uses the same converter, equality shows that each line was reached and
    // kept its place, while the literal lines below pin the actual characters.
    for (std::string& line : expected) {
      line = office::ToUtf8(converter_.Convert({office::FromUtf8(line)})[0]);
    }
    EXPECT_EQ(after, expected) << "before:\n" << AllLines(before) << "after:\n" << all;
    // The converter changes only part of the characters: 艺, 组 and 单 stay while 简体 becomes 簡體.
    // These literals follow its mapping and have to change with it.
    for (const char* line :
         {"Title 簡體", "slide 標題簡體", "slide 副標題簡體", "slide 文本簡體", "slide *",
          "slide 艺术字簡體", "slide member 组一簡體", "slide member 组二簡體",
          "slide cell 单元簡體", "notes 備註簡體", "slide chart 圖錶簡體", "master 母版簡體",
          "master *", "master member 母组簡體"}) {
      EXPECT_TRUE(Contains(after, line)) << line << "\n" << all;
    }
    // The slide's footer; its fixed date and the notes header where the format keeps them.
    EXPECT_TRUE(Contains(after, "footer 頁腳簡體")) << all;
    if (ext != ".pptx") {
      EXPECT_TRUE(Contains(after, "date 日期簡體")) << all;
      EXPECT_TRUE(Contains(after, "header 備註頁眉簡體")) << all;
    }
    auto stored = g_office->Remote().Open(Out("out" + ext));
    // Storing the converted copy must not put a new name in the document: the last modifier stays
    // as it was in the input.
    EXPECT_EQ(stored->Property(u"ModifiedBy"),
              g_office->Remote().Open(input)->Property(u"ModifiedBy"));
    if (ext != ".ppt") {
      // The binary format keeps no user-defined properties.
      EXPECT_EQ(stored->Property(u"Category"), u"类别簡體");
      EXPECT_EQ(stored->Property(u"Company"), u"公司簡體");
      EXPECT_EQ(stored->Property(u"Manager"), u"经理簡體");
    }
    stored->Close();
    // Slide names are kept by the office's own format only.
    if (ext == ".odp") {
      EXPECT_TRUE(Contains(after, "slide 簡體頁")) << all;
    }
    // Catches any dumped text that was missed, including those not listed above, since the built
    // texts carry 简.
    EXPECT_EQ(all.find("简"), std::string::npos) << all;
    // The target font on converted texts, on the master too; none on "*".
    const std::map<std::string, std::string> fonts = Fonts(Out("out" + ext));
    // at() throws when a line is absent, so a lost text fails the test here instead of passing as
    // one without a font.
    EXPECT_EQ(fonts.at("slide 文本簡體"), "細明體");
    EXPECT_EQ(fonts.at("slide 艺术字簡體"), "細明體");
    // The text effect is checked for its western font as well as the East Asian one, so the target
    // font has to be set in both slots.
    EXPECT_EQ(fonts.at("western slide 艺术字簡體"), "細明體");
    EXPECT_EQ(fonts.at("master 母版簡體"), "細明體");
    EXPECT_NE(fonts.at("slide *"), "細明體");
    EXPECT_NE(fonts.at("master *"), "細明體");
  }
}

// The types of the master shapes that hold no text of the document's own (the
// office shows its prompt in them), as the office reads the file.
std::vector<std::string> EmptyMasterPlaceholders(const std::string& path) {
  // Opens the file through the office's own loader, as the check needs the raw shape properties.
  // The types are collected by master, then by shape order, so comparing two results compares
  // number, order and kind.
  const auto context = dynamic_cast<office::UnoOffice&>(g_office->Remote()).context();
  Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context),
                                                 UNO_QUERY_THROW);
  Sequence<css::beans::PropertyValue> args(1);
  args[0].Name = "Hidden";
  args[0].Value <<= true;
  Reference<css::lang::XComponent> doc =
      loader->loadComponentFromURL(office::FileUrl(path), "_blank", 0, args);
  Reference<css::container::XIndexAccess> masters(
      Reference<css::drawing::XMasterPagesSupplier>(doc, UNO_QUERY_THROW)->getMasterPages(),
      UNO_QUERY_THROW);
  std::vector<std::string> types;
  for (sal_Int32 m = 0; m < masters->getCount(); ++m) {
    Reference<css::drawing::XShapes> shapes(masters->getByIndex(m), UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
      Reference<css::beans::XPropertySet> shape(shapes->getByIndex(i), UNO_QUERY_THROW);
      // Shapes without the property, such as plain text boxes, count as not empty, and extracting
      // a value that is no boolean leaves this false too.
      bool empty = false;
      if (shape->getPropertySetInfo()->hasPropertyByName("IsEmptyPresentationObject"))
        shape->getPropertyValue("IsEmptyPresentationObject") >>= empty;
      if (empty)
        types.push_back(office::ToUtf8(office::FromOUString(
            Reference<css::drawing::XShape>(shape, UNO_QUERY_THROW)->getShapeType())));
    }
  }
  // The document has to be closed before the caller runs jobs on the same path or compares further
  // files in the shared office.
  Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
  return types;
}

// The office fills a master's empty placeholders with its own prompts when it
// opens a presentation ("Click to edit the title text format"); the converted
// copy keeps them empty, as the input and a plain copy do.
TEST_F(ImpressOfficeTest, EmptyMasterPlaceholdersStayEmpty) {
  PresentationBuilder builder;
  builder.Build();
  builder.StoreAs(Out("in.odp"));
  const std::vector<std::string> before = EmptyMasterPlaceholders(Out("in.odp"));
  // With no empty placeholder in the input, the comparisons below would hold for any result.
  ASSERT_FALSE(before.empty());
  // The plain copy is the control: if it already differs from the input, the change comes from
  // loading and storing and not from the conversion.
  ASSERT_TRUE(
      g_office->RunJob(Request("CopyDocument", Out("in.odp"), Out("copy.odp")), converter_).ok);
  EXPECT_EQ(EmptyMasterPlaceholders(Out("copy.odp")), before);
  const office::JobResult r = Convert(Out("in.odp"), Out("out.odp"));
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : office::ToUtf8(r.errors[0].detail));
  EXPECT_EQ(EmptyMasterPlaceholders(Out("out.odp")), before);
  // The master's own texts are converted all the same.
  EXPECT_TRUE(Contains(DumpFile(Out("out.odp")), "master 母版簡體"));
}

// Looks for one text from each part of the chart's labels: the title, a row label, a column label
// and the custom point label. The lines are searched in the joined dump, where the chart's texts
// carry the prefix "slide chart".
TEST_F(ImpressOfficeTest, ChartLabelsConvertAndNumbersStay) {
  PresentationBuilder builder;
  builder.Build();
  for (const std::string ext : {".pptx", ".odp"}) {
    SCOPED_TRACE(ext);
    builder.StoreAs(Out("c" + ext));
    ASSERT_TRUE(Convert(Out("c" + ext), Out("d" + ext)).ok);
    const std::string all = AllLines(DumpFile(Out("d" + ext)));
    for (const char* line : {"slide chart 圖錶簡體", "slide chart 行一簡體", "slide chart 列二簡體",
                             "slide chart 標签簡體"}) {
      EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    }
  }
}

TEST_F(ImpressOfficeTest, OtherDocumentsAndUnreadableFilesFailWithOneRecord) {
  // The first input exists but is a text document, the second does not exist; both have to end in
  // the same kind of failure, a single record under the job's name.
  for (const std::string& input : {Sample("sample.fodt"), Out("missing.ppt")}) {
    const office::JobResult r = Convert(input, Out("never.ppt"));
    EXPECT_FALSE(r.ok) << input;
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].procedure, "ConvertPPT");
  }
  // Neither run may leave a file behind. Hidden files count as well, because the office's lock
  // files begin with a dot.
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  // The Qt application object has to exist before Qt code runs and to outlive the tests.
  // googletest takes ownership of the environment registered below and deletes it, so there is no
  // delete for it here.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new vok::OfficeEnvironment);
  return RUN_ALL_TESTS();
}
