// What a platform layer exports from its shared library: every layer builds
// with hidden visibility and marks its public classes and functions.
#pragma once

#define PLAT_API __attribute__((visibility("default")))
