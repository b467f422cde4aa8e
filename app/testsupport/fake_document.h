// An in-memory office for tests and for runs without an office: documents are
// plain data that a test builds, Open gives a copy of the data behind the
// document interface, and StoreTo files the copy under the path. Every write
// through the interface is recorded as one line in the office's write log.
#ifndef VOKAPP_TESTSUPPORT_FAKE_DOCUMENT_H_
#define VOKAPP_TESTSUPPORT_FAKE_DOCUMENT_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/document.h"

namespace vok::office {

struct FakeText {
  std::vector<Text> runs;
  Text font;                           // the East Asian font last set, "" when none
  std::vector<size_t> stretches = {};  // TextBody::Stretches
};

struct FakeChart {
  Text name;
  std::vector<FakeText> texts;
  std::vector<Series> series = {};
};

struct FakeShape {
  Text type = u"com.sun.star.drawing.TextShape";
  Text name;
  std::optional<FakeText> text;
  std::vector<FakeShape> members;  // a group's members
  std::vector<FakeText> cells;     // a table's cells
  std::optional<FakeChart> chart;
  bool unreadableChart = false;         // ChartObject throws: a chart object that is no chart
  Text progId;                          // a form control's
  std::map<Text, FakeText> properties;  // a form control's "Caption" and "Text"
  bool broken = false;                  // every call on the shape throws
};

struct FakeSheet {
  Text name;
  bool isProtected = false;
  std::vector<Cell> textCells;
  std::vector<Cell> formulaCells;
  Text font;
  std::vector<FakeShape> shapes;
  std::vector<FakeText> comments;
  std::vector<FakeChart> charts;
};

struct FakePage {
  Text name;
  std::vector<FakeShape> shapes;
  std::vector<FakeShape> notes;  // the notes page's shapes
  bool hasNotes = false;
  std::optional<FakeText> headerFooter = {};  // the header, footer and date texts
};

struct FakeStory {
  StoryType type = StoryType::kMain;
  FakeText text;
};

struct FakeDocumentData {
  DocumentKind kind = DocumentKind::kText;
  std::map<Text, Text> properties;  // the built-in ones and user-defined texts
  std::vector<FakeStory> stories;
  std::vector<FakeSheet> sheets;
  std::vector<FakePage> masters;
  std::optional<FakePage> handout;
  std::vector<FakePage> slides;
  bool failStore = false;    // StoreTo throws
  std::string storedFilter;  // the filter the stored copy was written with
};

class FakeOffice : public Office {
 public:
  // The document Open finds under the path.
  FakeDocumentData& Add(const std::string& path, FakeDocumentData data = {});
  // Open copies the data; a path never added fails as an unreadable file.
  std::unique_ptr<Document> Open(const std::string& path) override;

  // The document stored in the file at the path (StoreTo writes a small file
  // naming the copy, so renames and folders behave as with a real office);
  // null when the file holds no stored fake document.
  const FakeDocumentData* Stored(const std::string& path) const;

  // "<what> <value>" for every write, in order, e.g. "SetRuns 簡體|文字",
  // "SetName 工作表1", "SetProperty Title 標題", "StoreTo MS Word 97".
  std::vector<std::string> writes;
  int openDocuments = 0;

 private:
  std::map<std::string, FakeDocumentData> documents_;
  std::vector<FakeDocumentData> stored_;
  friend class FakeDocument;
};

}  // namespace vok::office

#endif  // VOKAPP_TESTSUPPORT_FAKE_DOCUMENT_H_
