// Waiting on another process without freezing the windows.
//
// A batch run that hands a document to the office waits for seconds at a
// time. RunBesideEvents puts that wait on a thread of its own while the
// application's thread goes on painting; whatever the waiting work needs of
// the program (converting texts through the engine, reporting progress to a
// window) it hands back to the application's thread with
// CallOnApplicationThread, so the program's own state is only ever touched
// there.
#ifndef VOKAPP_FRAME_EVENT_WAIT_H_
#define VOKAPP_FRAME_EVENT_WAIT_H_

#include <functional>

namespace vok {

// True on the thread of the running QCoreApplication.
bool OnApplicationThread();

// Runs `work` on a thread of its own and returns when it has ended, throwing
// what it threw. Meanwhile the application's thread handles every event but
// the user's input: windows repaint, timers fire, and the calls `work` hands
// over run. The user's input waits until the work has ended, and so does the
// scheduler (the main window counts a batch run). Anywhere but on the
// application's thread `work` runs in place.
void RunBesideEvents(const std::function<void()>& work);

// Runs `call` on the application's thread and returns when it has; throws
// what it threw. In place on the application's thread or without an
// application; from any other thread only while RunBesideEvents waits.
void CallOnApplicationThread(const std::function<void()>& call);

}  // namespace vok

#endif  // VOKAPP_FRAME_EVENT_WAIT_H_
