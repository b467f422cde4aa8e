// An office route that starts and ends at once and "converts" a document by
// copying it: for tests of what every run shares, where what the office does
// to a document plays no part.
#ifndef VOKAPP_TESTSUPPORT_COPYING_OFFICE_H_
#define VOKAPP_TESTSUPPORT_COPYING_OFFICE_H_

#include <QFile>
#include <QString>
#include <optional>
#include <string>

#include "frame/failure.h"
#include "office/office_route.h"

namespace vok::test {

class CopyingOffice : public OfficeRoute {
 public:
  CopyingOffice() { InstallOfficeRoute(this); }
  ~CopyingOffice() override { InstallOfficeRoute(nullptr); }
  CopyingOffice(const CopyingOffice&) = delete;
  CopyingOffice& operator=(const CopyingOffice&) = delete;

  bool Init(OfficeApp) override { return true; }
  bool Exit(OfficeApp) override { return true; }
  std::optional<Failure> Convert(const std::string&, const QString& input, const QString& output,
                                 const ConvertOptions&, office::ProgressSink*) override {
    ++documents;
    QFile::remove(output);
    if (QFile::copy(input, output)) return std::nullopt;
    return MakeFailure(kPathFileAccess, output);
  }

  int documents = 0;
};

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_COPYING_OFFICE_H_
