// The simulator's reading of the clauses of the cluster and index statements:
// the SQL functions that their dictionary steps call.
#pragma once

#include <sqlite3.h>

namespace plat::srv {

// sim_clause_word(text, keyword, kind): what follows the first keyword
// outside quotes: kind 'size' a number with K or M as bytes, 'number' its
// digits, 'name' a name as the server reads it, 'expr' the text up to the
// next " HASHKEYS ", " PARALLEL" or " NOPARALLEL". Empty when absent.
void SimClauseWord(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// sim_clause_parallel(text, which, otherwise): the degree or the instances a
// PARALLEL clause gives ("1" after NOPARALLEL, "DEFAULT" when not stated),
// or otherwise when the text holds no parallel clause.
void SimClauseParallel(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// sim_index_parts(text, what [, i]) reads " GLOBAL PARTITION BY RANGE ( ... )":
// 'ncol' and 'col' i the partitioning columns, 'npart', 'name' i and 'bound' i
// the partitions with their bounds.
void SimIndexParts(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// sim_table_parts(text, what [, i]): the same of a table's " PARTITION BY
// RANGE ( ... )".
void SimTableParts(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace plat::srv
