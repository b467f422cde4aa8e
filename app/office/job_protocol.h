// How the program hands a conversion job to the component inside the office
// and gets its result back: the job's arguments as named values, the result as
// named values, and the two callbacks (texts to convert, progress) as the
// program's own UNO objects. UNO runs a callback on the thread that is blocked
// in the job's execute, so the program converts on its own calling thread.
#ifndef VOKAPP_OFFICE_JOB_PROTOCOL_H_
#define VOKAPP_OFFICE_JOB_PROTOCOL_H_

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/task/XStatusIndicator.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XStringMapping.hpp>

#include "office/pass.h"

namespace vok::office {

// The component's service and implementation name.
inline constexpr char kPassJobName[] = "org.vokline.office.PassJob";

struct JobCallbacks {
  com::sun::star::uno::Reference<com::sun::star::util::XStringMapping> converter;
  com::sun::star::uno::Reference<com::sun::star::task::XStatusIndicator> progress;  // may be empty
};

com::sun::star::uno::Sequence<com::sun::star::beans::NamedValue> JobArguments(
    const JobRequest& request, const JobCallbacks& callbacks);
// Throws OfficeError when an argument is missing.
JobRequest ReadJobArguments(
    const com::sun::star::uno::Sequence<com::sun::star::beans::NamedValue>& arguments,
    JobCallbacks& callbacks);

com::sun::star::uno::Any PackJobResult(const JobResult& result);
JobResult UnpackJobResult(const com::sun::star::uno::Any& packed);

// The component's side of the callbacks.
class MappingConverter : public Converter {
 public:
  explicit MappingConverter(
      com::sun::star::uno::Reference<com::sun::star::util::XStringMapping> mapping)
      : mapping_(std::move(mapping)) {}
  std::vector<Text> Convert(const std::vector<Text>& texts) override;

 private:
  com::sun::star::uno::Reference<com::sun::star::util::XStringMapping> mapping_;
};

class IndicatorProgress : public ProgressSink {
 public:
  explicit IndicatorProgress(
      com::sun::star::uno::Reference<com::sun::star::task::XStatusIndicator> indicator)
      : indicator_(std::move(indicator)) {}
  void Progress(int value, const Text& label) override;

 private:
  com::sun::star::uno::Reference<com::sun::star::task::XStatusIndicator> indicator_;
};

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_JOB_PROTOCOL_H_
