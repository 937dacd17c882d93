// The objects of the dictionary as the engine's own tables, views and
// indexes: the schema actions' steps ask for them (sim_engine_object), the
// users' definitions are recorded in the dictionary (RecordDefinitions in
// statementcheck.h).
#pragma once

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace plat::srv {

class StatementCheck;

// sim_engine_object(kind, owner, name [, clause]): after the step that calls
// it, the engine's object of that kind ('TABLE', 'VIEW', 'INDEX') is brought
// in line with the dictionary (made, rebuilt with the dictionary's columns,
// or dropped). A table the dictionary holds no columns of, made by a clause
// " AS query", is made from the query and its columns recorded. Answers 1.
void SimEngineObject(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// Whether a step asked for engine objects on this thread.
bool EngineObjectsPending();
// Carries out what the steps asked for, on conn (its statements done).
void ApplyEngineObjects(sqlite3* conn, StatementCheck& check);

// The dictionary's rows of a table the engine has: its table and segment
// rows when it has none, and its columns (those the engine no longer has go,
// new ones come last, the others keep what the dictionary knows of them).
void RecordEngineTable(sqlite3* conn, const std::string& owner, const std::string& name);
// A table, index or view gone from the engine: its dictionary rows go.
void ForgetTable(sqlite3* conn, const std::string& owner, const std::string& name);
void RecordEngineIndex(sqlite3* conn, const std::string& owner, const std::string& name, const std::string& tableOwner,
                       const std::string& table);
void ForgetIndex(sqlite3* conn, const std::string& owner, const std::string& name);
void RecordView(sqlite3* conn, const std::string& owner, const std::string& name, const std::string& query);
void ForgetView(sqlite3* conn, const std::string& owner, const std::string& name);

}  // namespace plat::srv
