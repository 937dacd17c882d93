// One range partition of a partitioned table (managed-object kind 40): opened
// on its own it runs its statements at once; inside its table's sheet most
// requests only set a flag that the table's ALTER turns into clauses, built
// by the clause builders here.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvospartition.h"

class QveDataSet;
class QveParamSet;
class QvosTable;

// The bound of one partitioning column, as it stands in the statement.
class QVOS_API QvosColHV : public QvosPartitionBound {
 public:
  QvosColHV() = default;
  using QvosPartitionBound::QvosPartitionBound;
  ~QvosColHV() override;
};

class QVOS_API QvosTablePartition : public QvosPartition {
 public:
  QvosTablePartition();
  explicit QvosTablePartition(QvosTable* table);
  QvosTablePartition(const QvosTablePartition& other);
  QvosTablePartition& operator=(const QvosTablePartition&) = delete;
  ~QvosTablePartition() override;

  // Managed object. The name is owner.table.partition.
  using QvosPartition::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  // Drops the partition at once, after the confirmation 6027 is answered Yes.
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;

  void SaveExtentState() override;
  void UpdateModified() override;

  virtual void InitState();
  // Split inside the table's sheet: the copy that holds the new partition
  // (shown again while it is pending), kept by the table once accepted; none
  // when the sheet is cancelled. The table's ALTER carries out the split.
  virtual QvosTablePartition* SplitPartition();
  // Split of a partition opened on its own: accepting the copy's sheet runs the SPLIT.
  virtual QvoResult SplitPartitionFromTree();
  // The exchange dialog, committing the partition when accepted.
  virtual QvoResult ExchangePartition();
  // Maintenance: now 0 only sets the flags (the table's ALTER carries them
  // out); now not 0 asks for a confirmation and runs the statement at once.
  virtual QvoResult TruncateDropStorage(int now);
  virtual QvoResult TruncateReuseStorage(int now);
  virtual QvoResult RebuildUnusableLocalIndexes(int now);
  virtual QvoResult MakeLocalIndexesUnusable(int now);
  // Merges this partition into the next one: its rows move through a
  // scratch table into next, and this partition is dropped.
  virtual QvoResult MergePartition(const QvxnString& next, int now);

  const QvxnString& GetParent() const { return parent_; }
  void SetParent(const QvxnString& v);
  const QvxnString& GetPartOwner() const { return partOwner_; }
  void SetPartOwner(const QvxnString& v);
  int GetLogging() const { return logging_; }
  void SetLogging(int v);
  const QvxnString& GetNumOfRows() const { return numRows_; }
  void SetNumOfRows(const QvxnString& v) { numRows_ = v; }
  const QvxnString& GetBlocksUsed() const { return blocksUsed_; }
  void SetBlocksUsed(const QvxnString& v) { blocksUsed_ = v; }
  int IsExchange() const { return exchange_; }
  void SetExchange(int v) { exchange_ = v; }
  const QvxnString& GetExchangeWithTable() const { return exchTable_; }
  void SetExchangeWithTable(const QvxnString& v);
  const QvxnString& GetExchangeWithOwner() const { return exchOwner_; }
  void SetExchangeWithOwner(const QvxnString& v);
  int GetExchgIncIndexes() const { return exchIncIndexes_; }
  void SetExchgIncIndexes(int v);
  int GetExchgWoValid() const { return exchValid_; }
  void SetExchgWoValid(int v);
  QvxnString GetExchangeIncIndexesStatus() const;
  QvxnString GetExchangeWoValidStatus() const;
  QvosTablePartition* GetSplitParent() const { return splitParent_; }
  QvoResult SetPartName(const QvxnString& v);
  void UpdatePartitionSQL() { UpdateModified(); }

  // High values, one per partitioning column in key order; the list owns them.
  void CleanColHV();
  void AddColHV(QvosColHV* hv);
  const CObList& GetColHVList() const { return highValues_; }
  void CopyPartColsForSplit(const QvosTablePartition& source);
  // Rebuilds the high values from the dictionary's partitioning columns,
  // each with the placeholder value.
  void GetPartitionColumns();
  QvxnString GetColDataTypeStr1(const QvxnString& column);
  // The datatype of a column of the owning table.
  QvxnString GetTableColDataType(const QvxnString& column);
  // The table's partitioning columns as last handed over.
  CStringList& GetPartitionColumnList() { return partitionColumns_; }
  // Follows renamed and retyped columns of the table; true when a bound was
  // reset to the placeholder.
  int PartitionColumnsUpdate();
  // Puts the bounds in the order of the partitioning columns.
  void ReorderPartitionColumns();
  QvosColHV* GetOldColumnHighValueObject(const QvxnString& column);

  // Edit inside the table's sheet through a working copy: this partition
  // when accepted, none when cancelled.
  QvosTablePartition* EditPartition();
  // The editable values of another partition: names, tablespace, storage, bounds.
  void CopyPartitionObject(const QvosTablePartition& source);
  // On a split copy: gives up the split; the partition being split deletes
  // this copy, which the caller must not use afterwards.
  void CancelSplit();

  // The steps of a merge.
  QvxnString PreMergeCheck();
  void CreateDummyTable();
  void ExchangePartitionWithDummyTable();
  void InsertDataIntoNextPartition(const QvxnString& next);
  void DropDummyTable();
  QvxnString GetColumnSQL();
  int IsDummyTableCreated() const { return scratchExists_; }

  // Clause fragments (names quoted, values checked before a commit).
  QvxnString SegmentClause();
  QvxnString LoggingClause() const;
  static QvxnString MovePartitionKeyword();
  static QvxnString ModifyPartitionKeyword();
  QvxnString ValuesLessThanClause();
  QvxnString SplitAtClause();
  QvxnString SplitIntoClause();
  QvxnString ParallelClause() const;
  // The checks before a statement runs: name (1000), the name of another
  // partition (6050), a missing bound (6047), a bound that is not a literal
  // (6048), the storage (3460-3470) and the parallel values (1602, 1603).
  QvoResult ValidatePartition();

 protected:
  // The statements of the pending change, run (execute) or previewed.
  QvoResult BuildPartitionSQL(int execute);

 private:
  struct Immediate {
    UINT confirmation;
    const char* op;
    const char* tail;  // the clause after the partition's name, or nullptr
  };
  QvoResult RunImmediate(const Immediate& what);
  void ParseQualifiedName(const QvxnString& name);
  QvoResult LoadPartitionDetails();
  void GetPartitionDetails();
  void LoadFromRow(QveDataSet& rows, int row);
  void LoadColumnHighValues(QveDataSet& rows, int row, QveDataSet& columns, int fromTable);
  // Owner, table and one operation on the partition named `partition` (quoted).
  bool AlterParams(QveParamSet& p, const char* op, const QvxnString& partition);
  bool QuotedOldName(QvxnString& out) const;
  bool QuotedNewName(QvxnString& out) const;
  // The scratch table of a merge: old part name, "_", "DUMMY_PTAB", quoted.
  bool QuotedScratchName(CString& out) const;
  void DeferredDone();
  // EXCHANGE PARTITION with the scratch table of a merge.
  void ExchangeWithScratch();
  // A copy that belongs to nothing yet: temporary, shown with flags.
  QvosTablePartition* NewWorkingCopy(QvosTable* table, long flags);
  QvoResult RunOrCollect(const char* action, QveParamSet& p, int execute, QvxnString& collected);
  QvxnString Placeholder() const;

  CStringList partitionColumns_;
  CObList highValues_, oldHighValues_;
  QvxnString parent_, partOwner_;
  int exchange_ = 0;
  QvxnString exchTable_, exchOwner_;
  int exchIncIndexes_ = 0, exchValid_ = 0;
  int scratchExists_ = 0;
  int mergeExchanged_ = 0, mergeDropped_ = 0;  // how far a merge came
  QvosTablePartition* pendingSplit_ = nullptr;
  QvosTablePartition* splitParent_ = nullptr;
  int logging_ = 0;
  QvxnString numRows_ = "0", blocksUsed_ = "0";
  QvosTable* table_ = nullptr;
};
