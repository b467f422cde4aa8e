// The Writer pass: a word-processor document converted story by story.
//
// Every story (the body with its tables, text frames, drawing shapes with
// text, the headers and footers of every page style, footnotes, endnotes and
// comments) is read run by run, its texts converted in one call, and the runs
// whose text changed rewritten with their formatting kept; then the East Asian
// font of the target script goes on every story and the text properties are
// converted. Trace lines: "Document Opened:<input>, SaveAs:<output>" at the
// start, "--- Document Closed:<output>" and "--- Process Time(in seconds):<s>"
// at the end. Progress 5 at the start, 90 before the properties, 100 at the end.
#ifndef VOKAPP_OFFICE_WRITER_PASS_H_
#define VOKAPP_OFFICE_WRITER_PASS_H_

#include "office/pass.h"

namespace vok::office {

// Throws OfficeError for a document that is not a text document.
bool ConvertDOC(Document& document, PassContext& context);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_WRITER_PASS_H_
