// Must not compile with the program's include path: the program sees only the
// engine's public headers (the engine_wall test).
#include "statement.h"
