#include "plat/server/simulator.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plat/keyfile.h"
#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"
#include "simfiles.h"
#include "simengine.h"

namespace fs = std::filesystem;

namespace plat::srv {

namespace sql {
extern const char* const k_dictionary_sql;
extern const char* const k_repository_sql;
extern const char* const k_demo_sql;
extern const char* const k_privileges_sql;
extern const char* const k_schemadict_sql;
extern const char* const k_storedcode_sql;
extern const char* const k_queuedict_sql;
extern const char* const k_viewsnap_sql;
extern const char* const k_schemaobjs_sql;
extern const char* const k_typedict_sql;
extern const char* const k_storagedict_sql;
extern const char* const k_catalog_sql;
extern const char* const k_plovsets_sql;
extern const char* const k_tablerows_sql;
extern const char* const k_utilitycatalog_sql;
extern const char* const k_datafiles_sql;
}  // namespace sql

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string HashPassword(std::string_view password) {
  if (sodium_init() < 0) Raise(err::kGeneric, "the password hash is not available");
  char out[crypto_pwhash_STRBYTES];
  // The cheapest parameters: the simulator's users are test users, and
  // every test logs on many times.
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                        crypto_pwhash_MEMLIMIT_MIN) != 0)
    Raise(err::kGeneric, "the password hash is not available");
  return out;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The demo password of the databases in dir, made on first need.
std::string DemoPasswordIn(const fs::path& dir) {
  if (const char* v = std::getenv("TAMBER_DEMO_PASSWORD"); v && *v) return v;
  const std::string file = (dir / "demo-password").string();
  auto readBack = [&] {
    std::string pw = ReadSmallFile(file);
    if (pw.empty()) Raise(err::kGeneric, "the demo password file " + file + " is empty");
    return pw;
  };
  if (fs::exists(file)) return readBack();
  if (sodium_init() < 0) Raise(err::kGeneric, "no random source for the demo password");
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string pw;
  for (int i = 0; i < 16; ++i) pw.push_back(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
  // Made whole and linked into place: a second process starting at the same
  // time reads no file or the whole password, never an empty one.
  bool made = false;
  try {
    made = CreateWholeFile(file, pw + "\n");
  } catch (const KeyFileError& e) {
    Raise(err::kGeneric, std::string("cannot write the demo password: ") + e.what());
  }
  return made ? pw : readBack();  // else another process was first
}

std::shared_ptr<Database> OpenService(std::string_view service) { return Database::Open(ResolveService(service)); }

void Update(std::string_view service, std::string_view sql, const std::vector<Bind>& binds) {
  auto db = OpenService(service);
  db->Execute(sql, binds);
}

// The predefined role of an administrator or of an ordinary user.
const char* BaseRole(bool dba) { return dba ? "DBA" : "CONNECT"; }

}  // namespace

namespace sim_init {

// Every table, index and view of the dictionary as the engine's own.
void MakeEngineObjects(Database& db) {
  db.Execute("SELECT sim_engine_object('TABLE', owner, name) FROM sim_table");
  db.Execute("SELECT sim_engine_object('INDEX', owner, name) FROM sim_index");
  db.Execute("SELECT sim_engine_object('VIEW', owner, name) FROM sim_view");
}

void Populate(Database& db) {
  db.ExecScript(sql::k_dictionary_sql);
  db.ExecScript(sql::k_datafiles_sql);
  db.ExecScript(sql::k_repository_sql);
  std::string demo = sql::k_demo_sql;
  const std::string name = Upper(db.serviceName());
  for (size_t p; (p = demo.find("${DBNAME}")) != std::string::npos;) demo.replace(p, 9, name);
  db.ExecScript(demo);
  db.ExecScript(sql::k_privileges_sql);
  const std::string pw = DemoPasswordIn(fs::path(db.path()).parent_path());
  const std::string hash = HashPassword(pw);
  struct U {
    const char* name;
    int dba;
    const char* deflt;
  };
  for (U u : {U{"SYS", 1, "SYSTEM"}, U{"SYSTEM", 1, "SYSTEM"}, U{"KYBOPER", 0, "USERS"}}) {
    db.Execute(
        "INSERT INTO sim_user (name, password_hash, default_tablespace, temporary_tablespace)"
        " VALUES (:n, :h, :d, 'TEMP')",
        {Bind::Text(":n", u.name), Bind::Text(":h", hash), Bind::Text(":d", u.deflt)});
    db.Execute("INSERT INTO sim_role_grant (grantee, role) VALUES (:n, :r)",
               {Bind::Text(":n", u.name), Bind::Text(":r", BaseRole(u.dba != 0))});
  }
  db.ExecScript(sql::k_schemadict_sql);
  db.ExecScript(sql::k_storedcode_sql);
  db.ExecScript(sql::k_queuedict_sql);
  db.ExecScript(sql::k_viewsnap_sql);
  db.ExecScript(sql::k_tablerows_sql);
  db.ExecScript(sql::k_schemaobjs_sql);
  db.ExecScript(sql::k_plovsets_sql);
  db.ExecScript(sql::k_typedict_sql);
  db.ExecScript(sql::k_storagedict_sql);
  // The release-7 demo server answers as a release-7 instance.
  if (name == Upper(kRelease7DemoService)) db.Execute("UPDATE sim_instance SET release_code = 5 WHERE id = 1", {});
  MakeEngineObjects(db);
}

namespace {

// The release-7 demo server registered in the utility catalog (made there
// when missing, version 6), with its datafiles, as the utility's register
// job records a database. Nothing changes when it is registered already.
void RegisterRelease7Demo() {
  auto target = Database::Open(ResolveService(kRelease7DemoService));
  auto cat = Database::Open(ResolveService(kUtilityCatalogService));
  cat->ExecScript(sql::k_utilitycatalog_sql);
  Rows files;
  target->Execute("SELECT name, tablespace FROM sim_datafile ORDER BY file_id", {}, &files);
  cat->Begin();
  try {
    cat->Execute("INSERT INTO wvk_catalog_version (version) SELECT 6 WHERE NOT EXISTS (SELECT 1 FROM wvk_catalog_version)",
                 {});
    Rows known;
    cat->Execute("SELECT count(*) FROM wvk_db WHERE upper(db_name) = :n", {Bind::Text(":n", Upper(kRelease7DemoService))},
                 &known);
    if (known.at(0, 0) == "0") {
      Rows id;
      cat->Execute("SELECT coalesce(max(db_id), 0) + 1 FROM wvk_db", {}, &id);
      const int64_t dbId = std::stoll(id.at(0, 0));
      cat->Execute("INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (:i, :n, :c, :t, '')",
                   {Bind::Int(":i", dbId), Bind::Text(":n", Upper(kRelease7DemoService)), Bind::Int(":c", 1000 + dbId),
                    Bind::Int(":t", 2000 + dbId)});
      for (size_t i = 0; i < files.count(); ++i)
        cat->Execute("INSERT INTO wvk_dbfile (ts_cid, file_name, tablespace_name) VALUES (:t, :f, :s)",
                     {Bind::Int(":t", 2000 + dbId), Bind::Text(":f", files.at(i, 0)), Bind::Text(":s", files.at(i, 1))});
    }
    cat->Commit();
  } catch (...) {
    cat->Rollback();
    throw;
  }
}

}  // namespace

void Created(Database& db) {
  const std::string name = Upper(db.serviceName());
  if (name != Upper(kRelease7DemoService) && name != Upper(kUtilityCatalogService)) return;
  try {
    RegisterRelease7Demo();
  } catch (const ServerError&) {
    // A services file without the other service of the pair: nothing to register.
  }
}

void Upgrade(Database& db, int from) {
  if (from < 2) {
    // Layout 1 marked administrators with a flag of the user; they now hold the DBA role.
    db.ExecScript(sql::k_privileges_sql);
    db.ExecScript(
        "INSERT OR IGNORE INTO sim_role_grant (grantee, role) SELECT name, 'DBA' FROM sim_user WHERE is_dba = 1;"
        "INSERT OR IGNORE INTO sim_role_grant (grantee, role) SELECT name, 'CONNECT' FROM sim_user WHERE is_dba = 0;");
  }
  // Layout 3 added the tables, columns and LOBs of the schema objects, layout
  // 4 their constraints and partitions (the script adds only what is missing),
  // layout 5 stored code: functions, procedures, packages and their source,
  // layout 6 the advanced queues and their queue tables, layout 7 views,
  // snapshots and snapshot logs, layout 8 the rows of the tables, layout 9
  // database links, sequences, synonyms and triggers.
  if (from < 4) db.ExecScript(sql::k_schemadict_sql);
  if (from < 5) db.ExecScript(sql::k_storedcode_sql);
  if (from < 6) db.ExecScript(sql::k_queuedict_sql);
  if (from < 7) db.ExecScript(sql::k_viewsnap_sql);
  // Layout 8 added the rows of the tables by partition, the owners of users'
  // tables, the grants on tables and the dictionary views of the users' own tables.
  if (from < 8) db.ExecScript(sql::k_tablerows_sql);
  if (from < 8 && from >= 2) db.ExecScript(sql::k_privileges_sql);
  // Layout 9 added database links, sequences, synonyms and triggers.
  if (from < 9) db.ExecScript(sql::k_schemaobjs_sql);
  // Layout 10 added the recovery tool's backup sets.
  if (from < 10) db.ExecScript(sql::k_plovsets_sql);
  // Layout 11 added the texts, methods and parameters of object types.
  if (from < 11) db.ExecScript(sql::k_typedict_sql);
  // Layout 12 added the object types of object tables.
  if (from < 12 && from >= 4) db.ExecScript(sql::k_schemadict_sql);
  // Layout 13 added the view of every table's columns.
  if (from < 13 && from >= 8) db.ExecScript(sql::k_privileges_sql);
  // Layout 14 added clusters, indexes and index partitions.
  if (from < 14) db.ExecScript(sql::k_storagedict_sql);
  // Layout 15 added the recovery tool's image copies (the script adds only what is missing).
  if (from < 15) db.ExecScript(sql::k_plovsets_sql);
  // Layout 16 added the grant option of privileges on objects (and GRANT ANY
  // OBJECT PRIVILEGE to the administrators).
  if (from < 16 && from >= 2) db.ExecScript(sql::k_privileges_sql);
  // Layout 17 added the refresh groups of snapshots and their members.
  if (from < 17 && from >= 7) db.ExecScript(sql::k_viewsnap_sql);
  // Layout 18 keeps a file on disk for every datafile: the files of the
  // datafiles there already are made now, except the lost ones.
  if (from < 18) {
    db.ExecScript(sql::k_datafiles_sql);
    db.ExecScript("SELECT sim_datafile_make(name, bytes) FROM sim_datafile WHERE error = ''");
  }
  // Layout 19: the dictionary views show a user only the tables it may see,
  // the sequences of the client library are the dictionary's (those of an
  // earlier layout become SYSTEM's), and the dictionary's tables exist as tables.
  if (from < 19 && from >= 2) db.ExecScript(sql::k_privileges_sql);
  if (from < 19) {
    Rows r;
    db.Execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'zk_sequence'", {}, &r);
    if (r.count())
      db.ExecScript(
          "INSERT OR IGNORE INTO sim_sequence (owner, name, increment_by, last_number, min_value)"
          " SELECT 'SYSTEM', upper(name), increment, value + increment, min(1, value + increment) FROM zk_sequence;"
          "DROP TABLE zk_sequence;");
    MakeEngineObjects(db);
    // The tables users made before are the dictionary's too.
    Rows made;
    db.Execute("SELECT OWNER, TABLE_NAME FROM sim_stored_table s WHERE OWNER <> 'SYSTEM' AND NOT EXISTS"
               " (SELECT 1 FROM sim_table t WHERE t.owner = s.OWNER AND t.name = s.TABLE_NAME)",
               {}, &made);
    for (size_t i = 0; i < made.count(); ++i) RecordEngineTable(db.Connection(), made.at(i, 0), made.at(i, 1));
  }
}

}  // namespace sim_init

namespace sim {

void SetInstanceState(std::string_view service, InstanceState state) {
  Update(service, "UPDATE sim_instance SET state = :s WHERE id = 1", {Bind::Text(":s", StateName(state))});
}

void DamageDatafile(std::string_view service, std::string_view name) {
  auto db = Database::Open(ResolveService(service));
  Rows r;
  db->Execute("SELECT count(*) FROM sim_datafile WHERE name = :n", {Bind::Text(":n", std::string(name))}, &r);
  if (r.at(0, 0) == "0") Raise(err::kGeneric, "no datafile " + std::string(name));
  Update(service,
         "UPDATE sim_datafile SET status = 'RECOVER', needs_recovery = 1, error = 'FILE NOT FOUND' WHERE name = :n",
         {Bind::Text(":n", std::string(name))});
  db->Execute("SELECT sim_datafile_remove(:n)", {Bind::Text(":n", std::string(name))});
}

std::string DatafilePath(std::string_view service, std::string_view name) {
  const Service svc = ResolveService(service);
  if (svc.kind != Service::Kind::Sqlite) Raise(err::kGeneric, "the service " + svc.name + " keeps no files on disk");
  return simfiles::PathOf(svc.target, name);
}

bool PutDatafileFile(std::string_view service, std::string_view name, std::string_view placeAs) {
  auto db = Database::Open(ResolveService(service));
  Rows r;
  db->Execute("SELECT bytes FROM sim_datafile WHERE name = :n", {Bind::Text(":n", std::string(name))}, &r);
  if (r.count() == 0) return false;
  const std::string_view place = placeAs.empty() ? name : placeAs;
  return simfiles::Put(simfiles::PlaceOf(db->path(), place), place, std::stoll(r.at(0, 0)));
}

void SetArchiveMode(std::string_view service, bool archiveLog) {
  Update(service, "UPDATE sim_instance SET archive_mode = :m WHERE id = 1",
         {Bind::Text(":m", archiveLog ? "ARCHIVELOG" : "NOARCHIVELOG")});
}

void SetReleaseCode(std::string_view service, int code) {
  if (code < 1 || code > 7) Raise(err::kGeneric, "release code out of range: " + std::to_string(code));
  Update(service, "UPDATE sim_instance SET release_code = :c WHERE id = 1", {Bind::Int(":c", code)});
}

void SetOption(std::string_view service, int option, bool supported) {
  Update(service,
         "INSERT INTO sim_option (id, name, supported) VALUES (:i, 'option ' || :i, :s)"
         " ON CONFLICT (id) DO UPDATE SET supported = excluded.supported",
         {Bind::Int(":i", option), Bind::Int(":s", supported ? 1 : 0)});
}

void SetParameter(std::string_view service, std::string_view name, std::string_view value) {
  Update(
      service,
      "INSERT INTO sim_parameter (name, value) VALUES (:n, :v) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
      {Bind::Text(":n", name), Bind::Text(":v", value)});
}

void SetUser(std::string_view service, std::string_view user, std::string_view password, bool dba) {
  if (password.empty()) Raise(err::kBadLogon, "a user needs a password");
  const std::string hash = HashPassword(password);
  const std::string name = Upper(user);
  auto db = OpenService(service);
  db->Begin();
  try {
    db->Execute(
        "INSERT INTO sim_user (name, password_hash) VALUES (:n, :h)"
        " ON CONFLICT (name) DO UPDATE SET password_hash = excluded.password_hash",
        {Bind::Text(":n", name), Bind::Text(":h", hash)});
    db->Execute("DELETE FROM sim_role_grant WHERE grantee = :n AND role = :r",
                {Bind::Text(":n", name), Bind::Text(":r", BaseRole(!dba))});
    db->Execute("INSERT OR IGNORE INTO sim_role_grant (grantee, role) VALUES (:n, :r)",
                {Bind::Text(":n", name), Bind::Text(":r", BaseRole(dba))});
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  SecurityChanged();
}

void Grant(std::string_view service, std::string_view grantee, std::string_view what) {
  const std::string who = Upper(grantee), name = Upper(what);
  auto db = OpenService(service);
  Rows r;
  db->Execute("SELECT count(*) FROM sim_role WHERE name = :w", {Bind::Text(":w", name)}, &r);
  if (r.at(0, 0) != "0")
    db->Execute("INSERT OR IGNORE INTO sim_role_grant (grantee, role) VALUES (:g, :w)",
                {Bind::Text(":g", who), Bind::Text(":w", name)});
  else
    db->Execute("INSERT OR IGNORE INTO sim_sys_privilege (grantee, privilege) VALUES (:g, :w)",
                {Bind::Text(":g", who), Bind::Text(":w", name)});
  SecurityChanged();
}

void Revoke(std::string_view service, std::string_view grantee, std::string_view what) {
  const std::string who = Upper(grantee), name = Upper(what);
  auto db = OpenService(service);
  db->Execute("DELETE FROM sim_role_grant WHERE grantee = :g AND role = :w", {Bind::Text(":g", who), Bind::Text(":w", name)});
  db->Execute("DELETE FROM sim_sys_privilege WHERE grantee = :g AND privilege = :w",
              {Bind::Text(":g", who), Bind::Text(":w", name)});
  SecurityChanged();
}

void GrantOnTable(std::string_view service, std::string_view grantee, std::string_view privilege, std::string_view owner,
                  std::string_view table) {
  OpenService(service)->Execute(
      "INSERT OR IGNORE INTO sim_tab_privilege (grantee, owner, table_name, privilege) VALUES (:g, :o, :t, :p)",
      {Bind::Text(":g", Upper(grantee)), Bind::Text(":o", Upper(owner)), Bind::Text(":t", Upper(table)),
       Bind::Text(":p", Upper(privilege))});
  SecurityChanged();
}

std::string DemoPassword() {
  Service s = ResolveService(kDemoService);
  Database::Open(s);  // makes the database, and with it the password, on first need
  return DemoPasswordIn(fs::path(s.target).parent_path());
}

void CreateRecoveryCatalog(std::string_view service) {
  Database::Open(ResolveService(service))->ExecScript(sql::k_catalog_sql);
}

void CreateUtilityCatalog(std::string_view service, int version) {
  auto db = Database::Open(ResolveService(service));
  db->ExecScript(sql::k_utilitycatalog_sql);
  db->Execute("DELETE FROM wvk_catalog_version", {});
  db->Execute("INSERT INTO wvk_catalog_version (version) VALUES (:v)", {Bind::Int(":v", version)});
}

const std::string& DictionarySql() {
  static const std::string s = sql::k_dictionary_sql;
  return s;
}
const std::string& RepositorySql() {
  static const std::string s = sql::k_repository_sql;
  return s;
}
const std::string& DemoSql() {
  static const std::string s = sql::k_demo_sql;
  return s;
}

}  // namespace sim
}  // namespace plat::srv
