/*
 * Runs blocking work on a second thread while an event loop keeps the application's thread
 * responsive, and passes calls back to that thread. Exceptions cross in both directions as
 * exception_ptr and are rethrown to the waiting side.
 */
#include "frame/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "frame/frmMain.h"

namespace vok {

bool OnApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void RunBesideEvents(const std::function<void()>& work) {
  if (!OnApplicationThread()) return work();
  std::optional<frmMain::BatchRun> run;
  if (frmMain* main = frmMain::Instance()) run.emplace(*main);
  QEventLoop loop;
  std::exception_ptr thrown;
  std::atomic<bool> ended = false;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    // Set before the quit is posted; otherwise the loop below could see false after that quit and
    // start again with nothing left to end it.
    ended = true;
    // Delivered inside exec(), however soon the work ends.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop may be ended from outside too (the application quitting): the
  // work's hand-backs still need it.
  while (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The thread uses loop and thrown by reference, so it must finish before either is read or
  // destroyed.
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

void CallOnApplicationThread(const std::function<void()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to one's own thread would deadlock, hence the direct call.
  if (!app || QThread::currentThread() == app->thread()) return call();
  std::exception_ptr thrown;
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          call();
        } catch (...) {
          thrown = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace vok
