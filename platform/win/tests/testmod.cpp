// A module loaded by the module tests.
extern "C" int plat_testmod_answer() { return 4711; }
extern "C" int plat_testmod_twice(int v) { return 2 * v; }
