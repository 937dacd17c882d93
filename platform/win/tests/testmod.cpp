// A module loaded by the module tests. It depends on the C library, whose
// functions are not its entries.
#include <cstdlib>

extern "C" int plat_testmod_answer() { return 4711; }
extern "C" int plat_testmod_twice(int v) { return 2 * v; }
extern "C" int plat_testmod_has_env(const char* name) { return std::getenv(name) ? 1 : 0; }
