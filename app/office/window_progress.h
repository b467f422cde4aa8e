// A pass's progress shown in the progress window of a batch run.
#ifndef VOKAPP_OFFICE_WINDOW_PROGRESS_H_
#define VOKAPP_OFFICE_WINDOW_PROGRESS_H_

#include "office/pass.h"

namespace vok {

class RunProgress;

// A pass's progress reported as the run's: the percentage and the sheet or slide.
class WindowProgress final : public office::ProgressSink {
 public:
  explicit WindowProgress(RunProgress& run) : run_(run) {}
  void Progress(int value, const office::Text& label) override;

 private:
  RunProgress& run_;
};

}  // namespace vok

#endif  // VOKAPP_OFFICE_WINDOW_PROGRESS_H_
