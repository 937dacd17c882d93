// The simulator's reading of object type specifications and bodies (sim_type).
#pragma once

#include <sqlite3.h>

namespace plat::srv {

void SimType(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace plat::srv
