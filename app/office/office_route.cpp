/*
 * Forwards each batch operation to the matching application function or to the document
 * conversion, and keeps the one pointer that lets another route take the program's place.
 */
#include "office/office_route.h"

#include "office/document_conversion.h"
#include "office/office_apps.h"

namespace vok {

bool OfficeRoute::Init(OfficeApp app) {
  switch (app) {
    case OfficeApp::kWord:
      return InitWordApp();
    case OfficeApp::kExcel:
      return InitExcelApp();
    case OfficeApp::kPowerPoint:
      return InitPowerPointApp();
  }
  // Reached only with a value outside the enumeration, which counts as a failed start.
  return false;
}

bool OfficeRoute::Exit(OfficeApp app) {
  switch (app) {
    case OfficeApp::kWord:
      return ExitWordApp();
    case OfficeApp::kExcel:
      return ExitExcelApp();
    case OfficeApp::kPowerPoint:
      return ExitPowerPointApp();
  }
  return false;
}

std::optional<Failure> OfficeRoute::Convert(const std::string& pass, const QString& input,
                                            const QString& output, const ConvertOptions& options,
                                            office::ProgressSink* progress) {
  return ConvertOfficeDocument(pass, input, output, options, progress);
}

namespace {

OfficeRoute*& InstalledRoute() {
  static OfficeRoute* route = nullptr;
  return route;
}

}  // namespace

OfficeRoute& CurrentOfficeRoute() {
  static OfficeRoute program;
  // The pointer is looked up on each call, so an installed route takes effect from the next call;
  // a reference obtained earlier still names the former route.
  return InstalledRoute() ? *InstalledRoute() : program;
}

void InstallOfficeRoute(OfficeRoute* route) { InstalledRoute() = route; }

}  // namespace vok
