// A tablespace of the navigator (type 18): it can be taken offline (normal,
// immediate or temporary), brought online, and made read-only or read-write.
// As for the datafile, requested values sit beside committed ones and the
// SQL text shows what a commit sends.
#pragma once

#include <cstdint>

#include "plat/admin/qvosessobject.h"

enum { QVR_TS_OFFLINE_NORMAL = 1, QVR_TS_OFFLINE_IMMEDIATE = 2, QVR_TS_OFFLINE_TEMPORARY = 3 };

class QvrTablespace : public QvoSessObject {
 public:
  QvrTablespace();
  explicit QvrTablespace(const QvoSessObject& source);
  ~QvrTablespace() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  // Meant for a tablespace being created.
  QvoResult SetName(LPCTSTR name) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  int IsOnline() const { return requestedOffline_ == 0; }
  int IsReadOnly() const { return requestedReadOnly_ == 1; }
  int IsReadOnlyChanged() const { return requestedReadOnly_ != committedReadOnly_; }
  int GetOfflineMode() const { return offlineMode_; }
  CString GetCreationName() const { return creationName_; }
  // online, or offline in mode (QVR_TS_OFFLINE_...).
  QvoResult SetOnline(int online, int mode);
  // Refused with message 12032 (cause 9) below database version code 2.
  QvoResult SetReadOnly(int readOnly);
  // Sends every pending change at once with read-write requested.
  QvoResult MakeReadWrite();
  void AcceptChanges();

 protected:
  virtual const char* SourceUnit() const { return "qvr_ts"; }
  QvoResult GetTablespaceInfo(LPCTSTR name);
  void TakeLoadedValues();
  void RefreshState();
  QvoResult BuildStatements(int execute);
  QvoResult CheckVersion() const;

 private:
  int32_t committedOffline_ = 0, committedReadOnly_ = 0;
  CString creationName_;
  int32_t offlineMode_ = 0;
  int32_t requestedOffline_ = 0, requestedReadOnly_ = 0;
  bool baseNaming_ = false;
};
