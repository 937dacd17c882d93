// The backup action: a backup of the one object selected in the navigator
// (the database 16387, a tablespace 18, a datafile 19, or the archived logs
// 11 or 12) in a modal sheet of four pages (options, channels, set limits,
// schedule). Its commit writes the channel allocations, the command id and
// the backup command, and runs them as a job.
#pragma once

#include "qvrobject.h"

class QvrBackupAction : public QvrObject {
 public:
  explicit QvrBackupAction(QvoType type);
  ~QvrBackupAction() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 4; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  UINT GetOptionsPageId() override { return GetType() == 11 || GetType() == 12 ? 7308 : 7070; }
  // The modal sheet; TRUE when it was accepted.
  BOOL Show();

  // The command list the last commit ran.
  CString GetCommandText() const { return commandText_; }

 private:
  CString commandText_;
};
