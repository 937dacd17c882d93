// A datafile of the navigator (type 19): it shows its tablespace, size and
// state, and can be given a new file name and taken offline or brought
// online. Requested values sit beside the committed ones; the object is
// modified exactly when a pair differs or a rename is pending, and its SQL
// text is then the statements a commit sends.
#pragma once

#include <cstdint>

#include "plat/admin/qvosessobject.h"
#include "plat/sql/qveparamset.h"

class QvrDatafile : public QvoSessObject {
 public:
  QvrDatafile();
  // A copy of the source's base; its own fields start as a new object's.
  explicit QvrDatafile(const QvoSessObject& source);
  ~QvrDatafile() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  int GetNumPages() override { return pageCount_; }
  // 0: the general page, 1: the backup list (backup method 1 only).
  QvoPropertyPage* GetPageAt(int index) override;
  // The requested new file name (the object's own name stays until a commit).
  QvoResult SetName(LPCTSTR name) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  int IsOnline() const { return requestedOffline_ == 0; }
  CString GetTablespaceName() const { return tablespaceShown_; }
  CString GetNewName() const { return newName_; }
  // The size in bytes (size text times 1024 for kilobytes, times 1048576 for
  // megabytes); 64 bits, so that files of 4 GiB and more keep their size.
  uint64_t GetFileSize(CString* sizeText = nullptr, int* unit = nullptr) const;
  QvoResult SetOnline(int online);
  void AcceptChanges();
  int IsCommittedOffline() const { return committedOffline_; }

 protected:
  // The source unit that internal-check reports name.
  virtual const char* SourceUnit() const { return "qvr_df"; }
  QvoResult LoadInfo(LPCTSTR name);
  QvoResult GetDatafileInfo(LPCTSTR name);
  void TakeLoadedValues();
  void RefreshState();
  // The rename, then the status change; execute 0 joins their texts into the
  // SQL text instead of running them.
  QvoResult BuildStatements(int execute);

 private:
  CString newName_;
  CString tablespaceShown_, tablespaceLoaded_;
  CString sizeShown_, sizeLoaded_;
  int32_t unitShown_ = 0, unitLoaded_ = 0;
  int32_t requestedOffline_ = 0, committedOffline_ = 0;
  int32_t pageCount_ = 1;
  bool baseNaming_ = false;  // inside the base Init: SetName names the object
};
