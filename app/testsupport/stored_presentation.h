// The texts of a presentation as the office stores it: the office opens the
// file and stores a flat XML copy of it, and the texts and their fonts are read
// from that copy.
//
// The tests never walk a presentation's text objects over the office's pipe:
// LibreOffice frees those objects on a bridge thread when the test lets them
// go, and now and then that brings the office down.
#ifndef VOKAPP_TESTSUPPORT_STORED_PRESENTATION_H_
#define VOKAPP_TESTSUPPORT_STORED_PRESENTATION_H_

#include <string>
#include <vector>

#include "office/document.h"

namespace vok::test {

// One text of a presentation. line is "<where> <text>", where is "slide",
// "notes" or "master", and the text of a group member, a table cell or a
// chart's part is marked "member ", "cell " or "chart "; the paragraphs of a
// text are joined by "\n". The fonts are those of every character of the
// text, "" where they differ or none is set.
struct StoredText {
  std::string line;
  std::string asianFont;
  std::string westernFont;
};

// Every text of the presentation at path, in document order: masters first,
// then the header, footer and date texts of the pages ("header <text>",
// "footer <text>", "date <text>"), then each slide ("slide <name>" before its
// texts) and its notes; the first line is "Title <title>". Throws office::OfficeError when the office cannot
// open or store it.
std::vector<StoredText> StoredPresentation(office::Office& office, const std::string& path);

// The lines of StoredPresentation.
std::vector<std::string> StoredPresentationLines(office::Office& office, const std::string& path);

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_STORED_PRESENTATION_H_
