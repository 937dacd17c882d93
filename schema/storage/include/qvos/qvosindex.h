// An index on a table or a cluster (managed-object kind 41): its table or
// cluster, key columns, uniqueness, bitmap kind, sort and recoverable
// settings, parallel settings, segment storage and partitions, each with a
// loaded copy and a change flag; the storage estimate from its key columns;
// the CREATE (also LOCAL or globally partitioned), the ALTER followed by the
// partition maintenance, and the DROP. Names reach the statements only
// quoted (qvos/qvosident.h).
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosparallelextentobj.h"

class QvosIndexPartition;

class QVOS_API QvosIndex : public QvosParallelExtentObj {
 public:
  QvosIndex();
  // A new index like the source: its settings and storage; no columns or partitions.
  QvosIndex(const QvosIndex& source);
  QvosIndex& operator=(const QvosIndex&) = delete;
  // Deletes its partitions.
  ~QvosIndex() override;

  using QvosParallelExtentObj::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  // Drops the index after the question 1601 is answered Yes.
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;

  // Parallel settings: PARALLEL alone is only stored, the caller runs the
  // matching check.
  void SetParallel(int v) override { parallel_ = v; }
  void CheckParallelModified() override;
  void SaveExtentState() override;
  void UpdateModified() override;
  void AddStorageInfoParams(QveParamSet& params) override;
  unsigned GetStorageItemMask() override { return 4079; }

  // The index's own values (the setters only store; the checks follow).
  int GetOnTable() const { return onTable_; }
  const QvxnString& GetTabClusSchema() const { return tabClusSchema_; }
  const QvxnString& GetTabClus() const { return tabClus_; }
  CStringList& GetIndColumns() { return columns_; }
  int GetUnique() const { return unique_; }
  int GetBitmap() const { return bitmap_; }
  int GetSort() const { return sort_; }
  int GetRecoverable() const { return recoverable_; }
  const QvxnString& GetStatus() const { return status_; }
  const QvxnString& GetIndexType() const { return indexType_; }
  void SetOnTable(int v) { onTable_ = v; }
  void SetTabClusSchema(const QvxnString& v) { tabClusSchema_ = v; }
  void SetTabClus(const QvxnString& v) { tabClus_ = v; }
  void SetUnique(int v) { unique_ = v; }
  void SetBitmap(int v) { bitmap_ = v; }
  void SetSort(int v) { sort_ = v; }
  void SetRecoverable(int v) { recoverable_ = v; }
  void SetIndexType(const QvxnString& v) { indexType_ = v; }
  void ClearIndColumns() { columns_.RemoveAll(); }
  QvoResult SetIndexName(const QvxnString& name);
  QvoResult SetIndexSchema(const QvxnString& schema);
  void GetFullTabClusName(QvxnString& out) const;

  static void CopyLists(const CStringList& from, CStringList& to);
  BOOL CompareLists() const;
  BOOL ComparePartLists() const;

  // Change checks: compare one value with its loaded copy and re-evaluate.
  void CheckOnTableModified();
  void CheckTabClusModified();
  void CheckColumnsModified();
  void CheckUniqueModified();
  void CheckBitmapModified();
  void CheckSortModified();
  void CheckRecoverableModified();
  void CheckPartColumnsModified();
  int IsRecoverableChanged() const { return recoverableChanged_; }
  int IsPartitionsChanged() const { return partitionsChanged_; }

  // Partitions, in bound order (the index owns them), and the partitioning columns.
  CObList& GetPartitionList() { return partitions_; }
  CStringList& GetPartColumns() { return partColumns_; }
  // Reads the partitions of an existing partitioned index (the partitioning page).
  void LoadPartitions();
  // A new partition over the columns given, through its sheet: the partition
  // once accepted (the index's CREATE or ALTER makes it), none when cancelled.
  QvosIndexPartition* AddNewPartition(const CStringList& columns);
  int CheckPartExist(const QvxnString& name);
  void DropIndexPartition(QvosIndexPartition* partition);
  int RemovePartition(QvosIndexPartition* partition);
  void CheckIfPartitionColsAffected(const QvxnString& column);

  // Dictionary reads that the pages start.
  void GetBaseTableType();
  BOOL IsItPartitionedTable() const { return baseTableType_ == "YES"; }
  const QvxnString& GetBaseTableTypeText() const { return baseTableType_; }
  void GetIndexKind();
  const QvxnString& GetIndexKindText() const { return indexKind_; }

  // Storage estimate.
  virtual int AreValidEntries();
  void GetAutoCalcInitialValue(QvxnString& out) override;
  void GetAutoCalcNextValue(QvxnString& inOut) override;
  void GetAutoCalcValue(QvxnString& out, const QvxnString& rows) override;

  // Clause fragments.
  QvxnString UniqueClause() const;
  QvxnString ClusterClause() const;
  QvxnString ColumnsClause() const;
  QvxnString SortClause() const;
  QvxnString RecoverableClause() const;
  QvxnString ParallelClause() const;
  QvxnString GlobalPartitionClause();

  // The checks before a commit, then the storage's.
  QvoResult ValidateEntries();
  // The CREATE, or the ALTER and the partition statements: run or previewed.
  QvoResult RunStatement(int execute);

 private:
  QvoResult Load();
  QvoResult LoadIndexDetails();
  QvoResult LoadColumns();
  QvoResult LoadFreeLists();
  void CopyLoadedToCurrent();
  void DeletePartitions();
  CString QuotedSchema() const;
  CString QuotedName() const;
  QvxnString StorageParameter(int execute, bool& declined);

  int onTable_ = 1, unique_ = 0, bitmap_ = 0, sort_ = 1, recoverable_ = 0;
  QvxnString tabClusSchema_, tabClus_;
  CStringList columns_;
  int loadedOnTable_ = 1, loadedUnique_ = 0, loadedBitmap_ = 0, loadedSort_ = 1, loadedRecoverable_ = 0;
  QvxnString loadedTabClusSchema_, loadedTabClus_;
  CStringList loadedColumns_;
  QvxnString status_, baseTableType_, indexKind_, indexType_;
  int partitionsChanged_ = 0;
  CStringList partColumns_, loadedPartColumns_;
  CObList partitions_;
  int onTableChanged_ = 0, tabClusChanged_ = 0, columnsChanged_ = 0, uniqueChanged_ = 0, bitmapChanged_ = 0,
      sortChanged_ = 0, recoverableChanged_ = 0;
};
