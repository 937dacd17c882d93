// A snapshot (kind 50): a copy of a master table defined by a query, with its
// refresh kind and dates, its cluster or segment storage. Created through
// "CreateSnapshot", altered (refresh, dates, storage) through "AlterSnapshot".
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosextentobj.h"

// Holds a snapshot's definition as working values, loaded copies and change flags. The plain
// setters only store a value; the matching Check method has to run before its flag can reflect the
// edit, and UpdateModified serves the object as a whole. The clause methods give the parts of the
// statement, while the storage part comes unchanged from the extent base class. Name and schema go
// through setters that return a result, so a caller must look at it.
class QVOS_API QvosSnapshot : public QvosExtentObj {
 public:
  QvosSnapshot();
  QvosSnapshot(const QvosSnapshot& other);
  ~QvosSnapshot() override;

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
  // Read as a bit mask, 2031 is 2047 less 16: bits 0 to 10 are set except bit 4.
  unsigned GetStorageItemMask() override { return 2031; }

  QvoResult SetSnapshotName(LPCTSTR name);
  QvoResult SetSnapshotSchema(LPCTSTR schema);

  const QvxnString& GetCluster() const { return cluster_; }
  const QvxnString& GetClusCol() const { return clusCol_; }
  // Hands out the list itself, not a copy, so a caller's edits change the snapshot at once, yet
  // clusColsChanged_ stays as it was until CheckClusterColumnsChanged runs.
  CStringList& GetClusCols() { return clusCols_; }
  const QvxnString& GetSubQuery() const { return query_; }
  const QvxnString& GetRefresh() const { return refresh_; }
  const QvxnString& GetStartDate() const { return start_; }
  const QvxnString& GetNextDate() const { return next_; }
  int GetUpdatable() const { return updatable_; }
  const QvxnString& GetMasOwner() const { return masOwner_; }
  const QvxnString& GetMasTable() const { return masTable_; }
  const QvxnString& GetMasLink() const { return masLink_; }
  const QvxnString& GetLastRefreshed() const { return lastRefreshed_; }
  const QvxnString& GetRefreshGroup() const { return refreshGroup_; }
  const QvxnString& GetCanLog() const { return canLog_; }
  const QvxnString& GetUpdTrigger() const { return updTrigger_; }
  const QvxnString& GetUpdLog() const { return updLog_; }
  int IsSchemaChanged() const { return schemaChanged_; }

  void SetCluster(const QvxnString& v) { cluster_ = v; }
  void SetClusCol(const QvxnString& v) { clusCol_ = v; }
  void SetSubQuery(const QvxnString& v) { query_ = v; }
  void SetRefresh(const QvxnString& v) { refresh_ = v; }
  void SetStartDate(const QvxnString& v) { start_ = v; }
  void SetNextDate(const QvxnString& v) { next_ = v; }
  void SetUpdatable(int v) { updatable_ = v; }
  // A plain setter despite its name: it stores the flag that IsSchemaChanged returns, and passing
  // 0 clears it.
  void SchemaChanged(int v) { schemaChanged_ = v; }

  void CheckClusterChanged();
  void CheckClusterColumnsChanged();
  void CheckSubQueryChanged();
  void CheckRefreshChanged();
  void CheckStartDateChanged();
  void CheckNextDateChanged();

  // The source comes first and the target second. In MFC a CStringList cannot be assigned, so the
  // working and loaded lists have to be copied element by element.
  static void CopyLists(const CStringList& from, CStringList& to);
  int CompareLists();

  QvxnString UpdateClause();
  QvxnString ClusterClause();
  QvxnString RefreshClause();
  QvxnString StartDateClause();
  QvxnString NextDateClause();
  QvxnString StorageClause() { return QvosExtentObj::StorageClause(); }

 private:
  QvoResult LoadDetails();
  void RestoreLoadedValues();
  QvoResult CheckEntries();
  QvoResult RunStatement(int execute);
  bool NoCluster() const;

  QvxnString cluster_, clusCol_;
  CStringList clusCols_;
  QvxnString query_, refresh_, start_, next_;
  int updatable_ = 0;
  QvxnString loadedCluster_, loadedClusCol_;
  CStringList loadedClusCols_;
  QvxnString loadedQuery_, loadedRefresh_, loadedStart_, loadedNext_;
  QvxnString masOwner_, masTable_, masLink_;
  // The updatable setting has a loaded copy but no change flag or Check method of its own, so a
  // change shows only by comparing the two values.
  int loadedUpdatable_ = 0;
  QvxnString lastRefreshed_, refreshGroup_, canLog_, updTrigger_, updLog_, storageTable_;
  int clusterChanged_ = 0, clusColsChanged_ = 0, queryChanged_ = 0, refreshChanged_ = 0, startChanged_ = 0,
      nextChanged_ = 0;
  // Starts at 1, unlike the flags above, so the schema counts as changed until SchemaChanged(0) or
  // other code of the class clears it.
  int schemaChanged_ = 1;
};
