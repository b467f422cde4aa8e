/*
 * Presents one spreadsheet of the office as a Sheet, reading its texts, formulas, shapes, comments
 * and charts and writing names, fonts and cell contents back. TextCells fetches constant texts in
 * bulk and goes back only to the cells that need reading through their text; the runs it returns
 * are what SetCellRuns uses later to find the same places, so a caller hands back the Cell as read
 * together with one new text per run. Writes to a cell by address pass through WritableCell, which
 * refuses locked cells. Lists of cells are sorted by row and then by column.
 */
#include "office/uno_sheet.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <set>
#include <tuple>

#include "office/uno_chart.h"
#include "office/uno_shape.h"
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

// The office counts columns and rows from 0. Column letters have no digit for zero, hence the "-
// 1" in both the remainder and the division: column 27 starts as c = 28, gives 'B' (27 % 26 = 1),
// goes on with c = 1, gives 'A', and ends as "AB"; with row 4 the address is "AB5".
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
  // For "ab\ncd" with the runs "ab" and "cd" the starts are 0 and 3: after the first run `at` is
  // 2, where "cd" does not match, and the break is stepped over. A run that itself begins with
  // "\n" matches before any break is skipped.
  sal_Int32 at = 0;
  for (const Text& text : runs) {
    const OUString run = ToOUString(text);
    while (!whole.match(run, at) && at < whole.getLength() && whole[at] == u'\n') ++at;
    // Anything but line breaks between two runs ends here. `starts` may then be partly filled, and
    // the caller must not use it.
    if (!whole.match(run, at)) return false;
    starts->push_back(at);
    at += run.getLength();
  }
  while (at < whole.getLength() && whole[at] == u'\n') ++at;
  // Text left over behind the last run also means that the runs are not the whole text.
  return at == whole.getLength();
}

// Moves a cursor by `count` positions to the right, in steps the office takes.
void GoRight(const Reference<css::text::XTextCursor>& cursor, sal_Int32 count, bool expand) {
  // goRight takes a 16-bit count, so 40000 positions go as 32767 and then 7233. With `expand` the
  // steps extend one selection. A count of zero moves nothing.
  for (; count > 0; count -= SAL_MAX_INT16)
    cursor->goRight(static_cast<sal_Int16>(std::min<sal_Int32>(count, SAL_MAX_INT16)), expand);
}

// Going to the start first makes `position` absolute and drops the selection left by an earlier
// step.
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
  // A sheet that does not offer the protection interface counts as unprotected.
  bool IsProtected() override {
    Reference<css::util::XProtectable> protectable(sheet_, UNO_QUERY);
    return protectable.is() && protectable->isProtected();
  }
  // The texts are read as stored, range by range: a cell's shown text adds
  // what its number format adds. The office's edit cells (formatted
  // stretches, more than one paragraph, tabs or fields) are read through
  // their text, and run by run.
  std::vector<Cell> TextCells() override {
    // The two vectors run in parallel: positions[i] is the place of cells[i].
    std::vector<Cell> cells;
    std::vector<css::table::CellAddress> positions;
    Strings(&cells, &positions);
    // Keyed by row and column, so each text cell can be looked up by itself; a formatted range
    // B2:C3 adds four entries.
    std::set<std::pair<sal_Int32, sal_Int32>> editCells;
    for (const css::table::CellRangeAddress& range : Ranges(css::sheet::CellFlags::FORMATTED)) {
      for (sal_Int32 row = range.StartRow; row <= range.EndRow; ++row) {
        for (sal_Int32 column = range.StartColumn; column <= range.EndColumn; ++column)
          editCells.emplace(row, column);
      }
    }
    Reference<css::table::XCellRange> sheet(sheet_, UNO_QUERY_THROW);
    for (size_t i = 0; i < cells.size(); ++i) {
      const css::table::CellAddress& a = positions[i];
      const bool edit = editCells.count({a.Row, a.Column}) > 0;
      // Plain cells keep the text fetched in bulk, which saves several office calls for each. The
      // second test catches cells that are not listed as formatted but whose stored text shows a
      // tab or a field.
      if (!edit && cells[i].text.find(kEditFeature) == Text::npos) continue;
      std::vector<Text> runs;
      cells[i].text = ReadEditCell(
          Reference<css::text::XText>(sheet->getCellByPosition(a.Column, a.Row), UNO_QUERY_THROW),
          &runs);
      // `runs` stays empty for a cell with a single run, or one reread only for its tab or field,
      // so a filled `runs` means at least two stretches to write separately.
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
    // Checked before the first edit, so a mismatch leaves the cell as it was.
    if (texts.size() != cell.runs.size()) throw OfficeError("the cell's runs changed");
    Reference<css::text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    // The whole text is selected and read through the same cursor that is moved later, because the
    // starts found in it serve as that cursor's positions.
    cursor->gotoEnd(true);
    std::vector<sal_Int32> starts;
    if (!RunStarts(cursor->getString(), cell.runs, &starts)) return SetCellRunsByWalk(text, texts);
    for (size_t i = texts.size(); i-- > 0;) {
      const OUString old = ToOUString(cell.runs[i]);
      const OUString run = ToOUString(texts[i]);
      // An unchanged run is not touched at all.
      if (old == run) continue;
      // With the runs "ab" and "cd" and the new texts "xyz" and "cd", the second run is skipped;
      // for the first the cursor goes to 2, the insertion gives "abxyzcd", and removing positions
      // 0 to 2 leaves "xyzcd".
      MoveCursor(cursor, starts[i] + old.getLength());
      // `false` keeps the insertion from replacing what the range covers; the old run is removed
      // separately below.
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
    // The first move places the cursor without expanding and the second expands it, so the range
    // covers the used area and not the whole sheet that createCursor starts with. Only the font
    // for Asian text is set; the one for Western text stays.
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
    // The page is walked here and not by ShapesOf, since comment captions have to be dropped
    // before shapes are made of them.
    for (sal_Int32 i = 0, n = page->getCount(); i < n; ++i) {
      Reference<css::drawing::XShape> shape(page->getByIndex(i), UNO_QUERY);
      if (!shape.is() || IsCommentCaption(shape)) continue;
      out.push_back(MakeShape(shape));
    }
    return out;
  }
  std::vector<std::unique_ptr<TextBody>> Comments() override {
    std::vector<std::unique_ptr<TextBody>> out;
    Reference<css::sheet::XSheetAnnotationsSupplier> supplier(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> notes(supplier->getAnnotations(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = notes->getCount(); i < n; ++i) {
      Reference<css::text::XSimpleText> text(notes->getByIndex(i), UNO_QUERY);
      if (text.is()) out.push_back(MakeSimpleTextBody(text));
    }
    return out;
  }
  std::vector<std::unique_ptr<Chart>> Charts() override {
    std::vector<std::unique_ptr<Chart>> out;
    Reference<css::table::XTableChartsSupplier> supplier(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> charts(supplier->getCharts(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = charts->getCount(); i < n; ++i) {
      Reference<css::document::XEmbeddedObjectSupplier> object(charts->getByIndex(i), UNO_QUERY);
      // Querying an empty reference gives an empty one, so this may stand before the check of
      // `object`. A chart without a name interface is still returned, with an empty name.
      Reference<css::container::XNamed> named(object, UNO_QUERY);
      if (!object.is()) continue;
      Reference<css::chart::XChartDocument> chart(object->getEmbeddedObject(), UNO_QUERY);
      if (chart.is()) out.push_back(MakeChart(named.is() ? named->getName() : OUString(), chart));
    }
    return out;
  }

 private:
  // An edit cell's text as the office edits it, its paragraphs joined by
  // "\n", and its runs: the portions of text (fields are no runs).
  static Text ReadEditCell(const Reference<css::text::XText>& text, std::vector<Text>* runs) {
    // Two levels are walked: the text lists its paragraphs, and each paragraph its portions. Two
    // paragraphs "a" and "b" give "a\nb".
    Reference<css::container::XEnumeration> paragraphs =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    Text whole;
    for (bool first = true; paragraphs->hasMoreElements(); first = false) {
      Reference<css::container::XEnumerationAccess> paragraph(paragraphs->nextElement(), UNO_QUERY);
      // Added before the paragraph is checked, so one that cannot be listed still counts as an
      // empty line and the number of lines stays right.
      if (!first) whole += u'\n';
      if (!paragraph.is()) continue;
      Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
      while (portions->hasMoreElements()) {
        Reference<css::text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
        if (!portion.is()) continue;
        const Text portionText = FromOUString(portion->getString());
        whole += portionText;
        Reference<css::beans::XPropertySet> props(portion, UNO_QUERY);
        // A field's text is in `whole` but not in `runs`, so the runs joined together can be
        // shorter than the text.
        if (props.is() && Get<OUString>(props, "TextPortionType") == "Text")
          runs->push_back(portionText);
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
    // One getDataArray call brings a whole range, where reading cell by cell would cost several
    // calls for each, a round trip apiece over the pipe.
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
          // The array mixes numbers and texts; an entry that is no string is skipped.
          if (!(rows[r][c] >>= text)) continue;
          css::table::CellAddress a;
          a.Sheet = range.Sheet;
          // The indexes count from the range's corner: in B3:C4, r = 1 and c = 0 give row 3 and
          // column 1, which is B4.
          a.Column = range.StartColumn + c;
          a.Row = range.StartRow + r;
          found.emplace_back(a.Row, a.Column, Cell{CellAddressText(a), FromOUString(text)});
        }
      }
    }
    // Ranges follow one another whole, so their cells can be out of row order: A1:A2 followed by
    // B1 has to become A1, B1, A2. Only row and column are compared, never the Cell.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (auto& [row, column, cell] : found) {
      css::table::CellAddress a;
      // A fixed value will do, because TextCells uses only the column and the row, and looks the
      // cell up on its own sheet.
      a.Sheet = 0;
      a.Column = column;
      a.Row = row;
      positions->push_back(a);
      cells->push_back(std::move(cell));
    }
  }
  void SetCellRunsByWalk(const Reference<css::text::XText>& text, const std::vector<Text>& texts) {
    std::vector<Reference<css::text::XTextRange>> runs;
    // The ranges are gathered before anything is written, so the walk is over when the edits
    // begin.
    WalkPortions(text, [&](const Reference<css::text::XTextRange>& r) { runs.push_back(r); });
    // The cell now has another number of runs than when it was read, so the new texts can no
    // longer be paired with them; nothing has been written yet.
    if (runs.size() != texts.size()) throw OfficeError("the cell's runs changed");
    // The same order as in SetCellRuns, last run first and the new text in before the old goes,
    // but each place comes from the run's own range and not from a counted position.
    for (size_t i = runs.size(); i-- > 0;) {
      const OUString run = ToOUString(texts[i]);
      if (runs[i]->getString() == run) continue;
      text->insertString(runs[i]->getEnd(), run, false);
      runs[i]->setString(OUString());
    }
  }
  // The name lookup gives a range even for one cell, and (0, 0) is its top left cell: "B4" gives
  // B4, and "B4:C5" would give B4 too.
  Reference<css::table::XCell> CellAt(const Text& address) {
    Reference<css::table::XCellRange> range(sheet_, UNO_QUERY_THROW);
    return range->getCellRangeByName(ToOUString(address))->getCellByPosition(0, 0);
  }
  static bool IsCommentCaption(const Reference<css::drawing::XShape>& shape) {
    if (shape->getShapeType() != "com.sun.star.drawing.CaptionShape") return false;
    const OUString layer =
        Get<OUString>(Reference<css::beans::XPropertySet>(shape, UNO_QUERY_THROW), "LayerName");
    // The layer is what tells the two apart: a caption on another layer is a callout drawn on the
    // sheet and stays a shape.
    return layer == "hidden" || layer == "intern";
  }
  // The office's own calls write into protected sheets too: a locked cell of
  // a protected sheet is refused here.
  Reference<css::table::XCell> WritableCell(const Text& address) {
    Reference<css::table::XCell> cell = CellAt(address);
    // The sheet's protection is asked first because cells are marked as locked by default; the
    // mark alone would refuse ordinary cells of an unprotected sheet.
    if (IsProtected()) {
      css::util::CellProtection protection;
      Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
          ->getPropertyValue(Ascii("CellProtection")) >>= protection;
      if (protection.IsLocked) throw OfficeError("the cell " + ToUtf8(address) + " is locked");
    }
    return cell;
  }
  // Reads cells one at a time, for contents that `textOf` has to take from the cell itself. The
  // address comes from each cell, and the order of the enumeration is not relied on: the result is
  // sorted afterwards.
  template <typename F>
  std::vector<Cell> Cells(sal_Int16 flags, F&& textOf) {
    Reference<css::sheet::XCellRangesQuery> query(sheet_, UNO_QUERY_THROW);
    Reference<css::container::XEnumerationAccess> cells(query->queryContentCells(flags)->getCells(),
                                                        UNO_QUERY_THROW);
    std::vector<std::tuple<sal_Int32, sal_Int32, Cell>> found;
    Reference<css::container::XEnumeration> e = cells->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::table::XCell> cell(e->nextElement(), UNO_QUERY_THROW);
      const css::table::CellAddress a =
          Reference<css::sheet::XCellAddressable>(cell, UNO_QUERY_THROW)->getCellAddress();
      found.emplace_back(a.Row, a.Column, Cell{CellAddressText(a), FromOUString(textOf(cell))});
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

}  // namespace

std::unique_ptr<Sheet> MakeSheet(Reference<css::sheet::XSpreadsheet> sheet) {
  return std::make_unique<UnoSheet>(std::move(sheet));
}

}  // namespace vok::office
