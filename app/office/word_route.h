// Word documents of the batch runs: converted by the Writer pass inside the
// program's office, their texts through the engine with the direction and
// column pair of the Word route.
#ifndef VOKAPP_OFFICE_WORD_ROUTE_H_
#define VOKAPP_OFFICE_WORD_ROUTE_H_

#include <QString>
#include <optional>
#include <string>

#include "frame/convert_option.h"
#include "frame/failure.h"
#include "office/office_session.h"

namespace vok {

class RunProgress;

// A pass's progress reported as the run's: the percentage and the sheet or slide.
class WindowProgress final : public office::ProgressSink {
 public:
  explicit WindowProgress(RunProgress& run) : run_(run) {}
  void Progress(int value, const office::Text& label) override;

 private:
  RunProgress& run_;
};

// Converts each text through _VokConvertStringUUEx with one mode
// (WordRouteModeOf, convert_option.h); "" for an
// empty text and for a failed conversion (logged under "ConvertUString").
class WordRouteConverter : public office::Converter {
 public:
  explicit WordRouteConverter(WordRouteMode mode) : mode_(mode) {}
  std::vector<office::Text> Convert(const std::vector<office::Text>& texts) override;

 private:
  WordRouteMode mode_;
};

// An input of no bytes is no document, whatever its name: the office would
// open it as a new, blank one and store that. Its failure ("空文件", on the
// input's side), or nullopt.
std::optional<Failure> EmptyDocument(const QString& input);

// Converts one document through a pass of the office ("ConvertDOC",
// "ConvertXLS", "ConvertPPT") into the output path, stored in the format the
// output's extension names: the texts of every office route go through the
// engine with the Word route's mode of the options. Sets the conversion state
// (SetConvertOption), and hands the office the target font, all its passes read. Trace lines go to
// the run log and failures to the error log under the pass's name; the failure (its side, the
// input's or output's path and the reason) when the document was not converted (nothing is then
// written), else nullopt. A pass the office does not know fails the document, and so does an empty
// input (EmptyDocument).
std::optional<Failure> ConvertOfficeDocument(const std::string& pass, const QString& input,
                                             const QString& output, const ConvertOptions& options,
                                             office::ProgressSink* progress = nullptr,
                                             OfficeSession& office = OfficeSession::Program());

// The office as the batch runs reach it: the application a run starts and
// ends around its rows, and one document through a pass. The program's route
// is the program's office (office_apps.h, ConvertOfficeDocument); tests
// install their own.
enum class OfficeApp { kWord, kExcel, kPowerPoint };

class OfficeRoute {
 public:
  virtual ~OfficeRoute() = default;
  // InitWordApp, InitExcelApp or InitPowerPointApp, and their Exit.
  virtual bool Init(OfficeApp app);
  virtual bool Exit(OfficeApp app);
  // ConvertOfficeDocument with the pass; the failure when the document was
  // not converted (the route logs it under the pass's name too).
  virtual std::optional<Failure> Convert(const std::string& pass, const QString& input,
                                         const QString& output, const ConvertOptions& options,
                                         office::ProgressSink* progress);
};

// The installed route, or the program's.
OfficeRoute& CurrentOfficeRoute();
// Replaces the route (tests; the caller keeps it alive); nullptr restores the program's.
void InstallOfficeRoute(OfficeRoute* route);

}  // namespace vok

#endif  // VOKAPP_OFFICE_WORD_ROUTE_H_
