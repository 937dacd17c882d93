// A module loaded by the module tests.
extern "C" __attribute__((visibility("default"))) int plat_testmod_answer() { return 4711; }
extern "C" __attribute__((visibility("default"))) int plat_testmod_twice(int v) { return 2 * v; }
