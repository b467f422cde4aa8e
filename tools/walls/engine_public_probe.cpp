// Compiles with the program's include path: the engine's public headers.
#include "table_files.h"
#include "vokc.h"

int main() { return vok::kCharTableFiles.size() == 10 && VOK_OK == 0 ? 0 : 1; }
