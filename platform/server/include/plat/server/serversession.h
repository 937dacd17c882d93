// One logged-on user on a service of the simulated server.
#pragma once

#include "plat/api.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "plat/server/database.h"

namespace plat::srv {

// Instance states, as the dictionary spells them.
enum class InstanceState { Down, Started, Mounted, Open };
PLAT_API const char* StateName(InstanceState s);

struct PLAT_API InstanceInfo {
  std::string dbName;
  InstanceState state = InstanceState::Open;
  bool archiveLog = false;
  bool automaticArchival = false;
  int releaseCode = 6;
  std::string archiveDest;
  int64_t oldestLogSequence = 0, nextLogSequence = 0, currentLogSequence = 0;
  int blockSize = 2048, ub1Size = 1, ub4Size = 4, sb2Size = 2, fixedOverhead = 0, ktBitSize = 0;
};

// What a user may do: its roles' and its own system privileges and the
// privileges on objects granted to it, its roles or PUBLIC.
struct PLAT_API Rights {
  bool dba = false;
  std::vector<std::string> privileges;  // sorted
  // "OWNER.NAME" -> the privileges on it ("SELECT", "INSERT" ...)
  std::unordered_map<std::string, std::vector<std::string>> objects;
  bool Has(std::string_view privilege) const;
  bool HasOn(std::string_view owner, std::string_view name, std::string_view privilege) const;
  bool AnyOn(std::string_view owner, std::string_view name) const;
};

class PLAT_API ServerSession {
 public:
  // Logs on. Throws ServerError: 12154 unknown service, 1017 wrong user or
  // password, 1034 instance down, 1033 instance started or mounted but not
  // open (administrators may connect to any state).
  static std::unique_ptr<ServerSession> Logon(std::string_view user, std::string_view password,
                                              std::string_view service);

  const std::string& user() const { return user_; }
  const std::string& service() const { return service_; }
  // True when the user holds the DBA role (granted directly or through roles).
  bool dba() const { return rights().dba; }
  // Whether the user holds a system privilege ("ALTER SYSTEM"), granted
  // directly or through its roles.
  bool HasPrivilege(std::string_view privilege) const { return rights().Has(privilege); }
  // The user's rights, read again only after a grant, a revoke or a
  // rollback of this process may have changed them (SecurityStamp).
  const Rights& rights() const;
  Database& db() { return *db_; }

  InstanceInfo Instance();
  // Answered from the dictionary once, again only after the database
  // changed (through this connection or another), a rollback in this
  // process (SecurityStamp) or a change of connection.
  bool OptionSupported(int id);
  // The instance's release code (InstanceInfo::releaseCode), answered from
  // the dictionary as OptionSupported is: again only after a change.
  int ReleaseCode();

  // Every statement passes here before it runs: the injection table may fail
  // it, and its text (passwords already masked by the caller) is logged.
  // Answers the log entry's index for Completed.
  size_t Announce(std::string_view action, std::string_view text, const std::vector<std::string>* params,
                  bool query);
  // Records the outcome of an announced statement (0 = success).
  void Completed(size_t entry, int error);

  // Fails with the server's error unless the instance is at least in state s.
  // The state is read again only when the database changed since it was
  // last read on this thread's connection.
  void Require(InstanceState s);
  // Whether the database may have changed, through another connection,
  // since Require last read the state; a query that ran meanwhile calls
  // Require again when it did.
  bool StateMayHaveChanged();

 private:
  ServerSession() = default;
  std::shared_ptr<Database> db_;
  std::string user_, service_;
  mutable std::mutex rightsMu_;
  mutable Rights rights_;
  mutable uint64_t rightsStamp_ = ~0ull;
  // What a read of the database stands on: the connection, the data
  // version (commits of other connections) and this connection's changes.
  struct Mark {
    void* conn = nullptr;
    unsigned dataVersion = 0;
    int64_t changes = -1;
    bool operator==(const Mark&) const = default;
  };
  Mark CurrentMark();
  struct StateCache {
    Mark mark;
    InstanceState state = InstanceState::Down;
  } state_;
  std::mutex optionsMu_;
  Mark optionsMark_;
  uint64_t optionsStamp_ = 0;
  std::vector<std::pair<int, bool>> options_;
  Mark releaseMark_;
  uint64_t releaseStamp_ = 0;
  int releaseCode_ = -1;  // -1: not read on this mark
};

// ---- the statement log ----

struct PLAT_API LogEntry {
  std::string service;
  std::string user;
  std::string action;               // empty for explicit statements
  std::vector<std::string> params;  // as passed, passwords masked
  std::string text;                 // the statement text, passwords masked
  bool query = false;
  int error = -1;                   // -1 not finished, 0 success, else the server error
};
PLAT_API std::vector<LogEntry> StatementLog();
// The texts of the logged statements (queries left out unless asked).
PLAT_API std::vector<std::string> LoggedTexts(bool withQueries = false);
PLAT_API void ClearStatementLog();

// Masks what follows "IDENTIFIED BY" and the password of "user/password@service".
PLAT_API std::string MaskSecrets(std::string_view text);

// ---- error injection (tests) ----

struct PLAT_API Injection {
  std::string service;  // "" = any (case-insensitive)
  std::string action;   // "" = any; else the action name exactly
  std::string pattern;  // "" = any; else a part of the statement text
  int nth = 0;          // 0 = every matching call; n = only the n-th, then gone
  int number = 0;       // the server error; 0 with clientFault for a non-server failure
  std::string text;     // the error text; empty gives "QMR-%05d: injected failure"
  bool clientFault = false;
  // Where it fires: at logon ("logon" as action) or at a statement.
};
PLAT_API void InjectError(Injection injection);
PLAT_API void ClearInjections();

}  // namespace plat::srv
