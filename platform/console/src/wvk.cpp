#include "plat/console/wvk.h"

#include <plat/server/database.h>
#include <plat/server/servererror.h>
#include <plat/server/serversession.h>
#include <plat/server/services.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "toolinput.h"

namespace plat::console::wvk {
namespace {

using plat::srv::Bind;
using plat::srv::Database;
using plat::srv::Rows;

const char* const kRunTable =
    "CREATE TABLE IF NOT EXISTS wvk_run (run_id INTEGER PRIMARY KEY, command_line TEXT NOT NULL,"
    " parent_command_line TEXT NOT NULL, environ TEXT NOT NULL, parent_environ TEXT NOT NULL,"
    " parameter_file TEXT NOT NULL, started TEXT NOT NULL DEFAULT (datetime('now')));";

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

// user "/" password "@" service; the password runs to the last "@".
bool SplitLogon(const std::string& text, Logon* l) {
  const size_t slash = text.find('/');
  const size_t at = text.rfind('@');
  if (slash == std::string::npos || slash == 0 || at == std::string::npos || at < slash || at + 1 == text.size())
    return false;
  l->user = text.substr(0, slash);
  l->password = text.substr(slash + 1, at - slash - 1);
  l->service = text.substr(at + 1);
  return true;
}

// Replaces the variables by the records of the standard input.
bool ApplyStdinRecords(std::map<std::string, std::string>* env, const std::string& text) {
  std::string name;
  return ReadStdinRecords(
      text,
      [&](const std::string& line, unsigned long& len) {
        char word[8] = {}, named[64] = {};
        if (std::sscanf(line.c_str(), "%7s %63s %lu", word, named, &len) != 3 || std::string(word) != "env")
          return false;
        name = named;
        return true;
      },
      [&](std::string v) { (*env)[name] = std::move(v); });
}

const std::set<std::string>& Keywords() {
  static const std::set<std::string> k = {
      "register", "backup",        "restore",      "online",       "offline",     "database",         "tablespace",
      "dbfile",   "archivelog",    "archdelete",   "catalog",      "mux",         "control_file",     "pfile",
      "parallel", "disk_priority", "disk_io_size", "tape_io_size", "buffer_size", "taperetry_period", "taperetry_count",
      "test",     "checksum",      "start_lsn",    "remap",        "to",          "recover",          "backup_host",
      "db_name"};
  return k;
}

std::string Joined(const std::vector<Value>& values) {
  std::string s;
  for (const Value& v : values) {
    if (!s.empty()) s += ",";
    if (v.isGroup) {
      s += "(";
      for (size_t i = 0; i < v.group.size(); ++i) s += (i ? "," : "") + v.group[i];
      s += ")";
    } else {
      s += v.text;
      if (v.isPair) s += " to " + v.to;
    }
  }
  return s;
}

}  // namespace

std::vector<Entry> ParseParameterFile(const std::string& text) {
  struct Token {
    char kind;  // 'w' word, 'q' quoted, or the character = , ( )
    std::string text;
    int line;
  };
  std::vector<Token> tokens;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      const size_t end = text.find_first_of("\"\r\n", i + 1);
      if (end == std::string::npos || text[end] != '"')
        throw std::runtime_error("line " + std::to_string(line) + ": a quoted value is not closed on its line");
      tokens.push_back({'q', text.substr(i + 1, end - i - 1), line});
      i = end + 1;
    } else if (c == '=' || c == ',' || c == '(' || c == ')') {
      tokens.push_back({c, std::string(1, c), line});
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      tokens.push_back({'w', text.substr(i, j - i), line});
      i = j;
    } else {
      throw std::runtime_error("line " + std::to_string(line) + ": unexpected character '" + std::string(1, c) + "'");
    }
  }
  std::vector<Entry> entries;
  size_t t = 0;
  auto fail = [&](const std::string& what) {
    const int at = t < tokens.size() ? tokens[t].line : tokens.empty() ? line : tokens.back().line;
    throw std::runtime_error("line " + std::to_string(at) + ": " + what);
  };
  auto is = [&](char k) { return t < tokens.size() && tokens[t].kind == k; };
  auto element = [&]() {
    Value v;
    if (is('q')) {
      v.text = tokens[t++].text;
      if (t < tokens.size() && tokens[t].kind == 'w' && Lower(tokens[t].text) == "to") {
        ++t;
        if (!is('q')) fail("\"to\" needs a quoted name after it");
        v.to = tokens[t++].text;
        v.isPair = true;
      }
    } else if (is('w')) {
      v.text = tokens[t++].text;
    } else if (is('(')) {
      ++t;
      v.isGroup = true;
      while (!is(')')) {
        if (!is('q')) fail("a group holds quoted names separated by commas");
        v.group.push_back(tokens[t++].text);
        if (is(','))
          ++t;
        else if (!is(')'))
          fail("a group is not closed with \")\"");
      }
      ++t;
    } else {
      fail("a value is missing");
    }
    return v;
  };
  while (t < tokens.size()) {
    if (!is('w')) fail("a keyword is expected");
    Entry e;
    e.key = Lower(tokens[t++].text);
    if (is('=')) {
      ++t;
      e.hasValue = true;
      e.values.push_back(element());
      while (is(',')) {
        ++t;
        e.values.push_back(element());
      }
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

Logon::~Logon() { Wipe(password); }

std::string ReadArguments(const std::vector<std::string>& argv, const std::map<std::string, std::string>& envIn,
                          const std::string& stdinText, Logon* target, Logon* catalog) {
  std::map<std::string, std::string> env = envIn;
  struct WipeAll {
    std::map<std::string, std::string>& env;
    ~WipeAll() {
      for (auto& [name, value] : env) Wipe(value);
    }
  } wipe{env};
  if (!stdinText.empty() && !ApplyStdinRecords(&env, stdinText))
    return "WVK-00101: the logons on standard input cannot be read";
  if (argv.size() != 2 || argv[1].empty()) return "WVK-00100: usage: wvk <parameter file>";
  if (!SplitLogon(env["WPD_DB_LOGIN"], target))
    return "WVK-00103: WPD_DB_LOGIN does not hold a logon user/password@service";
  if (!SplitLogon(env["WPD_CAT_LOGIN"], catalog))
    return "WVK-00103: WPD_CAT_LOGIN does not hold a logon user/password@service";
  return {};
}

int Main(const std::vector<std::string>& argv, const std::map<std::string, std::string>& envIn,
         const std::string& stdinText, std::string* out) {
  std::ostringstream o;
  o << "Backup Utility: Release 7.3 - Production\n";
  auto fail = [&](const std::string& text) {
    o << text << "\n";
    *out = o.str();
    return 1;
  };
  Logon target, catalog;
  if (const std::string wrong = ReadArguments(argv, envIn, stdinText, &target, &catalog); !wrong.empty())
    return fail(wrong);

  // A directory, a device or an unreadable file is refused, not read.
  std::string text;
  {
    struct stat st;
    std::ifstream in;
    if (::stat(argv[1].c_str(), &st) == 0 && S_ISREG(st.st_mode)) in.open(argv[1], std::ios::binary);
    bool read = false;
    if (in.is_open() && in) {
      try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        read = !in.bad();
      } catch (const std::ios_base::failure&) {
      }
    }
    if (!read) return fail("WVK-00104: the parameter file \"" + argv[1] + "\" cannot be opened");
  }

  std::shared_ptr<Database> db, cat;
  std::string dbName;
  try {
    auto session = plat::srv::ServerSession::Logon(target.user, target.password, target.service);
    Wipe(target.password);
    dbName = session->Instance().dbName;
    db = Database::Open(plat::srv::ResolveService(session->service()));
    db->ExecScript(kRunTable);
    const std::string ppid = std::to_string(getppid());
    db->Execute(
        "INSERT INTO wvk_run (command_line, parent_command_line, environ, parent_environ, parameter_file)"
        " VALUES (:c, :p, :e, :pe, :f)",
        {Bind::Text(":c", ReadProcWords("/proc/self/cmdline")),
         Bind::Text(":p", ReadProcWords("/proc/" + ppid + "/cmdline")),
         Bind::Text(":e", ReadProcWords("/proc/self/environ")),
         Bind::Text(":pe", ReadProcWords("/proc/" + ppid + "/environ")), Bind::Text(":f", text)});
  } catch (const std::exception& e) {
    return fail(std::string("WVK-00201: error from the target database: ") + e.what());
  }
  o << "Connected to the target database " << dbName << "\n";
  try {
    auto session = plat::srv::ServerSession::Logon(catalog.user, catalog.password, catalog.service);
    Wipe(catalog.password);
    cat = Database::Open(plat::srv::ResolveService(session->service()));
    Rows r;
    cat->Execute("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'wvk_catalog_version'", {}, &r);
    if (r.at(0, 0) == "0") return fail("WVK-00404: the utility catalog is not installed in " + catalog.service);
  } catch (const std::exception& e) {
    return fail(std::string("WVK-00401: error from the utility catalog: ") + e.what());
  }
  o << "Connected to the utility catalog\n";

  std::vector<Entry> entries;
  try {
    entries = ParseParameterFile(text);
  } catch (const std::exception& e) {
    return fail(std::string("WVK-00105: the parameter file cannot be read: ") + e.what());
  }
  std::map<std::string, const Entry*> keys;
  for (const Entry& e : entries) {
    if (!Keywords().count(e.key)) return fail("WVK-00106: unknown keyword \"" + e.key + "\"");
    if (!keys.emplace(e.key, &e).second) return fail("WVK-00107: the keyword \"" + e.key + "\" is given twice");
  }
  auto value = [&](const char* key) -> std::string {
    auto it = keys.find(key);
    return it == keys.end() || it->second->values.empty() ? std::string() : it->second->values.front().text;
  };
  if (!keys.count("db_name")) return fail("WVK-00108: the parameter file names no database (db_name)");
  if (strcasecmp(value("db_name").c_str(), dbName.c_str()) != 0)
    return fail("WVK-00109: db_name \"" + value("db_name") + "\" is not the target database " + dbName);
  const std::string job = entries.empty() ? "" : entries.front().key;
  if (job != "register" && job != "backup" && job != "restore")
    return fail("WVK-00110: the parameter file begins with neither register, backup nor restore");

  Rows reg;
  cat->Execute("SELECT db_id, ts_cid FROM wvk_db WHERE upper(db_name) = upper(:n)", {Bind::Text(":n", dbName)}, &reg);
  try {
    if (job == "register") {
      if (reg.count() > 0)
        throw Failure("WVK-00501: database " + dbName + " is registered in the utility catalog already");
      std::string pfiles;
      if (auto it = keys.find("pfile"); it != keys.end()) {
        for (const Value& v : it->second->values) {
          std::ifstream f(v.text, std::ios::binary);
          if (!f) throw Failure("WVK-00502: the initialisation parameter file \"" + v.text + "\" cannot be read");
          pfiles += (pfiles.empty() ? "" : ",") + v.text;
        }
      }
      Rows id;
      cat->Execute("SELECT coalesce(max(db_id), 0) + 1 FROM wvk_db", {}, &id);
      const int64_t dbId = std::stoll(id.at(0, 0));
      cat->Execute("INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (:i, :n, :c, :t, :p)",
                   {Bind::Int(":i", dbId), Bind::Text(":n", dbName), Bind::Int(":c", 1000 + dbId),
                    Bind::Int(":t", 2000 + dbId), Bind::Text(":p", pfiles)});
      Rows files;
      db->Execute("SELECT name, tablespace FROM sim_datafile ORDER BY file_id", {}, &files);
      for (size_t i = 0; i < files.count(); ++i)
        cat->Execute(
            "INSERT INTO wvk_dbfile (ts_cid, file_name, tablespace_name) VALUES (:t, :f, :s)",
            {Bind::Int(":t", 2000 + dbId), Bind::Text(":f", files.at(i, 0)), Bind::Text(":s", files.at(i, 1))});
      o << "Database " << dbName << " registered in the utility catalog with " << files.count() << " datafiles\n";
    } else {
      if (reg.count() == 0)
        throw Failure("WVK-00503: database " + dbName + " is not registered in the utility catalog");
      std::string scope = "database", objects;
      for (const char* k : {"tablespace", "dbfile"})
        if (auto it = keys.find(k); it != keys.end()) {
          scope = k;
          objects = Joined(it->second->values);
          for (const Value& v : it->second->values) {
            Rows r;
            db->Execute(std::string("SELECT count(*) FROM ") +
                            (scope == "tablespace" ? "sim_tablespace" : "sim_datafile") + " WHERE name = :n",
                        {Bind::Text(":n", v.text)}, &r);
            if (r.at(0, 0) == "0") throw Failure("WVK-00504: " + scope + " \"" + v.text + "\" is not in the database");
          }
        }
      if (!keys.count("database") && scope == "database") scope = "archivelog";
      std::string options;
      for (const Entry& e : entries) {
        if (e.key == job || e.key == "db_name" || e.key == "tablespace" || e.key == "dbfile") continue;
        options += (options.empty() ? "" : " ") + e.key + (e.hasValue ? "=" + Joined(e.values) : "");
      }
      if (job == "restore") {
        Rows b;
        cat->Execute("SELECT count(*) FROM wvk_backup WHERE db_id = :i AND kind = 'backup'",
                     {Bind::Text(":i", reg.at(0, 0))}, &b);
        if (b.at(0, 0) == "0") throw Failure("WVK-00505: no backup of database " + dbName + " is recorded to restore");
      }
      if (job == "restore") {
        // The files come back in their places, lost ones too; they need the
        // redo since the backup, which "recover" applies at once.
        std::vector<std::string> names;
        if (scope == "tablespace" || scope == "dbfile")
          for (const Value& v : keys.find(scope)->second->values) names.push_back(v.text);
        const char* where = scope == "database"     ? "1 = 1"
                            : scope == "tablespace" ? "tablespace = :n"
                            : scope == "dbfile"     ? "name = :n"
                                                    : "0 = 1";
        if (names.empty()) names.push_back(std::string());
        const bool recover = keys.count("recover") > 0;
        for (const std::string& n : names) {
          const std::vector<Bind> b = {Bind::Text(":n", n)};
          db->Execute(std::string("SELECT sim_datafile_put(name, bytes) FROM sim_datafile WHERE ") + where, b);
          db->Execute(std::string("UPDATE sim_datafile SET error = '', ") +
                          (recover ? "needs_recovery = 0, status = CASE WHEN tablespace = 'SYSTEM' THEN 'SYSTEM'"
                                     " WHEN status = 'RECOVER' THEN 'ONLINE' ELSE status END"
                                   : "needs_recovery = 1, status = CASE WHEN tablespace = 'SYSTEM' THEN 'SYSTEM'"
                                     " ELSE 'RECOVER' END") +
                          " WHERE " + where,
                      b);
        }
      }
      const std::string mode = job == "backup" ? (keys.count("offline") ? "offline" : "online") : "";
      cat->Execute("INSERT INTO wvk_backup (db_id, kind, mode, objects, options) VALUES (:i, :k, :m, :o, :p)",
                   {Bind::Text(":i", reg.at(0, 0)), Bind::Text(":k", job), Bind::Text(":m", mode),
                    Bind::Text(":o", scope + (objects.empty() ? "" : "=" + objects)), Bind::Text(":p", options)});
      o << (job == "backup" ? "Backup" : "Restore") << " of " << scope << (objects.empty() ? "" : " " + objects)
        << " complete\n";
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  o << "Backup Utility complete.\n";
  *out = o.str();
  return 0;
}

}  // namespace plat::console::wvk
