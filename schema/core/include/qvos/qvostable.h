// A table (managed-object kind 39). So far the part that its columns and
// partitions need: the owned column and partition lists, the partitioning
// column names, the list operations on them, and the change detection of
// columns, partitions and storage. Loading from the dictionary, constraints,
// LOB storage, the statements and the pages come with the rest of the table.
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosextentobj.h"

class QvosTablePartition;

class QVOS_API QvosTable : public QvosExtentObj {
 public:
  QvosTable();
  QvosTable(const QvosTable&) = delete;
  QvosTable& operator=(const QvosTable&) = delete;
  // Deletes its columns and partitions.
  ~QvosTable() override;

  // Columns, in table order (the table owns them).
  int GetColumnCount() const { return columns_.GetCount(); }
  BOOL IsColumnListEmpty() const { return columns_.IsEmpty(); }
  POSITION GetFirstColumnPos() const { return columns_.GetHeadPosition(); }
  QvosColumn* GetNextColumn(POSITION& pos) const { return static_cast<QvosColumn*>(columns_.GetNext(pos)); }
  // The first column of that name (exact), or null.
  QvosColumn* GetColumn(const QvxnString& name) const;
  // The datatype of the first column of that name, or an empty text.
  QvxnString GetColDataTypeStr(const QvxnString& name) const;
  void AddColumn(QvosColumn* column);
  void ColumnChanged() { UpdateModified(); }

  // Partitions, in bound order (the table owns them), and the partitioning columns.
  CObList& GetPartitionList() { return partitions_; }
  CStringList& GetPartColumns() { return partColumns_; }
  static void CopyLists(const CStringList& source, CStringList& target);
  // Takes the partition out of the list: a pending split copy gives up its
  // split, any other is deleted. 0 when it is not in the list.
  int RemovePartition(QvosTablePartition* partition);
  void RemovePartitionList();
  // After columns were renamed or retyped: every partition follows them;
  // message 6051 when the last one had to reset a bound.
  void PartitionColumnsUpdate();
  // Hands the partitioning columns to every partition and reorders its bounds.
  void UpdateManagePartitions(const CStringList& columns);
  void UpdatePartitionSQL() { UpdateModified(); }
  void CheckPartitionColumns() { UpdateModified(); }

  // Change detection: columns, the first partition with a pending change,
  // and the storage.
  void UpdateModified() override;
  int IsColumnsChanged() const { return columnsChanged_; }
  int IsPartitionChanged() const { return partitionChanged_; }

 private:
  QvosColumnList columns_;
  CStringList partColumns_;
  CObList partitions_;
  int columnsChanged_ = 0, partitionChanged_ = 0;
};
