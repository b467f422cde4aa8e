/*
 * Converts the texts of one workbook in place, sheet by sheet, while the PassContext handed
 * through every step does the converting and takes the progress, trace and failures. Within a
 * sheet the order is cells, formula literals, font, shapes and comments, controls, charts, and the
 * sheet's name last. Texts are gathered into as few conversion calls as possible, so much of the
 * code matches results back to their owners by position. Failures are caught close to where they
 * arise, so one refused cell or failed step does not end the walk.
 */
#include "office/calc_pass.h"

#include <chrono>
#include <cstdio>

#include "office/formula_literals.h"

namespace vok::office {

namespace {

constexpr char16_t kTab = u'\t';

// The values are the keys of the name table in GetShapeTypeName, so a number changed here must
// change there too.
enum ShapeType {
  kAutoShape = 1,
  kChart = 3,
  kComment = 4,
  kFreeform = 5,
  kGroup = 6,
  kEmbeddedObject = 7,
  kLine = 9,
  kControl = 12,
  kPicture = 13,
  kMedia = 16,
  kTextBox = 17,
};

Text Decimal(long long number) { return FromUtf8(std::to_string(number)); }

// "B2" as the spreadsheet program writes an absolute address: "$B$2".
Text AbsoluteAddress(const Text& address) {
  // Counts the characters before the first digit: for "AB12" it stops at 2, which gives "$AB" and
  // "$12".
  size_t digits = 0;
  while (digits < address.size() && (address[digits] < u'0' || address[digits] > u'9')) ++digits;
  return u"$" + address.substr(0, digits) + u"$" + address.substr(digits);
}

// One step of the workbook walk: a failure is recorded and the walk goes on.
template <typename F>
void Step(PassContext& context, F&& step) {
  try {
    step();
  } catch (...) {
    context.LogFailure("ConvertXLS");
  }
}

// Called from the handlers of failed writes, so it must not throw on account of the protection
// query: when that fails too, isProtected stays false and the cell is traced as one that cannot be
// updated.
void TraceRefusedCell(Sheet& sheet, const Text& address, PassContext& context) {
  bool isProtected = false;
  try {
    isProtected = sheet.IsProtected();
  } catch (...) {
    // Reported as a cell that cannot be written.
  }
  context.Trace((isProtected ? u" ..Protected Cell:" : u" ..Can not Update:") +
                AbsoluteAddress(address));
}

// The texts between TABs: "a\tb\t" gives "a", "b", "".
std::vector<Text> CutAtTabs(const Text& text) {
  // Starting with one empty text makes n TABs give n + 1 texts, and an empty input give one;
  // ConvertCellRuns counts on this.
  std::vector<Text> cuts(1);
  for (char16_t c : text) {
    if (c == kTab) {
      cuts.emplace_back();
    } else {
      cuts.back() += c;
    }
  }
  return cuts;
}

bool HoldsTab(const std::vector<Text>& runs) {
  for (const Text& run : runs) {
    if (run.find(kTab) != Text::npos) return true;
  }
  return false;
}

// Converts the runs of every cell: the cells in one conversion, their runs
// joined by TABs, cut apart again by position. A cell holding a TAB of its
// own, and every cell when the result does not cut into as many texts as it
// was joined from, is converted without the others, so that no cell receives
// another's text. An empty result stays empty.
std::vector<std::vector<Text>> ConvertCellRuns(const std::vector<std::vector<Text>>& runs,
                                               PassContext& context) {
  // Sized up front so that converted[i] belongs to runs[i] whichever of the two routes below fills
  // it.
  std::vector<std::vector<Text>> converted(runs.size());
  std::vector<size_t> joinedCells;
  std::vector<size_t> alone;
  Text joined;
  size_t joinedRuns = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (HoldsTab(runs[i])) {
      alone.push_back(i);
      continue;
    }
    joinedCells.push_back(i);
    // Every run, the last one included, is followed by a TAB. Cells {"a", "b"} and {"c"} give
    // "a\tb\tc\t" with joinedRuns 3.
    for (const Text& run : runs[i]) joined += run + kTab;
    joinedRuns += runs[i].size();
  }
  if (!joinedCells.empty()) {
    const std::vector<Text> cuts = CutAtTabs(context.Convert(joined));
    // In that example a sound result cuts into 4 texts, the last one empty. Another count, or text
    // after the last TAB, means the conversion added, dropped or moved a separator, and positions
    // can no longer be relied on.
    if (cuts.size() == joinedRuns + 1 && cuts.back().empty()) {
      size_t next = 0;
      for (size_t i : joinedCells) {
        converted[i].assign(cuts.begin() + next, cuts.begin() + next + runs[i].size());
        next += runs[i].size();
      }
    } else {
      // None of the joined cells has received anything yet, so all of them can go through the
      // second route without being filled twice.
      alone.insert(alone.end(), joinedCells.begin(), joinedCells.end());
    }
  }
  if (alone.empty()) return converted;
  std::vector<Text> texts;
  // The remaining runs go as a list, one element per run, so a TAB inside a run cannot shift its
  // neighbours. The loop below must visit the cells in this same order.
  for (size_t i : alone) texts.insert(texts.end(), runs[i].begin(), runs[i].end());
  const std::vector<Text> results = context.Convert(texts);
  size_t next = 0;
  for (size_t i : alone) {
    // Each cell gets exactly as many results as it has runs. Where the list of results is short,
    // the empty text stands in, and Merge then keeps the original run.
    for (size_t k = 0; k < runs[i].size(); ++k, ++next)
      converted[i].push_back(next < results.size() ? results[next] : Text());
  }
  return converted;
}

// The runs with their conversions put in, an empty conversion keeping its
// run; false when nothing changed.
bool Merge(std::vector<Text>& runs, const std::vector<Text>& converted) {
  bool changed = false;
  // The shorter list sets the bound. With runs {"a", "b"} and converted {"x", ""} the runs become
  // {"x", "b"} and the result is true.
  for (size_t k = 0; k < runs.size() && k < converted.size(); ++k) {
    if (!converted[k].empty() && converted[k] != runs[k]) {
      runs[k] = converted[k];
      changed = true;
    }
  }
  return changed;
}

// The text cells of a sheet; false when it has none.
bool TransSheet(Sheet& sheet, PassContext& context) {
  const std::vector<Cell> cells = sheet.TextCells();
  if (cells.empty()) return false;
  std::vector<std::vector<Text>> runs;
  runs.reserve(cells.size());
  for (const Cell& cell : cells)
    runs.push_back(cell.runs.empty() ? std::vector<Text>{cell.text} : cell.runs);
  const std::vector<std::vector<Text>> converted = ConvertCellRuns(runs, context);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Unchanged cells are not written at all, so a protected sheet causes a trace only for cells
    // whose text would change.
    if (!Merge(runs[i], converted[i])) continue;
    try {
      // A cell without runs was given a single run made of its whole text, so runs[i][0] exists
      // here and is the full new text.
      if (cells[i].runs.empty()) {
        sheet.SetCellText(cells[i].address, runs[i][0]);
      } else {
        sheet.SetCellRuns(cells[i], runs[i]);
      }
    } catch (...) {
      TraceRefusedCell(sheet, cells[i].address, context);
    }
  }
  return true;
}

// The quoted texts of the sheet's formulas; false when there are none.
bool TransFormulas(Sheet& sheet, PassContext& context) {
  const std::vector<Cell> cells = sheet.FormulaCells();
  std::vector<std::vector<Text>> literals;
  std::vector<Text> all;
  for (const Cell& cell : cells) {
    literals.push_back(FormulaLiterals(cell.text));
    all.insert(all.end(), literals.back().begin(), literals.back().end());
  }
  // Tests for literals, not for formulas: a sheet whose formulas hold no quoted text counts as
  // having none.
  if (all.empty()) return false;
  const std::vector<Text> converted = context.Convert(all);
  size_t next = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    std::vector<Text> texts;
    // Literals of all cells lie end to end in one list, so next must advance by each cell's own
    // count, before any of the skips below.
    for (size_t k = 0; k < literals[i].size(); ++k, ++next)
      texts.push_back(next < converted.size() ? converted[next] : Text());
    if (literals[i].empty()) continue;
    const Text formula = WithFormulaLiterals(cells[i].text, texts);
    if (formula == cells[i].text) continue;
    try {
      sheet.SetFormula(cells[i].address, formula);
    } catch (...) {
      TraceRefusedCell(sheet, cells[i].address, context);
    }
  }
  return true;
}

// A shape's, comment's or control's text: nothing when it is empty; else its
// runs converted in one call, the changed ones written, then the font.
void ConvertText(TextBody& body, PassContext& context, bool withFont) {
  std::vector<Text> runs = body.Runs();
  bool empty = true;
  for (const Text& run : runs) empty = empty && run.empty();
  if (empty) return;
  // The conversion finishes before Merge alters the runs, and the body is written only when a run
  // differs. The font below is set even when no run changed.
  if (Merge(runs, context.Convert(runs))) body.SetRuns(runs);
  if (withFont && !context.state().fontName.empty()) body.SetFont(context.state().fontName);
}

// Calls itself for the members of a group, so nested groups are walked to any depth, and each
// member is traced under its own name and type.
void TransShape(Shape& shape, PassContext& context) {
  const int type = ShapeTypeOf(shape);
  context.Trace(u"  .Do TShape:" + shape.Name() + u", Type:" + GetShapeTypeName(type));
  switch (type) {
    case kChart:           // TransChartObjs
    case kEmbeddedObject:  // no text of its own
    case kControl:         // TransOLEObjects
    case kLine:
      return;
    case kGroup:
      for (const auto& member : shape.Members()) TransShape(*member, context);
      return;
    default:
      if (auto body = shape.Body()) ConvertText(*body, context, true);
  }
}

void TransShapes(Sheet& sheet, PassContext& context) {
  try {
    // One try covers both loops: a shape that throws ends the shapes and comments of this sheet,
    // and the next step of ConvertSheet goes on.
    for (const auto& shape : sheet.Shapes()) TransShape(*shape, context);
    long long number = 0;
    for (const auto& comment : sheet.Comments()) {
      context.Trace(u"  .Do TShape:Comment " + Decimal(++number) + u", Type:" +
                    GetShapeTypeName(kComment));
      ConvertText(*comment, context, true);
    }
  } catch (...) {
    context.LogFailure("TransShapes");
  }
}

void TransOLEObjects(Sheet& sheet, PassContext& context) {
  try {
    for (const auto& shape : sheet.Shapes()) {
      Text progId;
      try {
        progId = shape->ProgId();
      } catch (...) {
        continue;  // an object without an identifier is no control
      }
      const Text property = ControlProperty(progId);
      if (property.empty()) continue;
      // The shape yields its text through the property chosen from its identifier; one that yields
      // none is passed over.
      if (auto text = shape->ControlText(property)) ConvertText(*text, context, true);
    }
  } catch (...) {
    context.LogFailure("TransOLEObjects");
  }
}

// Titles, axis titles and series of a chart; charts get no font.
void TransChart(Chart& chart, PassContext& context) {
  for (const auto& text : chart.Texts()) ConvertText(*text, context, false);
  const std::vector<Series> series = chart.SeriesList();
  for (size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    // An opening bracket followed by a quote means the name is written into the formula, as in
    // =SERIES("Sales",...), rather than taken from a cell.
    if (s.formula.find(u"(\"") != Text::npos && !s.name.empty()) {
      const Text name = context.Convert(s.name);
      if (!name.empty() && name != s.name) chart.SetSeriesName(i, name);
    }
    // A "!" marks a reference to a sheet, and converting the whole formula could alter the sheet
    // name in it, so only formulas without one are converted.
    if (!s.formula.empty() && s.formula.find(u'!') == Text::npos) {
      const Text formula = context.Convert(s.formula);
      if (!formula.empty() && formula != s.formula) chart.SetSeriesFormula(i, formula);
    }
  }
}

void TransChartObjs(Sheet& sheet, PassContext& context) {
  // Declared outside the try so that the handler can tell which chart was being worked on; it is
  // empty when the list of charts itself failed.
  Text name;
  try {
    for (const auto& chart : sheet.Charts()) {
      name = chart->Name();
      TransChart(*chart, context);
    }
  } catch (...) {
    bool isProtected = false;
    try {
      isProtected = sheet.IsProtected();
    } catch (...) {
      // reported without the trace
    }
    if (isProtected) context.Trace(u" ..Protected ChartObj:" + name);
    context.LogFailure("TransChartObjs");
  }
}

void RenameSheet(Sheet& sheet, PassContext& context) {
  const Text oldName = sheet.Name();
  const Text name = context.Convert(oldName);
  if (name.empty() || name == oldName) return;
  try {
    sheet.SetName(name);
  } catch (const OfficeError&) {
    context.Trace(u" ..ERROR 1004, SheetName:" + oldName);  // the office refused the name
  } catch (...) {
    context.Trace(u" ..Can not Update, SheetName:" + oldName);
  }
}

void ConvertSheet(Sheet& sheet, PassContext& context) {
  bool hasText = false;
  Step(context, [&] { hasText = TransSheet(sheet, context); });
  // TransFormulas stands on the left of the || so that it runs even when the cells already had
  // text. If it throws, hasText keeps the value from TransSheet.
  Step(context, [&] { hasText = TransFormulas(sheet, context) || hasText; });
  if (hasText && !context.state().fontName.empty())
    Step(context, [&] { sheet.SetFont(context.state().fontName); });
  TransShapes(sheet, context);
  TransOLEObjects(sheet, context);
  TransChartObjs(sheet, context);
  Step(context, [&] { RenameSheet(sheet, context); });
}

}  // namespace

bool ConvertXLS(Document& document, PassContext& context) {
  const auto start = std::chrono::steady_clock::now();
  // Thrown before the document is locked or anything is traced, and outside Step, so it reaches
  // the caller.
  if (document.Kind() != DocumentKind::kWorkbook)
    throw OfficeError("", kWrongKindNumber, Side::kInput);
  context.Trace(u"WorkBook Opened:" + FromUtf8(context.request().input) + u", SaveAs:" +
                FromUtf8(context.request().output));
  int progress = 10;
  context.Progress(progress, {});
  Step(context, [&] { document.Lock(); });
  std::vector<std::unique_ptr<Sheet>> sheets;
  Step(context, [&] { sheets = document.Sheets(); });
  // Sheets share the range from 10 to 90 in whole steps: 3 sheets move by 26 and end at 88. Above
  // 80 sheets the step is 0 and progress stays at 10 until the final 100. The test for no sheets
  // avoids a division by zero.
  const int step = sheets.empty() ? 0 : 80 / static_cast<int>(sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Text label = u"Sheet(" + Decimal(static_cast<long long>(i) + 1) + u")";
    context.Progress(progress, label);
    ConvertSheet(*sheets[i], context);
    progress += step;
    context.Progress(progress, label);
  }
  context.Progress(100, {});
  Step(context, [&] { ConvertProperties(document, context); });
  // Earlier failures were logged instead of thrown, so the document is still unlocked after them.
  Step(context, [&] { document.Unlock(); });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  context.Trace(u"--- WorkBook Closed:" + FromUtf8(context.request().output));
  context.Trace(u"--- Process WorkBook Time(in seconds):" + FromUtf8(elapsed));
  return true;
}

Text GetShapeTypeName(int type) {
  static const struct {
    int type;
    const char16_t* name;
  } kNames[] = {
      {3, u"msoChart"},
      {4, u"msoComment"},
      {5, u"msoFreeform"},
      {6, u"msoGroup"},
      {7, u"msoEmbeddedOLEObject"},
      {8, u"msoFormControl"},
      {9, u"msoLine"},
      {10, u"msoLinkedOLEObject"},
      {11, u"msoLinkedPicture"},
      {12, u"msoOLEControlObject"},
      {13, u"msoPicture"},
      {14, u"msoPlaceholder"},
      {15, u"msoTextEffect"},
      {16, u"msoMedia"},
      {17, u"msoTextBox"},
      {-2, u"msoShapeTypeMixed"},
  };
  for (const auto& n : kNames) {
    if (n.type == type) return n.name;
  }
  // Also the answer for kAutoShape, since the table has no entry for 1.
  return u"UnKnown";
}

int ShapeTypeOf(Shape& shape) {
  static const struct {
    const char16_t* type;
    int number;
  } kTypes[] = {
      {u"GroupShape", kGroup},
      {u"ControlShape", kControl},
      {u"LineShape", kLine},
      {u"PolyLineShape", kFreeform},
      {u"PolyPolygonShape", kFreeform},
      {u"OpenBezierShape", kFreeform},
      {u"ClosedBezierShape", kFreeform},
      {u"OpenFreeHandShape", kFreeform},
      {u"ClosedFreeHandShape", kFreeform},
      {u"GraphicObjectShape", kPicture},
      {u"TextShape", kTextBox},
      {u"MediaShape", kMedia},
  };
  const Text type = shape.Type();
  const Text prefix = u"com.sun.star.drawing.";
  if (type.starts_with(prefix)) {
    const Text name = type.substr(prefix.size());
    // Charts and other embedded objects share this type name, so the shape is asked whether it
    // holds a chart.
    if (name == u"OLE2Shape") return shape.ChartObject() ? kChart : kEmbeddedObject;
    for (const auto& t : kTypes) {
      if (name == t.type) return t.number;
    }
  }
  // Reached by types outside the drawing prefix and by names not in the table; TransShape then
  // treats the shape as one that may have text.
  return kAutoShape;
}

Text ControlProperty(const Text& progId) {
  static const struct {
    const char16_t* part;
    const char16_t* property;
  } kKinds[] = {
      {u"CommandButton", u"Caption"}, {u"CheckBox", u"Caption"}, {u"TextBox", u"Text"},
      {u"Label", u"Caption"},         {u"Option", u"Caption"},
  };
  Text property;
  for (const auto& k : kKinds) {
    // There is no early exit, so the last matching part decides. "Forms.TextBox.1" gives "Text",
    // and an identifier with no match gives the empty text, which makes TransOLEObjects skip the
    // shape.
    if (progId.find(k.part) != Text::npos) property = k.property;
  }
  return property;
}

}  // namespace vok::office
