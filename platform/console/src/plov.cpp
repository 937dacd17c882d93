#include "plat/console/plov.h"

#include <plat/server/database.h>
#include <plat/server/servererror.h>
#include <plat/server/serversession.h>
#include <plat/server/services.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "toolinput.h"

namespace plat::console::plov {
namespace {

using plat::srv::Bind;
using plat::srv::Database;
using plat::srv::Rows;

const char* const kTables =
    "CREATE TABLE IF NOT EXISTS plov_run (run_id INTEGER PRIMARY KEY, command_line TEXT NOT NULL,"
    " parent_command_line TEXT NOT NULL, command_file TEXT NOT NULL, started TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE TABLE IF NOT EXISTS plov_backup_set (set_key INTEGER PRIMARY KEY, run_id INTEGER NOT NULL,"
    " command_id TEXT NOT NULL, backup_type TEXT NOT NULL, level INTEGER, tag TEXT NOT NULL,"
    " completed TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE TABLE IF NOT EXISTS plov_backup_object (set_key INTEGER NOT NULL, object_kind TEXT NOT NULL,"
    " object_name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS plov_copy (copy_key INTEGER PRIMARY KEY, run_id INTEGER NOT NULL,"
    " object_kind TEXT NOT NULL, source TEXT NOT NULL, destination TEXT NOT NULL, tag TEXT NOT NULL,"
    " completed TEXT NOT NULL DEFAULT (datetime('now')));"
    "CREATE TABLE IF NOT EXISTS plov_session (sid INTEGER PRIMARY KEY, run_id INTEGER NOT NULL,"
    " client_info TEXT NOT NULL, command_id TEXT NOT NULL, work_done INTEGER NOT NULL, total_work INTEGER NOT NULL,"
    " started TEXT NOT NULL DEFAULT (datetime('now')), elapsed_days REAL NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS plov_fault (command TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS plov_crash (command TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS plov_run_environ (run_id INTEGER NOT NULL, process TEXT NOT NULL,"
    " environ TEXT NOT NULL);";

std::shared_ptr<Database> Open(const std::string& service) {
  auto db = Database::Open(plat::srv::ResolveService(service));
  db->ExecScript(kTables);
  return db;
}

// Drops the literal quotes the job scripts put around values: "v" or \"v\".
std::string Unquote(std::string s) {
  if (s.size() >= 4 && s.compare(0, 2, "\\\"") == 0 && s.compare(s.size() - 2, 2, "\\\"") == 0)
    return s.substr(2, s.size() - 4);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The literal's text without its quotes ('' stands for one quote).
std::string Literal(const std::string& w) {
  std::string out;
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    out += w[i];
    if (w[i] == '\'' && w[i + 1] == '\'') ++i;
  }
  return out;
}

bool IsLiteral(const std::string& w) { return w.size() >= 2 && w.front() == '\''; }

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Run {
  std::shared_ptr<Database> db;
  // The recovery catalog when one is used, and the target's key in it (0: not registered).
  std::shared_ptr<Database> catalog;
  int64_t dbKey = 0;
  int depth = 0;  // stored scripts running inside one another
  int64_t runId = 0;
  std::string commandId;
  std::string dbName;
  std::ostringstream out;
  std::vector<std::string> channels;
  // "set newname": the new name of a datafile, the files restored under one, the until time.
  std::map<std::string, std::string> newNames;
  std::map<std::string, std::string> restoredAs;
  std::string untilTime;  // YYYY-MM-DD HH:MM:SS, local time; empty: none

  bool Faulty(const std::string& command) {
    Rows r;
    db->Execute("SELECT count(*) FROM plov_fault WHERE command = :c", {Bind::Text(":c", command)}, &r);
    return r.at(0, 0) != "0";
  }

  void Session(int64_t done, int64_t total) {
    if (commandId.empty()) return;
    db->Execute(
        "INSERT INTO plov_session (run_id, client_info, command_id, work_done, total_work) VALUES (:r, :i, :c, :d, :t)",
        {Bind::Int(":r", runId), Bind::Text(":i", "id=" + commandId), Bind::Text(":c", commandId),
         Bind::Int(":d", done), Bind::Int(":t", total)});
  }

  bool Crashes(const std::string& command) {
    Rows r;
    db->Execute("SELECT count(*) FROM plov_crash WHERE command = :c", {Bind::Text(":c", command)}, &r);
    return r.at(0, 0) != "0";
  }

  // Work done on the current command's session, with the time it has taken.
  void Progress(int64_t done) {
    if (commandId.empty()) return;
    db->Execute(
        "UPDATE plov_session SET work_done = min(total_work, work_done + :d),"
        " elapsed_days = julianday('now') - julianday(started) WHERE run_id = :r AND command_id = :c",
        {Bind::Int(":d", done), Bind::Int(":r", runId), Bind::Text(":c", commandId)});
  }

  // The objects a backup or restore names: pairs of kind and name.
  std::vector<std::pair<std::string, std::string>> Objects(const std::vector<std::string>& w, size_t from) {
    std::vector<std::pair<std::string, std::string>> objs;
    std::string kind;
    for (size_t i = from; i < w.size(); ++i) {
      const std::string& x = w[i];
      if (x == "database" || x == "tablespace" || x == "datafile" || x == "archivelog" || x == "controlfile") {
        kind = x;
        if (x == "database") objs.emplace_back("database", dbName);
        if (x == "archivelog" && i + 1 < w.size() && w[i + 1] == "all") objs.emplace_back("archivelog", "all");
        // The archived logs of a time range.
        if (x == "archivelog" && i + 1 < w.size() && (w[i + 1] == "from" || w[i + 1] == "until"))
          objs.emplace_back("archivelog", "range");
      } else if (x == "current" && i + 1 < w.size() && w[i + 1] == "controlfile") {
        objs.emplace_back("controlfile", "current");
        ++i;
      } else if (x == "tag" || x == "format" || x == "params" || x == "from" || x == "until" || x == "to") {
        if (i + 1 < w.size() && w[i + 1] != "time" && w[i + 1] != "tag") ++i;  // the option's value
        if (x == "from" || x == "until") kind.clear();
      } else if (IsLiteral(x) && (kind == "tablespace" || kind == "datafile" || kind == "archivelog")) {
        objs.emplace_back(kind, Literal(x));
      }
    }
    return objs;
  }

  std::string Option(const std::vector<std::string>& w, const std::string& name) {
    for (size_t i = 0; i + 1 < w.size(); ++i)
      if (w[i] == name && IsLiteral(w[i + 1])) return Literal(w[i + 1]);
    return {};
  }

  void CheckTablespaces(const std::vector<std::pair<std::string, std::string>>& objs) {
    for (const auto& [kind, name] : objs) {
      Rows r;
      if (kind == "tablespace")
        db->Execute("SELECT count(*) FROM sim_tablespace WHERE name = :n", {Bind::Text(":n", name)}, &r);
      else if (kind == "datafile")
        db->Execute("SELECT count(*) FROM sim_datafile WHERE name = :n", {Bind::Text(":n", name)}, &r);
      else
        continue;
      if (r.at(0, 0) == "0") throw Failure(kind + " '" + name + "' does not exist in the target database");
    }
  }

  // The target as the catalog knows it: id, name, reset change and time.
  Rows Identity() {
    Rows r;
    db->Execute("SELECT db_id, db_name, reset_change, reset_time FROM sim_instance WHERE id = 1", {}, &r);
    return r;
  }

  void FindRegistration() {
    Rows id = Identity(), r;
    catalog->Execute(
        "SELECT db_key FROM rc_database WHERE db_id = :i AND db_name = :n AND reset_time = :t ORDER BY db_key",
        {Bind::Text(":i", id.at(0, 0)), Bind::Text(":n", id.at(0, 1)), Bind::Text(":t", id.at(0, 3))}, &r);
    dbKey = r.count() > 0 ? std::stoll(r.at(0, 0)) : 0;
  }

  void Register(const std::vector<std::string>& w) {
    if (w.size() != 2 || w[1] != "database") throw Failure("register needs the word database");
    if (!catalog) throw Failure("PLOV-06171: not connected to a recovery catalog database");
    if (dbKey != 0) throw Failure("PLOV-20002: target database already registered in recovery catalog");
    Rows id = Identity(), r;
    catalog->Execute("INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (:i, :n, :c, :t)",
                     {Bind::Text(":i", id.at(0, 0)), Bind::Text(":n", id.at(0, 1)), Bind::Text(":c", id.at(0, 2)),
                      Bind::Text(":t", id.at(0, 3))});
    catalog->Execute("SELECT last_insert_rowid()", {}, &r);
    dbKey = std::stoll(r.at(0, 0));
    out << "database registered in recovery catalog\n"
        << "starting full resync of recovery catalog\n"
        << "full resync complete\n";
  }

  // A backup set recorded in the catalog beside the tool's own record.
  void RecordInCatalog(const std::string& type, int64_t level, const std::string& tag,
                       const std::vector<std::pair<std::string, std::string>>& objs) {
    if (!catalog) return;
    catalog->Execute(
        "INSERT INTO rc_backup_set (db_key, command_id, backup_type, level, tag) VALUES (:d, :c, :t, :l, :g)",
        {Bind::Int(":d", dbKey), Bind::Text(":c", commandId), Bind::Text(":t", type),
         type == "FULL" ? Bind::Null(":l") : Bind::Int(":l", level), Bind::Text(":g", tag)});
    Rows r;
    catalog->Execute("SELECT last_insert_rowid()", {}, &r);
    for (const auto& [kind, name] : objs)
      catalog->Execute("INSERT INTO rc_backup_object (bs_key, object_kind, object_name) VALUES (:s, :k, :n)",
                       {Bind::Text(":s", r.at(0, 0)), Bind::Text(":k", kind), Bind::Text(":n", name)});
  }

  std::string State() {
    Rows r;
    db->Execute("SELECT state FROM sim_instance WHERE id = 1", {}, &r);
    return r.at(0, 0);
  }

  // "Mon DD YYYY HH:MI:SS" or "Mon/DD/YYYY HH:MI:SS" as local YYYY-MM-DD HH:MM:SS;
  // a time that cannot be read, or one still to come, is refused.
  std::string UntilTime(const std::string& text) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    char mon[4] = {};
    int d = 0, y = 0, h = 0, mi = 0, sec = 0, used = 0;
    std::string t = text;
    for (char& c : t)
      if (c == '/') c = ' ';
    int month = 0;
    if (std::sscanf(t.c_str(), "%3s %d %d %d:%d:%d%n", mon, &d, &y, &h, &mi, &sec, &used) == 6 &&
        size_t(used) == t.size()) {
      for (int i = 0; i < 12; ++i)
        if (Lower(mon) == kMonths[i]) month = i + 1;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;
    std::tm check = tm;
    const std::time_t when = month ? std::mktime(&check) : std::time_t(-1);
    if (!month || when == std::time_t(-1) || check.tm_mday != d || check.tm_mon != month - 1 || h > 23 || mi > 59 ||
        sec > 59)
      throw Failure("PLOV-01009: the until time '" + text + "' cannot be read");
    if (when > std::time(nullptr)) throw Failure("PLOV-20208: the until time '" + text + "' is in the future");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, month, d, h, mi, sec);
    return buf;
  }

  // The datafiles the objects of a restore or recovery name.
  std::vector<std::string> Datafiles(const std::vector<std::pair<std::string, std::string>>& objs) {
    std::vector<std::string> files;
    for (const auto& [kind, name] : objs) {
      Rows r;
      if (kind == "database")
        db->Execute("SELECT name FROM sim_datafile ORDER BY file_id", {}, &r);
      else if (kind == "tablespace")
        db->Execute("SELECT name FROM sim_datafile WHERE tablespace = :n ORDER BY file_id", {Bind::Text(":n", name)},
                    &r);
      else if (kind == "datafile")
        db->Execute("SELECT name FROM sim_datafile WHERE name = :n", {Bind::Text(":n", name)}, &r);
      for (size_t i = 0; i < r.count(); ++i) files.push_back(r.at(i, 0));
    }
    return files;
  }

  void Restore(const std::vector<std::string>& w) {
    if (channels.empty()) throw Failure("no channel is allocated for the restore");
    auto objs = Objects(w, 1);
    CheckTablespaces(objs);
    for (const auto& [kind, name] : objs)
      if (kind == "database" && State() == "OPEN")
        throw Failure("PLOV-06403: the database is open: it is restored as a whole only while it is mounted");
    const std::string tag = Option(w, "tag");
    const std::vector<std::string> files = Datafiles(objs);
    // Every file comes from the latest backup that holds it (of the tag, before the until time).
    std::vector<std::pair<std::string, std::string>> restored;
    for (const std::string& file : files) {
      Rows r;
      db->Execute(
          "SELECT s.set_key FROM plov_backup_set s JOIN plov_backup_object o ON o.set_key = s.set_key"
          " WHERE (o.object_kind = 'database' OR (o.object_kind = 'datafile' AND o.object_name = :f)"
          " OR (o.object_kind = 'tablespace'"
          " AND o.object_name = (SELECT tablespace FROM sim_datafile WHERE name = :f)))"
          " AND (:tag = '' OR s.tag = :tag) AND (:until = '' OR datetime(s.completed, 'localtime') <= :until)"
          " ORDER BY s.set_key DESC LIMIT 1",
          {Bind::Text(":f", file), Bind::Text(":tag", tag), Bind::Text(":until", untilTime)}, &r);
      if (r.count() == 0)
        throw Failure("no backup of datafile " + file + " found to restore" +
                      (tag.empty() ? std::string() : " with the tag " + tag) +
                      (untilTime.empty() ? std::string() : " before " + untilTime));
      restored.emplace_back(file, r.at(0, 0));
    }
    Session(0, int64_t(restored.size()) * 100);
    for (const auto& [file, set] : restored) {
      // The file is back as it was backed up, and needs the redo since.
      db->Execute(
          "UPDATE sim_datafile SET error = '', needs_recovery = 1,"
          " status = CASE WHEN status = 'SYSTEM' THEN 'SYSTEM' ELSE 'RECOVER' END WHERE name = :f",
          {Bind::Text(":f", file)});
      auto renamed = newNames.find(file);
      if (renamed != newNames.end()) restoredAs[file] = renamed->second;
      // The file is back on disk, in the place it is restored to.
      db->Execute("SELECT sim_datafile_put(:to, bytes) FROM sim_datafile WHERE name = :f",
                  {Bind::Text(":f", file), Bind::Text(":to", renamed != newNames.end() ? renamed->second : file)});
      out << "channel " << channels.front() << ": restoring datafile " << file;
      if (renamed != newNames.end()) out << " to " << renamed->second;
      out << " from backup set " << set << "\n";
      Progress(100);
    }
    out << "restore complete\n";
  }

  void Recover(const std::vector<std::string>& w) {
    auto objs = Objects(w, 1);
    if (objs.empty()) throw Failure("the recovery names no object");
    CheckTablespaces(objs);
    for (const auto& [kind, name] : objs)
      if (kind == "database" && State() == "OPEN")
        throw Failure("PLOV-06403: the database is open: it is recovered as a whole only while it is mounted");
    const std::vector<std::string> files = Datafiles(objs);
    for (const std::string& file : files) {
      // A lost file that is back in its place (copied back) is found again.
      db->Execute(
          "UPDATE sim_datafile SET error = '' WHERE name = :f AND error = 'FILE NOT FOUND'"
          " AND sim_datafile_present(name) = 1",
          {Bind::Text(":f", file)});
      Rows r;
      db->Execute("SELECT error FROM sim_datafile WHERE name = :f", {Bind::Text(":f", file)}, &r);
      if (r.count() && !r.at(0, 0).empty())
        throw Failure("PLOV-01110: datafile " + file + " cannot be recovered (" + r.at(0, 0) + "): restore it first");
    }
    Session(0, 100);
    out << "starting media recovery\n";
    for (const std::string& file : files)
      db->Execute(
          "UPDATE sim_datafile SET needs_recovery = 0, status = CASE WHEN tablespace = 'SYSTEM' THEN 'SYSTEM'"
          " WHEN status = 'RECOVER' THEN 'ONLINE' ELSE status END,"
          " checkpoint_change = (SELECT current_change FROM sim_instance WHERE id = 1) WHERE name = :f",
          {Bind::Text(":f", file)});
    Progress(100);
    out << "media recovery complete\n";
  }

  void Execute(const Command& c) {
    const auto& w = c.words;
    const std::string& verb = w[0];
    if (verb == "register") {
      Register(w);
      return;
    }
    // With a catalog every command that touches the target's records needs its registration.
    if (catalog && dbKey == 0 && verb != "allocate" && verb != "set" && verb != "setlimit")
      throw Failure("PLOV-20001: target database not found in recovery catalog");
    if (verb == "allocate") {
      if (w.size() < 3 || w[1] != "channel") throw Failure("allocate channel needs a channel name");
      channels.push_back(w[2]);
      out << "allocated channel: " << w[2] << "\n";
      return;
    }
    if (verb == "setlimit" || verb == "replicate") return;
    if (verb == "set") {
      if (w.size() >= 5 && w[1] == "command" && w[2] == "id" && w[3] == "to" && IsLiteral(w[4]))
        commandId = Literal(w[4]);
      if (w.size() >= 7 && w[1] == "newname" && w[2] == "for" && w[3] == "datafile" && IsLiteral(w[4]) &&
          w[5] == "to" && IsLiteral(w[6])) {
        CheckTablespaces({{"datafile", Literal(w[4])}});
        const std::string to = Literal(w[6]);
        if (to.empty() || to.back() == '/') throw Failure("the new name '" + to + "' names no file");
        newNames[Literal(w[4])] = to;
      }
      if (w.size() >= 4 && w[1] == "until" && w[2] == "time") {
        if (!IsLiteral(w[3])) throw Failure("set until time needs a time between quotes");
        untilTime = UntilTime(Literal(w[3]));
      }
      out << "executing command: SET\n";
      return;
    }
    if (Faulty(verb)) throw Failure(verb + " command failed on the conditions set for it");
    if (verb == "backup") {
      if (channels.empty()) throw Failure("no channel is allocated for the backup");
      size_t paren = 0;
      while (paren < w.size() && w[paren] != "(") ++paren;
      auto objs = Objects(w, paren);
      if (objs.empty()) throw Failure("the backup names no object");
      CheckTablespaces(objs);
      std::string type = w.size() > 1 && w[1] == "incremental" ? "INCREMENTAL" : "FULL";
      int64_t level = 0;
      for (size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == "level") level = std::atoll(w[i + 1].c_str());
      // One unit of work per object: the session shows each one done as it is.
      const int64_t total = int64_t(objs.size()) * 100;
      Session(0, total);
      db->Execute(
          "INSERT INTO plov_backup_set (run_id, command_id, backup_type, level, tag) VALUES (:r, :c, :t, :l, :g)",
          {Bind::Int(":r", runId), Bind::Text(":c", commandId), Bind::Text(":t", type),
           type == "FULL" ? Bind::Null(":l") : Bind::Int(":l", level), Bind::Text(":g", Option(w, "tag"))});
      Rows r;
      db->Execute("SELECT last_insert_rowid()", {}, &r);
      for (const auto& [kind, name] : objs) {
        db->Execute("INSERT INTO plov_backup_object (set_key, object_kind, object_name) VALUES (:s, :k, :n)",
                    {Bind::Text(":s", r.at(0, 0)), Bind::Text(":k", kind), Bind::Text(":n", name)});
        Progress(100);
        if (Crashes(verb)) std::raise(SIGKILL);  // the tool dies with its work half done
      }
      RecordInCatalog(type, level, Option(w, "tag"), objs);
      out << "channel " << channels.front() << ": starting " << Lower(type) << " backup set\n";
      for (const auto& [kind, name] : objs) out << "including " << kind << " " << name << " in backup set\n";
      out << "channel " << channels.front() << ": backup set " << r.at(0, 0) << " complete\n";
      return;
    }
    if (verb == "copy") {
      if (channels.empty()) throw Failure("no channel is allocated for the copy");
      std::string kind = w.size() > 1 ? w[1] : "";
      std::string source = kind == "current" ? "current" : (w.size() > 2 && IsLiteral(w[2]) ? Literal(w[2]) : "");
      if (kind == "current") kind = "controlfile";
      std::string dest = Option(w, "to");
      if (dest.empty()) throw Failure("the copy names no destination");
      if (kind == "datafile") CheckTablespaces({{"datafile", source}});
      Session(100, 100);
      db->Execute("INSERT INTO plov_copy (run_id, object_kind, source, destination, tag) VALUES (:r, :k, :s, :d, :t)",
                  {Bind::Int(":r", runId), Bind::Text(":k", kind), Bind::Text(":s", source), Bind::Text(":d", dest),
                   Bind::Text(":t", Option(w, "tag"))});
      out << "channel " << channels.front() << ": copied " << kind << " " << source << " to " << dest << "\n";
      return;
    }
    if (verb == "switch") {
      // switch datafile 'name' to datafilecopy (tag 'tag' | 'copy'); "switch datafile all" follows renames.
      if (w.size() >= 3 && w[1] == "datafile" && w[2] == "all") {
        // The restored copies under new names become the database's files.
        for (const auto& [from, to] : restoredAs) {
          db->Execute("UPDATE sim_datafile SET name = :t WHERE name = :f",
                      {Bind::Text(":t", to), Bind::Text(":f", from)});
          out << "datafile " << from << " switched to datafile copy " << to << "\n";
        }
        restoredAs.clear();
        out << "switched all datafiles to their new names\n";
        return;
      }
      if (w.size() < 6 || w[1] != "datafile" || !IsLiteral(w[2]) || w[3] != "to" || w[4] != "datafilecopy")
        throw Failure("switch needs a datafile and a datafile copy");
      const std::string name = Literal(w[2]);
      const bool byTag = w[5] == "tag" && w.size() > 6 && IsLiteral(w[6]);
      if (!byTag && !IsLiteral(w[5])) throw Failure("switch names no datafile copy");
      Rows r;
      db->Execute(
          "SELECT destination FROM plov_copy WHERE object_kind = 'datafile' AND source = :s AND"
          " (CASE WHEN :bytag = 1 THEN tag ELSE destination END) = :v ORDER BY copy_key DESC LIMIT 1",
          {Bind::Text(":s", name), Bind::Int(":bytag", byTag ? 1 : 0), Bind::Text(":v", Literal(byTag ? w[6] : w[5]))},
          &r);
      if (r.count() == 0) throw Failure("no copy of datafile " + name + " matches the switch");
      db->Execute("UPDATE sim_datafile SET name = :d WHERE name = :s",
                  {Bind::Text(":d", r.at(0, 0)), Bind::Text(":s", name)});
      out << "switched datafile " << name << " to datafile copy " << r.at(0, 0) << "\n";
      return;
    }
    if (verb == "restore") {
      Restore(w);
      return;
    }
    if (verb == "recover") {
      Recover(w);
      return;
    }
    if (verb == "report") {
      Rows r;
      db->Execute("SELECT set_key, backup_type, tag FROM plov_backup_set ORDER BY set_key", {}, &r);
      out << "Report of backup sets\n";
      for (size_t i = 0; i < r.count(); ++i) out << r.at(i, 0) << " " << r.at(i, 1) << " " << r.at(i, 2) << "\n";
      return;
    }
    if (verb == "execute") {
      if (!catalog) throw Failure("stored scripts need a recovery catalog, which this tool has not got");
      if (w.size() != 3 || w[1] != "script" || !IsLiteral(w[2])) throw Failure("execute needs script 'name'");
      const std::string name = Literal(w[2]);
      Rows lines;
      catalog->Execute(
          "SELECT l.text FROM rc_script s JOIN rc_script_line l ON l.script_key = s.script_key"
          " WHERE s.db_key = :d AND s.name = :n ORDER BY l.line_no",
          {Bind::Int(":d", dbKey), Bind::Text(":n", name)}, &lines);
      if (lines.count() == 0) throw Failure("PLOV-20400: stored script not found: " + name);
      if (++depth > 8) throw Failure("stored scripts execute each other too deeply");
      std::string body;
      for (size_t i = 0; i < lines.count(); ++i) body += lines.at(i, 0);
      std::vector<Command> inner;
      try {
        inner = ParseCommands("run " + body);
      } catch (const std::exception& e) {
        throw Failure("stored script " + name + ": " + e.what());
      }
      out << "executing script: " << name << "\n";
      for (const Command& ic : inner) Execute(ic);
      --depth;
      return;
    }
    throw Failure("unknown command \"" + verb + "\"");
  }
};

}  // namespace

std::vector<Command> ParseCommands(const std::string& text) {
  std::vector<Command> cmds;
  Command cur;
  size_t start = 0;
  int line = 1, depth = 0;
  auto flush = [&](size_t end) {
    if (!cur.words.empty()) {
      std::string t = text.substr(start, end - start);
      size_t a = t.find_first_not_of(" \t\r\n"), b = t.find_last_not_of(" \t\r\n");
      cur.text = a == std::string::npos ? "" : t.substr(a, b - a + 1);
      cmds.push_back(cur);
    }
    cur = Command();
  };
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (cur.words.empty()) start = i;
    if (c == '\'') {
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= text.size()) throw std::runtime_error("line " + std::to_string(line) + ": a quote is not closed");
        if (text[j] == '\n') ++line;
        if (text[j] == '\'') {
          if (j + 1 < text.size() && text[j + 1] == '\'') {
            ++j;
            continue;
          }
          break;
        }
      }
      cur.words.push_back(text.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == ';') {
      flush(i);
      ++i;
    } else if (c == '{' || c == '}') {
      if (!cur.words.empty() && !(cur.words.size() == 1 && cur.words[0] == "run"))
        throw std::runtime_error("line " + std::to_string(line) + ": a command is not ended with \";\"");
      if (c == '{') {
        if (cur.words.size() != 1 || depth != 0)
          throw std::runtime_error("line " + std::to_string(line) + ": \"{\" belongs after \"run\"");
        ++depth;
      } else if (--depth < 0) {
        throw std::runtime_error("line " + std::to_string(line) + ": \"}\" without \"run {\"");
      }
      cur = Command();
      ++i;
    } else if (c == '(' || c == ')' || c == ',') {
      cur.words.emplace_back(1, c);
      ++i;
    } else {
      size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) &&
             std::string_view("';{}(),").find(text[j]) == std::string_view::npos)
        ++j;
      cur.words.push_back(Lower(text.substr(i, j - i)));
      i = j;
    }
  }
  if (depth != 0) throw std::runtime_error("the run block is not closed");
  if (!cur.words.empty())
    throw std::runtime_error("line " + std::to_string(line) + ": the last command is not ended with \";\"");
  return cmds;
}

void EnsureTables(const std::string& service) { Open(service); }

void InjectCrash(const std::string& service, const std::string& command) {
  Open(service)->Execute("INSERT INTO plov_crash (command) VALUES (:c)", {Bind::Text(":c", Lower(command))});
}

void InjectFailure(const std::string& service, const std::string& command) {
  Open(service)->Execute("INSERT INTO plov_fault (command) VALUES (:c)", {Bind::Text(":c", Lower(command))});
}

namespace {

// An argument as an error text shows it: what may be a logon's password
// (after the first "/" of a text that does not start with one) masked. A
// trailing "@NAME" stays visible only when NAME is a service of the service
// directory; otherwise the "@" may be part of the password.
std::string Shown(const std::string& arg) {
  size_t slash = arg.find('/');
  if (slash == std::string::npos || slash == 0) return arg;
  size_t at = arg.rfind('@');
  std::string shown = arg.substr(0, slash) + "/********";
  if (at == std::string::npos || at < slash) return shown;
  try {
    plat::srv::ResolveService(std::string_view(arg).substr(at + 1));
    shown += arg.substr(at);
  } catch (const plat::srv::ServerError&) {
    // not a service (or no readable directory): the whole rest stays masked
  }
  return shown;
}

}  // namespace

std::string ReadArguments(const std::vector<std::string>& argvIn, const std::string& stdinText, Arguments* a) {
  std::vector<std::string> argv = argvIn;
  if (!stdinText.empty() && !ApplyStdinArgs(&argv, stdinText))
    return "PLOV-00552: the arguments on standard input cannot be read";
  for (size_t i = 1; i < argv.size(); ++i) {
    std::string w = Lower(Unquote(argv[i]));
    auto value = [&](std::string* dst) {
      if (i + 1 >= argv.size()) return false;
      *dst = Unquote(argv[++i]);
      return true;
    };
    if (w == "target") {
      if (!value(&a->target)) return "PLOV-00552: \"target\" needs a logon";
    } else if (w == "rcvcat") {
      if (!value(&a->rcvcat)) return "PLOV-00552: \"rcvcat\" needs a logon";
    } else if (w == "cmdfile") {
      if (!value(&a->cmdfile)) return "PLOV-00552: \"cmdfile\" needs a file name";
    } else if (w == "nocatalog") {
      a->nocatalog = true;
    } else if (w == "debug") {
      ++a->debug;
    } else if (!w.empty()) {
      return "PLOV-00552: syntax error in the command line arguments: \"" + Shown(Unquote(argv[i])) + "\"";
    }
  }
  if (a->target.empty()) return "PLOV-00552: no target logon was given";
  if (a->cmdfile.empty()) return "PLOV-00552: no command file was given";
  if (!a->rcvcat.empty() && a->nocatalog) return "PLOV-00552: \"rcvcat\" and \"nocatalog\" exclude each other";
  return {};
}

int Main(const std::vector<std::string>& argvIn, const std::string& stdinText, std::string* out) {
  std::ostringstream o;
  o << "\nRecovery Tool: Release 8.0.5 - Production\n\n";
  const std::string failHead =
      "PLOV-00571: ----------------------------------------------------------\n"
      "PLOV-00569: ------------- error messages follow -------------\n"
      "PLOV-00571: ----------------------------------------------------------\n";
  auto fail = [&](const std::string& text) {
    o << failHead << text << "\n";
    *out = o.str();
    return 1;
  };
  Arguments args;
  const std::string wrong = ReadArguments(argvIn, stdinText, &args);
  for (int i = 0; i < args.debug; ++i) o << "debugging turned on\n";
  if (!wrong.empty()) return fail(wrong);
  std::string& target = args.target;
  std::string& rcvcat = args.rcvcat;
  const std::string& cmdfile = args.cmdfile;
  size_t slash = target.find('/'), at = target.rfind('@');
  std::string user = target.substr(0, slash == std::string::npos ? at : slash);
  std::string password =
      slash == std::string::npos
          ? ""
          : target.substr(slash + 1, at == std::string::npos || at < slash ? std::string::npos : at - slash - 1);
  std::string service =
      at == std::string::npos || (slash != std::string::npos && at < slash) ? "" : target.substr(at + 1);
  std::fill(target.begin(), target.end(), '\0');

  Run run;
  try {
    auto session = plat::srv::ServerSession::Logon(user, password, service);
    std::fill(password.begin(), password.end(), '\0');
    run.dbName = session->Instance().dbName;
    run.db = Open(session->service());
  } catch (const std::exception& e) {
    return fail(std::string("PLOV-04005: error from target database: ") + e.what());
  }
  o << "connected to target database: " << run.dbName << "\n";
  std::ifstream in(cmdfile, std::ios::binary);
  if (!in) return fail("PLOV-00554: the command file \"" + cmdfile + "\" cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    run.db->Execute(
        "INSERT INTO plov_run (command_line, parent_command_line, command_file) VALUES (:c, :p, :f)",
        {Bind::Text(":c", ReadProcWords("/proc/self/cmdline")),
         Bind::Text(":p", ReadProcWords("/proc/" + std::to_string(getppid()) + "/cmdline")), Bind::Text(":f", text)});
    Rows r;
    run.db->Execute("SELECT last_insert_rowid()", {}, &r);
    run.runId = std::stoll(r.at(0, 0));
    // What this process and its parent carry in their environments, for the
    // tests that check no logon's password travels there.
    for (const auto& [process, file] : {std::pair<std::string, std::string>{"self", "/proc/self/environ"},
                                        {"parent", "/proc/" + std::to_string(getppid()) + "/environ"}})
      run.db->Execute("INSERT INTO plov_run_environ (run_id, process, environ) VALUES (:r, :p, :e)",
                      {Bind::Int(":r", run.runId), Bind::Text(":p", process), Bind::Text(":e", ReadProcWords(file))});
  } catch (const std::exception& e) {
    return fail(std::string("PLOV-04005: error from target database: ") + e.what());
  }
  if (!rcvcat.empty()) {
    size_t cs = rcvcat.find('/'), ca = rcvcat.rfind('@');
    if (cs == std::string::npos || ca == std::string::npos || ca < cs)
      return fail("PLOV-00552: the recovery catalog logon is not user/password@service");
    std::string cpw = rcvcat.substr(cs + 1, ca - cs - 1);
    try {
      auto catalog = plat::srv::ServerSession::Logon(rcvcat.substr(0, cs), cpw, rcvcat.substr(ca + 1));
      std::fill(cpw.begin(), cpw.end(), '\0');
      run.catalog = Database::Open(plat::srv::ResolveService(catalog->service()));
      Rows schema;
      run.catalog->Execute("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'rc_database'", {},
                           &schema);
      if (schema.at(0, 0) == "0") {
        std::fill(rcvcat.begin(), rcvcat.end(), '\0');
        return fail("PLOV-04004: error from recovery catalog database: PLOV-06428: recovery catalog is not installed");
      }
      run.FindRegistration();
    } catch (const std::exception& e) {
      std::fill(cpw.begin(), cpw.end(), '\0');
      std::fill(rcvcat.begin(), rcvcat.end(), '\0');
      return fail(std::string("PLOV-04004: error from recovery catalog database: ") + e.what());
    }
    std::fill(rcvcat.begin(), rcvcat.end(), '\0');
    o << "connected to recovery catalog database\n";
  } else {
    o << "using target database controlfile instead of recovery catalog\n";
  }

  std::vector<Command> cmds;
  try {
    cmds = ParseCommands(text);
  } catch (const std::exception& e) {
    return fail(std::string("PLOV-00558: error while parsing the command file: ") + e.what());
  }
  for (const Command& c : cmds) {
    try {
      run.Execute(c);
    } catch (const std::exception& e) {
      o << run.out.str();
      return fail("PLOV-03002: failure of " + c.words[0] + " command\nPLOV-03009: " + e.what());
    }
  }
  o << run.out.str() << "Recovery Tool complete.\n";
  *out = o.str();
  return 0;
}

}  // namespace plat::console::plov
