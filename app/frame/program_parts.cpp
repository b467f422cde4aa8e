#include "frame/program_parts.h"

#include "textconv/frmOnlineConv.h"

namespace vok {

void RegisterProgramParts(ProgramParts& parts) {
  parts.forms.insert(QStringLiteral("frmOnlineConv"),
                     [](frmMain& main) -> QWidget* { return new frmOnlineConv(main); });
}

}  // namespace vok
