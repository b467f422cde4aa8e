#include "office/job_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <condition_variable>
#include <cppuhelper/implbase1.hxx>
#include <filesystem>
#include <mutex>
#include <thread>

#include "frame/event_wait.h"
#include "frame/failure.h"
#include "office/job_protocol.h"
#include "office/office_bridge.h"
#include "office/uno_document.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;

namespace {

// The program's converter as a UNO object the office calls back.
class StringMapping : public cppu::WeakImplHelper1<css::util::XStringMapping> {
 public:
  explicit StringMapping(office::Converter& converter) : converter_(converter) {}
  sal_Bool SAL_CALL mapStrings(Sequence<OUString>& strings) override {
    std::vector<office::Text> texts;
    texts.reserve(strings.getLength());
    for (sal_Int32 i = 0; i < strings.getLength(); ++i)
      texts.push_back(office::FromOUString(strings[i]));
    const std::vector<office::Text> converted = converter_.Convert(texts);
    if (converted.size() != texts.size()) return false;
    for (sal_Int32 i = 0; i < strings.getLength(); ++i)
      strings[i] = office::ToOUString(converted[i]);
    return true;
  }

 private:
  office::Converter& converter_;
};

class StatusIndicator : public cppu::WeakImplHelper1<css::task::XStatusIndicator> {
 public:
  explicit StatusIndicator(office::ProgressSink& sink) : sink_(sink) {}
  void SAL_CALL start(const OUString& text, sal_Int32) override { text_ = text; }
  void SAL_CALL end() override {}
  void SAL_CALL setText(const OUString& text) override { text_ = text; }
  void SAL_CALL setValue(sal_Int32 value) override {
    sink_.Progress(value, office::FromOUString(text_));
  }
  void SAL_CALL reset() override {}

 private:
  office::ProgressSink& sink_;
  OUString text_;
};

// A converter and a progress sink called from the thread that waits on the
// office, each call made on the application's thread (event_wait.h).
class HandedBackConverter final : public office::Converter {
 public:
  explicit HandedBackConverter(office::Converter& converter) : converter_(converter) {}
  std::vector<office::Text> Convert(const std::vector<office::Text>& texts) override {
    std::vector<office::Text> converted;
    CallOnApplicationThread([&] { converted = converter_.Convert(texts); });
    return converted;
  }

 private:
  office::Converter& converter_;
};

class HandedBackProgress final : public office::ProgressSink {
 public:
  explicit HandedBackProgress(office::ProgressSink* sink) : sink_(sink) {}
  void Progress(int value, const office::Text& label) override {
    if (sink_) CallOnApplicationThread([&] { sink_->Progress(value, label); });
  }

 private:
  office::ProgressSink* sink_;
};

// An exception of the office in the program's words, with the office's own
// text (its source position left out, as every office reason is: job_log.h).
QString OfficeErrorText(const css::uno::Exception& e) {
  return ResString(kFailOfficeError).arg(FromOU(e.Message));
}

}  // namespace

office::JobResult FailedJob(const office::JobRequest& request, const QString& why) {
  office::JobResult result;
  result.errors.push_back(
      {request.pass, kOfficeNoAnswer, why.toStdU16String(), office::Side::kInput});
  return result;
}

void RemoveStoreLeftovers(const std::string& output) {
  const QFileInfo target(QString::fromStdString(output));
  QDir folder = target.absoluteDir();
  const QStringList leftovers = folder.entryList(
      {QString::fromStdString(office::StoreTemporaryName(target.fileName().toStdString(), "*"))},
      QDir::Files | QDir::Hidden);
  for (const QString& name : leftovers) folder.remove(name);
}

std::optional<office::JobResult> RefuseUnwritableOutput(const office::JobRequest& request) {
  const std::filesystem::path target(request.output);
  const std::filesystem::path probe =
      std::filesystem::absolute(target).parent_path() /
      office::StoreTemporaryName(target.filename().string(), std::to_string(::getpid()) + "p");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
  }
  const int err = errno;
  if (err == EEXIST) return std::nullopt;
  office::JobResult refused;
  refused.errors.push_back({request.pass, office::FileFailureNumber(err),
                            office::FromUtf8(office::FileFailureText(err)), office::Side::kOutput});
  return refused;
}

WatchedJob RunWatchedJob(OfficeBridge& bridge, pid_t group, const office::JobRequest& request,
                         office::Converter& converter, office::ProgressSink* progress,
                         int limitMs) {
  // The office loads the component at the first job, which takes up to
  // seconds after a start: the windows repaint meanwhile.
  Reference<css::task::XJob> job;
  std::optional<QString> loadFailure;
  RunBesideEvents([&] {
    try {
      job = bridge.NewJob();
    } catch (const css::lang::DisposedException&) {
      loadFailure = ResString(kFailOfficeDied);
    } catch (const css::uno::Exception& e) {
      loadFailure = OfficeErrorText(e);
    }
  });
  if (loadFailure) return {FailedJob(request, *loadFailure), true, false};
  if (!job.is()) return {FailedJob(request, ResString(kFailOfficeNoComponent))};

  // The office waits on its own thread while the windows repaint; the texts
  // and the progress it sends back are handled on the calling thread.
  HandedBackConverter handedConverter(converter);
  HandedBackProgress handedProgress(progress);
  office::JobCallbacks callbacks;
  callbacks.converter = new StringMapping(handedConverter);
  if (progress) callbacks.progress = new StatusIndicator(handedProgress);

  // The watchdog: a job that outlasts its limit kills the office, which
  // makes the blocked call return with a failure.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool timedOut = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done; })) {
      timedOut = true;
      ::kill(-group, SIGKILL);
    }
  });
  // Ends the watchdog's wait as soon as the office has answered, before the
  // windows catch up: a limit reached after the answer kills nothing.
  const auto jobEnded = [&] {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    finished.notify_all();
  };
  office::JobResult result;
  bool officeFailed = false;
  try {
    RunBesideEvents([&] {
      try {
        result = office::UnpackJobResult(job->execute(office::JobArguments(request, callbacks)));
      } catch (const css::lang::DisposedException&) {
        // The bridge went with the office: it was killed or it crashed.
        officeFailed = true;
        result = FailedJob(request, ResString(kFailOfficeDied));
      } catch (const css::uno::Exception& e) {
        officeFailed = true;
        result = FailedJob(request, OfficeErrorText(e));
      } catch (const std::exception& e) {
        result = FailedJob(request, QString::fromUtf8(e.what()));
      }
      jobEnded();
    });
  } catch (const std::exception& e) {  // no thread to wait on
    result = FailedJob(request, QString::fromUtf8(e.what()));
  }
  jobEnded();
  watchdog.join();
  if (timedOut) {
    result = FailedJob(request, ResString(kFailOfficeTimedOut).arg(limitMs / 1000));
  }
  const bool lost = timedOut || officeFailed;
  return {std::move(result), lost, lost};
}

}  // namespace vok
