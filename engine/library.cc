// The shared library's own translation unit: everything else comes from vokc_core.
#include "vokc.h"
