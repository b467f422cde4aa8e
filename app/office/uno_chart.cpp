/*
 * Presents an office chart as text bodies that can be read and rewritten, and as a list of series
 * formulas. UnoChart holds the chart through the old chart interface and queries it for the chart2
 * one where series, custom labels or the data provider are needed. The bodies Texts() makes keep
 * references to live chart objects, so a caller reads the runs and gives the list back in the same
 * order. Series are addressed by their place in a walk repeated on each call, so an index holds
 * only while the chart's series stay as they were.
 */
#include "office/uno_chart.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDataArray.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart/XSecondAxisTitleSupplier.hpp>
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

#include "office/formula_literals.h"
#include "office/uno_support.h"
#include "office/uno_text.h"

namespace vok::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// Puts the East Asian font on the objects that have it.
void SetFontOn(const std::vector<Reference<css::beans::XPropertySet>>& objects, const Text& name) {
  const Any font(ToOUString(name));
  for (const auto& o : objects) {
    // The property is tested first because setting an unknown one throws, which would leave the
    // objects after it without the font.
    if (HasProperty(o, "CharFontNameAsian")) o->setPropertyValue(Ascii("CharFontNameAsian"), font);
  }
}

// The data series of a chart, over all its coordinate systems and chart types.
std::vector<Reference<css::chart2::XDataSeries>> SeriesOf(
    const Reference<css::chart2::XChartDocument>& chart) {
  std::vector<Reference<css::chart2::XDataSeries>> out;
  // A query on an empty reference gives an empty reference, so a chart without a diagram ends here
  // with no series.
  Reference<css::chart2::XCoordinateSystemContainer> systems(chart->getFirstDiagram(), UNO_QUERY);
  if (!systems.is()) return out;
  const auto coordinateSystems = systems->getCoordinateSystems();
  for (sal_Int32 c = 0; c < coordinateSystems.getLength(); ++c) {
    Reference<css::chart2::XChartTypeContainer> types(coordinateSystems[c], UNO_QUERY);
    if (!types.is()) continue;
    const auto chartTypes = types->getChartTypes();
    for (sal_Int32 t = 0; t < chartTypes.getLength(); ++t) {
      // An element that does not offer the next container interface is passed over and the walk
      // goes on with its neighbours. The order of the three loops is the order series indexes
      // count in.
      Reference<css::chart2::XDataSeriesContainer> container(chartTypes[t], UNO_QUERY);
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
  // The points must not be empty references, since both Runs and SetRuns call into them unchecked.
  // PointsOf keeps to that.
  explicit DataLabelsBody(std::vector<Reference<css::beans::XPropertySet>> points)
      : points_(std::move(points)) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    for (const auto& point : points_) {
      // Runs follow the points, then the fields in a point: two points with two and one text
      // fields give runs 0, 1 and 2. SetRuns counts the same way.
      for (const auto& field : TextFields(point)) runs.push_back(FromOUString(field->getString()));
    }
    return runs;
  }
  // Walks points and fields as Runs does, with one counter over all points. If there are fewer
  // texts than fields, the remaining fields keep what they have; surplus texts are ignored.
  void SetRuns(const std::vector<Text>& texts) override {
    size_t i = 0;
    for (const auto& point : points_) {
      // The full field list is read here, not the filtered one of TextFields, because it is set
      // back whole below. Setting back the text fields alone would drop the others from the label.
      Sequence<Reference<css::chart2::XDataPointCustomLabelField>> fields;
      point->getPropertyValue(Ascii("CustomLabelFields")) >>= fields;
      bool changed = false;
      for (sal_Int32 f = 0; f < fields.getLength(); ++f) {
        // A field that is not text uses up no entry of the texts, just as it gave no run.
        if (!IsText(fields[f]) || i >= texts.size()) continue;
        const OUString text = ToOUString(texts[i++]);
        // The counter has already moved on, so skipping an equal text does not shift the ones
        // after it.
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
      // If the value does not hold a list of indexes, the extraction fails, the list stays empty
      // and the series adds no points.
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
  // Returns the fields in label order, or nothing when the point lacks the property or the value
  // is of another type.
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
  // The data serves for reading and writing labels, the chart only for finding the objects SetFont
  // changes.
  DataTableBody(Reference<css::chart::XChartDocument> chart,
                Reference<css::chart::XChartDataArray> data)
      : chart_(std::move(chart)), data_(std::move(data)) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    const Sequence<OUString> rows = data_->getRowDescriptions();
    const Sequence<OUString> columns = data_->getColumnDescriptions();
    // Rows go before columns, and SetRuns relies on it: with 3 categories and 2 series, runs 0 to
    // 2 are categories and runs 3 and 4 are series names.
    for (sal_Int32 i = 0; i < rows.getLength(); ++i) runs.push_back(FromOUString(rows[i]));
    for (sal_Int32 i = 0; i < columns.getLength(); ++i) runs.push_back(FromOUString(columns[i]));
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    Sequence<OUString> rows = data_->getRowDescriptions();
    Sequence<OUString> columns = data_->getColumnDescriptions();
    // The border between categories and names is found from the table's present row count, so a
    // list of another length could put a category where a name belongs. It is refused before
    // anything is written.
    if (texts.size() != static_cast<size_t>(rows.getLength() + columns.getLength()))
      throw OfficeError("the chart's data table changed while it was converted");
    bool rowsChanged = false;
    bool columnsChanged = false;
    size_t i = 0;
    for (sal_Int32 r = 0; r < rows.getLength(); ++r, ++i) {
      const OUString text = ToOUString(texts[i]);
      // The sequence is a local copy; the chart sees the change only through the setter below. The
      // comma keeps both assignments under the one condition.
      if (rows[r] != text) rows[r] = text, rowsChanged = true;
    }
    for (sal_Int32 c = 0; c < columns.getLength(); ++c, ++i) {
      const OUString text = ToOUString(texts[i]);
      if (columns[c] != text) columns[c] = text, columnsChanged = true;
    }
    // A list with no changed label is not written back.
    if (rowsChanged) data_->setRowDescriptions(rows);
    if (columnsChanged) data_->setColumnDescriptions(columns);
  }
  void SetFont(const Text& name) override {
    std::vector<Reference<css::beans::XPropertySet>> objects;
    objects.emplace_back(chart_->getLegend(), UNO_QUERY);
    Reference<css::beans::XPropertySet> diagram(chart_->getDiagram(), UNO_QUERY);
    // A diagram that does not supply the axis leaves the query empty, and that axis is left out of
    // the font change.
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
    // A title is fetched only when its flag is on, so one that the chart has switched off gives no
    // run.
    if (Get<bool>(props, "HasMainTitle")) titles.emplace_back(chart_->getTitle(), UNO_QUERY);
    if (Get<bool>(props, "HasSubTitle")) titles.emplace_back(chart_->getSubTitle(), UNO_QUERY);
    Reference<css::beans::XPropertySet> diagram(chart_->getDiagram(), UNO_QUERY);
    Reference<css::chart::XAxisXSupplier> x(diagram, UNO_QUERY);
    if (x.is() && Get<bool>(diagram, "HasXAxisTitle"))
      titles.emplace_back(x->getXAxisTitle(), UNO_QUERY);
    Reference<css::chart::XAxisYSupplier> y(diagram, UNO_QUERY);
    if (y.is() && Get<bool>(diagram, "HasYAxisTitle"))
      titles.emplace_back(y->getYAxisTitle(), UNO_QUERY);
    Reference<css::chart::XSecondAxisTitleSupplier> second(diagram, UNO_QUERY);
    // The property is looked for before it is read, since a diagram may offer the interface
    // without having this property.
    if (second.is() && HasProperty(diagram, "HasSecondaryXAxisTitle") &&
        Get<bool>(diagram, "HasSecondaryXAxisTitle"))
      titles.emplace_back(second->getSecondXAxisTitle(), UNO_QUERY);
    if (second.is() && HasProperty(diagram, "HasSecondaryYAxisTitle") &&
        Get<bool>(diagram, "HasSecondaryYAxisTitle"))
      titles.emplace_back(second->getSecondYAxisTitle(), UNO_QUERY);
    // A query that found no property set left an empty reference in the list. Those go before the
    // list is passed on to be read and written.
    titles.erase(
        std::remove_if(titles.begin(), titles.end(), [](const auto& t) { return !t.is(); }),
        titles.end());
    std::vector<std::unique_ptr<TextBody>> out;
    // The titles share one body, in the order collected: main, subtitle, X axis, Y axis, second X
    // axis, second Y axis.
    if (!titles.empty()) out.push_back(MakePropertyBody(titles, "String", "CharFontNameAsian"));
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
      // With a name in Sheet1.$B$1 and values in Sheet1.$B$2:$B$5 this gives
      // =SERIES(Sheet1!$B$1,Sheet1!$B$2:$B$5). The values get an empty literal, so FormulaPart
      // returns a literal value array as the office writes it.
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
    // The name goes between quotes inside an array literal, so its own quotes are doubled: Sales
    // "A" is passed as {"Sales ""A"""}. A single quote would end the string early.
    OUString quoted = ToOUString(name).replaceAll(Ascii("\""), Ascii("\"\""));
    // The whole label sequence is replaced by one made from a literal, so a label that pointed at
    // a cell no longer does.
    sequences[index]->setLabel(provider->createDataSequenceByValueArray(
        Ascii("label"), Ascii("{\"") + quoted + Ascii("\"}"), OUString()));
  }
  // Only the name is literal text in the office's series; literal value
  // arrays hold numbers.
  void SetSeriesFormula(size_t index, const Text& formula) override {
    // A quote right after the opening bracket marks a literal name. A formula such as
    // =SERIES(Sheet1!$B$1,...) has none and changes nothing here, as its name belongs to the cell.
    if (formula.find(u"(\"") == Text::npos) return;
    const std::vector<Text> literals = FormulaLiterals(formula);
    // An empty first literal leaves the old name in place.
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
        // The first sequence is the fallback, and one with the role values-y takes its place. With
        // the roles values-x, values-y, values-size the second is kept.
        if (!main.is() || (values.is() && Get<OUString>(values, "Role") == Ascii("values-y")))
          main = sequences[k];
      }
      // A series without a data source or sequences takes no place in the list. SeriesList and
      // SetSeriesName both index this list, so their numbers agree.
      if (main.is()) out.push_back(main);
    }
    return out;
  }
  // A label over several cells is joined with spaces: "North" and "Sales" become "North Sales".
  // Values that are not strings are skipped.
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
    // A series without a label gets an empty part, which makes the formula begin =SERIES(, before
    // its values.
    if (!sequence.is()) return {};
    const OUString range = sequence->getSourceRangeRepresentation();
    // A range that begins with a quote or brace is a literal, not a cell reference. When the
    // caller knows the text, the literal is built anew from it, so A"B comes out as "A""B".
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

}  // namespace

// The caller owns the returned chart. The reference must not be empty, because Texts() calls into
// it directly.
std::unique_ptr<Chart> MakeChart(OUString name, Reference<css::chart::XChartDocument> chart) {
  return std::make_unique<UnoChart>(std::move(name), std::move(chart));
}

}  // namespace vok::office
