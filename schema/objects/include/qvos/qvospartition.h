// The base of one range partition of a table or an index: an extent object
// with its name as edited and as in the database, its tablespace and bound,
// its parallel settings (QvosParallelExtentObj), and the flags of the
// maintenance its owner's ALTER is to carry out. QvosPartitionBound is the bound of one partitioning column.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosparallelextentobj.h"

// The bound of one partitioning column, as it stands in the statement.
class QVOS_API QvosPartitionBound : public CObject {
 public:
  QvosPartitionBound() = default;
  QvosPartitionBound(const QvxnString& column, const QvxnString& datatype, const QvxnString& value)
      : m_column(column), m_datatype(datatype), m_value(value) {}
  ~QvosPartitionBound() override;
  QvxnString m_column;
  QvxnString m_datatype;
  QvxnString m_value;
};

class QVOS_API QvosPartition : public QvosParallelExtentObj {
 public:
  ~QvosPartition() override;

  virtual QvoResult SetOldName(const QvxnString& name);
  virtual QvoResult SetTsName(const QvxnString& name);
  virtual QvoResult SetHV(const QvxnString& highValue);
  virtual const QvxnString& GetPartName() const;
  virtual const QvxnString& GetOldPartName() const;
  virtual const QvxnString& GetTsName() const;
  virtual const QvxnString& GetPreparedHV() const;

  // Stores the part name; the schema object's own name stays.
  using QvosParallelExtentObj::SetName;
  QvoResult SetName(LPCTSTR name) override;

  int IsEditPartition() const { return edit_; }
  void SetEditPartition(int v) { edit_ = v; }
  int IsNew() const { return new_; }
  void SetNew(int v) { new_ = v; }
  int IsPATemporary() const { return temporary_; }
  void SetPATemporary(int v) { temporary_ = v; }
  int IsSplit() const { return split_; }
  void SetSplit(int v) { split_ = v; }
  int IsItSplitted() const { return alreadySplit_; }
  void ItsAlreadySplitted(int v) { alreadySplit_ = v; }
  int IsMergePartition() const { return merge_; }
  void SetMergePartition(int v) { merge_ = v; }
  int IsMakeLocalIndUns() const { return makeUnusable_; }
  void SetMakeLocalIndUns(int v) { makeUnusable_ = v; }
  int IsRebuildUnLInd() const { return rebuild_; }
  void SetRebuildUnLInd(int v) { rebuild_ = v; }
  int IsTruncateDS() const { return truncateDS_; }
  void SetTruncateDS(int v) { truncateDS_ = v; }
  int IsTruncateRS() const { return truncateRS_; }
  void SetTruncateRS(int v) { truncateRS_ = v; }
  int IsDropPartition() const { return drop_; }
  void SetDropPartition(int v) { drop_ = v; }
  QvxnString& GetAdjacentPartName() { return adjacent_; }
  void SetAdjacentPartName(const QvxnString& v) { adjacent_ = v; }
  BOOL IsRename() const { return partName_ != oldPartName_; }

  void SetParallelQueryYN(int v) { pqOption_ = v; }
  void SetParallelServerYN(int v) { psOption_ = v; }

 protected:
  explicit QvosPartition(QvoType type);
  // The extent part only: names and flags start afresh.
  QvosPartition(const QvosPartition& other);

  QvxnString& PartName() { return partName_; }

  // What table and index partitions do alike.
  // "owner.parent.part" as the tree names a partition: the stored forms of
  // the owner, the table or index, and the part name.
  void SplitQualifiedName(const QvxnString& name, QvxnString& owner, QvxnString& parent);
  // The schema object's own Init on "owner.part" (empty while neither is known).
  QvoResult InitOwnerPart(const QvxnString& owner, CoWubSes* session, long flags);
  // The extent's and parallel loaded copies, the old name, and unmodified.
  void SavePartitionState();
  // A dictionary row's storage values, columns 2 and 5 to 12 (bound in 1).
  void LoadRowStorage(QveDataSet& rows, int row);
  // The editable storage values of another partition; sizes keep their unit.
  void CopyStorageFrom(QvosPartition& source);
  // The storage and parallel checks that follow the name and bound checks.
  QvoResult ValidateStorageAndParallel();

 private:
  QvxnString partName_, oldPartName_, highValue_, tsName_, adjacent_;
  int temporary_ = 0, split_ = 0, alreadySplit_ = 0, drop_ = 0, makeUnusable_ = 0, rebuild_ = 0;
  int truncateDS_ = 0, truncateRS_ = 0, merge_ = 0, edit_ = 0, new_ = 0;
};
