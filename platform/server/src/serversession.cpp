#include "plat/server/serversession.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"

namespace plat::srv {

size_t AppendLog(std::string_view service, std::string_view user, std::string_view action,
                 const std::vector<std::string>* params, std::string_view text, bool query);
void CompleteLog(size_t seq, int error);
void CheckInjection(std::string_view service, std::string_view action, std::string_view text);

const char* StateName(InstanceState s) {
  switch (s) {
    case InstanceState::Down: return "DOWN";
    case InstanceState::Started: return "STARTED";
    case InstanceState::Mounted: return "MOUNTED";
    case InstanceState::Open: return "OPEN";
  }
  return "DOWN";
}

namespace {

InstanceState ParseState(const std::string& s) {
  if (s == "OPEN") return InstanceState::Open;
  if (s == "MOUNTED") return InstanceState::Mounted;
  if (s == "STARTED") return InstanceState::Started;
  return InstanceState::Down;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const char kStateSql[] = "SELECT state FROM sim_instance WHERE id = 1";

}  // namespace

std::unique_ptr<ServerSession> ServerSession::Logon(std::string_view user, std::string_view password,
                                                    std::string_view service) {
  Service svc = ResolveService(service);
  CheckInjection(svc.name, "logon", "");
  auto s = std::unique_ptr<ServerSession>(new ServerSession);
  s->db_ = Database::Open(svc);
  s->service_ = svc.name;
  s->user_ = Upper(user);
  Rows rows;
  s->db_->Execute("SELECT password_hash FROM sim_user WHERE name = :u", {Bind::Text(":u", s->user_)}, &rows);
  bool ok = rows.count() == 1 && !password.empty() && sodium_init() >= 0 &&
            crypto_pwhash_str_verify(rows.at(0, 0).c_str(), password.data(), password.size()) == 0;
  if (!ok) Raise(err::kBadLogon, "invalid user name or password; logon denied");
  const bool dba = s->rights().dba;
  InstanceState st = s->Instance().state;
  if (!dba) {
    if (st == InstanceState::Down) Raise(err::kNotAvailable, "the instance is not available");
    if (st != InstanceState::Open) Raise(err::kStartingOrStopping, "the instance is starting or shutting down");
  }
  return s;
}

InstanceInfo ServerSession::Instance() {
  Rows r;
  db_->Execute(
      "SELECT db_name, state, archive_mode, automatic_archival, release_code,"
      " (SELECT value FROM sim_parameter WHERE name = 'log_archive_dest'),"
      " (SELECT ifnull(min(sequence), 0) FROM sim_log_group),"
      " (SELECT ifnull(min(sequence), 0) FROM sim_log_group WHERE archived = 'NO'),"
      " (SELECT ifnull(max(sequence), 0) FROM sim_log_group WHERE status = 'CURRENT'),"
      " block_size, ub1_size, ub4_size, sb2_size, fixed_overhead, kt_bit_size"
      " FROM sim_instance WHERE id = 1",
      {}, &r);
  if (r.count() != 1) Raise(err::kNotAvailable, "the instance is not available");
  InstanceInfo i;
  i.dbName = r.at(0, 0);
  i.state = ParseState(r.at(0, 1));
  i.archiveLog = r.at(0, 2) == "ARCHIVELOG";
  i.automaticArchival = r.at(0, 3) == "1";
  i.releaseCode = std::stoi(r.at(0, 4));
  i.archiveDest = r.at(0, 5);
  i.oldestLogSequence = std::stoll(r.at(0, 6));
  i.nextLogSequence = std::stoll(r.at(0, 7));
  i.currentLogSequence = std::stoll(r.at(0, 8));
  i.blockSize = std::stoi(r.at(0, 9));
  i.ub1Size = std::stoi(r.at(0, 10));
  i.ub4Size = std::stoi(r.at(0, 11));
  i.sb2Size = std::stoi(r.at(0, 12));
  i.fixedOverhead = std::stoi(r.at(0, 13));
  i.ktBitSize = std::stoi(r.at(0, 14));
  return i;
}

bool ServerSession::OptionSupported(int id) {
  std::lock_guard<std::mutex> lock(optionsMu_);
  const Mark now = CurrentMark();
  const uint64_t stamp = SecurityStamp();
  if (now != optionsMark_ || stamp != optionsStamp_) {
    options_.clear();
    optionsMark_ = now;
    optionsStamp_ = stamp;
  }
  for (const auto& [option, supported] : options_)
    if (option == id) return supported;
  Rows r;
  db_->Execute("SELECT supported FROM sim_option WHERE id = :id", {Bind::Int(":id", id)}, &r);
  const bool supported = r.count() == 1 && r.at(0, 0) == "1";
  options_.emplace_back(id, supported);
  return supported;
}

int ServerSession::ReleaseCode() {
  std::lock_guard<std::mutex> lock(optionsMu_);
  const Mark now = CurrentMark();
  const uint64_t stamp = SecurityStamp();
  if (releaseCode_ < 0 || now != releaseMark_ || stamp != releaseStamp_) {
    releaseCode_ = -1;
    const int code = Instance().releaseCode;  // a failed read keeps nothing
    releaseMark_ = now;
    releaseStamp_ = stamp;
    releaseCode_ = code;
  }
  return releaseCode_;
}

bool Rights::Has(std::string_view privilege) const {
  return std::binary_search(privileges.begin(), privileges.end(), privilege, std::less<>());
}

bool Rights::HasOn(std::string_view owner, std::string_view name, std::string_view privilege) const {
  auto it = objects.find(std::string(owner) + "." + std::string(name));
  return it != objects.end() && std::find(it->second.begin(), it->second.end(), privilege) != it->second.end();
}

bool Rights::AnyOn(std::string_view owner, std::string_view name) const {
  return objects.count(std::string(owner) + "." + std::string(name)) != 0;
}

const Rights& ServerSession::rights() const {
  std::lock_guard<std::mutex> lock(rightsMu_);
  const uint64_t stamp = SecurityStamp();
  if (stamp == rightsStamp_) return rights_;
  // The roles the user holds, through any depth of role grants, and the
  // system privileges of the user and of those roles; the privileges on
  // objects granted to them or to PUBLIC.
  Rows r;
  db_->Execute(
      "WITH RECURSIVE held (role) AS (SELECT role FROM sim_role_grant WHERE grantee = :u"
      " UNION SELECT g.role FROM sim_role_grant g JOIN held h ON g.grantee = h.role)"
      " SELECT 'R', role, '' FROM held"
      " UNION SELECT 'P', privilege, '' FROM sim_sys_privilege WHERE grantee = :u OR grantee IN (SELECT role FROM held)"
      " UNION SELECT 'O', owner || '.' || table_name, privilege FROM sim_tab_privilege"
      " WHERE grantee IN (:u, 'PUBLIC') OR grantee IN (SELECT role FROM held)",
      {Bind::Text(":u", user_)}, &r);
  Rights fresh;
  for (size_t i = 0; i < r.count(); ++i) {
    const std::string& kind = r.at(i, 0);
    if (kind == "R")
      fresh.dba = fresh.dba || r.at(i, 1) == "DBA";
    else if (kind == "P")
      fresh.privileges.push_back(r.at(i, 1));
    else
      fresh.objects[r.at(i, 1)].push_back(r.at(i, 2));
  }
  std::sort(fresh.privileges.begin(), fresh.privileges.end());
  rights_ = std::move(fresh);
  rightsStamp_ = stamp;
  return rights_;
}

namespace {
unsigned DataVersion(sqlite3* c) {
  unsigned v = 0;
  sqlite3_file_control(c, nullptr, SQLITE_FCNTL_DATA_VERSION, &v);  // no name: the main database
  return v;
}
}  // namespace

ServerSession::Mark ServerSession::CurrentMark() {
  sqlite3* c = db_->Connection();
  return {c, DataVersion(c), sqlite3_total_changes64(c)};
}

bool ServerSession::StateMayHaveChanged() {
  sqlite3* c = db_->Connection();
  return state_.mark.conn != c || state_.mark.dataVersion != DataVersion(c);
}

void ServerSession::Require(InstanceState need) {
  if (need == InstanceState::Down) return;
  // The state read last stands while nothing changed the database: neither
  // this connection (its count of changes) nor another (the data version).
  const Mark now = CurrentMark();
  auto read = [&] {
    Rows r;
    db_->Execute(kStateSql, {}, &r);
    sqlite3* c = static_cast<sqlite3*>(now.conn);
    state_ = {{c, DataVersion(c), now.changes}, r.count() == 1 ? ParseState(r.at(0, 0)) : InstanceState::Down};
  };
  if (state_.mark != now)
    read();
  else if (static_cast<int>(state_.state) < static_cast<int>(need))
    read();  // a refusal is never made on a state read before
  const InstanceState st = state_.state;
  if (static_cast<int>(st) >= static_cast<int>(need)) return;
  if (st == InstanceState::Down) Raise(err::kNotAvailable, "the instance is not available");
  if (need == InstanceState::Open) Raise(err::kNotOpen, "the database is not open");
  Raise(err::kNotMounted, "the database is not mounted");
}

size_t ServerSession::Announce(std::string_view action, std::string_view text, const std::vector<std::string>* params,
                               bool query) {
  size_t seq = AppendLog(service_, user_, action, params, text, query);
  try {
    CheckInjection(service_, action, text);
  } catch (const ServerError& x) {
    CompleteLog(seq, x.number());
    throw;
  } catch (...) {
    CompleteLog(seq, -2);
    throw;
  }
  return seq;
}

void ServerSession::Completed(size_t entry, int error) { CompleteLog(entry, error); }

}  // namespace plat::srv
