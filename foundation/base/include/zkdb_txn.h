// Transactions on the calling thread's connections: they count themselves on
// the connection, which commits or rolls back when the last of them ends.
#pragma once

#include "zkfc_api.h"

#include "zkli_list.h"
#include "zkst_string.h"

class ZKDB_Connection;
class ZKDB_Stream;

class ZKFC_API ZKDB_Txn {
 public:
  virtual ~ZKDB_Txn();
  ZKDB_Txn(const ZKDB_Txn&) = delete;
  ZKDB_Txn& operator=(const ZKDB_Txn&) = delete;

  long Select(const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs, long named_binds = 0);
  long Select();
  void OpenStream(const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs, long named_binds = 0);
  void CloseStream();
  // 1 when a query on the table succeeds. The name ([owner.]name, plain or
  // double-quoted identifiers) is checked first: any other text answers 0
  // without running anything.
  long TableExists(const ZKST_String& table);
  ZKDB_Connection& Connection() { return *m_connection; }
  long Active() const { return m_active; }

 protected:
  explicit ZKDB_Txn(ZKDB_Connection& connection) : m_connection(&connection) {}
  void Reset();
  void ThreadCheck() const;
  ZKDB_Stream* Stream() { return m_stream; }

  ZKDB_Connection* m_connection;
  ZKDB_Stream* m_stream = nullptr;
  int32_t m_active = 1;
};

class ZKFC_API ZKDB_ReadOnlyTxn : public ZKDB_Txn {
 public:
  ~ZKDB_ReadOnlyTxn() override;
  void Commit();
  void Rollback();
  void Reset();

 protected:
  explicit ZKDB_ReadOnlyTxn(ZKDB_Connection& connection);
};

class ZKFC_API ZKDB_ReadWriteTxn : public ZKDB_Txn {
 public:
  ~ZKDB_ReadWriteTxn() override;
  void Commit();
  void Rollback();
  void Reset();
  void ExecuteSql(const ZKST_String& text, ZKLI_List* binds, long* rows = nullptr, long named_binds = 0);
  void ExecuteSql(ZKLI_List* binds, long* rows = nullptr);
  void Insert(ZKLI_List* binds) { ExecuteSql(binds, nullptr); }
  void Insert(const ZKST_String& text, ZKLI_List* binds) { ExecuteSql(text, binds, nullptr, 0); }
  void Update(const ZKST_String& text, ZKLI_List* binds) { ExecuteSql(text, binds, nullptr, 0); }
  void Delete(const ZKST_String& text, ZKLI_List* binds);
  long DeleteIfExists(const ZKST_String& text, ZKLI_List* binds);
  void CheckpointCommit();

 protected:
  explicit ZKDB_ReadWriteTxn(ZKDB_Connection& connection);
};

class ZKFC_API ZKDB_ReadOnlyRepositoryTxn : public ZKDB_ReadOnlyTxn {
 public:
  ZKDB_ReadOnlyRepositoryTxn();
};
class ZKFC_API ZKDB_ReadWriteRepositoryTxn : public ZKDB_ReadWriteTxn {
 public:
  ZKDB_ReadWriteRepositoryTxn();
};
class ZKFC_API ZKDB_ReadOnlyTargetTxn : public ZKDB_ReadOnlyTxn {
 public:
  ZKDB_ReadOnlyTargetTxn();
};
class ZKFC_API ZKDB_ReadWriteTargetTxn : public ZKDB_ReadWriteTxn {
 public:
  ZKDB_ReadWriteTargetTxn();
};

// Commits the calling thread's repository and target connections ("COMMIT").
ZKFC_API void zkdb_commit();
