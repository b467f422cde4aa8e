// What the main window's tick drives: the program's scheduler. The program
// hands one in through its features (features.h, Schedule). The main window
// checks it from Timer1 once start-up has finished, at most once a minute,
// never inside another tick or a batch run, and with the window disabled; while
// a dialog in which the user edits something is open, it tells the scheduler
// to hold instead.
#ifndef VOKAPP_FRAME_SCHEDULE_TICK_H_
#define VOKAPP_FRAME_SCHEDULE_TICK_H_

#include <QString>

class frmMain;

namespace vok {

class ScheduleTick {
 public:
  virtual ~ScheduleTick() = default;
  // Runs the projects due since the last check, up to the clock's minute;
  // true when one ran.
  virtual bool ChkSchedPrj(frmMain& main) = 0;
  // A tick found the user editing in a dialog (its title): the check waits
  // until the dialog closes.
  virtual void HoldFor(const QString& dialog) = 0;
};

}  // namespace vok

#endif  // VOKAPP_FRAME_SCHEDULE_TICK_H_
