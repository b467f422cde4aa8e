// The program's wiring: every window and service of the feature libraries
// registered with the main window (frame/program_parts.h says what each part
// is for). Only the program and the tests that want the whole program link it.
#ifndef VOKAPP_PROGRAM_PROGRAM_PARTS_H_
#define VOKAPP_PROGRAM_PROGRAM_PARTS_H_

#include "frame/program_parts.h"

namespace vok {

// Adds every part the program has to the parts.
void RegisterProgramParts(ProgramParts& parts);

}  // namespace vok

#endif  // VOKAPP_PROGRAM_PROGRAM_PARTS_H_
