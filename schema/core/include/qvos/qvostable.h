// A table (managed-object kind 39): its columns, constraints, cluster,
// parallel settings, segment and LOB storage and range partitions, each with
// a loaded copy; loading from the dictionary, change detection with the
// preview of the statements, the CREATE, ALTER (then one statement per
// partition operation) and DROP, the storage estimate and the LOB paths.
// Names reach the statements only quoted (qvos/qvosident.h): a name that
// cannot stand there is refused with message 1000 before anything runs.
#pragma once

#include <string>
#include <vector>

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvoslobstorage.h"
#include "qvos/qvosparallelextentobj.h"

class QvosTablePartition;
class QvosNestedTableItem;

class QVOS_API QvosTable : public QvosParallelExtentObj {
 public:
  enum QvosTableItemType { kUniqueKey = 1, kPrimaryKey = 2, kThirdItem = 3 };

  QvosTable();
  // A new table like the source: its settings, and copies of its columns
  // (marked new, on the source too), constraints (unnamed) and LOB storage;
  // it is created in the source's schema. Init must run before it is used.
  QvosTable(const QvosTable& source);
  QvosTable& operator=(const QvosTable&) = delete;
  // Deletes its columns, constraints, LOB definitions and partitions.
  ~QvosTable() override;

  using QvosParallelExtentObj::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override;
  // The general page at 0, the constraints at 1, for a relational table the
  // cluster at 2, and the LOB storage page last; partitioning, storage and
  // advanced storage are not built yet (null).
  QvoPropertyPage* GetPageAt(int index) override;

  // Cluster.
  const QvxnString& GetCluster() const { return cluster_; }
  void SetCluster(const QvxnString& name);
  int GetClusterColumnCount() const { return clusterColumnCount_; }

  void SetTableName(const QvxnString& name);
  void SetTableSchema(const QvxnString& name);
  const QvxnString& GetSubqueryText() const { return subquery_; }
  void SetSubqueryText(const QvxnString& text);

  // Columns, in table order (the table owns them).
  int GetColumnCount() const { return columns_.GetCount(); }
  BOOL IsColumnListEmpty() const { return columns_.IsEmpty(); }
  POSITION GetFirstColumnPos() const { return columns_.GetHeadPosition(); }
  QvosColumn* GetNextColumn(POSITION& pos) const { return static_cast<QvosColumn*>(columns_.GetNext(pos)); }
  QvosColumn* GetColumn(const QvxnString& name) const;
  int GetColumnIndex(const QvosColumn* column) const;
  QvxnString GetColDataTypeStr(const QvxnString& name) const;
  QvosColumn* GetNextColumn(const QvosColumn* column) const;
  QvosColumn* GetPrevColumn(const QvosColumn* column) const;
  void AddColumn(QvosColumn* column);
  void InsertColumnBefore(int index, QvosColumn* column) { columns_.InsertColumnBefore(index, column); }
  void InsertColumnAfter(int index, QvosColumn* column) { columns_.InsertColumnAfter(index, column); }
  void MoveColumnUp(QvosColumn* column) { columns_.MoveColumnUp(column); }
  void MoveColumnDown(QvosColumn* column) { columns_.MoveColumnDown(column); }
  void RemoveColumnAt(POSITION pos) { columns_.RemoveColumnAt(pos); }
  // Takes the column's nested-table entries and, for a partitioning column,
  // the partitions with it, then deletes it.
  void RemoveColumn(QvosColumn* column);
  // Takes the columns out of the table; they stay alive until the table ends.
  void RemoveTableColumns();
  void ColumnChanged() { UpdateModified(); }
  // While one edit changes the table in several steps, each asking for the
  // statements again, they are rendered once, when the last hold ends.
  class UpdateHold {
   public:
    explicit UpdateHold(QvosTable& table) : table_(table) { ++table_.updatesHeld_; }
    ~UpdateHold() { table_.ReleaseUpdates(); }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

   private:
    QvosTable& table_;
  };
  const QvosColumnList& GetLoadedColumns() const { return loadedColumns_; }

  // Constraints (the table owns them).
  int GetConstraintCount() const { return constraints_.GetCount(); }
  BOOL IsConstraintListEmpty() const { return constraints_.IsEmpty(); }
  POSITION GetFirstConstraintPos() const { return constraints_.GetHeadPosition(); }
  QvosConstraint* GetNextConstraint(POSITION& pos) const {
    return static_cast<QvosConstraint*>(constraints_.GetNext(pos));
  }
  int GetValidConstraintCount() const;
  QvosConstraint* GetConstraint(const QvxnString& name, int loadDetails);
  QvxnString GetNewConstraintName() const;
  void AddConstraint(QvosConstraint* constraint);
  void RemoveConstraint(QvosConstraint* constraint);
  void ConstraintChanged() { UpdateModified(); }
  QvoResult LoadConstraintColumns(QvosConstraint* constraint);

  // Key statuses and the unique-key columns.
  BOOL IsStatus(int item, int status) const;
  void SetStatus(int item, int status);
  int GetUniqueColumnCount() const { return uniqueColumns_.GetSize(); }
  QvxnString GetUniqueColumn(int index) const;
  void SetUniqueColumn(const QvxnString& name, int add);
  void ClearUniqueColumns() { uniqueColumns_.RemoveAll(); }
  // Exceptions tables and cascade of the unique and the primary key.
  const QvxnString& GetUniqueExcSchema() const { return uniqueExcSchema_; }
  const QvxnString& GetUniqueExcTable() const { return uniqueExcTable_; }
  int CascadeForUnique() const { return uniqueCascade_; }
  const QvxnString& GetPrimaryExcSchema() const { return primaryExcSchema_; }
  const QvxnString& GetPrimaryExcTable() const { return primaryExcTable_; }
  int CascadeForPrimary() const { return primaryCascade_; }
  void SetUniqueExcSchema(const QvxnString& v) { uniqueExcSchema_ = v; }
  void SetUniqueExcTable(const QvxnString& v) { uniqueExcTable_ = v; }
  void SetCascadeForUnique(int v) { uniqueCascade_ = v; }
  void SetPrimaryExcSchema(const QvxnString& v) { primaryExcSchema_ = v; }
  void SetPrimaryExcTable(const QvxnString& v) { primaryExcTable_ = v; }
  void SetCascadeForPrimary(int v) { primaryCascade_ = v; }

  // Object tables: the object type and its attributes, kept as columns.
  BOOL IsObjectTable() const { return objectTable_; }
  void SetIsObjectTable(int v);
  const QvxnString& GetObjectTableTypeSchema() const { return objectTypeSchema_; }
  const QvxnString& GetObjectTableTypeName() const { return objectTypeName_; }
  QvosColumnList& GetObjectTableAttrList() { return objectAttrs_; }
  // Only for a table being created.
  void SetObjectTableTypeSchema(const QvxnString& text);
  void SetObjectTableTypeName(const QvxnString& text);
  // The attributes of the object type replace the table's ("GetOTAttrInfo");
  // a failed statement passes its exception on.
  void GetObjectTableAttrsFromType();
  void RemoveObjectTableAttrs();
  void AttrListChanged() { UpdateModified(); }
  BOOL ObjectTableInfoDefined() const {
    return !objectAttrs_.IsEmpty() || !objectTypeSchema_.IsEmpty() || !objectTypeName_.IsEmpty();
  }
  int IsObjectAttrsChanged() const { return objectAttrsChanged_; }
  int IsSchemaChanged() const { return schemaChanged_; }
  void SchemaChanged(int v) { schemaChanged_ = v; }

  // Nested-table storage entries (the table owns them).
  CObList& GetNestedTableList() { return nestedTables_; }
  void AddNestedTableInfo(const CStringList& paths);
  void RemoveNestedTableInfo(const QvosColumn* column);
  void RemoveAllNestedTableInfo();
  void NestedTableInfoChanged() { UpdateModified(); }

  // Whether a page has anything to show.
  BOOL ConstraintInfoDefined() const { return !constraints_.IsEmpty(); }
  BOOL ClusterInfoDefined() const { return !cluster_.IsEmpty() || clusterColumnCount_ > 0; }
  BOOL PartitionInfoDefined() const { return !partColumns_.IsEmpty() || !partitions_.IsEmpty(); }
  BOOL OptionInfoDefined() const {
    return parallel_ || degGiven_ || !degree_.IsEmpty() || instGiven_ || !instances_.IsEmpty();
  }
  BOOL LobsInfoDefined() const { return !lobs_.IsEmpty() || !attributeLobs_.IsEmpty(); }
  BOOL IsWizardMode() const { return wizardMode_; }
  void SetWizardMode(BOOL on) { wizardMode_ = on; }

  // Partitions, in bound order (the table owns them), and the partitioning columns.
  CObList& GetPartitionList() { return partitions_; }
  CStringList& GetPartColumns() { return partColumns_; }
  const QvxnString& GetTableType() const { return tableType_; }
  BOOL IsItPartitionedTable() const { return tableType_ == "YES"; }
  static void CopyLists(const CStringList& source, CStringList& target);
  // A new partition over the partitioning columns given, through its sheet:
  // the partition once accepted (the table's ALTER adds it), none when cancelled.
  QvosTablePartition* AddNewPartition(const CStringList& columns);
  int RemovePartition(QvosTablePartition* partition);
  // Marks a loaded partition to be dropped by the table's ALTER.
  void DropTablePartition(QvosTablePartition* partition);
  void RemovePartitionList();
  int CheckPartExist(const QvxnString& name);
  void PartitionColumnsUpdate();
  void UpdatePartitionColList();
  void RemovePartitionedColumn(const QvosColumn* column);
  BOOL CompareLists() const;
  void UpdateManagePartitions(const CStringList& columns);
  void UpdatePartitionSQL() { UpdateModified(); }
  void CheckPartitionColumns() { UpdateModified(); }
  // Reads the partitions of an existing partitioned table (the partitioning page).
  void LoadPartitions();

  // Storage estimate and LOB columns.
  virtual int AreValidEntries();
  void GetAutoCalcInitialValue(QvxnString& out) override;
  void GetAutoCalcNextValue(QvxnString& inOut) override;
  void GetAutoCalcValue(QvxnString& out, const QvxnString& rows) override;
  int AreLobColumns();
  int AreLobColumns2M();
  virtual void GetColumnLobPaths(CStringList& out);
  void GetLobColumns(CStringList& out) override;
  int IsLobStorageEditable(QvxnString path) override;
  void LobStorageChanged(int changed) override;
  QvosLobStorage* FindLobStorage(const QvxnString& path, int attribute);
  QvosLobStorage* GetLobStorage(const QvxnString& path, int attribute);
  void RemoveUnlistedLobStorages(const CStringList& paths);
  void SetLobAttributeStorage(int flag);
  // On: the LOB attributes of the object type share one definition.
  int GetLobAttributeStorage() const { return attributeLobStorage_; }
  void RemoveLobStoragesOfColumn(const QvxnString& name);
  void RenameLobColumn(const QvxnString& oldName, const QvxnString& newName);
  void RemoveAllLobStorages();
  QvosLobStorageList& GetLobStorageList() { return lobs_; }

  // Statements.
  QvoResult BuildStatements(int execute);
  QvoResult ValidateForCommit();
  QvxnString ConstraintClause(const QvosConstraint* constraint);
  QvxnString NewConstraintsClause();
  QvxnString ColumnClause(const QvosColumn* column);
  QvxnString CreateColumnsClause();
  void JoinColumns();
  static void CloseColumnsClause(std::string& text, const QvxnString& cons);
  QvxnString ClusterClause();
  QvxnString EnableConstraintsClause();
  QvxnString DisableConstraintsClause();
  QvxnString DropConstraintsClause();
  QvxnString AsQueryClause();
  QvxnString AddColumnsClause();
  QvxnString ModifyColumnsClause();
  QvxnString ParallelClause();
  QvxnString NestedTableClause();
  QvxnString PartitionByRangeClause();
  QvxnString AttributeClause(const QvosColumn* attribute);
  QvxnString ObjectTableCreateClause();
  QvxnString ObjectTableAddClause();
  QvxnString ObjectTableModifyClause();

  // Change detection: re-renders the statement preview.
  void SaveExtentState() override;
  void UpdateModified() override;
  int IsColumnsChanged() const { return columnsChanged_; }
  int IsConstraintsChanged() const { return constraintsChanged_; }
  int IsPartitionChanged() const { return partitionChanged_; }
  void AddStorageInfoParams(QveParamSet& params) override;

 private:
  void ReleaseUpdates();
  const QvxnString& KeptColumnClause(const QvosColumn& column);
  QvxnString WriteColumnClause(const QvosColumn* column);
  QvoResult LoadTable();
  void LoadIsObjectTable();
  void LoadMiscDetails();
  void LoadParallelInfo();
  void LoadClusterColumnCount();
  void LoadColumns();
  void LoadObjectTableInfo();
  // Columns (or attributes) from a column-details query.
  void ReadColumns(QvosColumnList& into, const char* action);
  void LoadConstraints();
  void LoadNestedTableInfo();
  QvoResult LoadFreeListInfo();
  void LoadTableType();
  QvoResult LoadConstraintDetails(QvosConstraint* constraint);
  void ClearAll();
  // The quoted name of the table's schema and of the table.
  CString QuotedSchema() const;
  CString QuotedTable() const;
  QvxnString SegmentAttributes(int execute, bool& declined);
  bool AttributeQualifies(const QvosColumn* attribute) const;
  // The clauses of the qualifying attributes, separated by ", ".
  QvxnString AttributeClauses();
  QvoResult PartitionStatements(int execute, QvxnString& collected, QvosTablePartition*& merging);
  void AfterAlter();
  // After the ALTER ran: the columns and constraints as the server now holds them.
  void AcceptColumnChanges();

  QvxnString cluster_, loadedCluster_;
  int clusterColumnCount_ = 0;
  QvosColumnList columns_, loadedColumns_;
  QvxnString subquery_, loadedSubquery_;
  QvosConstraintList constraints_, loadedConstraints_;
  int uniqueStatus_ = 0, primaryStatus_ = 0, thirdStatus_ = 0;
  int loadedUniqueStatus_ = 0, loadedPrimaryStatus_ = 0, loadedThirdStatus_ = 0;
  CStringArray uniqueColumns_;
  QvxnString uniqueExcSchema_, uniqueExcTable_, primaryExcSchema_, primaryExcTable_;
  int uniqueCascade_ = 0, primaryCascade_ = 0;
  int objectTable_ = 0;
  QvxnString objectTypeSchema_, objectTypeName_;
  QvosColumnList objectAttrs_;
  int objectAttrsChanged_ = 0;
  // Columns and attributes taken out of their lists while a page may still
  // point to them; deleted with the table.
  CObList detached_;
  CObList nestedTables_;
  QvxnString tableType_;
  int wizardMode_ = 0;
  CStringList partColumns_, loadedPartColumns_;
  CObList partitions_;
  QvosLobStorageList lobs_, attributeLobs_;
  int attributeLobStorage_ = 0;
  int forceModified_ = 0;
  int updatesHeld_ = 0;
  bool updateAsked_ = false;
  int schemaChanged_ = 1;
  QvxnString copiedSchema_;
  int columnsChanged_ = 0, constraintsChanged_ = 0, partitionChanged_ = 0;
  // The columns clause as last written: " (" and the columns' clauses joined
  // by ", ", with the end of each column's part and what it was written from.
  struct ColumnPart {
    const QvosColumn* column;  // only compared, never followed
    unsigned long long revision;
    int form;
    size_t end;
  };
  std::string joinedColumns_;
  std::vector<ColumnPart> joinedParts_;
};
