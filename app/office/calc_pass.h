// The Calc pass: a workbook converted sheet by sheet.
//
// For every sheet, in order: its text cells (all of them in one conversion,
// joined by TABs; rich text keeps its formatting), the string literals of its
// formulas, its shapes and comments, its form controls, its charts (titles,
// axis titles, series named by literals), and its name. Then the text
// properties. Numbers, dates and formulas stay as they are; a formula's
// quoted texts are converted in place.
//
// A failing step is recorded under "ConvertXLS" and the pass goes on with the
// next one; a failing shape, control or chart drops the rest of its sheet's
// shapes, controls or charts, recorded under "TransShapes", "TransOLEObjects"
// or "TransChartObjs". Trace lines: "WorkBook Opened:<input>, SaveAs:<output>",
// "  .Do TShape:<name>, Type:<type name>" per shape, " ..Protected Cell:$B$2" or
// " ..Can not Update:$B$2" per cell that cannot be written, " ..Protected
// ChartObj:<name>", " ..ERROR 1004, SheetName:<old name>" for a sheet that
// cannot be renamed, "--- WorkBook Closed:<output>" and "--- Process WorkBook
// Time(in seconds):<s>". Progress: 10, then 80 / sheets more after each sheet
// (labelled "Sheet(n)"; nothing more with none or over 80), 100 at the end.
#ifndef VOKAPP_OFFICE_CALC_PASS_H_
#define VOKAPP_OFFICE_CALC_PASS_H_

#include "office/pass.h"

namespace vok::office {

// Throws OfficeError for a document that is not a workbook.
bool ConvertXLS(Document& document, PassContext& context);

// The spreadsheet program's name of a shape type number (3 "msoChart", 17
// "msoTextBox", ...; "UnKnown" for any number it does not name).
Text GetShapeTypeName(int type);

// The spreadsheet program's shape type number of an office shape.
int ShapeTypeOf(Shape& shape);

// The kind of a form control by its program identifier: the property holding
// its text, "Caption" or "Text"; "" for a control of no known kind. The tests
// run in a fixed order and the last match wins.
Text ControlProperty(const Text& progId);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_CALC_PASS_H_
