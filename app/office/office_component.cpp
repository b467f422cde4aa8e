// The component the office loads from the program folder: one job service
// that runs a conversion pass on a document inside the office process, with
// the program's converter and progress called back. Each office call is then a
// plain function call instead of a round trip over the pipe.
#include <uno/lbnames.h>

#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cstring>

#include "office/job_protocol.h"
#include "office/uno_document.h"

namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;
using vok::office::JobCallbacks;

class PassJob : public cppu::WeakImplHelper2<css::task::XJob, css::lang::XServiceInfo> {
 public:
  explicit PassJob(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

  Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
    vok::office::JobResult result;
    try {
      JobCallbacks callbacks;
      const vok::office::JobRequest request = vok::office::ReadJobArguments(arguments, callbacks);
      vok::office::UnoOffice office(context_);
      vok::office::MappingConverter converter(callbacks.converter);
      vok::office::IndicatorProgress progress(callbacks.progress);
      result = vok::office::RunJob(office, request, converter,
                                   callbacks.progress.is() ? &progress : nullptr,
                                   vok::office::DescribeUnoException);
    } catch (const std::exception& e) {
      result.errors.push_back(
          {"PassJob", vok::office::kRefusedCallNumber, vok::office::FromUtf8(e.what())});
    }
    return vok::office::PackJobResult(result);
  }

  OUString SAL_CALL getImplementationName() override {
    return OUString::createFromAscii(vok::office::kPassJobName);
  }
  sal_Bool SAL_CALL supportsService(const OUString& name) override {
    return name.equalsAscii(vok::office::kPassJobName);
  }
  Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return Names(); }

  static Sequence<OUString> Names() {
    Sequence<OUString> names(1);
    names[0] = OUString::createFromAscii(vok::office::kPassJobName);
    return names;
  }

 private:
  Reference<css::uno::XComponentContext> context_;
};

Reference<css::uno::XInterface> SAL_CALL
CreatePassJob(const Reference<css::uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new PassJob(context));
}

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void SAL_CALL
component_getImplementationEnvironment(const char** environment, uno_Environment**) {
  *environment = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

extern "C" SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* implementation,
                                                                    void*, void*) {
  if (std::strcmp(implementation, vok::office::kPassJobName) != 0) return nullptr;
  Reference<css::lang::XSingleComponentFactory> factory = cppu::createSingleComponentFactory(
      CreatePassJob, OUString::createFromAscii(vok::office::kPassJobName), PassJob::Names());
  factory->acquire();
  return factory.get();
}
