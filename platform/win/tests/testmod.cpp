// A module loaded by the module tests. It depends on the C library, whose
// functions are not its entries.
#include <cstdlib>

#define TESTMOD_ENTRY extern "C" __attribute__((visibility("default")))

TESTMOD_ENTRY int plat_testmod_answer() { return 4711; }
TESTMOD_ENTRY int plat_testmod_twice(int v) { return 2 * v; }
TESTMOD_ENTRY int plat_testmod_has_env(const char* name) { return std::getenv(name) ? 1 : 0; }
