// Shared main of every test program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plat/testing/fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// Allocations that system libraries keep for the life of the process. The
// sanitizer runtime looks the function up by name, so it is exported.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

int main(int argc, char** argv) {
  // gtest_discover_tests runs the binary at build time without CTest's
  // environment, so no test may need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  plat::testing::RunStartHooks(argc, argv);
  return RUN_ALL_TESTS();
}
