// One datafile row of a backup, restore or recovery selection: the file, its
// tablespace and status, and the user's choices (selected, renamed to a new
// name, brought online after recovery).
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cobject.h"

class QvrDatafileEntry : public CObject {
 public:
  QvrDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace) : datafileName_(datafile), tablespaceName_(tablespace) {}
  QvrDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace, LPCTSTR status)
      : datafileName_(datafile), tablespaceName_(tablespace), status_(status) {}

  CString GetDatafileName() const { return datafileName_; }
  CString GetTablespaceName() const { return tablespaceName_; }
  CString GetNewName() const { return newName_; }
  CString GetStatus() const { return status_; }
  int IsSelected() const { return selected_; }
  void SetSelected(int on) { selected_ = on; }
  int IsRenamed() const { return renamed_; }
  void SetRenamed(int on) { renamed_ = on; }
  void SetNewName(LPCTSTR name) { newName_ = name; }
  int GetPutOnline() const { return putOnline_; }
  void SetPutOnline(int on) { putOnline_ = on; }
  // The name the file has after the request: the new name when renamed.
  CString GetEffectiveName() const { return renamed_ ? newName_ : datafileName_; }
  // Neither "ONLINE" nor "SYSTEM" (exactly, case-sensitive).
  BOOL IsOffline() const { return status_ != "ONLINE" && status_ != "SYSTEM"; }

 private:
  QvxnString datafileName_;
  QvxnString tablespaceName_;
  int selected_ = 0;
  int renamed_ = 0;
  QvxnString newName_;
  int putOnline_ = 1;
  QvxnString status_;
};
