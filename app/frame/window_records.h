// The program's windows as the frame knows them, one record each: the name
// (form_names.h), the window's place when shutdown unloads the windows, and
// its place among the exit hooks. Every list of windows the frame keeps is
// taken from these records; the menu table's child windows refer to them
// (resources/main_menu.h). The program registers each window it has with its
// factory (RegisterWindow, features.h).
#ifndef VOKAPP_FRAME_WINDOW_RECORDS_H_
#define VOKAPP_FRAME_WINDOW_RECORDS_H_

#include <array>
#include <cstddef>

#include "frame/form_names.h"

namespace vok {

// No place in a list of windows.
inline constexpr int kNoPlace = -1;

struct WindowRecord {
  const char* name;
  // Its place when shutdown unloads the windows; kNoPlace: left to the end
  // of the program.
  int unloadOrder;
  // Its place among the windows whose ExitHook (child_window.h) runs on every
  // switch and before the program closes; kNoPlace: none runs.
  int exitHookOrder;
};

// Shutdown unloads the instant, HTML and Word windows, the phrase-table
// manager, the dialogs, then the other batch windows, the scheduler and the
// database window; the text-file window is left to the end of the program.
// The exit hooks are the phrase-table manager's and then the instant window's.
inline constexpr WindowRecord kDocWindow{kFrmDocConv, 2, kNoPlace};
inline constexpr WindowRecord kXlsWindow{kFrmXlsConv, 8, kNoPlace};
inline constexpr WindowRecord kPptWindow{kFrmPptConv, 9, kNoPlace};
inline constexpr WindowRecord kHtmlWindow{kFrmHtmlConv, 1, kNoPlace};
inline constexpr WindowRecord kPathWindow{kFrmPathConv, 10, kNoPlace};
inline constexpr WindowRecord kDBWindow{kFrmDBConv, 12, kNoPlace};
inline constexpr WindowRecord kSpecWindow{kFrmSpecConv, kNoPlace, kNoPlace};
inline constexpr WindowRecord kOnlineWindow{kFrmOnlineConv, 0, 1};
inline constexpr WindowRecord kPhraseMgrWindow{kFrmPhraseMgr, 3, 0};
inline constexpr WindowRecord kScheduleWindow{kFrmSchedule, 11, kNoPlace};
inline constexpr WindowRecord kOutputSettingWindow{kFrmOutputSetting, 4, kNoPlace};
inline constexpr WindowRecord kChangeOutputWindow{kFrmChangeOutput, 5, kNoPlace};
inline constexpr WindowRecord kHtmlSelectWindow{kDlgHtmlSelect, 6, kNoPlace};
inline constexpr WindowRecord kPhraseDetectDirWindow{kDlgPhraseDetectDir, 7, kNoPlace};

inline constexpr std::array<WindowRecord, 14> kWindowRecords{
    kDocWindow,           kXlsWindow,
    kPptWindow,           kHtmlWindow,
    kPathWindow,          kDBWindow,
    kSpecWindow,          kOnlineWindow,
    kPhraseMgrWindow,     kScheduleWindow,
    kOutputSettingWindow, kChangeOutputWindow,
    kHtmlSelectWindow,    kPhraseDetectDirWindow};

namespace window_records_detail {

template <int WindowRecord::*place>
constexpr std::size_t CountPlaces() {
  std::size_t count = 0;
  for (const WindowRecord& record : kWindowRecords)
    if (record.*place != kNoPlace) ++count;
  return count;
}

// The names of the records with a place, in the order of that place; a place
// outside 0 to count - 1, or taken twice, fails to compile.
template <int WindowRecord::*place>
constexpr std::array<const char*, CountPlaces<place>()> NamesByPlace() {
  std::array<const char*, CountPlaces<place>()> names{};
  for (const WindowRecord& record : kWindowRecords) {
    const int at = record.*place;
    if (at == kNoPlace) continue;
    if (at < 0 || static_cast<std::size_t>(at) >= names.size() || names[at])
      throw "each place from 0 to the count of windows with a place is taken once";
    names[at] = record.name;
  }
  return names;
}

}  // namespace window_records_detail

// The windows shutdown unloads, in order.
inline constexpr auto kUnloadOrder =
    window_records_detail::NamesByPlace<&WindowRecord::unloadOrder>();
// The windows whose exit hooks run, in order.
inline constexpr auto kExitHookWindows =
    window_records_detail::NamesByPlace<&WindowRecord::exitHookOrder>();

}  // namespace vok

#endif  // VOKAPP_FRAME_WINDOW_RECORDS_H_
