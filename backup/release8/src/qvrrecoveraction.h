// The recover action: redo applied to the one object selected in the
// navigator (the database 16387, a tablespace 18 or a datafile 19), for the
// database up to a point in time when one is chosen, in a modal sheet of the
// channel page and, for the database, the until-time page.
#pragma once

#include "qvrobject.h"

class QvrRecoverAction : public QvrObject {
 public:
  explicit QvrRecoverAction(QvoType type);
  ~QvrRecoverAction() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return pages_; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  UINT GetChannelsPageId() override { return 7309; }
  UINT GetUntilPageId() override { return 7297; }
  // The modal sheet; TRUE when it was accepted.
  BOOL Show();

  // The command list the last commit ran.
  CString GetCommandText() const { return commandText_; }

 private:
  int pages_ = 1;
  CString commandText_;
};
