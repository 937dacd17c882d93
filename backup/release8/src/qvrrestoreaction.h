// The restore action: the one object selected in the navigator restored from
// its backups (the database 16387, a tablespace 18 or a datafile 19,
// optionally under new datafile names and followed by recovery, or the
// control file 2) in a modal sheet of the general, rename, channel and
// until-time pages.
#pragma once

#include "qvrobject.h"

class QvrRestoreAction : public QvrObject {
 public:
  explicit QvrRestoreAction(QvoType type);
  ~QvrRestoreAction() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return pages_; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  UINT GetChannelsPageId() override { return 7310; }
  UINT GetUntilPageId() override { return controlfile_ ? 30345 : 7185; }
  // The modal sheet; TRUE when it was accepted.
  BOOL Show();

  // The first control file of "NoMountControlfile" (the text before the
  // first ","); FALSE, with the reason shown, when it cannot be read.
  BOOL GetControlfileName(CString& name);

  // The command list the last commit ran.
  CString GetCommandText() const { return commandText_; }

 private:
  int pages_ = 3;
  int controlfile_ = 0;
  CString commandText_;
};
