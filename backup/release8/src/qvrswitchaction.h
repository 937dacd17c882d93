// Two short actions on the object selected in the navigator, each a modal
// sheet committed as a recovery-tool job: the switch of a datafile to one of
// its image copies (by the copies' tag or one copy by name), and the image
// copy of a datafile or the current control file on a disk channel.
#pragma once

#include "qvrobject.h"

class QvrSwitchAction : public QvrObject {
 public:
  explicit QvrSwitchAction(QvoType type);
  ~QvrSwitchAction() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  BOOL Show();

  // The command list the last commit ran.
  CString GetCommandText() const { return commandText_; }

 private:
  CString commandText_;
};

class QvrImageCopyAction : public QvrObject {
 public:
  explicit QvrImageCopyAction(QvoType type);
  ~QvrImageCopyAction() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  BOOL Show();

  CString GetCopyChannel() const { return copyChannel_; }
  void SetCopyChannel(LPCTSTR name) { copyChannel_ = name ? name : ""; }
  // The file copied: the current control file's name ("ControlfileV$",
  // clearing the modified mark) for the control file, else the object's name.
  CString GetCopyFileName();
  // The loaded channel's format directory followed by what follows the last
  // slash (else backslash, else full stop) of the file's name, marking the
  // object modified; the whole name, unmarked, when it has none of them.
  CString GetDefaultDestination();

  CString GetCommandText() const { return commandText_; }

 private:
  CString copyChannel_;
  CString commandText_;
};
