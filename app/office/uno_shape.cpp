/*
 * Wraps one drawing shape of the office behind the Shape interface and turns its text, table
 * model, chart or control model into text bodies and charts. The shape's service name is read once
 * at construction, and most methods choose their path by it; asked for something the shape's kind
 * does not have, they return null or an empty result. A group lists its members through ShapesOf,
 * which makes a new wrapper for each through MakeShape, so nested groups are reached one level per
 * call.
 */
#include "office/uno_shape.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XControlShape.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/form/FormComponentType.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>

#include "office/uno_chart.h"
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

// The class of the office's chart objects.
constexpr char kChartClassId[] = "12dcae26-281f-416f-a234-c3086127382e";

class UnoShape : public Shape {
 public:
  // A shape that has no descriptor throws here, so a UnoShape that exists has its type. The
  // initialiser of type_ must use the member shape_: the parameter of the same meaning has already
  // been moved from.
  explicit UnoShape(Reference<css::drawing::XShape> shape)
      : shape_(std::move(shape)),
        type_(Reference<css::drawing::XShapeDescriptor>(shape_, UNO_QUERY_THROW)->getShapeType()) {}

  Text Type() override { return FromOUString(type_); }
  Text Name() override {
    Reference<css::container::XNamed> named(shape_, UNO_QUERY);
    return named.is() ? FromOUString(named->getName()) : Text();
  }
  // Null means that the shape has no text to offer by itself. A control's text lives in its model
  // and not in the shape; of the two properties "Label" wins when the model has both. The texts of
  // groups and tables are reached through Members and Cells.
  std::unique_ptr<TextBody> Body() override {
    if (type_ == "com.sun.star.drawing.ControlShape") {
      const Reference<css::beans::XPropertySet> model = ControlModel();
      const char* property = HasProperty(model, "Label")  ? "Label"
                             : HasProperty(model, "Text") ? "Text"
                                                          : nullptr;
      if (!property) return nullptr;
      return MakePropertyBody(std::vector{model}, property, "FontName");
    }
    if (IsGroup() || IsTable() || IsEmptyPlaceholder()) return nullptr;
    Reference<css::text::XText> text(shape_, UNO_QUERY);
    if (!text.is()) return nullptr;
    return MakeRunsBody(std::vector{text}, false, IsFontwork());
  }
  std::vector<std::unique_ptr<Shape>> Members() override {
    if (!IsGroup()) return {};
    return ShapesOf(Reference<css::container::XIndexAccess>(shape_, UNO_QUERY_THROW));
  }
  // The bodies come row by row, though getCellByPosition takes the column first: two rows of three
  // columns give (0,0), (1,0), (2,0), (0,1) and so on. A cell without a text is left out, so an
  // index in the result is not bound to be row * columns + column.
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
        out.push_back(MakeRunsBody(std::vector{text}));
      }
    }
    return out;
  }
  // A chart object whose object the office cannot read as a chart throws.
  std::unique_ptr<Chart> ChartObject() override {
    // Matched by the end of the name, because the drawing and the presentation services have
    // shapes of the same last name.
    if (!type_.endsWith("OLE2Shape") && !type_.endsWith("ChartShape")) return nullptr;
    if (IsEmptyPlaceholder()) return nullptr;  // a chart placeholder not filled yet
    Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY_THROW);
    // A ChartShape is a chart by its type, and its CLSID is not read. An OLE2Shape can hold other
    // kinds of object, so there the class id decides.
    const bool isChart = type_.endsWith("ChartShape") ||
                         Get<OUString>(props, "CLSID").equalsIgnoreAsciiCase(Ascii(kChartClassId));
    // The model is tried as a chart whatever isChart says. The flag matters only when that fails:
    // an object that claims to be a chart throws, while another embedded object gives null.
    Reference<css::chart::XChartDocument> chart(props->getPropertyValue(Ascii("Model")), UNO_QUERY);
    if (chart.is()) return MakeChart(ToOUString(Name()), chart);
    if (isChart) throw OfficeError("the chart object " + ToUtf8(Name()) + " is no readable chart");
    return nullptr;
  }
  Text ProgId() override {
    // For a shape that is no control this is an empty reference, handed on to HasProperty without
    // a check of its own.
    const Reference<css::beans::XPropertySet> model = ControlModel();
    if (!HasProperty(model, "ClassId")) return {};
    namespace kind = css::form::FormComponentType;
    // Maps the office's component types to the ProgIDs of the Forms controls. A type that is not
    // listed ends in the empty text below.
    static const struct {
      sal_Int16 classId;
      const char16_t* progId;
    } kProgIds[] = {
        {kind::COMMANDBUTTON, u"Forms.CommandButton.1"}, {kind::CHECKBOX, u"Forms.CheckBox.1"},
        {kind::TEXTFIELD, u"Forms.TextBox.1"},           {kind::FIXEDTEXT, u"Forms.Label.1"},
        {kind::RADIOBUTTON, u"Forms.OptionButton.1"},    {kind::LISTBOX, u"Forms.ListBox.1"},
        {kind::COMBOBOX, u"Forms.ComboBox.1"},           {kind::GROUPBOX, u"Forms.Frame.1"},
        {kind::IMAGECONTROL, u"Forms.Image.1"},          {kind::SCROLLBAR, u"Forms.ScrollBar.1"},
        {kind::SPINBUTTON, u"Forms.SpinButton.1"},
    };
    const sal_Int16 classId = Get<sal_Int16>(model, "ClassId");
    for (const auto& p : kProgIds) {
      if (p.classId == classId) return p.progId;
    }
    return {};
  }
  // A control's caption is its model's "Label".
  std::unique_ptr<TextBody> ControlText(const Text& property) override {
    const Reference<css::beans::XPropertySet> model = ControlModel();
    // Unlike Body, this does not fall back from one property to the other: asked for "Text", a
    // control whose model has only "Label" gives null.
    const char* name = property == u"Caption" ? "Label" : property == u"Text" ? "Text" : nullptr;
    if (!name || !HasProperty(model, name)) return nullptr;
    return MakePropertyBody(std::vector{model}, name, "FontName");
  }

 private:
  // Empty for a shape that is no control, and also when the control shape has no model or one
  // without properties, so callers test for the property they need.
  Reference<css::beans::XPropertySet> ControlModel() {
    if (type_ != "com.sun.star.drawing.ControlShape") return {};
    Reference<css::drawing::XControlShape> control(shape_, UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(control->getControl(), UNO_QUERY);
  }
  // A placeholder that holds nothing of the document's own: what it shows is
  // the office's prompt ("Click to edit the title text format" on a master),
  // which a write would store as the placeholder's text.
  bool IsEmptyPlaceholder() const {
    Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY);
    // The property is asked for first because reading one that a shape does not know throws in
    // UNO.
    return HasProperty(props, "IsEmptyPresentationObject") &&
           Get<bool>(props, "IsEmptyPresentationObject");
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
      // "TextPath" is the name of two things: the group of values in the geometry and, within it,
      // the switch. A group whose switch is false is an ordinary text, so finding the group is not
      // enough.
      if (geometry[i].Name != "TextPath" || !(geometry[i].Value >>= path)) continue;
      for (sal_Int32 k = 0; k < path.getLength(); ++k) {
        bool on = false;
        if (path[k].Name == "TextPath" && (path[k].Value >>= on) && on) return true;
      }
    }
    return false;
  }

  // Must stay declared before type_, which is initialised from it; members are initialised in the
  // order of their declaration.
  Reference<css::drawing::XShape> shape_;
  OUString type_;
};

}  // namespace

// An empty reference gives an empty list. Entries that are no shapes are dropped, so positions in
// the result can be lower than in the collection.
std::vector<std::unique_ptr<Shape>> ShapesOf(
    const Reference<css::container::XIndexAccess>& shapes) {
  std::vector<std::unique_ptr<Shape>> out;
  if (!shapes.is()) return out;
  for (sal_Int32 i = 0, n = shapes->getCount(); i < n; ++i) {
    Reference<css::drawing::XShape> shape(shapes->getByIndex(i), UNO_QUERY);
    if (shape.is()) out.push_back(MakeShape(shape));
  }
  return out;
}

std::unique_ptr<Shape> MakeShape(Reference<css::drawing::XShape> shape) {
  return std::make_unique<UnoShape>(std::move(shape));
}

}  // namespace vok::office
