// The program that precompiles GoogleTest's header for the engine's test
// programs (vok_engine_test in engine/CMakeLists.txt); it holds no test.
#include <gtest/gtest.h>
