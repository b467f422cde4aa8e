// The office as the batch runs reach it, and the route a run takes through it.
#ifndef VOKAPP_OFFICE_OFFICE_ROUTE_H_
#define VOKAPP_OFFICE_OFFICE_ROUTE_H_

#include <QString>
#include <optional>
#include <string>

#include "frame/convert_option.h"
#include "frame/failure.h"
#include "office/pass.h"

namespace vok {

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

#endif  // VOKAPP_OFFICE_OFFICE_ROUTE_H_
