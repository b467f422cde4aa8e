// One Office document converted by a pass inside the program's office, its
// texts through the engine with the direction and column pair of the Word
// route (the mode every office route uses).
#ifndef VOKAPP_OFFICE_DOCUMENT_CONVERSION_H_
#define VOKAPP_OFFICE_DOCUMENT_CONVERSION_H_

#include <QString>
#include <optional>
#include <string>

#include "frame/convert_option.h"
#include "frame/failure.h"
#include "office/office_session.h"

namespace vok {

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

}  // namespace vok

#endif  // VOKAPP_OFFICE_DOCUMENT_CONVERSION_H_
