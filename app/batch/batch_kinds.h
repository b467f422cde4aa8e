// The batch kinds: the windows that hold a list of rows to convert, each with
// its place in a project and in a scheduled run, written once. Every list of
// batch windows in the batch layer is taken from this table; the program
// registers each kind with its window and its run (RegisterBatchKind, in
// program/register_features.cpp).
#ifndef VOKAPP_BATCH_BATCH_KINDS_H_
#define VOKAPP_BATCH_BATCH_KINDS_H_

#include <array>
#include <cstddef>
#include <functional>

#include "batch/batch_window.h"
#include "frame/features.h"
#include "frame/form_names.h"

class frmMain;

namespace vok {

// Where a kind's list stands in a project.
enum class ProjectPlace {
  kEmptiedByNewProject,  // a new project empties the list
  kKeptByNewProject,     // the list stays as it is on a new project
};

// A kind's place in a scheduled project's run.
inline constexpr int kNeverScheduled = -1;

// Whether a scheduled project lets the events waiting run before it runs the kind.
enum class EventsFirst : bool { kNo, kYes };

struct BatchKind {
  const char* name;  // the window's name (frame/form_names.h)
  ProjectPlace project;
  int scheduleOrder;  // the order in which a scheduled project runs it; kNeverScheduled
  EventsFirst eventsFirst = EventsFirst::kNo;
};

// The kinds. A scheduled project runs Word, Excel, PowerPoint, HTML, database
// and folder, in that order, and lets the events waiting run before the
// database and the folder windows; the text-file window never runs there.
inline constexpr BatchKind kDocKind{kFrmDocConv, ProjectPlace::kEmptiedByNewProject, 0};
inline constexpr BatchKind kXlsKind{kFrmXlsConv, ProjectPlace::kEmptiedByNewProject, 1};
inline constexpr BatchKind kPptKind{kFrmPptConv, ProjectPlace::kEmptiedByNewProject, 2};
inline constexpr BatchKind kHtmlKind{kFrmHtmlConv, ProjectPlace::kEmptiedByNewProject, 3};
inline constexpr BatchKind kDBKind{kFrmDBConv, ProjectPlace::kKeptByNewProject, 4,
                                   EventsFirst::kYes};
inline constexpr BatchKind kPathKind{kFrmPathConv, ProjectPlace::kKeptByNewProject, 5,
                                     EventsFirst::kYes};
inline constexpr BatchKind kSpecKind{kFrmSpecConv, ProjectPlace::kKeptByNewProject,
                                     kNeverScheduled};

// Every batch kind.
inline constexpr std::array<BatchKind, 7> kBatchKinds{kDocKind, kXlsKind,  kPptKind, kHtmlKind,
                                                      kDBKind,  kPathKind, kSpecKind};

// The kinds a scheduled project runs, in their order.
inline constexpr std::size_t kScheduledKindCount = [] {
  std::size_t count = 0;
  for (const BatchKind& kind : kBatchKinds)
    if (kind.scheduleOrder != kNeverScheduled) ++count;
  return count;
}();
inline constexpr std::array<const BatchKind*, kScheduledKindCount> kScheduledKinds = [] {
  std::array<const BatchKind*, kScheduledKindCount> kinds{};
  for (const BatchKind& kind : kBatchKinds)
    if (kind.scheduleOrder != kNeverScheduled) kinds[kind.scheduleOrder] = &kind;
  return kinds;
}();
static_assert(
    [] {
      for (const BatchKind* kind : kScheduledKinds)
        if (!kind) return false;
      return true;
    }(),
    "the scheduled kinds take the places 0 to kScheduledKindCount - 1, each once");

// A batch kind as the program registers it: the kind (its name and places),
// the factory of its window and the run the window's RUN starts.
struct BatchKindRecord {
  const BatchKind& kind;
  std::function<BatchWindow*(frmMain&)> make;
  BatchRun run;  // empty: the window offers no RUN
};

// Registers the kind's window with the features: each window made gets the
// kind's run. A kind that is not one of kBatchKinds is refused (kInvalidCall).
void RegisterBatchKind(FormTable& features, BatchKindRecord record);

// Gives the windows of a registered kind another run from now on (a test's
// run that journals its rows, say); an empty run leaves them without RUN.
void SetBatchRun(FormTable& features, const char* window, BatchRun run);

}  // namespace vok

#endif  // VOKAPP_BATCH_BATCH_KINDS_H_
