/*
 * Writes progress entries into ZK_LOG_TABLE, each in a repository transaction of its own that is
 * committed at once. Nothing is written unless logging is switched on, the repository is connected
 * and the workbench has a session. Both shorter entry points end in the text overload.
 */
#include "zkdb_logtable.h"

#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkut_runtimehooks.h"
#include "zkut_workbench.h"
#include "zkva_int.h"

namespace {

bool Logging() { return (zkut::WipFlags() & 8) != 0 && ZKUT_HideWip::IsVisible(); }


}  // namespace

void ZKDB_LogTable::WipLogTableEntry(const ZKST_String& text, long checkpoint) {
  if (!Logging() || !ZKDB_Connection::RepositoryConnected()) return;
  const long session = ZKUT_Workbench::SessionId();
  if (session == 0) return;
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKVA_Int id(session);
  ZKST_String line(text);
  ZKLI_List binds;
  binds.Append(&id);
  binds.Append(&line);
  // The binds go by position, so session then text must match :1 and :2. A nonzero checkpoint
  // fills ZK_CHECKPOINT with the server's time.
  txn.ExecuteSql(ZKST_String(checkpoint ? "INSERT INTO ZK_LOG_TABLE (ZK_SESSION,ZK_TIMESTAMP,ZK_CHECKPOINT,ZK_TEXT) "
                                          "VALUES (:1,SYSDATE,SYSDATE,:2)"
                                        : "INSERT INTO ZK_LOG_TABLE (ZK_SESSION,ZK_TIMESTAMP,ZK_CHECKPOINT,ZK_TEXT) "
                                          "VALUES (:1,SYSDATE,NULL,:2)"),
                 &binds, nullptr, 0);
  txn.Commit();
}

void ZKDB_LogTable::WipLogTableEntry(long message, long checkpoint) {
  if (!Logging()) return;
  ZKST_String text;
  text.Format(static_cast<unsigned long>(message));
  WipLogTableEntry(text, checkpoint);
}

void ZKDB_LogTable::WipCheckpoint() { WipLogTableEntry(7824, 1); }
