// The Impress pass: a presentation converted master by master and slide by
// slide.
//
// Masters first (every slide master, the handout master, then the notes
// master of every slide master), then every slide with its notes page and its
// name, then the text properties. The texts of one page (a slide and its notes
// with its name, or one master) go to the converter in one call.
//
// Shapes by kind: controls are passed over; a chart object has its titles,
// axis titles, data labels and data-table labels converted (numbers stay); a
// group keeps its grouping and every text shape among its members is
// converted; a table has its cells converted; any other shape holding text is
// converted unless its whole text is "*". Notes pages have no "*" rule. A
// converted text is written back only when it changed and its conversion is
// not empty; the target script's font goes on every text that was converted
// (also when it converted to itself).
//
// Failures: one on a master is recorded under "TransPPTShapes" and the next
// shape is tried; one on a slide under "TransPPTSlide", and the rest of that
// slide and its notes are passed over; one in a chart under "TransGraphChart",
// and the rest of that chart is passed over; any other step under
// "ConvertPPT", and the next step is tried.
//
// Trace lines: "Presentation Opened:<input>, SaveAs:<output>", ".Do
// Slide:<name>(<number>/<index>), SlideID:<index>" for every slide, then
// "--- Presentation Closed:<output>" and "--- Process Time(in seconds):<s>".
// Progress: 10 at the start, 20 after the masters, plus 80 / slides (integer
// division) after each slide, labelled "Slide(<index>)", and 100 at the end.
#ifndef VOKAPP_OFFICE_IMPRESS_PASS_H_
#define VOKAPP_OFFICE_IMPRESS_PASS_H_

#include "office/pass.h"

namespace vok::office {

// Throws OfficeError for a document that is not a presentation.
bool ConvertPPT(Document& document, PassContext& context);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_IMPRESS_PASS_H_
