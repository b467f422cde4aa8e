#include "office/uno_document.h"

#include <algorithm>
#include <cctype>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDataArray.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart2/DataPointCustomLabelFieldType.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataPointCustomLabelField.hpp>
#include <com/sun/star/chart2/XDataSeries.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/chart2/data/XDataSequence.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/drawing/XControlShape.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XMasterPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/form/FormComponentType.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XHandoutMasterSupplier.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "office/calc_pass.h"

namespace vok::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// The class of the office's chart objects.
constexpr char kChartClassId[] = "12dcae26-281f-416f-a234-c3086127382e";

OUString Ascii(const char* text) { return OUString::createFromAscii(text); }

std::string Utf8(const OUString& text) { return ToUtf8(FromOUString(text)); }

template <typename T>
T Get(const Reference<css::beans::XPropertySet>& set, const char* name) {
  T value{};
  set->getPropertyValue(Ascii(name)) >>= value;
  return value;
}

bool Supports(const Reference<css::uno::XInterface>& object, const char* service) {
  Reference<css::lang::XServiceInfo> info(object, UNO_QUERY);
  return info.is() && info->supportsService(Ascii(service));
}

css::beans::PropertyValue NamedValue(const char* name, const Any& value) {
  css::beans::PropertyValue p;
  p.Name = Ascii(name);
  p.Value = value;
  return p;
}

// Calls `portion` for every text portion of a text (the runs), tables
// included, in document order. A paragraph's portions are all found before the
// first is handed over, so that `portion` may change them.
void WalkPortions(const Reference<css::text::XText>& text,
                  const std::function<void(const Reference<css::text::XTextRange>&)>& portion) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return;
  Reference<css::container::XEnumeration> paragraphs = access->createEnumeration();
  std::vector<Reference<css::text::XTextRange>> runs;
  while (paragraphs->hasMoreElements()) {
    Reference<css::uno::XInterface> element(paragraphs->nextElement(), UNO_QUERY);
    if (Supports(element, "com.sun.star.text.TextTable")) {
      Reference<css::text::XTextTable> table(element, UNO_QUERY_THROW);
      const Sequence<OUString> names = table->getCellNames();
      for (sal_Int32 i = 0; i < names.getLength(); ++i) {
        WalkPortions(Reference<css::text::XText>(table->getCellByName(names[i]), UNO_QUERY),
                     portion);
      }
      continue;
    }
    Reference<css::container::XEnumerationAccess> paragraph(element, UNO_QUERY);
    if (!paragraph.is()) continue;
    runs.clear();
    Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
      Reference<css::beans::XPropertySet> props(portions->nextElement(), UNO_QUERY);
      if (!props.is() || Get<OUString>(props, "TextPortionType") != "Text") continue;
      runs.emplace_back(props, UNO_QUERY_THROW);
    }
    for (const auto& run : runs) portion(run);
  }
}

sal_Int32 CodePoints(const OUString& text) {
  sal_Int32 count = 0;
  for (sal_Int32 i = 0; i < text.getLength(); ++i) {
    const sal_Unicode c = text[i];
    if (!(c >= 0xDC00 && c < 0xE000 && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00))
      ++count;
  }
  return count;
}

// Replaces a Writer run's text and keeps its formatting. Writer gives a
// replaced range the formatting of its neighbour, so the run's direct
// character attributes are saved first, the new text is selected again (from
// its end, by code points: the range itself is off after a surrogate pair),
// the attributes it gained are reset and the saved ones put back.
class FormatKeeper {
 public:
  void Replace(const Reference<css::text::XTextRange>& run, const OUString& text) {
    Reference<css::beans::XPropertySet> props(run, UNO_QUERY_THROW);
    if (names_.getLength() == 0) Collect(props);
    Reference<css::beans::XPropertyState> states(run, UNO_QUERY_THROW);
    const Sequence<css::beans::PropertyState> before = states->getPropertyStates(names_);
    std::vector<OUString> direct;
    for (sal_Int32 i = 0; i < names_.getLength(); ++i) {
      if (before[i] == css::beans::PropertyState_DIRECT_VALUE) direct.push_back(names_[i]);
    }
    std::vector<Any> values;
    for (const OUString& name : direct) values.push_back(props->getPropertyValue(name));

    run->setString(text);

    Reference<css::text::XTextCursor> cursor =
        run->getText()->createTextCursorByRange(run->getEnd());
    cursor->goLeft(static_cast<sal_Int16>(std::min<sal_Int32>(CodePoints(text), SAL_MAX_INT16)),
                   true);
    Reference<css::beans::XPropertySet> now(cursor, UNO_QUERY_THROW);
    Reference<css::beans::XPropertyState> now_states(cursor, UNO_QUERY_THROW);
    const Sequence<css::beans::PropertyState> after = now_states->getPropertyStates(names_);
    for (sal_Int32 i = 0; i < names_.getLength(); ++i) {
      if (after[i] != css::beans::PropertyState_DIRECT_VALUE) continue;
      if (std::find(direct.begin(), direct.end(), names_[i]) != direct.end()) continue;
      try {
        now_states->setPropertyToDefault(names_[i]);
      } catch (const css::uno::Exception&) {
        // an attribute without a default keeps what it got
      }
    }
    for (size_t i = 0; i < direct.size(); ++i) {
      try {
        now->setPropertyValue(direct[i], values[i]);
      } catch (const css::uno::Exception&) {
        // an attribute that cannot be set on a selection stays as it is
      }
    }
  }

 private:
  // The writable character and hyperlink attributes of a run.
  void Collect(const Reference<css::beans::XPropertySet>& props) {
    const Sequence<css::beans::Property> all = props->getPropertySetInfo()->getProperties();
    std::vector<OUString> names;
    for (sal_Int32 i = 0; i < all.getLength(); ++i) {
      const css::beans::Property& p = all[i];
      if (p.Attributes & css::beans::PropertyAttribute::READONLY) continue;
      if (p.Name.startsWith("Char") || p.Name.startsWith("HyperLink") ||
          p.Name == "TextUserDefinedAttributes")
        names.push_back(p.Name);
    }
    names_ = Sequence<OUString>(names.data(), static_cast<sal_Int32>(names.size()));
  }

  Sequence<OUString> names_;
};

// One or more texts walked as one body, their runs one after another.
class RunsBody : public TextBody {
 public:
  // `writer` for Writer's own texts, whose runs keep their formatting through
  // FormatKeeper; drawing texts take the new text as it is.
  // `whole_font`: SetFont sets the Western font too (a fontwork's text has one font).
  explicit RunsBody(std::vector<Reference<css::text::XText>> texts, bool writer = false,
                    bool whole_font = false)
      : texts_(std::move(texts)), writer_(writer), whole_font_(whole_font) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    Walk([&](const Reference<css::text::XTextRange>& r) {
      runs.push_back(FromOUString(r->getString()));
    });
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    size_t i = 0;
    Walk([&](const Reference<css::text::XTextRange>& r) {
      if (i >= texts.size()) return;
      const OUString text = ToOUString(texts[i++]);
      if (r->getString() == text) return;
      if (writer_) {
        keeper_.Replace(r, text);
      } else {
        r->setString(text);
      }
    });
  }
  void SetFont(const Text& name) override {
    const Any font(ToOUString(name));
    Walk([&](const Reference<css::text::XTextRange>& r) {
      Reference<css::beans::XPropertySet> props(r, UNO_QUERY_THROW);
      props->setPropertyValue(Ascii("CharFontNameAsian"), font);
      if (whole_font_) props->setPropertyValue(Ascii("CharFontName"), font);
    });
    if (!whole_font_) return;
    // The shape's own font, which the binary format keeps for a text effect.
    for (const auto& text : texts_) {
      Reference<css::beans::XPropertySet> shape(text, UNO_QUERY_THROW);
      shape->setPropertyValue(Ascii("CharFontName"), font);
      shape->setPropertyValue(Ascii("CharFontNameAsian"), font);
    }
  }

 private:
  void Walk(const std::function<void(const Reference<css::text::XTextRange>&)>& f) {
    for (const auto& text : texts_) WalkPortions(text, f);
  }
  std::vector<Reference<css::text::XText>> texts_;
  bool writer_;
  bool whole_font_;
  FormatKeeper keeper_;
};

// Texts held in a string property each (comments' "Content", a control's
// "Label", a chart title's "String"): one run per object.
class PropertyBody : public TextBody {
 public:
  PropertyBody(std::vector<Reference<css::beans::XPropertySet>> objects, const char* property,
               const char* font_property = nullptr)
      : objects_(std::move(objects)), property_(property), font_property_(font_property) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    for (const auto& o : objects_) runs.push_back(FromOUString(Get<OUString>(o, property_)));
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    for (size_t i = 0; i < objects_.size() && i < texts.size(); ++i) {
      const OUString text = ToOUString(texts[i]);
      if (Get<OUString>(objects_[i], property_) != text)
        objects_[i]->setPropertyValue(Ascii(property_), Any(text));
    }
  }
  void SetFont(const Text& name) override {
    if (!font_property_) return;
    for (const auto& o : objects_) {
      if (o->getPropertySetInfo()->hasPropertyByName(Ascii(font_property_)))
        o->setPropertyValue(Ascii(font_property_), Any(ToOUString(name)));
    }
  }

 private:
  std::vector<Reference<css::beans::XPropertySet>> objects_;
  const char* property_;
  const char* font_property_;
};

// A sheet's cell comment (XSimpleText only): one run.
class SimpleTextBody : public TextBody {
 public:
  explicit SimpleTextBody(Reference<css::text::XSimpleText> text) : text_(std::move(text)) {}
  std::vector<Text> Runs() override { return {FromOUString(text_->getString())}; }
  void SetRuns(const std::vector<Text>& texts) override {
    if (texts.empty()) return;
    const OUString text = ToOUString(texts[0]);
    if (text_->getString() != text) text_->setString(text);
  }
  void SetFont(const Text& name) override {
    Reference<css::beans::XPropertySet> props(text_->createTextCursor(), UNO_QUERY);
    if (!props.is()) return;
    Reference<css::text::XTextCursor> cursor(props, UNO_QUERY_THROW);
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    props->setPropertyValue(Ascii("CharFontNameAsian"), Any(ToOUString(name)));
  }

 private:
  Reference<css::text::XSimpleText> text_;
};

// Puts the East Asian font on the objects that have it.
void SetFontOn(const std::vector<Reference<css::beans::XPropertySet>>& objects, const Text& name) {
  const Any font(ToOUString(name));
  for (const auto& o : objects) {
    if (o.is() && o->getPropertySetInfo()->hasPropertyByName(Ascii("CharFontNameAsian")))
      o->setPropertyValue(Ascii("CharFontNameAsian"), font);
  }
}

// The data series of a chart, over all its coordinate systems and chart types.
std::vector<Reference<css::chart2::XDataSeries>> SeriesOf(
    const Reference<css::chart2::XChartDocument>& chart) {
  std::vector<Reference<css::chart2::XDataSeries>> out;
  Reference<css::chart2::XCoordinateSystemContainer> systems(chart->getFirstDiagram(), UNO_QUERY);
  if (!systems.is()) return out;
  const auto coordinate_systems = systems->getCoordinateSystems();
  for (sal_Int32 c = 0; c < coordinate_systems.getLength(); ++c) {
    Reference<css::chart2::XChartTypeContainer> types(coordinate_systems[c], UNO_QUERY);
    if (!types.is()) continue;
    const auto chart_types = types->getChartTypes();
    for (sal_Int32 t = 0; t < chart_types.getLength(); ++t) {
      Reference<css::chart2::XDataSeriesContainer> container(chart_types[t], UNO_QUERY);
      if (!container.is()) continue;
      const auto series = container->getDataSeries();
      for (sal_Int32 s = 0; s < series.getLength(); ++s) out.push_back(series[s]);
    }
  }
  return out;
}

// The data labels of a chart with texts of their own: the text fields of the
// custom labels of its data points, one run per field.
class DataLabelsBody : public TextBody {
 public:
  explicit DataLabelsBody(std::vector<Reference<css::beans::XPropertySet>> points)
      : points_(std::move(points)) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    for (const auto& point : points_) {
      for (const auto& field : TextFields(point)) runs.push_back(FromOUString(field->getString()));
    }
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    size_t i = 0;
    for (const auto& point : points_) {
      Sequence<Reference<css::chart2::XDataPointCustomLabelField>> fields;
      point->getPropertyValue(Ascii("CustomLabelFields")) >>= fields;
      bool changed = false;
      for (sal_Int32 f = 0; f < fields.getLength(); ++f) {
        if (!IsText(fields[f]) || i >= texts.size()) continue;
        const OUString text = ToOUString(texts[i++]);
        if (fields[f]->getString() == text) continue;
        fields[f]->setString(text);
        changed = true;
      }
      // Set again, so that the point takes the changed fields as its own.
      if (changed) point->setPropertyValue(Ascii("CustomLabelFields"), Any(fields));
    }
  }
  void SetFont(const Text& name) override { SetFontOn(points_, name); }

  // The points of a chart whose labels hold text fields.
  static std::vector<Reference<css::beans::XPropertySet>> PointsOf(
      const Reference<css::chart2::XChartDocument>& chart) {
    std::vector<Reference<css::beans::XPropertySet>> points;
    for (const auto& series : SeriesOf(chart)) {
      Reference<css::beans::XPropertySet> props(series, UNO_QUERY);
      if (!props.is()) continue;
      // Only points with properties of their own can have labels of their own.
      Sequence<sal_Int32> indexes;
      props->getPropertyValue(Ascii("AttributedDataPoints")) >>= indexes;
      for (sal_Int32 i = 0; i < indexes.getLength(); ++i) {
        Reference<css::beans::XPropertySet> point = series->getDataPointByIndex(indexes[i]);
        if (point.is() && !TextFields(point).empty()) points.push_back(point);
      }
    }
    return points;
  }

 private:
  static bool IsText(const Reference<css::chart2::XDataPointCustomLabelField>& field) {
    return field.is() && field->getFieldType() == css::chart2::DataPointCustomLabelFieldType_TEXT;
  }
  static std::vector<Reference<css::chart2::XDataPointCustomLabelField>> TextFields(
      const Reference<css::beans::XPropertySet>& point) {
    std::vector<Reference<css::chart2::XDataPointCustomLabelField>> out;
    if (!point->getPropertySetInfo()->hasPropertyByName(Ascii("CustomLabelFields"))) return out;
    Sequence<Reference<css::chart2::XDataPointCustomLabelField>> fields;
    point->getPropertyValue(Ascii("CustomLabelFields")) >>= fields;
    for (sal_Int32 f = 0; f < fields.getLength(); ++f) {
      if (IsText(fields[f])) out.push_back(fields[f]);
    }
    return out;
  }

  std::vector<Reference<css::beans::XPropertySet>> points_;
};

// The labels of a chart's own data table: the row descriptions (categories)
// and the column descriptions (series names), one run each. The values stay.
// Its font goes on the axes and the legend, which show those labels.
class DataTableBody : public TextBody {
 public:
  DataTableBody(Reference<css::chart::XChartDocument> chart,
                Reference<css::chart::XChartDataArray> data)
      : chart_(std::move(chart)), data_(std::move(data)) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    const Sequence<OUString> rows = data_->getRowDescriptions();
    const Sequence<OUString> columns = data_->getColumnDescriptions();
    for (sal_Int32 i = 0; i < rows.getLength(); ++i) runs.push_back(FromOUString(rows[i]));
    for (sal_Int32 i = 0; i < columns.getLength(); ++i) runs.push_back(FromOUString(columns[i]));
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    Sequence<OUString> rows = data_->getRowDescriptions();
    Sequence<OUString> columns = data_->getColumnDescriptions();
    if (texts.size() != static_cast<size_t>(rows.getLength() + columns.getLength()))
      throw OfficeError("the chart's data table changed while it was converted");
    bool rows_changed = false;
    bool columns_changed = false;
    size_t i = 0;
    for (sal_Int32 r = 0; r < rows.getLength(); ++r, ++i) {
      const OUString text = ToOUString(texts[i]);
      if (rows[r] != text) rows[r] = text, rows_changed = true;
    }
    for (sal_Int32 c = 0; c < columns.getLength(); ++c, ++i) {
      const OUString text = ToOUString(texts[i]);
      if (columns[c] != text) columns[c] = text, columns_changed = true;
    }
    if (rows_changed) data_->setRowDescriptions(rows);
    if (columns_changed) data_->setColumnDescriptions(columns);
  }
  void SetFont(const Text& name) override {
    std::vector<Reference<css::beans::XPropertySet>> objects;
    objects.emplace_back(chart_->getLegend(), UNO_QUERY);
    Reference<css::beans::XPropertySet> diagram(chart_->getDiagram(), UNO_QUERY);
    Reference<css::chart::XAxisXSupplier> x(diagram, UNO_QUERY);
    if (x.is()) objects.push_back(x->getXAxis());
    Reference<css::chart::XAxisYSupplier> y(diagram, UNO_QUERY);
    if (y.is()) objects.push_back(y->getYAxis());
    SetFontOn(objects, name);
  }

 private:
  Reference<css::chart::XChartDocument> chart_;
  Reference<css::chart::XChartDataArray> data_;
};

class UnoChart : public Chart {
 public:
  UnoChart(OUString name, Reference<css::chart::XChartDocument> chart)
      : name_(std::move(name)), chart_(std::move(chart)) {}
  Text Name() override { return FromOUString(name_); }
  // The titles; the data labels with texts of their own; the labels of the
  // chart's own data table (a chart on a sheet's cells has none: its labels
  // are the cells').
  std::vector<std::unique_ptr<TextBody>> Texts() override {
    std::vector<Reference<css::beans::XPropertySet>> titles;
    Reference<css::beans::XPropertySet> props(chart_, UNO_QUERY_THROW);
    if (Get<bool>(props, "HasMainTitle")) titles.emplace_back(chart_->getTitle(), UNO_QUERY);
    if (Get<bool>(props, "HasSubTitle")) titles.emplace_back(chart_->getSubTitle(), UNO_QUERY);
    Reference<css::beans::XPropertySet> diagram(chart_->getDiagram(), UNO_QUERY);
    Reference<css::chart::XAxisXSupplier> x(diagram, UNO_QUERY);
    if (x.is() && Get<bool>(diagram, "HasXAxisTitle"))
      titles.emplace_back(x->getXAxisTitle(), UNO_QUERY);
    Reference<css::chart::XAxisYSupplier> y(diagram, UNO_QUERY);
    if (y.is() && Get<bool>(diagram, "HasYAxisTitle"))
      titles.emplace_back(y->getYAxisTitle(), UNO_QUERY);
    titles.erase(
        std::remove_if(titles.begin(), titles.end(), [](const auto& t) { return !t.is(); }),
        titles.end());
    std::vector<std::unique_ptr<TextBody>> out;
    if (!titles.empty())
      out.push_back(std::make_unique<PropertyBody>(titles, "String", "CharFontNameAsian"));
    Reference<css::chart2::XChartDocument> chart2(chart_, UNO_QUERY);
    if (chart2.is()) {
      auto points = DataLabelsBody::PointsOf(chart2);
      if (!points.empty()) out.push_back(std::make_unique<DataLabelsBody>(std::move(points)));
      Reference<css::chart::XChartDataArray> data(chart_->getData(), UNO_QUERY);
      if (chart2->hasInternalDataProvider() && data.is())
        out.push_back(std::make_unique<DataTableBody>(chart_, data));
    }
    return out;
  }

  // The chart's series as =SERIES(name,values): a name given as a literal in
  // double quotes, a reference into a sheet as the spreadsheet program writes
  // it ("Sheet1!$B$1").
  std::vector<Series> SeriesList() override {
    std::vector<Series> out;
    for (const auto& labeled : NamedSequences()) {
      Reference<css::chart2::data::XDataSequence> label = labeled->getLabel();
      Series series;
      series.name = FromOUString(LabelText(label));
      series.formula = u"=SERIES(" + FormulaPart(label, series.name) + u"," +
                       FormulaPart(labeled->getValues(), {}) + u")";
      out.push_back(std::move(series));
    }
    return out;
  }
  void SetSeriesName(size_t index, const Text& name) override {
    const auto sequences = NamedSequences();
    if (index >= sequences.size()) throw OfficeError("no such series");
    Reference<css::chart2::XChartDocument> chart(chart_, UNO_QUERY_THROW);
    Reference<css::chart2::data::XDataProvider> provider(chart->getDataProvider(), UNO_QUERY_THROW);
    OUString quoted = ToOUString(name).replaceAll(Ascii("\""), Ascii("\"\""));
    sequences[index]->setLabel(provider->createDataSequenceByValueArray(
        Ascii("label"), Ascii("{\"") + quoted + Ascii("\"}"), OUString()));
  }
  // Only the name is literal text in the office's series; literal value
  // arrays hold numbers.
  void SetSeriesFormula(size_t index, const Text& formula) override {
    if (formula.find(u"(\"") == Text::npos) return;
    const std::vector<Text> literals = FormulaLiterals(formula);
    if (!literals.empty() && !literals.front().empty()) SetSeriesName(index, literals.front());
  }

 private:
  // The labelled value sequence of every series (the main values).
  std::vector<Reference<css::chart2::data::XLabeledDataSequence>> NamedSequences() {
    std::vector<Reference<css::chart2::data::XLabeledDataSequence>> out;
    Reference<css::chart2::XChartDocument> chart(chart_, UNO_QUERY);
    if (!chart.is()) return out;
    for (const auto& series : SeriesOf(chart)) {
      Reference<css::chart2::data::XDataSource> source(series, UNO_QUERY);
      if (!source.is()) continue;
      const auto sequences = source->getDataSequences();
      Reference<css::chart2::data::XLabeledDataSequence> main;
      for (sal_Int32 k = 0; k < sequences.getLength(); ++k) {
        Reference<css::beans::XPropertySet> values(sequences[k]->getValues(), UNO_QUERY);
        if (!main.is() || (values.is() && Get<OUString>(values, "Role") == Ascii("values-y")))
          main = sequences[k];
      }
      if (main.is()) out.push_back(main);
    }
    return out;
  }
  static OUString LabelText(const Reference<css::chart2::data::XDataSequence>& label) {
    OUString text;
    if (!label.is()) return text;
    const Sequence<Any> data = label->getData();
    for (sal_Int32 i = 0; i < data.getLength(); ++i) {
      OUString part;
      if (data[i] >>= part) text += (i ? Ascii(" ") : OUString()) + part;
    }
    return text;
  }
  // A sequence as a part of a series formula: a literal in double quotes, a
  // sheet reference with "!" between sheet and cells.
  static Text FormulaPart(const Reference<css::chart2::data::XDataSequence>& sequence,
                          const Text& literal) {
    if (!sequence.is()) return {};
    const OUString range = sequence->getSourceRangeRepresentation();
    if (range.startsWith("\"") || range.startsWith("{")) {
      if (literal.empty()) return FromOUString(range);
      Text quoted = u"\"";
      for (char16_t c : literal) quoted += c == u'"' ? Text(u"\"\"") : Text(1, c);
      return quoted + u"\"";
    }
    return FromOUString(range.replaceAll(Ascii(".$"), Ascii("!$")));
  }

  OUString name_;
  Reference<css::chart::XChartDocument> chart_;
};

std::vector<std::unique_ptr<Shape>> ShapesOf(const Reference<css::container::XIndexAccess>& shapes);

class UnoShape : public Shape {
 public:
  explicit UnoShape(Reference<css::drawing::XShape> shape)
      : shape_(std::move(shape)),
        type_(Reference<css::drawing::XShapeDescriptor>(shape_, UNO_QUERY_THROW)->getShapeType()) {}

  Text Type() override { return FromOUString(type_); }
  Text Name() override {
    Reference<css::container::XNamed> named(shape_, UNO_QUERY);
    return named.is() ? FromOUString(named->getName()) : Text();
  }
  std::unique_ptr<TextBody> Body() override {
    if (type_ == "com.sun.star.drawing.ControlShape") {
      Reference<css::drawing::XControlShape> control(shape_, UNO_QUERY_THROW);
      Reference<css::beans::XPropertySet> model(control->getControl(), UNO_QUERY);
      if (!model.is()) return nullptr;
      const auto info = model->getPropertySetInfo();
      const char* property = info->hasPropertyByName(Ascii("Label"))  ? "Label"
                             : info->hasPropertyByName(Ascii("Text")) ? "Text"
                                                                      : nullptr;
      if (!property) return nullptr;
      return std::make_unique<PropertyBody>(std::vector{model}, property, "FontName");
    }
    if (IsGroup() || IsTable()) return nullptr;
    Reference<css::text::XText> text(shape_, UNO_QUERY);
    if (!text.is()) return nullptr;
    return std::make_unique<RunsBody>(std::vector{text}, false, IsFontwork());
  }
  std::vector<std::unique_ptr<Shape>> Members() override {
    if (!IsGroup()) return {};
    return ShapesOf(Reference<css::container::XIndexAccess>(shape_, UNO_QUERY_THROW));
  }
  std::vector<std::unique_ptr<TextBody>> Cells() override {
    std::vector<std::unique_ptr<TextBody>> out;
    if (!IsTable()) return out;
    Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY_THROW);
    Reference<css::table::XColumnRowRange> model(props->getPropertyValue(Ascii("Model")),
                                                 UNO_QUERY_THROW);
    Reference<css::table::XCellRange> cells(model, UNO_QUERY_THROW);
    const sal_Int32 rows = model->getRows()->getCount();
    const sal_Int32 columns = model->getColumns()->getCount();
    for (sal_Int32 r = 0; r < rows; ++r) {
      for (sal_Int32 c = 0; c < columns; ++c) {
        Reference<css::text::XText> text(cells->getCellByPosition(c, r), UNO_QUERY);
        if (!text.is()) continue;
        // A table cell lists its paragraphs only once its text has been read.
        text->getString();
        out.push_back(std::make_unique<RunsBody>(std::vector{text}));
      }
    }
    return out;
  }
  // A chart object whose object the office cannot read as a chart throws.
  std::unique_ptr<Chart> ChartObject() override {
    if (!type_.endsWith("OLE2Shape") && !type_.endsWith("ChartShape")) return nullptr;
    Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY_THROW);
    // A chart placeholder not filled yet.
    if (props->getPropertySetInfo()->hasPropertyByName(Ascii("IsEmptyPresentationObject")) &&
        Get<bool>(props, "IsEmptyPresentationObject"))
      return nullptr;
    const bool is_chart = type_.endsWith("ChartShape") ||
                          Get<OUString>(props, "CLSID").equalsIgnoreAsciiCase(Ascii(kChartClassId));
    Reference<css::chart::XChartDocument> chart(props->getPropertyValue(Ascii("Model")), UNO_QUERY);
    if (chart.is()) return std::make_unique<UnoChart>(ToOUString(Name()), chart);
    if (is_chart) throw OfficeError("the chart object " + ToUtf8(Name()) + " is no readable chart");
    return nullptr;
  }
  Text ProgId() override {
    const Reference<css::beans::XPropertySet> model = ControlModel();
    if (!model.is() || !model->getPropertySetInfo()->hasPropertyByName(Ascii("ClassId"))) return {};
    namespace kind = css::form::FormComponentType;
    static const struct {
      sal_Int16 class_id;
      const char16_t* prog_id;
    } kProgIds[] = {
        {kind::COMMANDBUTTON, u"Forms.CommandButton.1"}, {kind::CHECKBOX, u"Forms.CheckBox.1"},
        {kind::TEXTFIELD, u"Forms.TextBox.1"},           {kind::FIXEDTEXT, u"Forms.Label.1"},
        {kind::RADIOBUTTON, u"Forms.OptionButton.1"},    {kind::LISTBOX, u"Forms.ListBox.1"},
        {kind::COMBOBOX, u"Forms.ComboBox.1"},           {kind::GROUPBOX, u"Forms.Frame.1"},
        {kind::IMAGECONTROL, u"Forms.Image.1"},          {kind::SCROLLBAR, u"Forms.ScrollBar.1"},
        {kind::SPINBUTTON, u"Forms.SpinButton.1"},
    };
    const sal_Int16 class_id = Get<sal_Int16>(model, "ClassId");
    for (const auto& p : kProgIds) {
      if (p.class_id == class_id) return p.prog_id;
    }
    return {};
  }
  // A control's caption is its model's "Label".
  std::unique_ptr<TextBody> ControlText(const Text& property) override {
    const Reference<css::beans::XPropertySet> model = ControlModel();
    const char* name = property == u"Caption" ? "Label" : property == u"Text" ? "Text" : nullptr;
    if (!model.is() || !name || !model->getPropertySetInfo()->hasPropertyByName(Ascii(name)))
      return nullptr;
    return std::make_unique<PropertyBody>(std::vector{model}, name, "FontName");
  }

 private:
  Reference<css::beans::XPropertySet> ControlModel() {
    if (type_ != "com.sun.star.drawing.ControlShape") return {};
    Reference<css::drawing::XControlShape> control(shape_, UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(control->getControl(), UNO_QUERY);
  }
  bool IsGroup() const { return type_ == "com.sun.star.drawing.GroupShape"; }
  bool IsTable() const { return type_.endsWith("TableShape"); }
  // A custom shape whose text follows a path: a text effect.
  bool IsFontwork() const {
    if (type_ != "com.sun.star.drawing.CustomShape") return false;
    Sequence<css::beans::PropertyValue> geometry;
    Reference<css::beans::XPropertySet>(shape_, UNO_QUERY_THROW)
        ->getPropertyValue(Ascii("CustomShapeGeometry")) >>= geometry;
    for (sal_Int32 i = 0; i < geometry.getLength(); ++i) {
      Sequence<css::beans::PropertyValue> path;
      if (geometry[i].Name != "TextPath" || !(geometry[i].Value >>= path)) continue;
      for (sal_Int32 k = 0; k < path.getLength(); ++k) {
        bool on = false;
        if (path[k].Name == "TextPath" && (path[k].Value >>= on) && on) return true;
      }
    }
    return false;
  }

  Reference<css::drawing::XShape> shape_;
  OUString type_;
};

std::vector<std::unique_ptr<Shape>> ShapesOf(
    const Reference<css::container::XIndexAccess>& shapes) {
  std::vector<std::unique_ptr<Shape>> out;
  if (!shapes.is()) return out;
  for (sal_Int32 i = 0, n = shapes->getCount(); i < n; ++i) {
    Reference<css::drawing::XShape> shape(shapes->getByIndex(i), UNO_QUERY);
    if (shape.is()) out.push_back(std::make_unique<UnoShape>(shape));
  }
  return out;
}

Text CellAddressText(const css::table::CellAddress& a) {
  std::string column;
  for (sal_Int32 c = a.Column + 1; c > 0; c = (c - 1) / 26)
    column.insert(column.begin(), static_cast<char>('A' + (c - 1) % 26));
  return FromUtf8(column + std::to_string(a.Row + 1));
}

// Where each run starts in a cell's text, in the office's positions: a
// paragraph break between runs is one position (and "\n" in the text). False
// when the runs do not make up the text.
bool RunStarts(const OUString& whole, const std::vector<Text>& runs,
               std::vector<sal_Int32>* starts) {
  sal_Int32 at = 0;
  for (const Text& text : runs) {
    const OUString run = ToOUString(text);
    while (!whole.match(run, at) && at < whole.getLength() && whole[at] == u'\n') ++at;
    if (!whole.match(run, at)) return false;
    starts->push_back(at);
    at += run.getLength();
  }
  while (at < whole.getLength() && whole[at] == u'\n') ++at;
  return at == whole.getLength();
}

// Moves a cursor by `count` positions to the right, in steps the office takes.
void GoRight(const Reference<css::text::XTextCursor>& cursor, sal_Int32 count, bool expand) {
  for (; count > 0; count -= SAL_MAX_INT16)
    cursor->goRight(static_cast<sal_Int16>(std::min<sal_Int32>(count, SAL_MAX_INT16)), expand);
}

void MoveCursor(const Reference<css::text::XTextCursor>& cursor, sal_Int32 position) {
  cursor->gotoStart(false);
  GoRight(cursor, position, false);
}

class UnoSheet : public Sheet {
 public:
  explicit UnoSheet(Reference<css::sheet::XSpreadsheet> sheet) : sheet_(std::move(sheet)) {}

  Text Name() override {
    return FromOUString(Reference<css::container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
  }
  // The office ignores a name it refuses (taken, or not a valid sheet name).
  void SetName(const Text& name) override {
    Reference<css::container::XNamed> named(sheet_, UNO_QUERY_THROW);
    named->setName(ToOUString(name));
    if (named->getName() != ToOUString(name))
      throw OfficeError("the sheet name " + ToUtf8(name) + " is refused");
  }
  bool IsProtected() override {
    Reference<css::util::XProtectable> protectable(sheet_, UNO_QUERY);
    return protectable.is() && protectable->isProtected();
  }
  // The texts are read as stored, range by range: a cell's shown text adds
  // what its number format adds. The office's edit cells (formatted
  // stretches, more than one paragraph, tabs or fields) are read through
  // their text, and run by run.
  std::vector<Cell> TextCells() override {
    std::vector<Cell> cells;
    std::vector<css::table::CellAddress> positions;
    Strings(&cells, &positions);
    std::set<std::pair<sal_Int32, sal_Int32>> edit_cells;
    for (const css::table::CellRangeAddress& range : Ranges(css::sheet::CellFlags::FORMATTED)) {
      for (sal_Int32 row = range.StartRow; row <= range.EndRow; ++row) {
        for (sal_Int32 column = range.StartColumn; column <= range.EndColumn; ++column)
          edit_cells.emplace(row, column);
      }
    }
    Reference<css::table::XCellRange> sheet(sheet_, UNO_QUERY_THROW);
    for (size_t i = 0; i < cells.size(); ++i) {
      const css::table::CellAddress& a = positions[i];
      const bool edit = edit_cells.count({a.Row, a.Column}) > 0;
      if (!edit && cells[i].text.find(kEditFeature) == Text::npos) continue;
      std::vector<Text> runs;
      cells[i].text = ReadEditCell(
          Reference<css::text::XText>(sheet->getCellByPosition(a.Column, a.Row), UNO_QUERY_THROW),
          &runs);
      if (edit && runs.size() > 1) cells[i].runs = std::move(runs);
    }
    return cells;
  }
  void SetCellText(const Text& address, const Text& text) override {
    Reference<css::text::XText>(WritableCell(address), UNO_QUERY_THROW)
        ->setString(ToOUString(text));
  }
  // A replaced run takes its neighbour's formatting, while text inserted at a
  // run's end takes the run's own: the new text goes in behind the old, then
  // the old is removed. From the last run back, so that the runs before keep
  // their places. The runs are found from their lengths as read, with one
  // cursor; when the cell's text no longer lines up with them, by walking
  // its runs again.
  void SetCellRuns(const Cell& cell, const std::vector<Text>& texts) override {
    Reference<css::text::XText> text(WritableCell(cell.address), UNO_QUERY_THROW);
    if (texts.size() != cell.runs.size()) throw OfficeError("the cell's runs changed");
    Reference<css::text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    std::vector<sal_Int32> starts;
    if (!RunStarts(cursor->getString(), cell.runs, &starts)) return SetCellRunsByWalk(text, texts);
    for (size_t i = texts.size(); i-- > 0;) {
      const OUString old = ToOUString(cell.runs[i]);
      const OUString run = ToOUString(texts[i]);
      if (old == run) continue;
      MoveCursor(cursor, starts[i] + old.getLength());
      text->insertString(Reference<css::text::XTextRange>(cursor.get()), run, false);
      MoveCursor(cursor, starts[i]);
      GoRight(cursor, old.getLength(), true);
      cursor->setString(OUString());
    }
  }
  std::vector<Cell> FormulaCells() override {
    return Cells(css::sheet::CellFlags::FORMULA,
                 [](const Reference<css::table::XCell>& cell) { return cell->getFormula(); });
  }
  void SetFormula(const Text& address, const Text& formula) override {
    WritableCell(address)->setFormula(ToOUString(formula));
  }
  void SetFont(const Text& name) override {
    Reference<css::sheet::XUsedAreaCursor> cursor(sheet_->createCursor(), UNO_QUERY_THROW);
    cursor->gotoStartOfUsedArea(false);
    cursor->gotoEndOfUsedArea(true);
    Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)
        ->setPropertyValue(Ascii("CharFontNameAsian"), Any(ToOUString(name)));
  }
  // The captions of cell comments lie on the draw page too, on the office's
  // own layers; they are the sheet's comments, not shapes of their own.
  std::vector<std::unique_ptr<Shape>> Shapes() override {
    Reference<css::drawing::XDrawPageSupplier> supplier(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> page(supplier->getDrawPage(), UNO_QUERY_THROW);
    std::vector<std::unique_ptr<Shape>> out;
    for (sal_Int32 i = 0, n = page->getCount(); i < n; ++i) {
      Reference<css::drawing::XShape> shape(page->getByIndex(i), UNO_QUERY);
      if (!shape.is() || IsCommentCaption(shape)) continue;
      out.push_back(std::make_unique<UnoShape>(shape));
    }
    return out;
  }
  std::vector<std::unique_ptr<TextBody>> Comments() override {
    std::vector<std::unique_ptr<TextBody>> out;
    Reference<css::sheet::XSheetAnnotationsSupplier> supplier(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> notes(supplier->getAnnotations(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = notes->getCount(); i < n; ++i) {
      Reference<css::text::XSimpleText> text(notes->getByIndex(i), UNO_QUERY);
      if (text.is()) out.push_back(std::make_unique<SimpleTextBody>(text));
    }
    return out;
  }
  std::vector<std::unique_ptr<Chart>> Charts() override {
    std::vector<std::unique_ptr<Chart>> out;
    Reference<css::table::XTableChartsSupplier> supplier(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> charts(supplier->getCharts(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = charts->getCount(); i < n; ++i) {
      Reference<css::document::XEmbeddedObjectSupplier> object(charts->getByIndex(i), UNO_QUERY);
      Reference<css::container::XNamed> named(object, UNO_QUERY);
      if (!object.is()) continue;
      Reference<css::chart::XChartDocument> chart(object->getEmbeddedObject(), UNO_QUERY);
      if (chart.is())
        out.push_back(
            std::make_unique<UnoChart>(named.is() ? named->getName() : OUString(), chart));
    }
    return out;
  }

 private:
  // An edit cell's text as the office edits it, its paragraphs joined by
  // "\n", and its runs: the portions of text (fields are no runs).
  static Text ReadEditCell(const Reference<css::text::XText>& text, std::vector<Text>* runs) {
    Reference<css::container::XEnumeration> paragraphs =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    Text whole;
    for (bool first = true; paragraphs->hasMoreElements(); first = false) {
      Reference<css::container::XEnumerationAccess> paragraph(paragraphs->nextElement(), UNO_QUERY);
      if (!first) whole += u'\n';
      if (!paragraph.is()) continue;
      Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
      while (portions->hasMoreElements()) {
        Reference<css::text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
        if (!portion.is()) continue;
        const Text piece = FromOUString(portion->getString());
        whole += piece;
        Reference<css::beans::XPropertySet> props(portion, UNO_QUERY);
        if (props.is() && Get<OUString>(props, "TextPortionType") == "Text") runs->push_back(piece);
      }
    }
    return whole;
  }
  // An edit cell's stored text holds this where its text has a tab or a field.
  static constexpr char16_t kEditFeature = u'\x01';

  Sequence<css::table::CellRangeAddress> Ranges(sal_Int16 flags) {
    Reference<css::sheet::XCellRangesQuery> query(sheet_, UNO_QUERY_THROW);
    return query->queryContentCells(flags)->getRangeAddresses();
  }
  // The sheet's constant texts as stored, row by row, with their positions.
  void Strings(std::vector<Cell>* cells, std::vector<css::table::CellAddress>* positions) {
    Reference<css::table::XCellRange> sheet(sheet_, UNO_QUERY_THROW);
    std::vector<std::tuple<sal_Int32, sal_Int32, Cell>> found;
    for (const css::table::CellRangeAddress& range : Ranges(css::sheet::CellFlags::STRING)) {
      const Sequence<Sequence<Any>> rows =
          Reference<css::sheet::XCellRangeData>(
              sheet->getCellRangeByPosition(range.StartColumn, range.StartRow, range.EndColumn,
                                            range.EndRow),
              UNO_QUERY_THROW)
              ->getDataArray();
      for (sal_Int32 r = 0; r < rows.getLength(); ++r) {
        for (sal_Int32 c = 0; c < rows[r].getLength(); ++c) {
          OUString text;
          if (!(rows[r][c] >>= text)) continue;
          css::table::CellAddress a;
          a.Sheet = range.Sheet;
          a.Column = range.StartColumn + c;
          a.Row = range.StartRow + r;
          found.emplace_back(a.Row, a.Column, Cell{CellAddressText(a), FromOUString(text)});
        }
      }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (auto& [row, column, cell] : found) {
      css::table::CellAddress a;
      a.Sheet = 0;
      a.Column = column;
      a.Row = row;
      positions->push_back(a);
      cells->push_back(std::move(cell));
    }
  }
  void SetCellRunsByWalk(const Reference<css::text::XText>& text, const std::vector<Text>& texts) {
    std::vector<Reference<css::text::XTextRange>> runs;
    WalkPortions(text, [&](const Reference<css::text::XTextRange>& r) { runs.push_back(r); });
    if (runs.size() != texts.size()) throw OfficeError("the cell's runs changed");
    for (size_t i = runs.size(); i-- > 0;) {
      const OUString run = ToOUString(texts[i]);
      if (runs[i]->getString() == run) continue;
      text->insertString(runs[i]->getEnd(), run, false);
      runs[i]->setString(OUString());
    }
  }
  Reference<css::table::XCell> CellAt(const Text& address) {
    Reference<css::table::XCellRange> range(sheet_, UNO_QUERY_THROW);
    return range->getCellRangeByName(ToOUString(address))->getCellByPosition(0, 0);
  }
  static bool IsCommentCaption(const Reference<css::drawing::XShape>& shape) {
    if (shape->getShapeType() != "com.sun.star.drawing.CaptionShape") return false;
    const OUString layer =
        Get<OUString>(Reference<css::beans::XPropertySet>(shape, UNO_QUERY_THROW), "LayerName");
    return layer == "hidden" || layer == "intern";
  }
  // The office's own calls write into protected sheets too: a locked cell of
  // a protected sheet is refused here.
  Reference<css::table::XCell> WritableCell(const Text& address) {
    Reference<css::table::XCell> cell = CellAt(address);
    if (IsProtected()) {
      css::util::CellProtection protection;
      Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
          ->getPropertyValue(Ascii("CellProtection")) >>= protection;
      if (protection.IsLocked) throw OfficeError("the cell " + ToUtf8(address) + " is locked");
    }
    return cell;
  }
  template <typename F>
  std::vector<Cell> Cells(sal_Int16 flags, F&& text_of) {
    Reference<css::sheet::XCellRangesQuery> query(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XEnumerationAccess> cells(query->queryContentCells(flags)->getCells(),
                                                        UNO_QUERY_THROW);
    std::vector<std::tuple<sal_Int32, sal_Int32, Cell>> found;
    Reference<css::container::XEnumeration> e = cells->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::table::XCell> cell(e->nextElement(), UNO_QUERY_THROW);
      const css::table::CellAddress a =
          Reference<css::sheet::XCellAddressable>(cell, UNO_QUERY_THROW)->getCellAddress();
      found.emplace_back(a.Row, a.Column, Cell{CellAddressText(a), FromOUString(text_of(cell))});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<Cell> out;
    for (auto& f : found) out.push_back(std::move(std::get<2>(f)));
    return out;
  }

  Reference<css::sheet::XSpreadsheet> sheet_;
};

class UnoPage : public Page {
 public:
  UnoPage(Reference<css::drawing::XDrawPage> page, bool is_notes = false)
      : page_(std::move(page)), is_notes_(is_notes) {}
  Text Name() override {
    Reference<css::container::XNamed> named(page_, UNO_QUERY);
    return named.is() && !is_notes_ ? FromOUString(named->getName()) : Text();
  }
  void SetName(const Text& name) override {
    Reference<css::container::XNamed>(page_, UNO_QUERY_THROW)->setName(ToOUString(name));
  }
  std::vector<std::unique_ptr<Shape>> Shapes() override {
    return ShapesOf(Reference<css::container::XIndexAccess>(page_, UNO_QUERY));
  }
  std::unique_ptr<Page> Notes() override {
    if (is_notes_) return nullptr;
    Reference<css::presentation::XPresentationPage> page(page_, UNO_QUERY);
    if (!page.is() || !page->getNotesPage().is()) return nullptr;
    return std::make_unique<UnoPage>(page->getNotesPage(), true);
  }

 private:
  Reference<css::drawing::XDrawPage> page_;
  bool is_notes_;
};

std::vector<std::unique_ptr<Page>> PagesOf(const Reference<css::container::XIndexAccess>& pages) {
  std::vector<std::unique_ptr<Page>> out;
  for (sal_Int32 i = 0, n = pages->getCount(); i < n; ++i)
    out.push_back(std::make_unique<UnoPage>(
        Reference<css::drawing::XDrawPage>(pages->getByIndex(i), UNO_QUERY_THROW)));
  return out;
}

// Adds the texts of a header or footer unless an earlier page style shares it.
void AddShared(std::vector<std::pair<StoryType, Reference<css::text::XText>>>& seen, StoryType type,
               const Reference<css::beans::XPropertySet>& style, const char* name) {
  Reference<css::text::XText> text(style->getPropertyValue(Ascii(name)), UNO_QUERY);
  if (!text.is()) return;
  for (const auto& s : seen) {
    if (s.second == text) return;
  }
  seen.emplace_back(type, text);
}

class UnoDocument : public Document {
 public:
  explicit UnoDocument(Reference<css::lang::XComponent> component)
      : component_(std::move(component)) {
    if (Supports(component_, "com.sun.star.text.TextDocument")) {
      kind_ = DocumentKind::kText;
    } else if (Supports(component_, "com.sun.star.sheet.SpreadsheetDocument")) {
      kind_ = DocumentKind::kWorkbook;
    } else if (Supports(component_, "com.sun.star.presentation.PresentationDocument")) {
      kind_ = DocumentKind::kPresentation;
    }
  }
  ~UnoDocument() override {
    try {
      Close();
    } catch (...) {
      // A document that cannot be closed goes with its office.
    }
  }

  DocumentKind Kind() override { return kind_; }

  Text Property(const Text& name) override {
    const auto props = Properties();
    if (name == u"Title") return FromOUString(props->getTitle());
    if (name == u"Subject") return FromOUString(props->getSubject());
    if (name == u"Author") return FromOUString(props->getAuthor());
    if (name == u"Description") return FromOUString(props->getDescription());
    if (name == u"ModifiedBy") return FromOUString(props->getModifiedBy());
    if (name == u"Keywords") {
      const Sequence<OUString> words = props->getKeywords();
      OUString joined;
      for (sal_Int32 i = 0; i < words.getLength(); ++i)
        joined += (i ? Ascii(", ") : OUString()) + words[i];
      return FromOUString(joined);
    }
    throw OfficeError("no text property " + ToUtf8(name));
  }
  void SetProperty(const Text& name, const Text& value) override {
    const auto props = Properties();
    const OUString v = ToOUString(value);
    if (name == u"Title") return props->setTitle(v);
    if (name == u"Subject") return props->setSubject(v);
    if (name == u"Author") return props->setAuthor(v);
    if (name == u"Description") return props->setDescription(v);
    if (name == u"ModifiedBy") return props->setModifiedBy(v);
    if (name == u"Keywords") {
      std::vector<OUString> words;
      for (sal_Int32 start = 0; start >= 0;) {
        const OUString word = v.getToken(0, ',', start).trim();
        if (!word.isEmpty()) words.push_back(word);
      }
      return props->setKeywords(
          Sequence<OUString>(words.data(), static_cast<sal_Int32>(words.size())));
    }
    throw OfficeError("no text property " + ToUtf8(name));
  }

  std::vector<Story> Stories() override {
    std::vector<Story> out;
    if (kind_ != DocumentKind::kText) return out;
    auto add = [&](StoryType type, std::vector<Reference<css::text::XText>> texts) {
      if (!texts.empty())
        out.push_back(
            {type, std::make_unique<RunsBody>(std::move(texts), type != StoryType::kShape)});
    };
    Reference<css::text::XTextDocument> doc(component_, UNO_QUERY_THROW);
    add(StoryType::kMain, {doc->getText()});
    add(StoryType::kFootnotes,
        TextsOf(
            Reference<css::text::XFootnotesSupplier>(component_, UNO_QUERY_THROW)->getFootnotes()));
    add(StoryType::kEndnotes,
        TextsOf(
            Reference<css::text::XEndnotesSupplier>(component_, UNO_QUERY_THROW)->getEndnotes()));
    AddComments(out);
    Reference<css::container::XNameAccess> frames(
        Reference<css::text::XTextFramesSupplier>(component_, UNO_QUERY_THROW)->getTextFrames(),
        UNO_QUERY_THROW);
    std::vector<Reference<css::text::XText>> frame_texts;
    const Sequence<OUString> names = frames->getElementNames();
    for (sal_Int32 i = 0; i < names.getLength(); ++i)
      frame_texts.emplace_back(frames->getByName(names[i]), UNO_QUERY);
    add(StoryType::kTextFrame, frame_texts);
    AddHeadersAndFooters(add);
    AddShapes(add);
    return out;
  }

  std::vector<std::unique_ptr<Sheet>> Sheets() override {
    std::vector<std::unique_ptr<Sheet>> out;
    if (kind_ != DocumentKind::kWorkbook) return out;
    Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(component_, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = sheets->getCount(); i < n; ++i)
      out.push_back(std::make_unique<UnoSheet>(
          Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(i), UNO_QUERY_THROW)));
    return out;
  }
  std::vector<std::unique_ptr<Page>> Masters() override {
    if (kind_ != DocumentKind::kPresentation) return {};
    Reference<css::drawing::XMasterPagesSupplier> supplier(component_, UNO_QUERY_THROW);
    return PagesOf(
        Reference<css::container::XIndexAccess>(supplier->getMasterPages(), UNO_QUERY_THROW));
  }
  std::unique_ptr<Page> HandoutMaster() override {
    Reference<css::presentation::XHandoutMasterSupplier> supplier(component_, UNO_QUERY);
    if (kind_ != DocumentKind::kPresentation || !supplier.is() ||
        !supplier->getHandoutMasterPage().is())
      return nullptr;
    return std::make_unique<UnoPage>(supplier->getHandoutMasterPage());
  }
  std::vector<std::unique_ptr<Page>> Slides() override {
    if (kind_ != DocumentKind::kPresentation) return {};
    Reference<css::drawing::XDrawPagesSupplier> supplier(component_, UNO_QUERY_THROW);
    return PagesOf(
        Reference<css::container::XIndexAccess>(supplier->getDrawPages(), UNO_QUERY_THROW));
  }

  void Lock() override {
    Reference<css::frame::XModel> model(component_, UNO_QUERY);
    if (model.is()) model->lockControllers();
    if (auto undo = UndoManager(); undo.is()) undo->lock();
  }
  void Unlock() override {
    if (auto undo = UndoManager(); undo.is() && undo->isLocked()) undo->unlock();
    Reference<css::frame::XModel> model(component_, UNO_QUERY);
    if (model.is() && model->hasControllersLocked()) model->unlockControllers();
  }

  void StoreTo(const std::string& path, const std::string& filter) override {
    if (filter.empty()) throw OfficeError("no file format for " + path);
    Sequence<css::beans::PropertyValue> args(2);
    args[0] = NamedValue("FilterName", Any(Ascii(filter.c_str())));
    args[1] = NamedValue("Overwrite", Any(true));
    Reference<css::frame::XStorable>(component_, UNO_QUERY_THROW)->storeToURL(FileUrl(path), args);
  }
  void Close() override {
    if (!component_.is()) return;
    Reference<css::lang::XComponent> component = component_;
    component_.clear();
    Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
    if (closeable.is()) {
      closeable->close(true);
    } else {
      component->dispose();
    }
  }

 private:
  Reference<css::document::XDocumentProperties> Properties() {
    return Reference<css::document::XDocumentPropertiesSupplier>(component_, UNO_QUERY_THROW)
        ->getDocumentProperties();
  }
  Reference<css::document::XUndoManager> UndoManager() {
    Reference<css::document::XUndoManagerSupplier> supplier(component_, UNO_QUERY);
    return supplier.is() ? supplier->getUndoManager() : Reference<css::document::XUndoManager>();
  }
  static std::vector<Reference<css::text::XText>> TextsOf(
      const Reference<css::container::XIndexAccess>& notes) {
    std::vector<Reference<css::text::XText>> texts;
    for (sal_Int32 i = 0, n = notes.is() ? notes->getCount() : 0; i < n; ++i)
      texts.emplace_back(notes->getByIndex(i), UNO_QUERY);
    return texts;
  }
  void AddComments(std::vector<Story>& out) {
    Reference<css::container::XEnumerationAccess> fields(
        Reference<css::text::XTextFieldsSupplier>(component_, UNO_QUERY_THROW)->getTextFields(),
        UNO_QUERY_THROW);
    std::vector<Reference<css::beans::XPropertySet>> comments;
    Reference<css::container::XEnumeration> e = fields->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::beans::XPropertySet> field(e->nextElement(), UNO_QUERY);
      if (Supports(field, "com.sun.star.text.textfield.Annotation")) comments.push_back(field);
    }
    if (!comments.empty())
      out.push_back({StoryType::kComments, std::make_unique<PropertyBody>(comments, "Content")});
  }
  template <typename Add>
  void AddHeadersAndFooters(Add& add) {
    Reference<css::container::XNameAccess> families(
        Reference<css::style::XStyleFamiliesSupplier>(component_, UNO_QUERY_THROW)
            ->getStyleFamilies(),
        UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> styles(families->getByName(Ascii("PageStyles")),
                                                   UNO_QUERY_THROW);
    std::vector<std::pair<StoryType, Reference<css::text::XText>>> seen;
    for (sal_Int32 i = 0, n = styles->getCount(); i < n; ++i) {
      Reference<css::beans::XPropertySet> style(styles->getByIndex(i), UNO_QUERY_THROW);
      if (Get<bool>(style, "HeaderIsOn")) {
        AddShared(seen, StoryType::kPrimaryHeader, style, "HeaderText");
        AddShared(seen, StoryType::kEvenPagesHeader, style, "HeaderTextLeft");
        AddShared(seen, StoryType::kFirstPageHeader, style, "HeaderTextFirst");
      }
      if (Get<bool>(style, "FooterIsOn")) {
        AddShared(seen, StoryType::kPrimaryFooter, style, "FooterText");
        AddShared(seen, StoryType::kEvenPagesFooter, style, "FooterTextLeft");
        AddShared(seen, StoryType::kFirstPageFooter, style, "FooterTextFirst");
      }
    }
    for (auto& [type, text] : seen) add(type, {text});
  }
  template <typename Add>
  void AddShapes(Add& add) {
    Reference<css::container::XIndexAccess> page(
        Reference<css::drawing::XDrawPageSupplier>(component_, UNO_QUERY_THROW)->getDrawPage(),
        UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = page->getCount(); i < n; ++i) {
      Reference<css::uno::XInterface> shape(page->getByIndex(i), UNO_QUERY);
      if (Supports(shape, "com.sun.star.text.TextFrame")) continue;  // a story of its own
      Reference<css::text::XText> text(shape, UNO_QUERY);
      if (text.is()) add(StoryType::kShape, {text});
    }
  }

  Reference<css::lang::XComponent> component_;
  DocumentKind kind_ = DocumentKind::kOther;
};

}  // namespace

OUString FileUrl(const std::string& path) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return Ascii(url.c_str());
}

std::string DescribeUnoException() {
  try {
    throw;
  } catch (const css::uno::Exception& e) {
    return Utf8(e.Message.isEmpty() ? Ascii("office call refused") : e.Message);
  } catch (...) {
    return {};
  }
}

UnoOffice::UnoOffice(const Reference<css::uno::XComponentContext>& context) : context_(context) {}

std::unique_ptr<Document> UnoOffice::Open(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) throw OfficeError("no such file: " + path);
  Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context_),
                                                 UNO_QUERY_THROW);
  Sequence<css::beans::PropertyValue> args(4);
  args[0] = NamedValue("Hidden", Any(true));
  // Not read-only: a read-only workbook refuses to rename its sheets. The
  // input is never stored to (StoreTo writes elsewhere) and the program's
  // office writes no lock files.
  args[1] = NamedValue("ReadOnly", Any(false));
  args[2] = NamedValue("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE));
  args[3] = NamedValue("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE));
  Reference<css::lang::XComponent> component;
  try {
    component = loader->loadComponentFromURL(FileUrl(path), Ascii("_blank"), 0, args);
  } catch (const css::uno::Exception& e) {
    throw OfficeError("cannot open " + path + ": " + Utf8(e.Message));
  }
  if (!component.is()) throw OfficeError("cannot open " + path);
  // A damaged office file is taken for plain text by the office's detection;
  // it is no document of the format its name gives.
  Reference<css::frame::XModel> model(component, UNO_QUERY);
  if (model.is() && !FilterForPath(path).empty()) {
    const Sequence<css::beans::PropertyValue> opened = model->getArgs();
    for (sal_Int32 i = 0; i < opened.getLength(); ++i) {
      OUString filter;
      if (opened[i].Name != "FilterName" || !(opened[i].Value >>= filter)) continue;
      if (filter.startsWith("Text")) {
        UnoDocument(component).Close();
        throw OfficeError("cannot open " + path + ": not a document of its format");
      }
    }
  }
  return std::make_unique<UnoDocument>(component);
}

}  // namespace vok::office
