// What a user's statement may touch: the server's checks on one engine
// connection, made while the statement is prepared.
//
// A statement prepared while no user is set is the server's own (the
// simulator's steps, the dictionary's queries) and passes. A user's statement
// (a worksheet's, an explicit statement's, the client library's) passes only
// within the user's privileges and the objects' owners:
//   - the dictionary's tables ("sim_"...) are read only with SELECT ANY
//     DICTIONARY and changed by no user's statement; the users' password
//     hashes read as NULL; the dictionary views ("sim_v_"...) are read by all;
//   - the console's tables (those of the repository's schema) are read and changed only with
//     the ANY TABLE privileges, and no user's statement makes, drops or alters
//     them;
//   - every user has its own schema of tables (see Resolve); another user's
//     table needs a grant on it or the ANY TABLE privilege;
//     making a table or view needs CREATE TABLE or CREATE VIEW;
//   - the engine's own statements and tables (ATTACH, DETACH, PRAGMA, virtual
//     tables, "sqlite_master") are refused.
// A refusal fails the prepare; RaiseSqlite then gives the server's error
// (942 no such table, 1031 insufficient privileges, 900 invalid statement).
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace plat::srv {

class ServerSession;
struct Rights;

class PLAT_API StatementCheck {
 public:
  // Installs the checks on the connection for its whole life.
  explicit StatementCheck(sqlite3* conn);
  ~StatementCheck();
  StatementCheck(const StatementCheck&) = delete;
  StatementCheck& operator=(const StatementCheck&) = delete;

  // The statements prepared (or prepared again) from now until End are the
  // session's; sql is the text about to be prepared.
  void Begin(const ServerSession& session, std::string_view sql);
  void End();
  // The statement with the names of tables in users' schemas as the server
  // keeps them (between Begin and End): "OWNER.NAME" of a user is that user's
  // table, and a table's unqualified name in the statement of a user other
  // than SYSTEM and SYS is the user's own, unless it is one of the server's
  // tables or the session's temporary ones. SYSTEM's (and SYS's) tables are
  // kept under their plain names.
  std::string Resolve(std::string_view sql) const;
  // The statement as Resolve gives it for a statement of owner's (the
  // server's own, such as the query of a view it makes in owner's schema).
  std::string ResolveAs(std::string_view owner, std::string_view sql);
  bool active() const { return rights_ != nullptr; }
  // After the user's statement ran: the tables, indexes and views it made,
  // altered or dropped are recorded in the dictionary (as the schema actions
  // record theirs), so that every program lists them.
  bool HasDefinitions() const { return !defs_.empty(); }
  void RecordDefinitions();
  // How many users' statements were checked (Begin) on this connection.
  uint64_t Begins() const { return begins_; }

  // Marks a user's statement for its scope.
  class Scope {
   public:
    Scope(StatementCheck& c, const ServerSession& s, std::string_view sql) : c_(c) { c_.Begin(s, sql); }
    ~Scope() { c_.End(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StatementCheck& c_;
  };

  // The owner of a table or view as the server keeps it: "OWNER.NAME" of a
  // known user is that user's; any other belongs to SYSTEM.
  std::string OwnerOf(std::string_view name);
  // Its name in that owner's schema, as grants name it.
  static std::string NameInSchema(std::string_view table, const std::string& owner);

 private:
  static void SessionUser(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  static void NextValue(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  static void CurrentValue(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  static int Callback(void* self, int code, const char* a3, const char* a4, const char* db, const char* inner);
  int Check(int code, const char* a3, const char* a4, const char* db, const char* inner);
  int Decide(int code, const char* a3, const char* a4, const char* db, const char* inner);
  int Deny(int number, const std::string& text);
  int TableAccess(std::string_view table, const char* what, const char* anyPrivilege);
  void Refresh();

  sqlite3* conn_;
  const Rights* rights_ = nullptr;
  std::string user_;
  bool ddl_ = false;       // the statement makes, drops or alters an object
  bool namesEngine_ = false;  // its text names an engine table
  bool namesDictQuery_ = false;  // its text declares a query under a dictionary view's name
  // A read or call made by one of the dictionary's views on the user's behalf.
  bool byDictView(const char* inner) const;
  // A read of the engine's tables or a call of its functions that carries out a definition.
  bool engineStep() const { return ddl_ && !namesEngine_; }
  bool dictView_ = false;  // it reads a dictionary view
  uint64_t begins_ = 0;
  // The users and the names of the database's tables and views, with the stamp they were read at.
  uint64_t stamp_ = ~0ull;
  unsigned dataVersion_ = 0;
  std::unordered_set<std::string> users_;                // upper-case user names
  std::unordered_set<std::string> names_;                // upper-case names of tables and views
  std::unordered_map<std::string, int64_t> currval_;
  // The objects the statement checked last defines: the engine's action code and its two names.
  struct Definition {
    int code;
    std::string first, second;
  };
  std::vector<Definition> defs_;
  std::string ddlText_;  // the text of that statement     // "USER.SEQUENCE": the last NEXTVAL
};

// Whether the name is one of the server's own tables or views: the
// dictionary's, the console's or the engine's.
PLAT_API bool IsServerTable(std::string_view name);
// The name under which the server keeps a table of owner's schema.
PLAT_API std::string StorageName(std::string_view owner, std::string_view name);

// The stamp of the privileges and owners this process knows: it moves on
// whenever a grant, a revoke, an owner or a transaction's rollback may have
// changed them, so that cached rights are read again.
PLAT_API uint64_t SecurityStamp();
PLAT_API void SecurityChanged();

}  // namespace plat::srv
