// A snapshot log (kind 51) of a master table: created, altered and dropped by
// schema and master table; its object name is the log's own table, whose
// storage the catalogue keeps.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosextentobj.h"

class QVOS_API QvosSnapshotLog : public QvosExtentObj {
 public:
  QvosSnapshotLog();
  QvosSnapshotLog(const QvosSnapshotLog& other);
  ~QvosSnapshotLog() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;
  using QvosExtentObj::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  void SaveExtentState() override;
  void UpdateModified() override;
  void AddStorageInfoParams(QveParamSet& params) override;
  unsigned GetStorageItemMask() override { return 1023; }

  QvoResult SetSnapLogName(LPCTSTR name);
  QvoResult SetSnapLogSchema(LPCTSTR schema);

  const QvxnString& GetMasterTable() const { return masterTable_; }
  const QvxnString& GetLogTrigger() const { return logTrigger_; }
  const CStringList& GetCurrSnapList() const { return currSnaps_; }
  void SetMasterTable(const QvxnString& v) { masterTable_ = v; }
  void CheckMasterTableChanged();

 private:
  QvoResult LoadDetails();
  QvoResult CheckEntries();
  QvoResult RunStatement(int execute);

  QvxnString masterTable_, logTrigger_;
  CStringList currSnaps_;
  QvxnString loadedMasterTable_;
  int masterChanged_ = 0;
};
