// Word documents of the batch runs: converted by the Writer pass inside the
// program's office, their texts through the engine with the direction and
// column pair of the Word route.
#ifndef VOKAPP_OFFICE_WORD_ROUTE_H_
#define VOKAPP_OFFICE_WORD_ROUTE_H_

#include <QString>
#include <string>

#include "office/office_session.h"

class dlgProgress;

namespace vok {

// A pass's progress on a batch run's progress window: the bar and the sheet
// or slide label.
class WindowProgress final : public office::ProgressSink {
 public:
  explicit WindowProgress(dlgProgress& window) : window_(window) {}
  void Progress(int value, const office::Text& label) override;

 private:
  dlgProgress& window_;
};

// The engine's direction (0 S->T, 1 T->S, 2 T->T, 3 S->S) and column pair
// (high byte source column, low byte target column; 0 no user phrase tables)
// for a window's four options. Direction: bCode and bB52GB 1, bCode alone 0,
// bB52GB alone 2, neither 3. Pair: 0 without bPhrase; else for a script change
// 1 when bB52GB (column 0 to 1) or 256 (column 1 to 0), for a same-script
// conversion 1 when bL2R or 256.
struct WordRouteMode {
  int direction;
  int pair;
};
WordRouteMode WordRouteModeOf(bool bCode, bool bB52GB, bool bPhrase, bool bL2R);

// Converts each text through _VokConvertStringUUEx with one mode; "" for an
// empty text and for a failed conversion (logged under "ConvertUString").
class WordRouteConverter : public office::Converter {
 public:
  explicit WordRouteConverter(WordRouteMode mode) : mode_(mode) {}
  std::vector<office::Text> Convert(const std::vector<office::Text>& texts) override;

 private:
  WordRouteMode mode_;
};

// Converts one Word document into the output path, stored in the format the
// output's extension names. Sets the conversion state (SetConvertOption) for
// the target font. Trace lines go to the run log and failures to the error
// log; false when the document was not converted (nothing is then written).
bool ConvertWordDocument(const QString& input, const QString& output, bool bCode, bool bPhrase,
                         bool bB52GB, bool bL2R, office::ProgressSink* progress = nullptr,
                         OfficeSession& office = OfficeSession::Program());

// The same for any pass of the office ("ConvertDOC", "ConvertXLS",
// "ConvertPPT"): the texts of every office route go through the engine with
// the direction and column pair above. A pass the office does not know fails
// the document with a record in the error log.
bool ConvertOfficeDocument(const std::string& pass, const QString& input, const QString& output,
                           bool bCode, bool bPhrase, bool bB52GB, bool bL2R,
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
  // ConvertOfficeDocument with the pass; false when the document was not
  // converted (the route logs why).
  virtual bool Convert(const std::string& pass, const QString& input, const QString& output,
                       bool bCode, bool bPhrase, bool bB52GB, bool bL2R,
                       office::ProgressSink* progress);
};

// The installed route, or the program's.
OfficeRoute& CurrentOfficeRoute();
// Replaces the route (tests; the caller keeps it alive); nullptr restores the program's.
void InstallOfficeRoute(OfficeRoute* route);

}  // namespace vok

#endif  // VOKAPP_OFFICE_WORD_ROUTE_H_
