/*
 * Runs SQL on a connection inside a transaction that its object's lifetime bounds: the constructor
 * starts it, Commit or Rollback ends it, and the destructor rolls back one still active. A
 * statement either runs at once on a local stream, or stays open in m_stream, where OpenStream
 * prepares it and later Select or ExecuteSql calls reuse it until CloseStream. Connections belong
 * to threads, so statements are refused on a foreign thread, while clean-up there skips the server
 * work.
 */
#include "zkdb_txn.h"

#include <cctype>

#include "zkdb_connection.h"
#include "zkdb_stream.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_workbench.h"
#include "zkva_int.h"

namespace {

// [owner.]name where each part is a plain identifier (letter, then letters,
// digits, "_", "$", "#") or a double-quoted one without quotes inside.
bool ValidTableName(const std::string& t) {
  // With parts counting the names read, "a.b" ends with two and passes, "a." fails at the top of
  // the loop because a name must follow the dot, and "a.b.c" fails at its second dot.
  size_t i = 0, parts = 0;
  while (true) {
    if (i >= t.size()) return false;
    if (t[i] == '"') {
      size_t e = t.find('"', i + 1);
      if (e == std::string::npos || e == i + 1) return false;
      for (size_t k = i + 1; k < e; ++k)
        if (static_cast<unsigned char>(t[k]) < 0x20) return false;
      i = e + 1;
    } else {
      if (!std::isalpha(static_cast<unsigned char>(t[i]))) return false;
      while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == '$' || t[i] == '#'))
        ++i;
    }
    ++parts;
    if (i == t.size()) return parts <= 2;
    if (t[i] != '.' || parts == 2) return false;
    ++i;
  }
}

}  // namespace

ZKDB_Txn::~ZKDB_Txn() {
  try {
    CloseStream();
  } catch (...) {
  }
}

void ZKDB_Txn::ThreadCheck() const {
  if (!ZKDB_Connection::IsCallingThreads(m_connection)) {
    zkex_signal(7069);
    throw ZKEX_Exception(7069);
  }
}

// Fetches one row at most: 7083 means the outputs are filled, 7022 that no row was found. The
// stream borrows the text, which outlives this call.
long ZKDB_Txn::Select(const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs, long named_binds) {
  ZKUT_Workbench::Refresh();
  ThreadCheck();
  ZKDB_Stream stream(*m_connection, text, binds, outputs, 0, named_binds);
  stream.IsArrayOperation(0);
  stream.OpenParseBind();
  long r = stream.Fetch();
  stream.CloseCursor();
  return r;
}

long ZKDB_Txn::Select() {
  if (!m_stream) return 7022;
  return m_stream->Fetch();
}

void ZKDB_Txn::OpenStream(const ZKST_String& text, ZKLI_List* binds, ZKLI_List* outputs, long named_binds) {
  ThreadCheck();
  // A stream still open is closed first, so that no cursor is left behind.
  CloseStream();
  // This stream outlives the call, so it takes its own copy of the text (the 1 after outputs).
  auto* s = new ZKDB_Stream(*m_connection, text, binds, outputs, 1, named_binds);
  s->IsArrayOperation(1);
  try {
    s->OpenParseBind();
  } catch (...) {
    delete s;
    throw;
  }
  // Stored only once prepared, so a failed open leaves m_stream null rather than pointing at a
  // deleted stream.
  m_stream = s;
}

void ZKDB_Txn::CloseStream() {
  if (!m_stream) return;
  ZKDB_Stream* s = m_stream;
  // Cleared before closing, so that a throw from CloseCursor cannot lead to a second delete; Free
  // releases the stream on that path too.
  m_stream = nullptr;
  struct Free {
    ZKDB_Stream* s;
    ~Free() { delete s; }
  } free{s};
  if (ZKDB_Connection::IsCallingThreads(m_connection)) s->CloseCursor();
}

long ZKDB_Txn::TableExists(const ZKST_String& table) {
  // A table name cannot be a bind variable and is spliced into the query, so anything but a plain
  // name is answered with 0 first.
  if (!ValidTableName(table.Text())) return 0;
  ZKST_String query("SELECT 1 FROM ");
  query += table;
  query += " WHERE ROWNUM = 1";
  ZKVA_Int one;
  ZKLI_List out;
  out.Append(&one);
  ZKMM_Message::Save();
  try {
    // The result is ignored on purpose: an empty table gives 7022, yet the query ran, so the table
    // exists. Only a database exception counts as "no"; others are passed on.
    Select(query, nullptr, &out, 0);
  } catch (const ZKEX_DatabaseException&) {
    ZKMM_Message::Restore();
    return 0;
  } catch (...) {
    ZKMM_Message::Restore();
    throw;
  }
  ZKMM_Message::Restore();
  return 1;
}

void ZKDB_Txn::Reset() {
  ZKUT_Workbench::Refresh();
  CloseStream();
  m_active = 1;
}

// ---- read-only ----

ZKDB_ReadOnlyTxn::ZKDB_ReadOnlyTxn(ZKDB_Connection& c) : ZKDB_Txn(c) { c.StartReadOnlyTxn(); }

ZKDB_ReadOnlyTxn::~ZKDB_ReadOnlyTxn() {
  try {
    // Closed here, ahead of the base destructor, so that the cursor is gone before its transaction
    // is rolled back.
    CloseStream();
    if (m_active && ZKDB_Connection::IsCallingThreads(m_connection)) m_connection->RollbackReadOnlyTxn(0);
  } catch (...) {
  }
}

void ZKDB_ReadOnlyTxn::Commit() {
  ZKUT_Workbench::Refresh();
  CloseStream();
  const bool mine = ZKDB_Connection::IsCallingThreads(m_connection);
  // Cleared before the commit, so that if the commit throws, the destructor does not roll back as
  // well.
  m_active = 0;
  if (mine) m_connection->CommitReadOnlyTxn();
}

void ZKDB_ReadOnlyTxn::Rollback() {
  ZKUT_Workbench::Refresh();
  CloseStream();
  const bool mine = ZKDB_Connection::IsCallingThreads(m_connection);
  m_active = 0;
  if (mine) m_connection->RollbackReadOnlyTxn(0);
}

void ZKDB_ReadOnlyTxn::Reset() {
  if (m_active) m_connection->RollbackReadOnlyTxn(0);
  ZKDB_Txn::Reset();
  m_connection->StartReadOnlyTxn();
}

// ---- read-write ----

ZKDB_ReadWriteTxn::ZKDB_ReadWriteTxn(ZKDB_Connection& c) : ZKDB_Txn(c) { c.StartReadWriteTxn(); }

ZKDB_ReadWriteTxn::~ZKDB_ReadWriteTxn() {
  try {
    CloseStream();
    if (m_active && ZKDB_Connection::IsCallingThreads(m_connection)) m_connection->RollbackReadWriteTxn(0);
  } catch (...) {
  }
}

void ZKDB_ReadWriteTxn::Commit() {
  CloseStream();
  const bool mine = ZKDB_Connection::IsCallingThreads(m_connection);
  m_active = 0;
  if (mine) m_connection->CommitReadWriteTxn();
}

void ZKDB_ReadWriteTxn::Rollback() {
  ZKUT_Workbench::Refresh();
  CloseStream();
  const bool mine = ZKDB_Connection::IsCallingThreads(m_connection);
  m_active = 0;
  if (mine) m_connection->RollbackReadWriteTxn(0);
}

void ZKDB_ReadWriteTxn::Reset() {
  // Uncommitted work is dropped; the object then carries on in a new transaction.
  if (m_active) m_connection->RollbackReadWriteTxn(0);
  ZKDB_Txn::Reset();
  m_connection->StartReadWriteTxn();
}

void ZKDB_ReadWriteTxn::ExecuteSql(const ZKST_String& text, ZKLI_List* binds, long* rows, long named_binds) {
  ThreadCheck();
  ZKUT_Workbench::Refresh();
  ZKDB_Stream stream(*m_connection, text, binds, nullptr, 0, named_binds);
  stream.OpenParseBind();
  stream.Exec();
  // The count lives in the cursor area, so it is read while the stream still exists.
  if (rows) *rows = static_cast<long>(stream.RowsProcessedBySql());
  stream.CloseCursor();
}

void ZKDB_ReadWriteTxn::ExecuteSql(ZKLI_List* binds, long* rows) {
  ThreadCheck();
  ZKUT_Workbench::Refresh();
  if (!m_stream) {
    zkex_signal(7016, ZKST_String("no open statement"));
    throw ZKEX_DatabaseException(7016);
  }
  // Runs the statement OpenStream has parsed again with new values, without parsing it anew.
  // BindParams reads the stream's list, so the list is set first; with null binds nothing is bound
  // again.
  m_stream->SetBinds(binds);
  if (binds) m_stream->BindParams();
  m_stream->Exec();
  if (rows) *rows = static_cast<long>(m_stream->RowsProcessedBySql());
}

void ZKDB_ReadWriteTxn::Delete(const ZKST_String& text, ZKLI_List* binds) {
  long rows = 0;
  ExecuteSql(text, binds, &rows, 0);
  // Deleting nothing is an error here; DeleteIfExists reports the same case as 7013 without
  // throwing.
  if (rows == 0) {
    zkex_signal(7013, text);
    throw ZKEX_DatabaseException(7013);
  }
}

long ZKDB_ReadWriteTxn::DeleteIfExists(const ZKST_String& text, ZKLI_List* binds) {
  long rows = 0;
  ExecuteSql(text, binds, &rows, 0);
  return rows ? 7083 : 7013;
}

// Commits on the connection but leaves m_active and the open stream as they are, so the object
// stays in use afterwards.
void ZKDB_ReadWriteTxn::CheckpointCommit() { m_connection->Commit(); }

// ---- on the calling thread's connections ----

ZKDB_ReadOnlyRepositoryTxn::ZKDB_ReadOnlyRepositoryTxn() : ZKDB_ReadOnlyTxn(ZKDB_Connection::Repository()) {}
ZKDB_ReadWriteRepositoryTxn::ZKDB_ReadWriteRepositoryTxn() : ZKDB_ReadWriteTxn(ZKDB_Connection::Repository()) {}
ZKDB_ReadOnlyTargetTxn::ZKDB_ReadOnlyTargetTxn() : ZKDB_ReadOnlyTxn(ZKDB_Connection::Target()) {}
ZKDB_ReadWriteTargetTxn::ZKDB_ReadWriteTargetTxn() : ZKDB_ReadWriteTxn(ZKDB_Connection::Target()) {}

void zkdb_commit() {
  // Connections not open are skipped. The repository goes first, and an exception there keeps the
  // target from being reached.
  if (ZKDB_Connection::RepositoryConnected()) {
    ZKDB_ReadWriteRepositoryTxn txn;
    txn.ExecuteSql(ZKST_String("COMMIT"), nullptr);
    txn.Commit();
  }
  if (ZKDB_Connection::TargetConnected()) {
    ZKDB_ReadWriteTargetTxn txn;
    txn.ExecuteSql(ZKST_String("COMMIT"), nullptr);
    txn.Commit();
  }
}
