// One range partition of a partitioned index (managed-object kind 42):
// opened on its own it runs its statements at once (ALTER INDEX ... MODIFY,
// REBUILD, SPLIT, DROP PARTITION, the rename); inside its index's sheet its
// pending changes are carried out by the index's ALTER, built from the clause
// builders here.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvospartition.h"

class QveDataSet;
class QveParamSet;
class QvosIndex;

// The bound of one partitioning column of an index partition.
class QVOS_API QvosColHV1 : public QvosPartitionBound {
 public:
  QvosColHV1() = default;
  using QvosPartitionBound::QvosPartitionBound;
  ~QvosColHV1() override;
};

class QVOS_API QvosIndexPartition : public QvosPartition {
 public:
  QvosIndexPartition();
  explicit QvosIndexPartition(QvosIndex* index);
  // The base parts only: every field of this class starts afresh.
  QvosIndexPartition(const QvosIndexPartition& other);
  QvosIndexPartition& operator=(const QvosIndexPartition&) = delete;
  ~QvosIndexPartition() override;

  // Managed object. The name is owner.index.partition.
  using QvosPartition::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  // Drops the partition at once, after the question 6027 is answered Yes.
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;

  void SaveExtentState() override;
  void UpdateModified() override;

  virtual void InitState();
  virtual QvoResult SetPartName(const QvxnString& name);
  virtual const QvxnString& GetParent() const { return parent_; }
  // Split of a partition opened on its own: accepting the copy's sheet runs the SPLIT.
  virtual QvoResult SplitPartitionFromTree();
  // Merges this partition into next: now 0 only marks it (the index's ALTER
  // drops it and rebuilds next); otherwise after the question 6036 at once.
  virtual QvoResult MergePartition(const QvxnString& next, int now);

  void SetParent(const QvxnString& v) { parent_ = v; }
  const QvxnString& GetPartOwner() const { return partOwner_; }
  void SetPartOwner(const QvxnString& v) { partOwner_ = v; }
  QvxnString GetIndexTableOwner() const { return tableOwner_; }
  void SetIndexTableOwner(const QvxnString& v) { tableOwner_ = v; }
  QvxnString GetIndexTableName() const { return tableName_; }
  void SetIndexTableName(const QvxnString& v) { tableName_ = v; }
  const QvxnString& GetIndexType() const { return indexType_; }
  void SetIndexType(const QvxnString& v) { indexType_ = v; }
  int GetLogging() const { return logging_; }
  void SetLogging(int v);
  const QvxnString& GetNumOfRows() const { return numRows_; }
  void SetNumOfRows(const QvxnString& v) { numRows_ = v; }
  const QvxnString& GetLeafBlocks() const { return leafBlocks_; }
  void SetLeafBlocks(const QvxnString& v) { leafBlocks_ = v; }
  QvosIndexPartition* GetSplitParent() const { return splitParent_; }
  QvosIndexPartition* GetPendingSplit() const { return pendingSplit_; }
  CStringList& GetPartitionColumnNames() { return partColumnNames_; }

  // High values, one per partitioning column in key order; the list owns them.
  void CleanColHV();
  void AddColHV(QvosColHV1* hv);
  const CObList& GetColHVList() const { return highValues_; }
  void CopyPartColsForSplit(const QvosIndexPartition& source);
  void ExecuteIndexTypeSQL();
  QvxnString GetColDataTypeStr1(const QvxnString& column);

  // Edit and split inside the index's sheet, through a working copy: the
  // partition (or the new copy) when accepted, none when cancelled.
  QvosIndexPartition* EditPartition();
  QvosIndexPartition* SplitPartition();
  void CopyPartitionObject(const QvosIndexPartition& source);
  // On a split copy: gives up the split and deletes this copy, which the
  // caller must not use afterwards.
  void CancelSplit();
  // After the index's ALTER carried out the split: the pair is dissolved.
  void SplitDone();

  // Merge.
  QvxnString PreMergeCheck();
  QvoResult DropCurrentPartition();
  QvoResult RebuildNextPartition(const QvxnString& next);

  // Loading from one row of the index's partition details.
  void LoadFromRow(QveDataSet& rows, int row);
  void LoadColumnHighValues(QveDataSet& rows, int row, QveDataSet& columns);

  // Clause fragments (names quoted, bounds only as literals).
  QvxnString SegmentClause();
  QvxnString LoggingClause() const;
  static QvxnString ModifyPartitionKeyword();
  static QvxnString RebuildPartitionKeyword();
  QvxnString SplitAtClause();
  QvxnString SplitIntoClause();
  QvxnString ParallelClause() const;
  // The bounds joined by ", ", each a literal (else qvos::RefusedValue).
  QvxnString BoundsText() const;
  // The name of this partition as a statement writes it: the old one as the
  // dictionary holds it, the new one as the server reads what was typed.
  CString QuotedOldName() const;
  CString QuotedNewName() const;

  // The checks before a statement: name (1000), the name of another
  // partition (6050), a missing bound (6047), a bound that is not a literal
  // (6048), the storage (3460-3470) and the parallel values (1602, 1603).
  QvoResult ValidatePartition();

 protected:
  // The statements of the pending change, run (execute) or previewed.
  QvoResult BuildPartitionSQL(int execute);

 private:
  void ParseQualifiedName(const QvxnString& name);
  void LoadIndexedTable();
  QvoResult LoadPartitionDetails();
  void GetPartitionDetails();
  QvoResult RunAlter(const char* op, const CString& partition);
  QvosIndexPartition* NewWorkingCopy(QvosIndex* index, long flags);
  // The split copy of this partition: its names, bounds and caption, and the links both ways.
  void PrepareSplitCopy(QvosIndexPartition* copy);
  QvxnString Placeholder() const;

  CStringList partColumnNames_;
  QvxnString parent_, partOwner_, tableOwner_, tableName_, indexType_;
  int logging_ = 0;
  QvxnString numRows_ = "0", leafBlocks_ = "0";
  CObList highValues_;
  QvosIndexPartition* pendingSplit_ = nullptr;
  QvosIndexPartition* splitParent_ = nullptr;
  QvosIndex* index_ = nullptr;
};
