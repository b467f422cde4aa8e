#include "frame/program_parts.h"

namespace vok {

void RegisterProgramParts(ProgramParts& parts) { Q_UNUSED(parts); }

}  // namespace vok
