// The recovery catalog's package "stw_ledger" as the simulated server runs
// it: the anonymous blocks that set the target database and read, replace or
// delete a stored script. Only the block shapes the programs send are known:
//
//   declare <declarations> begin
//   db_name := '<name>'; db_id := <n>; reset_scn := <n>;
//   reset_time := to_date('<MM-DD-YYYY HH24:MI:SS>','MM-DD-YYYY HH24:MI:SS');
//   stw_ledger.setDatabase(db_name, reset_scn, reset_time ,db_id);
//   then one of
//     stw_ledger.replaceScript('<name>'); { line := '<text>'; stw_ledger.putLine(line); }
//       stw_ledger.commitChanges;
//     stw_ledger.deleteScript('<name>'); stw_ledger.commitChanges;
//     stw_ledger.getScript('<name>'); loop line := stw_ledger.getLine(); if line is null
//       then exit; else insert into <table> (name) values (line); end if; end loop; commit;
//   end;
//
// Literals are single-quoted with '' for a quote; nothing of a literal is
// ever run. Anything else is refused with a server error.
#pragma once

#include "plat/api.h"

#include <string_view>

namespace plat::srv {

class Database;

// Whether the text is such a block (it starts with "declare" and uses stw_ledger).
PLAT_API bool IsCatalogBlock(std::string_view text);
// Runs the block on the catalog's database in one transaction; throws
// ServerError (20001 target not registered, 20400 no such script, 6550 a
// statement of another shape, 942 no such table).
PLAT_API void RunCatalogBlock(Database& db, std::string_view text);

}  // namespace plat::srv
