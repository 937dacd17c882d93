// Work-in-progress lines written to the repository table "ZK_LOG_TABLE" on
// the calling thread's repository connection.
#pragma once

#include "zkfc_api.h"

#include "zkst_string.h"

class ZKFC_API ZKDB_LogTable {
 public:
  // Inserts one row when the current client logs to the table (flag 8),
  // nothing is hidden, the thread has a repository connection and the
  // session id is not 0. A checkpoint row carries the insert time as its
  // checkpoint.
  static void WipLogTableEntry(const ZKST_String& text, long checkpoint);
  static void WipLogTableEntry(long message, long checkpoint);
  // A checkpoint row of message 7824.
  static void WipCheckpoint();
};
