// The packages "db::" (zkcrt_data_access) and "repos::" (zkcrt_krvmgr):
// cursors, single statements, queries and transactions on the calling
// thread's repository connection, and the repository's own helpers. Every
// value a script passes goes to the server as a bind; the few names that
// become part of a statement (table and column probes) must be plain names,
// and anything else answers false without a statement being sent.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "krv_repositorymgr.h"
#include "zkcr_values.h"
#include "zkcrt_api.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkkb_engine.h"
#include "zkkb_link.h"
#include "zkkb_var.h"
#include "zkmm_message.h"
#include "zkst_string.h"
#include "zkut_hash.h"
#include "zkut_workbench.h"
#include "zkva_int.h"
#include "zkva_rowid.h"

namespace {

using zkcr::ValueList;

// One cursor of db::open: its query, binds and results and its own transaction.
struct ZKCR_Cursor {
  int32_t opened = 0;
  ZKST_String statement;
  int32_t id = 0;
  ValueList binds;
  ValueList results;
  std::unique_ptr<ZKDB_ReadWriteRepositoryTxn> transaction;
};

// The package state the db:: and repos:: built-ins share, process-wide.
struct State {
  bool table = false;  // the cursor table exists
  std::vector<std::unique_ptr<ZKCR_Cursor>> cursors;
  int32_t counter = 0;  // never reset: ids run on for the life of the process
  std::unique_ptr<ZKDB_ReadWriteRepositoryTxn> current;
};
// Destroyed when the library is unloaded, after the exit hook has emptied it.
State& S() {
  static State s;
  return s;
}

ZKCR_Cursor* FindCursor(int32_t id) {
  for (auto& c : S().cursors)
    if (c->id == id) return c.get();
  return nullptr;
}

void CloseCursor(ZKCR_Cursor& c, bool commit) {
  if (commit) {
    if (c.opened) c.transaction->CloseStream();
    c.transaction->Commit();
  } else {
    c.transaction->Rollback();
  }
  c.transaction.reset();
  c.binds.Free();
  c.results.Free();
}

// Closes every cursor with a commit and forgets the table and the current
// transaction (which rolls back when still active). Exit hook of both packages.
void ReleaseCursors() {
  State& s = S();
  std::vector<std::unique_ptr<ZKCR_Cursor>> cursors;
  cursors.swap(s.cursors);
  s.table = false;
  for (auto& c : cursors) {
    try {
      CloseCursor(*c, true);
    } catch (const ZKEX_Exception&) {
      // The failure stays pending for whoever shows the messages next; the
      // other cursors are still closed.
    }
  }
  s.current.reset();
}

void Init() {
  // A table left from before is closed first, so that no transaction of it stays open.
  if (S().table || S().current) ReleaseCursors();
  S().table = true;
}

ZKKB_Var_c* NewInt(int32_t v) { return ZKKB_Engine::Alloc_tmp_int(v); }

// A variable's value as text: the answer is the variable's own string for a
// string, else the buffer rendered from its value.
ZKST_String TextForm(ZKKB_Link& link, long i) {
  ZKST_String buffer;
  return ZKST_String(link.Argument(i)->String(buffer).Text());
}

ZKST_String Upper(const ZKST_String& text) {
  std::string t = text.Text();
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ZKST_String(t);
}

// ---- db:: ----

void Db_init(ZKKB_Link& link) {
  Init();
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_release(ZKKB_Link& link) {
  link.Set_return(ZKKB_Engine::m_success);
  ReleaseCursors();
}

void Db_open(ZKKB_Link& link) {
  auto c = std::make_unique<ZKCR_Cursor>();
  c->statement = TextForm(link, 0);
  c->binds.MakeBinds(link, 1, -1);
  c->transaction = std::make_unique<ZKDB_ReadWriteRepositoryTxn>();
  c->id = ++S().counter;
  if (!S().table) Init();
  const int32_t id = c->id;
  S().cursors.push_back(std::move(c));
  link.Set_return(NewInt(id));
}

void Db_fetch(ZKKB_Link& link) {
  const int32_t id = link.Argument(0)->Int();
  ZKCR_Cursor* c = FindCursor(id);
  if (!c) {
    ZKST_String number;
    number.Set(static_cast<long>(id), "%ld");
    zkcr::Fail(8002, {number.Text(), link.Name().Text()});
  }
  if (!c->opened) {
    c->results.MakeResults(link, 1);
    try {
      c->transaction->OpenStream(c->statement, c->binds.List(), c->results.List());
    } catch (const ZKEX_Exception&) {
      c->results.Free();  // the next fetch starts again
      throw;
    }
    c->opened = 1;
  } else {
    // Exactly the variables of the first fetch: with fewer, the row would be
    // fetched and then lost while storing it.
    link.Check_args(c->results.Count() + 1, c->results.Count() + 1);
  }
  link.Set_return(ZKKB_Engine::False());
  if (c->transaction->Select() == 7083) {
    c->results.Store(link, 1);
    link.Set_return(ZKKB_Engine::m_success);
  }
}

void Db_close(ZKKB_Link& link) {
  link.Set_return(ZKKB_Engine::m_success);
  if (!S().table) Init();
  const int32_t id = link.Argument(0)->Int();
  auto& cursors = S().cursors;
  for (auto it = cursors.begin(); it != cursors.end(); ++it) {
    if ((*it)->id != id) continue;
    std::unique_ptr<ZKCR_Cursor> c = std::move(*it);
    cursors.erase(it);
    CloseCursor(*c, true);
    return;
  }
}

void ExecuteStatement(ZKKB_Link& link, bool ignore) {
  ZKDB_ReadWriteRepositoryTxn txn;
  ValueList binds;
  binds.MakeBinds(link, 1, -1);
  const ZKST_String statement(link.Argument(0)->String().Text());
  try {
    txn.ExecuteSql(statement, binds.List());
    link.Set_return(ZKKB_Engine::m_success);
  } catch (const ZKEX_Exception&) {
    link.Set_return(ZKKB_Engine::m_error);
    if (ignore) {
      ZKMM_Message::Purge();
    } else if (!KRV_RepositoryMgr::m_active) {
      binds.Free();
      txn.Rollback();
      throw;
    } else {
      txn.Commit();
      const long allow = ZKUT_Workbench::GetEnvInt(ZKST_String("allow_ignore"), 0);
      // Errors throws the run's status 6 unless the operator picks Ignore.
      KRV_RepositoryMgr::Errors(allow ? 0x42 : 2, 1, 0);
      return;
    }
  }
  txn.Commit();
}

void Db_execute(ZKKB_Link& link) { ExecuteStatement(link, false); }
void Repos_execute_ignore(ZKKB_Link& link) { ExecuteStatement(link, true); }

void Db_select(ZKKB_Link& link) {
  ZKDB_ReadOnlyRepositoryTxn txn;
  ValueList binds, results;
  const long n = link.Argument(1)->Int();
  (void)link.Argument(2)->Int();
  if (n < 0 || n + 3 > link.Arg_count()) zkcr::Fail(8023, {link.Name().Text()});
  binds.MakeBinds(link, 3, n);
  results.MakeResults(link, n + 3);
  const ZKST_String query(link.Argument(0)->String().Text());
  const long status = txn.Select(query, binds.List(), results.List());
  txn.Commit();
  binds.Free();
  if (status == 7083) {
    results.Store(link, n + 3);
    link.Set_return(ZKKB_Engine::m_success);
  } else {
    link.Set_return(ZKKB_Engine::m_end_of_data);
  }
}

void Db_integer(ZKKB_Link& link) {
  ZKDB_ReadOnlyRepositoryTxn txn;
  ZKVA_Int value(0);
  ZKLI_List results(ZKLI_REFERENCE);
  results.Append(&value);
  ValueList binds;
  binds.MakeBinds(link, 1, -1);
  const ZKST_String query(link.Argument(0)->String().Text());
  txn.Select(query, binds.List(), &results);
  txn.Commit();
  link.Set_return(NewInt(static_cast<int32_t>(static_cast<long>(value))));
}

void Db_inc_analysis(ZKKB_Link& link) {
  static const ZKST_String select("SELECT ZK_ANALYSIS, ROWID FROM ZK_TUNING_SESSION WHERE ZK_TUNING_SESSION=:1");
  static const ZKST_String update("UPDATE ZK_TUNING_SESSION SET ZK_ANALYSIS=:2 WHERE ROWID=:1");
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKVA_Int session(link.Argument(0)->Int());
  ZKLI_List binds(ZKLI_REFERENCE), results(ZKLI_REFERENCE);
  binds.Append(&session);
  ZKVA_Int analysis(0);
  ZKVA_RowId rowid;
  results.Append(&analysis);
  results.Append(&rowid);
  if (txn.Select(select, &binds, &results) != 7083) {
    ZKST_String what;
    what.LoadMessage(7148);
    ZKMM_Message* m = ZKMM_Message::NewMessage(7053);
    m->AddArg(what);
    throw ZKEX_Error(m->Signal());
  }
  const long next = static_cast<long>(analysis) + 1;
  ZKVA_Int counter(next);
  ZKLI_List updateBinds(ZKLI_REFERENCE);
  updateBinds.Append(&rowid);
  updateBinds.Append(&counter);
  txn.ExecuteSql(update, &updateBinds);
  txn.Commit();
  link.Set_return(NewInt(static_cast<int32_t>(next)));
}

void Db_connect(ZKKB_Link& link) {
  const ZKST_String connect(link.Argument(0)->String().Text());
  try {
    ZKDB_Connection::ConnectToRepository(connect);
  } catch (const ZKEX_DatabaseException&) {
    ZKST_String shown;
    ZKUT_Workbench::DisplayConnectStr(connect, shown);
    zkcr::Fail(8027, {shown.Text()});
  }
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_disconnect(ZKKB_Link& link) {
  ZKDB_Connection::DisconnectRepository();
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_start_transaction(ZKKB_Link& link) {
  if (!S().current) S().current = std::make_unique<ZKDB_ReadWriteRepositoryTxn>();
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_restart_transaction(ZKKB_Link& link) {
  if (S().current)
    S().current->Commit();
  else
    S().current = std::make_unique<ZKDB_ReadWriteRepositoryTxn>();
  S().current->ExecuteSql(ZKST_String("Commit"), nullptr);
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_commit(ZKKB_Link& link) {
  ZKDB_ReadWriteRepositoryTxn txn;
  if (S().current) {
    S().current->Commit();
    S().current.reset();
  }
  txn.ExecuteSql(ZKST_String("Commit"), nullptr);
  txn.Commit();
  link.Set_return(ZKKB_Engine::m_success);
}

void Db_rollback(ZKKB_Link& link) {
  ZKDB_ReadWriteRepositoryTxn txn;
  if (S().current) {
    S().current->Rollback();
    S().current.reset();
  }
  txn.ExecuteSql(ZKST_String("Rollback"), nullptr);
  txn.Rollback();
  link.Set_return(ZKKB_Engine::m_success);
}

// The table probe: the name is bound, never spliced; a name that is not a
// plain name cannot be a table and is not looked for.
bool TableExists(ZKDB_Txn& txn, const ZKST_String& upper) {
  ZKST_String name(upper.Text());
  ZKLI_List binds(ZKLI_REFERENCE);
  binds.Append(&name);
  return txn.Select(ZKST_String("SELECT 'TRUE' FROM SYS.USER_TABLES WHERE TABLE_NAME=:1"), &binds, nullptr) == 7083;
}

void Db_table_exists(ZKKB_Link& link) {
  const ZKST_String name = Upper(TextForm(link, 0));
  link.Set_return(ZKKB_Engine::False());
  if (!zkcr::IsPlainName(name.Text())) return;
  ZKDB_ReadWriteRepositoryTxn txn;
  const bool found = TableExists(txn, name);
  txn.Commit();
  if (found) link.Set_return(ZKKB_Engine::True());
}

void Repos_column_exists(ZKKB_Link& link) {
  const ZKST_String table = Upper(TextForm(link, 0));
  const ZKST_String column = TextForm(link, 1);
  link.Set_return(ZKKB_Engine::False());
  if (!zkcr::IsPlainName(table.Text()) || !zkcr::IsPlainName(column.Text())) return;
  ZKDB_ReadWriteRepositoryTxn txn;
  if (!TableExists(txn, table)) {
    txn.Commit();
    return;
  }
  ZKMM_Message::Save();
  ZKST_String value;
  ZKLI_List results(ZKLI_REFERENCE);
  results.Append(&value);
  bool present = true;
  try {
    // Both names are plain names (checked above).
    txn.Select(ZKST_String("SELECT " + column.Text() + " FROM " + table.Text()), nullptr, &results);
  } catch (const ZKEX_Exception&) {
    present = false;
  }
  ZKMM_Message::Restore();
  txn.Commit();
  if (present) link.Set_return(ZKKB_Engine::True());
}

void Db_compute_hash(ZKKB_Link& link) {
  const ZKST_String text = TextForm(link, 0);
  ZKUT_Hash hash;
  hash.GenerateHash(text);
  link.Argument(1)->Set(&hash.HashValue());
  link.Set_return(ZKKB_Engine::m_success);
}

// The user and the service of the repository logon. The password is never
// handed to a script (a script can print or write what it holds): its
// variable is set empty.
void Db_user_info(ZKKB_Link& link) {
  ZKKB_Var_c* user = link.Argument(0);
  ZKKB_Var_c* password = link.Argument(1);
  ZKKB_Var_c* service = link.Argument(2);
  (void)user->String(), (void)password->String(), (void)service->String();  // string variables only
  const ZKDB_Connection& repository = ZKDB_Connection::Repository();
  user->Set(repository.User());
  password->Set(ZKST_String());
  service->Set(repository.Service());
  link.Set_return(ZKKB_Engine::m_success);
}

void Repos_symbol(ZKKB_Link& link) {
  const long number = ZKUT_Workbench::MapSymbol(link.Argument(0)->Int());
  ZKST_String text;
  text.LoadMessage(static_cast<unsigned long>(number));
  link.Argument(1)->Set(text);
  link.Set_return(ZKKB_Engine::m_success);
}

// Whether a stored attribute already is the cipher's output: upper-case hex
// of "<n>!<m>!" (n the text's length, m that rounded up to 8) and m cipher
// bytes. Such a value is left as it is, so that a second run never
// encrypts a password twice.
bool IsEncrypted(const std::string& text) {
  if (text.size() < 8 || text.size() % 2) return false;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  size_t pos = 0;
  auto number = [&](long& out) {
    const size_t start = pos;
    out = 0;
    while (pos < bytes.size() && pos - start < 9 && bytes[pos] >= '0' && bytes[pos] <= '9')
      out = out * 10 + (bytes[pos++] - '0');
    if (pos == start || pos >= bytes.size() || bytes[pos] != '!') return false;
    ++pos;
    return true;
  };
  long n = 0, m = 0;
  if (!number(n) || !number(m)) return false;
  return m == (n + 7) / 8 * 8 && bytes.size() - pos == static_cast<size_t>(m);
}

void Repos_zk_encrypt_pwd(ZKKB_Link& link) {
  const ZKST_String user = ZKDB_Connection::Repository().User();
  ZKDB_ReadOnlyRepositoryTxn reader;
  ZKDB_ReadWriteRepositoryTxn writer;
  ZKVA_Int k1(171), k2(172), k3(200);
  ZKLI_List binds(ZKLI_REFERENCE), results(ZKLI_REFERENCE);
  binds.Append(&k1);
  binds.Append(&k2);
  binds.Append(&k3);
  ZKVA_Int id(0);
  ZKST_String attribute;
  results.Append(&id);
  results.Append(&attribute);
  reader.OpenStream(ZKST_String("SELECT ZK_ID,ZK_STR_ATTR_05 FROM ZK_OBJECT WHERE ZK_TYPE IN (:1,:2,:3)"), &binds,
                    &results);
  const ZKST_String update("UPDATE ZK_OBJECT SET ZK_STR_ATTR_05=:2 WHERE ZK_ID=:1");
  while (reader.Select() == 7083) {
    if (attribute.Text().empty() || IsEncrypted(attribute.Text())) continue;
    ZKST_String encrypted;
    encrypted.Encrypt(user, attribute);
    ZKVA_Int rowId(static_cast<long>(id));
    ZKLI_List updateBinds(ZKLI_REFERENCE);
    updateBinds.Append(&rowId);
    updateBinds.Append(&encrypted);
    writer.ExecuteSql(update, &updateBinds);
  }
  reader.CloseStream();
  reader.Commit();
  writer.Commit();
  link.Set_return(ZKKB_Engine::m_success);
}

void Define(const char* name, void (*fn)(ZKKB_Link&)) { ZKKB_Engine::Define_linkage(ZKST_String(name), fn); }

}  // namespace

extern "C" {

ZKCRT_API void zkcrt_data_access() {
  Define("db::init", &Db_init);
  Define("db::release", &Db_release);
  Define("db::open", &Db_open);
  Define("db::fetch", &Db_fetch);
  Define("db::close", &Db_close);
  Define("db::execute", &Db_execute);
  Define("db::select", &Db_select);
  Define("db::integer", &Db_integer);
  Define("db::inc_analysis", &Db_inc_analysis);
  Define("db::connect", &Db_connect);
  Define("db::disconnect", &Db_disconnect);
  Define("db::start_transaction", &Db_start_transaction);
  Define("db::restart_transaction", &Db_restart_transaction);
  Define("db::commit", &Db_commit);
  Define("db::rollback", &Db_rollback);
  Define("db::table_exists", &Db_table_exists);
  Define("db::compute_hash", &Db_compute_hash);
  Define("db::user_info", &Db_user_info);
  ZKKB_Engine::Register_at_exit(&ReleaseCursors);
}

ZKCRT_API void zkcrt_krvmgr() {
  Define("repos::open", &Db_open);
  Define("repos::fetch", &Db_fetch);
  Define("repos::close", &Db_close);
  Define("repos::execute", &Db_execute);
  Define("repos::execute_ignore", &Repos_execute_ignore);
  Define("repos::select", &Db_select);
  Define("repos::integer", &Db_integer);
  Define("repos::start_transaction", &Db_start_transaction);
  Define("repos::restart_transaction", &Db_restart_transaction);
  Define("repos::commit", &Db_commit);
  Define("repos::rollback", &Db_rollback);
  Define("repos::table_exists", &Db_table_exists);
  Define("repos::column_exists", &Repos_column_exists);
  Define("repos::compute_hash", &Db_compute_hash);
  Define("repos::symbol", &Repos_symbol);
  Define("repos::user_info", &Db_user_info);
  Define("repos::zk_encrypt_pwd", &Repos_zk_encrypt_pwd);
  ZKKB_Engine::Register_at_exit(&ReleaseCursors);
}

}  // extern "C"
