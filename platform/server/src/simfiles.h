// The files on disk of a simulated database's datafiles: where each lies
// beside the database file, made when the datafile is created, moved with a
// rename, removed by a media failure and put back by a restore.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace plat::srv::simfiles {

// "<database file>.files" followed by the datafile's absolute name. Throws
// ServerError for a name that is not absolute or holds a "." or ".." part.
std::string PathOf(const std::string& databaseFile, std::string_view name);
// The same, empty for a name that has no place.
std::string PlaceOf(const std::string& databaseFile, std::string_view name);

// Writes the file of the datafile afresh (a small sparse file that names
// it), replacing one that is there; false when it cannot be written.
bool Put(const std::string& path, std::string_view name, int64_t bytes);

// The SQL functions of a connection to the database file, for the
// dictionary's triggers and the recovery statements:
//   sim_datafile_make(name, bytes)  the file made when there is none
//   sim_datafile_put(name, bytes)   the file written afresh (a restore)
//   sim_datafile_move(old, new)     the file renamed, or made when there is none
//   sim_datafile_present(name)      1 when the file is on disk, else 0
//   sim_datafile_remove(name)       the file removed (1 when it was there)
void Register(sqlite3* db, const std::string* databaseFile);

}  // namespace plat::srv::simfiles
