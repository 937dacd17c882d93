// The simulator's reading of the column lists of the table statements (sim_ddl).
#pragma once

#include <sqlite3.h>

namespace plat::srv {

void SimDdl(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace plat::srv
