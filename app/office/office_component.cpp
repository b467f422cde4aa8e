// The component the office loads from the program folder: one job service
// that runs a conversion pass on a document inside the office process, with
// the program's converter and progress called back. Each office call is then a
// plain function call instead of a round trip over the pipe.
//
// The job runs on the office's main thread: called over the bridge, it would
// otherwise run beside the office's own idle work, and the office frees some
// of its text objects on whatever thread lets them go last. The main thread
// takes on the calling thread's identity for the time of the job, so that the
// callbacks reach the program on the thread that waits for the job.
#include <rtl/byteseq.h>
#include <uno/lbnames.h>
#include <uno/threadpool.h>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <condition_variable>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cstring>
#include <functional>
#include <mutex>
#include <rtl/ref.hxx>

#include "office/job_protocol.h"
#include "office/uno_document.h"

namespace {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;
using vok::office::JobCallbacks;

// Work handed to the office's main thread, and waited for.
class MainThreadWork : public cppu::WeakImplHelper1<css::awt::XCallback> {
 public:
  explicit MainThreadWork(std::function<void()> work) : work_(std::move(work)) {}

  void SAL_CALL notify(const Any&) override {
    try {
      work_();
    } catch (...) {
      // the work reports its own failures; nothing may reach the event loop
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    finished_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
  }

 private:
  std::function<void()> work_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
};

class PassJob : public cppu::WeakImplHelper2<css::task::XJob, css::lang::XServiceInfo> {
 public:
  explicit PassJob(Reference<css::uno::XComponentContext> context) : context_(std::move(context)) {}

  // Called over the bridge, never on the office's main thread (which would
  // wait for itself).
  Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
    Reference<css::awt::XRequestCallback> mainThread;
    try {
      mainThread = css::awt::AsyncCallback::create(context_);
    } catch (const css::uno::Exception&) {
      return Run(arguments);  // an office without an event loop to post to
    }
    sal_Sequence* caller = nullptr;
    uno_getIdOfCurrentThread(&caller);
    Any result;
    bool ran = false;
    rtl::Reference<MainThreadWork> work(new MainThreadWork([&] {
      if (!uno_bindIdToCurrentThread(caller)) return;  // the main thread has its own
      ran = true;
      result = Run(arguments);
      uno_releaseIdFromCurrentThread();
    }));
    mainThread->addCallback(Reference<css::awt::XCallback>(work.get()), Any());
    work->Wait();
    uno_releaseIdFromCurrentThread();
    rtl_byte_sequence_release(caller);
    return ran ? result : Run(arguments);
  }

 private:
  Any Run(const Sequence<css::beans::NamedValue>& arguments) {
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
    } catch (const css::uno::Exception& e) {
      result.errors.push_back(
          {"PassJob", vok::office::kRefusedCallNumber, vok::office::FromOUString(e.Message)});
    }
    return vok::office::PackJobResult(result);
  }

 public:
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
