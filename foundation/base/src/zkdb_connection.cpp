/*
 * Keeps at most one repository and one target connection for each thread, opens them through one
 * of two client interfaces, and turns server errors into exceptions. Connect finds or opens the
 * calling thread's connection, counts the use and reads the server version; Disconnect lowers the
 * count and logs off at zero. The process lock guards the lists and is released for logon and
 * logoff, so a slow server does not hold up other threads. Failed client calls go through Error or
 * ErrorCheck to Map, which always leaves by an exception.
 */
#include "zkdb_connection.h"

#include "plat/qmr804.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <memory>
#include <vector>

#include "zkdb_txn.h"
#include "zkdb_variable.h"
#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkmm_message.h"
#include "zksm_sql.h"
#include "zkut_runtimehooks.h"
#include "zkut_threadregistry.h"
#include "zkut_winthread.h"
#include "zkut_workbench.h"

namespace {

// The lists hold the connections that Connect opened, and Disconnect deletes them. Code must hold
// the process lock while it reads or changes either list.
struct Registry {
  std::vector<ZKDB_Connection*> repository, target;
  long callInterface = 2;
};

// Built on first use, and the language makes that initialisation run once even with several
// threads. The object is never deleted, so it stays usable during program exit.
Registry& TheRegistry() {
  static Registry* r = [] {
    auto* reg = new Registry;
    ZKST_String v;
    ZKUT_Workbench::Getenv(ZKST_String("tcx_connect"), v, ZKST_String("TCX8"));
    std::string up = v.Text();
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The comparison ignores case: "tcx8" gives interface 1, as does an unset variable through its
    // default. Any other value gives 2. The choice then holds for the whole process.
    reg->callInterface = up == "TCX8" ? 1 : 2;
    if (reg->callInterface == 1)
      TCXInitialize(1, nullptr, nullptr, nullptr, nullptr);
    else
      twpinit(1);
    return reg;
  }();
  return *r;
}

// The caller must hold the process lock. Null means that the thread has no connection in this
// list.
ZKDB_Connection* Find(std::vector<ZKDB_Connection*>& list, unsigned long thread) {
  for (ZKDB_Connection* c : list)
    if (c->Pid() == thread) return c;
  return nullptr;
}

unsigned long Me() { return ZKUT_WinThread::CurrentThreadId(); }

[[noreturn]] void Missing(long message) {
  zkex_signal(message);
  throw ZKEX_DatabaseException(message);
}

// The reference outlives the lock. That works because Disconnect removes only the calling thread's
// own entry, so the thread must not keep the reference past its last disconnect.
ZKDB_Connection& Mine(bool repository) {
  zkfc::ProcessLockGuard lock;
  Registry& r = TheRegistry();
  ZKDB_Connection* c = Find(repository ? r.repository : r.target, Me());
  if (!c) Missing(repository ? 7069 : 7085);
  return *c;
}

// A thread that is already connected gets its existing connection with the count raised, and the
// user, password and service given are not used. Each successful call needs its own disconnect.
void Connect(bool repository, const ZKST_String& user, const ZKST_String& password, const ZKST_String& service) {
  ZKDB_Connection* c = nullptr;
  {
    zkfc::ProcessLockGuard lock;
    c = Find(repository ? TheRegistry().repository : TheRegistry().target, Me());
  }
  if (!c) {
    // The logon runs without the lock, so that a hanging logon neither
    // blocks other threads nor its own cancel.
    auto fresh = std::make_unique<ZKDB_Connection>(repository ? 1 : 0);
    // If the logon throws, the unique_ptr deletes the connection, and the list never sees it.
    fresh->Open(user, password, service);
    zkfc::ProcessLockGuard lock;
    c = fresh.release();
    (repository ? TheRegistry().repository : TheRegistry().target).push_back(c);
  }
  {
    zkfc::ProcessLockGuard lock;
    c->IncCount();
  }
  if (repository) {
    ZKDB_ReadOnlyRepositoryTxn txn;
    // Hides the parameter of the same name. The workbench is given the user the server reports,
    // which is known even when the logon named none.
    ZKST_String user;
    ZKLI_List out;
    out.Append(&user);
    txn.Select(ZKST_String("SELECT USER FROM DUAL"), nullptr, &out, 0);
    if (ZKUT_Workbench::Exists()) {
      zkfc::ProcessLockGuard lock;
      ZKUT_Workbench::SetUser(user);
    }
    c->SelectVersion(txn);
    txn.Commit();
  } else {
    ZKDB_ReadOnlyTargetTxn txn;
    c->SelectVersion(txn);
    txn.Commit();
  }
}

// Answers false when the thread has no such connection. With a count of 2 the first call only
// lowers it; the second removes the entry and logs off.
bool Disconnect(bool repository) {
  ZKDB_Connection* gone = nullptr;
  {
    zkfc::ProcessLockGuard lock;
    auto& list = repository ? TheRegistry().repository : TheRegistry().target;
    ZKDB_Connection* c = Find(list, Me());
    if (!c) return false;
    c->DecCount();
    if (c->Count() == 0) {
      list.erase(std::find(list.begin(), list.end(), c));
      gone = c;
    }
  }
  // Deleting logs off from the server, so it waits until the lock is free. When others still use
  // the connection this is a null pointer, and deleting null does nothing.
  delete gone;
  return true;
}

// Thread 0 stands for the caller. The lock is held across the break because Disconnect needs it to
// remove the entry, so the connection cannot be deleted meanwhile.
void Break(bool repository, unsigned long thread) {
  zkfc::ProcessLockGuard lock;
  ZKDB_Connection* c = Find(repository ? TheRegistry().repository : TheRegistry().target, thread ? thread : Me());
  if (c && c->OpenFlag()) twbreak(c->Lda());
}


}  // namespace

ZKDB_Connection::ZKDB_Connection(long kind)
    : m_lda(std::make_unique<tw_lda>()), m_kind(kind ? 1 : 0), m_threadId(Me()) {
  m_version.SetMissing();
  // Called for its effect: it makes sure the client library is initialised before this object uses
  // it.
  TheRegistry();
}

// No exception may leave a destructor. The two steps are guarded apart so that the handles are
// freed even when the logoff fails.
ZKDB_Connection::~ZKDB_Connection() {
  try {
    Close();
  } catch (...) {
  }
  try {
    FreeHandles();
  } catch (...) {
  }
}

long ZKDB_Connection::CallInterface() { return TheRegistry().callInterface; }

// Only addresses are compared and the pointer is never followed. Null answers false.
bool ZKDB_Connection::IsCallingThreads(const ZKDB_Connection* c) {
  zkfc::ProcessLockGuard lock;
  const unsigned long me = Me();
  return c && (Find(TheRegistry().repository, me) == c || Find(TheRegistry().target, me) == c);
}

void ZKDB_Connection::ConnectToRepository(const ZKST_String& connect) {
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(connect, user, password, service);
  Connect(true, user, password, service);
}
void ZKDB_Connection::ConnectToTarget(const ZKST_String& connect) {
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(connect, user, password, service);
  Connect(false, user, password, service);
}
void ZKDB_Connection::ConnectToRepository(const ZKST_String& user, const ZKST_String& password,
                                          const ZKST_String& service) {
  Connect(true, user, password, service);
}
void ZKDB_Connection::ConnectToTarget(const ZKST_String& user, const ZKST_String& password,
                                      const ZKST_String& service) {
  Connect(false, user, password, service);
}
void ZKDB_Connection::DisconnectRepository() { Disconnect(true); }
void ZKDB_Connection::DisconnectTarget() { Disconnect(false); }
// Drops all the nested uses at once. A count of 3 is lowered to 1 here, and Disconnect then takes
// it to 0 and logs off; the next pass finds nothing and returns.
void ZKDB_Connection::DisconnectTargetAll() {
  for (;;) {
    {
      zkfc::ProcessLockGuard lock;
      ZKDB_Connection* c = Find(TheRegistry().target, Me());
      if (!c) return;
      while (c->Count() > 1) c->DecCount();
    }
    Disconnect(false);
  }
}
long ZKDB_Connection::RepositoryConnected() {
  zkfc::ProcessLockGuard lock;
  return Find(TheRegistry().repository, Me()) ? 1 : 0;
}
long ZKDB_Connection::TargetConnected() {
  zkfc::ProcessLockGuard lock;
  return Find(TheRegistry().target, Me()) ? 1 : 0;
}
// Throws when the calling thread is not connected, so callers that are unsure should ask
// RepositoryConnected first.
ZKDB_Connection& ZKDB_Connection::Repository() { return Mine(true); }
ZKDB_Connection& ZKDB_Connection::Target() { return Mine(false); }
// The string lives inside the connection, so the reference ends with the thread's last disconnect.
const ZKST_String& ZKDB_Connection::RepositoryConnectString() { return Mine(true).m_connect; }
const ZKST_String& ZKDB_Connection::TargetConnectString() { return Mine(false).m_connect; }
const ZKST_String& ZKDB_Connection::RepositoryVersion() { return Mine(true).m_version; }
const ZKST_String& ZKDB_Connection::TargetVersion() { return Mine(false).m_version; }
void ZKDB_Connection::BreakRepository(unsigned long thread) { Break(true, thread); }
void ZKDB_Connection::BreakTarget(unsigned long thread) { Break(false, thread); }
void ZKDB_Connection::BreakAll() {
  zkfc::ProcessLockGuard lock;
  for (ZKDB_Connection* c : TheRegistry().target)
    if (c->OpenFlag()) twbreak(c->Lda());
  for (ZKDB_Connection* c : TheRegistry().repository)
    if (c->OpenFlag()) twbreak(c->Lda());
}

// Tested here although Repository would throw too: this way the caller gets a ZKEX_Exception
// instead of the ZKEX_DatabaseException that Mine throws.
void ZKDB_Connection::RepositoryDescribe(const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns) {
  if (!RepositoryConnected()) {
    zkex_signal(7069);
    throw ZKEX_Exception(7069);
  }
  Describe(Repository(), query, binds, columns);
}
void ZKDB_Connection::TargetDescribe(const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns) {
  if (!TargetConnected()) {
    zkex_signal(7085);
    throw ZKEX_Exception(7085);
  }
  Describe(Target(), query, binds, columns);
}

// Both lists are emptied first. An error partway can leave columns with the entries read so far
// and binds empty.
void ZKDB_Connection::Describe(ZKDB_Connection& c, const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns) {
  binds.Purge();
  columns.Purge();
  tw_cda cda;
  if (twopen(&cda, c.Lda(), nullptr, -1, -1, nullptr, -1) != 0) {
    // Error takes its code from the connection's logon area, so the cursor's code has to be copied
    // there first.
    c.m_lda->rc = cda.rc;
    c.Error(7016);
  }
  // Closes the cursor on every way out, including the exceptions from Error. It is declared after
  // the open succeeded, so a cursor that failed to open is not closed.
  struct Closer {
    tw_cda* cda;
    ~Closer() { twclose(cda); }
  } closer{&cda};
  if (twparse(&cda, query.c_str(), -1, 1, 2) != 0) {
    c.m_lda->rc = cda.rc;
    c.Error(7016);
  }
  // Positions count from 1. The number of columns is not known beforehand; the end-of-select code
  // ends the loop.
  for (int pos = 1;; ++pos) {
    int dbsize = 0, dsize = 0;
    short type = 0;
    char name[1024];
    // Passes in the room for the name and comes back as its actual length, which is used below
    // instead of a terminator.
    int namel = 1023;
    if (twdescr(&cda, pos, &dbsize, &type, name, &namel, &dsize, nullptr, nullptr, nullptr) != 0) {
      if (cda.rc == TW_END_OF_SELECT) break;
      c.m_lda->rc = cda.rc;
      c.Error(7016);
    }
    ZKDB_Variable v;
    v.DisplaySize(dsize);
    v.Name(ZKST_String(name, static_cast<unsigned long>(namel)));
    v.Size(dbsize);
    v.Datatype(static_cast<int>(type));
    // The variable dies at the end of each pass, so the list must keep a clone.
    columns.Append(&v, ZKLI_CLONE);
  }
  // The bind names come from the SQL statement model; a bind used twice is
  // listed once. A text the model cannot parse lists no binds.
  ZKSM_Sql sql;
  sql.Flags(257);
  if (!sql.QueryTree()) {
    auto* root = new ZKSM_TopEntity();
    root->OwnerSql(&sql);
    sql.QueryTree(root, 0);
  }
  ZKSM_Entity::Flags(257);
  sql.ParseSql(query);
  for (const std::string& name : sql.BindNames()) {
    ZKDB_Variable v;
    // The statement text does not tell a bind's type or size, so each one is listed as a string of
    // 255.
    v.Datatype(ZKVA_STRING);
    v.Size(255);
    v.DisplaySize(255);
    // The model's names lack the colon, so "dept" is listed as ":dept".
    v.Name(ZKST_String(":" + name));
    binds.Append(&v, ZKLI_CLONE);
  }
}

// Takes the first word that begins with a digit. In "Tamber8 Release 8.0.5 - Production" the first
// word begins with a letter and is passed over, giving "8.0.5". Without such a word the version
// stays empty.
void ZKDB_Connection::BannerToVersion(const ZKST_String& banner, ZKST_String& version) {
  version = "";
  const std::string& t = banner.Text();
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    size_t j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    if (j > i && std::isdigit(static_cast<unsigned char>(t[i]))) {
      version = t.substr(i, j - i);
      return;
    }
    i = j;
  }
}

void ZKDB_Connection::Open(const ZKST_String& connect) {
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(connect, user, password, service);
  Open(user, password, service);
}

void ZKDB_Connection::Open(const ZKST_String& givenUser, const ZKST_String& givenPassword,
                           const ZKST_String& givenService) {
  if (m_lost) {
    try {
      Close();  // give back what the lost session still holds
    } catch (...) {
    }
  }
  ZKST_String user = givenUser, password = givenPassword, service = givenService;
  // A service equal to local_connection, ignoring case, is replaced by an empty one. With the
  // setting "PROD", the service "prod" is therefore logged on without a service name.
  if (service.IsNotEmpty()) {
    ZKST_String local;
    ZKUT_Workbench::Getenv(ZKST_String("local_connection"), local, ZKST_String("-999"));
    std::string a = local.Text(), b = service.Text();
    for (char& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : b) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (a == b) service = "";
  }
  ZKUT_Workbench::BuildConnectStr(user, password, service, m_connect);
  // Kept before the logon is tried, because Map uses these three to log on again.
  m_user = user;
  m_password = password;
  m_service = service;
  if (CallInterface() == 1) {
    // Gives back the handles of an earlier logon; the allocations below would overwrite their
    // pointers.
    FreeHandles();
    TCXEnvInit(&m_env, 0, 0, nullptr);
    TCXHandleAlloc(m_env, &m_error, TCX_HTYPE_ERROR, 0, nullptr);
    TCXHandleAlloc(m_env, &m_server, TCX_HTYPE_SERVER, 0, nullptr);
    TCXHandleAlloc(m_env, &m_session, TCX_HTYPE_SESSION, 0, nullptr);
    TCXHandleAlloc(m_env, &m_svc, TCX_HTYPE_SVCCTX, 0, nullptr);
    // The order matters: attach the server, tie it to the service context, set the credentials,
    // begin the session, then tie that to the context too.
    ErrorCheck(m_error, TCXServerAttach(m_server, m_error, service.c_str(), static_cast<int>(service.DataSize()), 0),
               7012);
    TCXAttrSet(m_svc, TCX_HTYPE_SVCCTX, m_server, 0, TCX_ATTR_SERVER, m_error);
    // External credentials apply only when user and password are both empty. If either is given,
    // both are set and the server checks them.
    unsigned cred = TCX_CRED_EXT;
    if (user.IsNotEmpty() || password.IsNotEmpty()) {
      cred = TCX_CRED_RDBMS;
      TCXAttrSet(m_session, TCX_HTYPE_SESSION, user.c_str(), static_cast<unsigned>(user.DataSize()),
                 TCX_ATTR_USERNAME, m_error);
      TCXAttrSet(m_session, TCX_HTYPE_SESSION, password.c_str(), static_cast<unsigned>(password.DataSize()),
                 TCX_ATTR_PASSWORD, m_error);
    }
    ErrorCheck(m_error, TCXSessionBegin(m_svc, m_error, m_session, cred, 0), 7012);
    TCXAttrSet(m_svc, TCX_HTYPE_SVCCTX, m_session, 0, TCX_ATTR_SESSION, m_error);
    // Fills the logon area from the service context, so the cursor, break and error calls that
    // take one work with this interface as well.
    TCXSvcCtxToLda(m_svc, m_error, m_lda.get());
  } else {
    std::memset(m_hda, 0, sizeof m_hda);
    // User, password and service go separately: the whole connect string
    // never travels as one text.
    if (twlog(m_lda.get(), m_hda, user.c_str(), -1, password.c_str(), -1, service.c_str(), -1, 0) != 0)
      Error(m_lda->rc == 1017 ? 7015 : m_lda->rc == 1034 ? 7014 : 7012);
  }
  // A failed logon has thrown before this point. On a first logon the flag is then still clear,
  // and Map does not mistake the failure for a lost connection.
  m_open = 1;
}

void ZKDB_Connection::Close() {
  if (!m_open && !m_lost) return;
  const bool lost = m_lost;
  // The flags are cleared before the logoff, so a second Close does nothing even if this one
  // throws.
  m_open = 0;
  m_lost = false;
  if (CallInterface() == 1 && m_svc) {
    // The status is kept until after the detach, so the server is detached even when ending the
    // session failed. For a lost session a failure here is expected and is not reported.
    int st = TCXSessionEnd(m_svc, m_error, m_session, 0);
    TCXServerDetach(m_server, m_error, 0);
    if (!lost) ErrorCheck(m_error, st, 7012);
  } else {
    twlogof(m_lda.get());
  }
}

void ZKDB_Connection::FreeHandles() {
  // The environment comes last because the other handles were allocated from it.
  TCXHandle** handles[] = {&m_server, &m_svc, &m_session, &m_env};
  unsigned types[] = {TCX_HTYPE_SERVER, TCX_HTYPE_SVCCTX, TCX_HTYPE_SESSION, TCX_HTYPE_ENV};
  if (m_error) {
    TCXHandleFree(m_error, TCX_HTYPE_ERROR);
    m_error = nullptr;
  }
  for (int i = 0; i < 4; ++i) {
    if (!*handles[i]) continue;
    // The pointer is cleared before the status is examined, so the exception below leaves no freed
    // handle to be freed again.
    int st = TCXHandleFree(*handles[i], types[i]);
    *handles[i] = nullptr;
    if (st == TCX_INVALID_HANDLE) {
      zkex_signal(7145);
      throw ZKEX_Exception(7145);
    }
  }
}

void ZKDB_Connection::Commit() {
  if (!m_open) return;
  if (CallInterface() == 1 && m_svc)
    ErrorCheck(m_error, TCXTransCommit(m_svc, m_error, 0), 7012);
  else if (twcon(m_lda.get()) != 0)
    Error(7012);
}

void ZKDB_Connection::Rollback() {
  if (!m_open) return;
  if (CallInterface() == 1 && m_svc)
    ErrorCheck(m_error, TCXTransRollback(m_svc, m_error, 0), 7012);
  else if (twrol(m_lda.get()) != 0)
    Error(7012);
}

void ZKDB_Connection::CommitReadOnlyTxn() {
  // The server has one transaction for both kinds. With one of each open, ending the read-only one
  // lowers its count to 0 without a commit; ending the read-write one then commits. An end without
  // a matching start is ignored.
  if (m_readOnly > 0 && --m_readOnly == 0 && m_readWrite == 0) Commit();
}
void ZKDB_Connection::CommitReadWriteTxn() {
  if (m_readWrite > 0 && --m_readWrite == 0 && m_readOnly == 0) Commit();
}
void ZKDB_Connection::RollbackReadOnlyTxn(long) {
  // Rolls back only when this is the last open transaction of either kind; until then it just
  // lowers the count.
  if (m_readOnly > 0 && --m_readOnly == 0 && m_readWrite == 0) Rollback();
}
void ZKDB_Connection::RollbackReadWriteTxn(long) {
  if (m_readWrite > 0 && --m_readWrite == 0 && m_readOnly == 0) Rollback();
}

// The status 7083 here means that a banner was read; with any other, the version is marked
// missing.
void ZKDB_Connection::SelectVersion(ZKDB_ReadOnlyTxn& txn) {
  ZKST_String banner;
  ZKLI_List out;
  out.Append(&banner);
  if (txn.Select(ZKST_String("SELECT BANNER FROM V$VERSION WHERE BANNER LIKE '%Tamber%Release%'"), nullptr, &out, 0) ==
      7083)
    BannerToVersion(banner, m_version);
  else
    m_version.SetMissing();
}

// Expects the failing code in the logon area, and never returns, since Map always throws.
void ZKDB_Connection::Error(long message) {
  char text[1000];
  const int code = m_lda->rc;
  twerhms(m_lda.get(), code, text, sizeof text);
  Map(message, code, ZKST_String(text));
}

// Returns for any status other than the two failures, so warnings pass unnoticed. For those two it
// does not return.
void ZKDB_Connection::ErrorCheck(TCXHandle* error, int status, long message) {
  if (message == 0) message = 7077;
  if (status != TCX_ERROR && status != TCX_INVALID_HANDLE) return;
  int code = 0;
  char text[1000] = "";
  TCXErrorGet(error, 1, nullptr, &code, text, sizeof text, TCX_HTYPE_ERROR);
  if (status == TCX_INVALID_HANDLE) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7145);
    m->AddArg(static_cast<long>(code));
    m->AddArg(ZKST_String(text));
    throw ZKEX_Exception(m->Signal());
  }
  Map(message, code, ZKST_String(text));
}

// The tests run from special to general: a cancelled call, a failure without a server code, a lost
// connection, then any other error.
void ZKDB_Connection::Map(long message, int code, const ZKST_String& text) {
  // The user's cancel is not a failure. The cancel mark is reset so that the next call does not
  // start out cancelled, and a warning is thrown.
  if (code == 1013) {
    ZKUT_ThreadRegistry::SetCancelled(0);
    throw ZKEX_Warning(7011);
  }
  if (code == 0 && message == 7012) {
    // One renewed logon; the old session is closed first.
    const ZKST_String user = m_user, password = m_password, service = m_service;
    // A session that will not close cleanly must not stop the new logon.
    try {
      Close();
    } catch (...) {
    }
    Open(user, password, service);
    // Even a successful renewal throws, because the call that failed has not been repeated; the
    // caller has to decide about that.
    zkex_signal(7135);
    throw ZKEX_Warning(7135);
  }
  // Only an open connection can be lost; a logon that fails is its own error.
  if (m_open && (code == 1034 || code == 3113 || code == 12203 || code == 12547)) {
    // Clearing m_open makes Commit, Rollback and the breaks skip the dead session, while m_lost
    // lets a later Open or Close still release what it holds.
    m_open = 0;
    m_lost = true;
    zkex_signal(message, text);
    throw ZKEX_LostDatabaseConnection();
  }
  // The whole server code is kept, not only its low byte.
  throw ZKEX_DatabaseException(zkex_signal(message, text), static_cast<unsigned long>(code));
}
