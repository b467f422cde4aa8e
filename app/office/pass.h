// Conversion passes over office documents and the job that runs one.
//
// A pass converts one open document in memory: it reads texts, hands them to
// the context's converter in batches, writes them back, and reports trace
// lines, error records and progress through the context. The job around it
// opens the input read-only, runs the pass, and stores the result under the
// output path. Jobs run in the program over the fake office or over the pipe,
// and inside the office process (office_component.cpp) with the program's
// converter called back; the pass code is the same.
#ifndef VOKAPP_OFFICE_PASS_H_
#define VOKAPP_OFFICE_PASS_H_

#include <string>
#include <vector>

#include "office/document.h"

namespace vok::office {

// What a pass takes of the program's conversion state: the target script's
// font, put on converted text ("" leaves the fonts alone). The texts
// themselves go through the job's Converter.
struct ConversionState {
  Text fontName;
};

// Converts texts: one result per text, "" for an empty text and for a failed one.
class Converter {
 public:
  virtual ~Converter() = default;
  virtual std::vector<Text> Convert(const std::vector<Text>& texts) = 0;
};

// Receives a pass's progress: the value from 0 to 100 and a label ("Sheet(2)").
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Progress(int value, const Text& label) = 0;
};

// A failure a pass records; the program writes it to the error log.
// A failure of the job's input or output names its side and leaves the path
// to the program, which names the file the user knows (never a temporary one).
struct ErrorRecord {
  std::string procedure;
  int number = 0;  // the program's failure number; 51 for a refused office call
  Text detail;     // what the office or the system said beyond the number
  Side side = Side::kNone;
};

struct JobRequest {
  std::string pass;    // the pass's name (FindPass)
  std::string input;   // opened read-only
  std::string output;  // written through StoreInto; nothing is written on failure
  std::string filter;  // "" for the filter the output's extension names
  ConversionState state;
};

struct JobResult {
  bool ok = false;
  std::vector<Text> traces;  // run-log lines, in order
  std::vector<ErrorRecord> errors;
};

// Inside a catch block: the text of a failure that is no std::exception (an
// office's own exception types), "" when it cannot tell.
using FailureDescriber = std::string (*)();

class PassContext {
 public:
  PassContext(const JobRequest& request, Converter& converter, ProgressSink* progress,
              JobResult& result)
      : request_(request), converter_(converter), progress_(progress), result_(result) {}

  const JobRequest& request() const { return request_; }
  const ConversionState& state() const { return request_.state; }
  std::vector<Text> Convert(const std::vector<Text>& texts) { return converter_.Convert(texts); }
  Text Convert(const Text& text);
  void Progress(int value, const Text& label) {
    if (progress_) progress_->Progress(value, label);
  }
  void Trace(const Text& line) { result_.traces.push_back(line); }
  void LogError(const std::string& procedure, int number, const Text& detail,
                Side side = Side::kNone) {
    result_.errors.push_back({procedure, number, detail, side});
  }
  // Inside a catch block: records the failure being handled under the procedure.
  void LogFailure(const std::string& procedure);
  void setDescriber(FailureDescriber describe) { describe_ = describe; }

 private:
  const JobRequest& request_;
  Converter& converter_;
  ProgressSink* progress_;
  JobResult& result_;
  FailureDescriber describe_ = nullptr;
};

// Building blocks of the passes. ConvertBody converts a body's runs in one
// call, writes back only runs whose conversion is neither empty nor equal, and
// puts the state's font on the body when one is set. A body that groups its
// runs into stretches of running text has each stretch converted as one text
// (a phrase may span runs) and the result laid over its runs (LayOverRuns).
// ConvertProperties does the same for the document's text properties.
void ConvertBody(TextBody& body, PassContext& context);
void ConvertProperties(Document& document, PassContext& context);

// Lays the conversion of a stretch's runs joined (`whole`) back over the runs:
// each character goes to the run its source character came from, found by
// matching `whole` against the runs converted one by one (`alone`; "" where
// that failed, then the run itself stands in). A replacement that changes the
// length or spans runs goes whole into the run where it starts; a run may
// come out empty.
std::vector<Text> LayOverRuns(const std::vector<Text>& runs, const std::vector<Text>& alone,
                              const Text& whole);

// A pass: true when the document may be stored.
using PassFunction = bool (*)(Document& document, PassContext& context);

// The pass of a name, or null. "CopyDocument" converts nothing (the open and
// store alone); "ConvertTexts" converts every text of every kind of document
// run by run, with the state's font, and the text properties; "ConvertDOC" is
// the Writer pass (writer_pass.h), "ConvertPPT" the Impress pass (impress_pass.h).
PassFunction FindPass(const std::string& name);

// Opens the input, runs the pass and stores the output. Any failure is an
// error record under the pass's name and gives ok false with nothing written;
// the document is closed in every case.
JobResult RunJob(Office& office, const JobRequest& request, Converter& converter,
                 ProgressSink* progress, FailureDescriber describe = nullptr);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_PASS_H_
