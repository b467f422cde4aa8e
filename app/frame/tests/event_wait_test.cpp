// Waiting on work of another thread while the application's thread goes on.
#include "frame/event_wait.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "frame/features.h"
#include "frame/frmMain.h"
#include "testsupport/test_folder.h"

using namespace std::chrono_literals;

class EventWaitTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The main window repaints and its timers fire while the work waits, and
  // the program counts a batch run until it has ended (so the scheduler
  // holds back).
  void timersFireAndARunIsCountedWhileTheWorkWaits() {
    vok::TestProgramFolder folder;
    frmMain main{vok::FormTable{}};
    main.show();
    std::atomic<int> ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    bool counted = false;
    int ticksWhileWaiting = 0;
    vok::RunBesideEvents([&] {
      vok::CallOnApplicationThread([&] { counted = main.BatchRunning(); });
      const int before = ticks;
      std::this_thread::sleep_for(150ms);
      ticksWhileWaiting = ticks - before;
    });
    QVERIFY(counted);
    QVERIFY(ticksWhileWaiting > 0);
    QVERIFY(!main.BatchRunning());
  }

  // What the work hands back runs on the application's thread, in order,
  // and returns before the work goes on.
  void handedBackCallsRunOnTheApplicationThread() {
    QThread* workThread = nullptr;
    QList<QThread*> callThreads;
    int sum = 0;
    vok::RunBesideEvents([&] {
      workThread = QThread::currentThread();
      for (int i = 1; i <= 3; ++i) {
        vok::CallOnApplicationThread([&] {
          callThreads.append(QThread::currentThread());
          sum = sum * 10 + i;
        });
      }
    });
    QVERIFY(workThread != qApp->thread());
    QCOMPARE(callThreads, QList<QThread*>(3, qApp->thread()));
    QCOMPARE(sum, 123);
  }

  // An exception of a handed-back call reaches the work; one the work lets
  // through reaches the caller. Work that ends at once still returns.
  void exceptionsComeBackToTheirCaller() {
    bool caughtInWork = false;
    vok::RunBesideEvents([&] {
      try {
        vok::CallOnApplicationThread([] { throw std::runtime_error("in the call"); });
      } catch (const std::runtime_error& e) {
        caughtInWork = QByteArray(e.what()) == "in the call";
      }
    });
    QVERIFY(caughtInWork);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             vok::RunBesideEvents([] { throw std::runtime_error("in the work"); }));
    for (int i = 0; i < 50; ++i) vok::RunBesideEvents([] {});
  }

  // Off the application's thread the work runs in place.
  void offTheApplicationThreadTheWorkRunsInPlace() {
    std::thread::id ranOn;
    std::thread other([&] { vok::RunBesideEvents([&] { ranOn = std::this_thread::get_id(); }); });
    const std::thread::id otherId = other.get_id();
    other.join();
    QVERIFY(ranOn == otherId);
  }
};

QTEST_MAIN(EventWaitTest)
#include "event_wait_test.moc"
