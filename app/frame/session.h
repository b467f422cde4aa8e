// The user's session: the working state that the batch windows, their runs,
// the project files and a scheduled project read and change, as one value.
//
// The main window owns the program's session. A scheduled project runs in a
// fresh one and the user's value is put back whole at the end
// (batch/sched_conv.h), so a field added here is kept aside with no further
// change. The windows that hold lists are the main window's loaded windows.
#ifndef VOKAPP_FRAME_SESSION_H_
#define VOKAPP_FRAME_SESSION_H_

#include <QString>
#include <QStringList>
#include <optional>

#include "frame/convert_option.h"

namespace vok {

// Where the batch windows put their outputs (batch/output_settings.h).
struct OutputSettings {
  // True: each output keeps its input's name (and relative path) under strDir.
  // False: each output gets a numbered name in its input's own folder.
  bool opSelectDir = true;
  // The output folder of the first mode; "" in the numbering mode.
  QString strDir;

  bool operator==(const OutputSettings&) const = default;
};

struct Session {
  // The path of the current project; empty until start-up names "default.qmj".
  QString prjFile;
  // The output settings; nullopt until they are first used or set
  // (SharedOutputSettings gives them their defaults then).
  std::optional<OutputSettings> output;
  // True once the user has confirmed the output settings or a project has
  // been loaded.
  bool outputSettingOK = false;
  // The extensions that send a file through the text route of the HTML and
  // folder windows, as the HTML dialogs or a project last set them.
  QStringList htmlExt;
  // The current phrase table: its index in the phrase-table arrays
  // (frame/engine_binding.h, giCurPCT()); -1 when there is none.
  int curPCT = 0;
  // The conversion state the last run set (SetConvertOption).
  ConvertState convert;

  bool operator==(const Session&) const = default;
};

// The program's session: the main window's while one exists. Before the first
// main window (and after the last) the program keeps it itself; a main window
// starts from that value and leaves its own there when it closes.
Session& TheSession();
Session& SessionWithoutWindow();

}  // namespace vok

#endif  // VOKAPP_FRAME_SESSION_H_
