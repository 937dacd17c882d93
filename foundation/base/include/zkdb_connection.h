// A thread's connection to the repository or to a target, shared through a
// use count by everything the thread does, and the scoped holders.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <memory>

#include "zkli_list.h"
#include "zkst_string.h"

class ZKDB_ReadOnlyTxn;
// The database client's handles stay inside the library.
struct tw_lda;
struct TCXHandle;

class ZKFC_API ZKDB_Connection {
 public:
  explicit ZKDB_Connection(long kind);
  virtual ~ZKDB_Connection();
  ZKDB_Connection(const ZKDB_Connection&) = delete;
  ZKDB_Connection& operator=(const ZKDB_Connection&) = delete;

  // ---- the calling thread's connections ----
  static void ConnectToRepository(const ZKST_String& connect);
  static void ConnectToTarget(const ZKST_String& connect);
  // The logon's parts kept apart: a password may hold "/", "@", quotes or blanks.
  static void ConnectToRepository(const ZKST_String& user, const ZKST_String& password, const ZKST_String& service);
  static void ConnectToTarget(const ZKST_String& user, const ZKST_String& password, const ZKST_String& service);
  static void DisconnectRepository();
  static void DisconnectTarget();
  static void DisconnectTargetAll();
  static long RepositoryConnected();
  static long TargetConnected();
  static ZKDB_Connection& Repository();
  static ZKDB_Connection& Target();
  static const ZKST_String& RepositoryConnectString();
  static const ZKST_String& TargetConnectString();
  static const ZKST_String& RepositoryVersion();
  static const ZKST_String& TargetVersion();
  // Interrupts the call running on a thread's connection (0: the calling thread).
  static void BreakRepository(unsigned long thread_id);
  static void BreakTarget(unsigned long thread_id);
  static void BreakAll();
  static void RepositoryDescribe(const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns);
  static void TargetDescribe(const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns);
  static void BannerToVersion(const ZKST_String& banner, ZKST_String& version);
  static void SetAuxDef(long) {}
  // The call interface in use: 1 handles, 2 cursors.
  static long CallInterface();
  // Whether c is one of the calling thread's connections.
  static bool IsCallingThreads(const ZKDB_Connection* c);

  // ---- members ----
  void Open(const ZKST_String& connect);
  void Open(const ZKST_String& user, const ZKST_String& password, const ZKST_String& service);
  void Close();
  void Commit();
  void Rollback();
  void StartReadOnlyTxn() { ++m_readOnly; }
  void StartReadWriteTxn() { ++m_readWrite; }
  void CommitReadOnlyTxn();
  void CommitReadWriteTxn();
  void RollbackReadOnlyTxn(long = 0);
  void RollbackReadWriteTxn(long = 0);
  void SelectVersion(ZKDB_ReadOnlyTxn& txn);
  [[noreturn]] void Error(long message);
  void ErrorCheck(TCXHandle* error, int status, long message);
  tw_lda* Lda() { return m_lda.get(); }
  long Count() const { return m_useCount; }
  void IncCount() { ++m_useCount; }
  void DecCount() {
    if (m_useCount > 0) --m_useCount;
  }
  unsigned long Pid() const { return m_threadId; }
  const ZKST_String& DatabaseVersion() const { return m_version; }
  const ZKST_String& ConnectString() const { return m_connect; }
  // The logon's user and service as given (the service empty for a local connection).
  const ZKST_String& User() const { return m_user; }
  const ZKST_String& Service() const { return m_service; }
  long IsRepository() const { return m_kind; }
  long IsTarget() const { return m_kind == 0; }
  long OpenFlag() const { return m_open; }
  void OpenFlag(long flag) { m_open = static_cast<int32_t>(flag); }
  long ReadOnlyCount() const { return m_readOnly; }
  long ReadWriteCount() const { return m_readWrite; }

 private:
  static void Describe(ZKDB_Connection& c, const ZKST_String& query, ZKLI_List& binds, ZKLI_List& columns);
  [[noreturn]] void Map(long message, int code, const ZKST_String& text);
  void FreeHandles();

  std::unique_ptr<tw_lda> m_lda;
  unsigned char m_hda[256]{};
  int32_t m_readOnly = 0;
  int32_t m_readWrite = 0;
  int32_t m_open = 0;
  // Set when the server went away: the client's session still holds memory
  // that Close gives back.
  bool m_lost = false;
  ZKST_String m_connect;  // kept in memory only: it holds the password
  ZKST_String m_user, m_password, m_service;  // the same, apart (the password in memory only)
  uint32_t m_kind;
  ZKST_String m_version;
  unsigned long m_threadId;
  int32_t m_useCount = 0;
  TCXHandle *m_env = nullptr, *m_server = nullptr, *m_error = nullptr, *m_session = nullptr, *m_svc = nullptr;
};

// Connects for the lifetime of the object.
template <bool Repository>
class ZKDB_ScopedConnection {
 public:
  ZKDB_ScopedConnection() = default;
  explicit ZKDB_ScopedConnection(const ZKST_String& connect) { Connect(connect); }
  ~ZKDB_ScopedConnection() {
    try {
      Disconnect();
    } catch (...) {
    }
  }
  ZKDB_ScopedConnection(const ZKDB_ScopedConnection&) = delete;
  ZKDB_ScopedConnection& operator=(const ZKDB_ScopedConnection&) = delete;

  void Connect(const ZKST_String& connect) {
    m_connect = connect;
    Connect();
  }
  // The flag is set first: a connect that fails after its use was added is
  // undone by the later disconnect.
  void Connect() {
    m_connected = 1;
    if (Repository)
      ZKDB_Connection::ConnectToRepository(m_connect);
    else
      ZKDB_Connection::ConnectToTarget(m_connect);
  }
  void Connect_string(const ZKST_String& connect) { m_connect = connect; }
  void Disconnect() {
    if (!m_connected) return;
    m_connected = 0;
    if (Repository)
      ZKDB_Connection::DisconnectRepository();
    else
      ZKDB_Connection::DisconnectTarget();
  }
  long Connected() const { return m_connected; }

 private:
  ZKST_String m_connect;
  int32_t m_connected = 0;
};
class ZKFC_API ZKDB_RepositoryConnection : public ZKDB_ScopedConnection<true> {
 public:
  using ZKDB_ScopedConnection::ZKDB_ScopedConnection;
};
class ZKFC_API ZKDB_TargetConnection : public ZKDB_ScopedConnection<false> {
 public:
  using ZKDB_ScopedConnection::ZKDB_ScopedConnection;
};
