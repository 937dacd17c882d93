/*
 * Holds what partitions have in common: their name, the name before a rename, tablespace, bound,
 * and the storage and parallel settings inherited from the extent classes. Subclasses split a
 * qualified name, initialise the base object with owner and partition name, and load storage from
 * a query row or copy it from another partition. Saving the state then makes the current values
 * the reference for later changes.
 */
#include "qvos/qvospartition.h"

#include "plat/sql/qvedataset.h"
#include "qvos/qvosident.h"
#include "qvosobjectsupport.h"

QvosPartitionBound::~QvosPartitionBound() = default;

QvosPartition::QvosPartition(QvoType type) : QvosParallelExtentObj(type) {}
QvosPartition::QvosPartition(const QvosPartition& other)
    : QvosParallelExtentObj(static_cast<const QvosExtentObj&>(other)) {}
QvosPartition::~QvosPartition() = default;

QvoResult QvosPartition::SetOldName(const QvxnString& name) {
  oldPartName_ = name;
  return QvoResult::SUCCESS;
}

QvoResult QvosPartition::SetTsName(const QvxnString& name) {
  tsName_ = name;
  return QvoResult::SUCCESS;
}

QvoResult QvosPartition::SetHV(const QvxnString& highValue) {
  highValue_ = highValue;
  return QvoResult::SUCCESS;
}

const QvxnString& QvosPartition::GetPartName() const { return partName_; }
const QvxnString& QvosPartition::GetOldPartName() const { return oldPartName_; }
const QvxnString& QvosPartition::GetTsName() const { return tsName_; }
const QvxnString& QvosPartition::GetPreparedHV() const { return highValue_; }

// A null name is stored as an empty one.
QvoResult QvosPartition::SetName(LPCTSTR name) {
  partName_ = name ? name : "";
  return QvoResult::SUCCESS;
}

// Cuts at the first two separators. "A.T.P1" gives owner A, parent T and partition P1; "A.T" sets
// owner and parent and leaves the partition name alone; a name without a separator changes
// nothing. Each part is converted to its stored form separately, after the cut.
void QvosPartition::SplitQualifiedName(const QvxnString& name, QvxnString& owner, QvxnString& parent) {
  using qvos::detail::StoredForm;
  const int first = qvos::FindNameSeparator(name);
  if (first < 0) return;
  owner = StoredForm(name.Left(first));
  const CString rest = name.Mid(first + 1);
  const int second = qvos::FindNameSeparator(rest);
  if (second < 0) {
    parent = StoredForm(rest);
    return;
  }
  parent = StoredForm(rest.Left(second));
  partName_ = StoredForm(rest.Mid(second + 1));
}

QvoResult QvosPartition::InitOwnerPart(const QvxnString& owner, CoWubSes* session, long flags) {
  QvxnString baseName;
  // The base name is owner and partition without the parent, such as "A.P1". When both are empty
  // it stays empty instead of becoming a lone dot.
  if (!owner.IsEmpty() || !GetPartName().IsEmpty()) baseName = owner + "." + GetPartName();
  return QvoSchemaObject::Init(baseName, session, flags);
}

// Called once the current values count as saved. The present name becomes the old name, so a later
// rename can be told from it, and the modified mark is cleared last.
void QvosPartition::SavePartitionState() {
  QvosExtentObj::SaveExtentState();
  SaveParallelState();
  SetOldName(GetPartName());
  SetModified(FALSE);
}

// Relies on the column order of the query: bound in 1, tablespace in 2, storage values from 5 to
// 12. Columns 0, 3 and 4 are not read here. Both extent sizes are taken as kilobytes.
void QvosPartition::LoadRowStorage(QveDataSet& rows, int row) {
  auto item = [&](int col) { return QvxnString(rows.GetItem(row, col)); };
  SetHV(item(1));
  SetTsName(item(2));
  SetTablespaceNoUpd(item(2));
  SetIniTransNoUpd(item(5));
  SetMaxTransNoUpd(item(6));
  SetIniExtentNoUpd(item(7), QVOS_KILOBYTES);
  SetNextExtentNoUpd(item(8), QVOS_KILOBYTES);
  SetMinExtentsNoUpd(item(9));
  SetMaxExtentsNoUpd(item(10));
  SetPctIncreaseNoUpd(item(11));
  SetPctFreeNoUpd(item(12));
}

void QvosPartition::CopyStorageFrom(QvosPartition& source) {
  SetTablespaceNoUpd(source.GetTablespace());
  SetPctFreeNoUpd(source.GetPctFree());
  SetPctUsedNoUpd(source.GetPctUsed());
  SetIniTransNoUpd(source.GetIniTrans());
  // Sizes are copied together with their units; a number without its unit would mean another size.
  SetIniExtentNoUpd(source.GetIniExtent(), source.IniUnit());
  SetNextExtentNoUpd(source.GetNextExtent(), source.NextUnit());
  SetMinExtentsNoUpd(source.GetMinExtents());
  SetMaxExtentsNoUpd(source.GetMaxExtents());
  SetPctIncreaseNoUpd(source.GetPctIncrease());
  SetFreelistsNoUpd(source.GetFreelists());
  SetFreelistGroupsNoUpd(source.GetFreelistGroups());
  SetMaxExtValueYNNoUpd(source.GetMaxExtValueYN());
}

// Storage is checked first and its failure is returned at once, so the parallel counts are looked
// at only when the storage is valid.
QvoResult QvosPartition::ValidateStorageAndParallel() {
  QvoResult r = ValidateStorage();
  if (r.Failed()) return r;
  return qvos::detail::CheckParallelCounts(parallel_, degGiven_, degree_, instGiven_, instances_);
}
