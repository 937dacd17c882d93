/*
 * Models one database index: it loads the index from the Oracle dictionary, follows edits and
 * turns them into CREATE, ALTER and partition statements. Settings exist twice, as a current and a
 * loaded value. Load fills both, the Check methods compare them into change flags, and
 * SaveExtentState makes the current values the new baseline. Edits end in UpdateModified, which
 * calls RunStatement(0) to build the statement text without sending it, while Commit goes through
 * ValidateEntries and RunStatement(1). Partitions sit in one list that owns them, and changes to
 * them stay marks on the partition until the statements have run.
 */
#include "qvos/qvosindex.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosident.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvosixpg.h"
#include "qvos/qvosixst.h"
#include "qvos/qvosixpa.h"
#include "qvos/qvosquery.h"
#include "qvosobjectsupport.h"

using qvos::Query;

namespace {

constexpr const char* kSource = "qvosix";
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 1601;
constexpr UINT kMsgDegree = 1602;
constexpr UINT kMsgInstances = 1603;
constexpr UINT kMsgNoDegree = 1604;
constexpr UINT kMsgNoInstances = 1605;
constexpr UINT kMsgNoColumns = 1606;
constexpr UINT kMsgCannotCalc1 = 3471;
constexpr UINT kMsgCannotCalc2 = 3472;
constexpr UINT kMsgNotInDictionary = 3475;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgPartColumnRemoved = 6055;
constexpr UINT kStrCaption = 42275;
constexpr UINT kStrEmptyStorageCreate = 42654;
constexpr UINT kStrEmptyStorageAlter = 42655;
// The two time unit texts are compared with GetTimeUnit, so these resources must read exactly like
// the units the object holds.
constexpr UINT kStrTimeUnit1 = 42656;
constexpr UINT kStrTimeUnit2 = 42657;

using qvos::detail::Ask;
using qvos::detail::GuardedStatement;
using qvos::detail::Message;
using qvos::detail::Quoted;
using qvos::detail::Trimmed;
using qvos::detail::TypedQuoted;

// Reads row 0 without looking at the row count, so the caller must have made sure that there is a
// row.
QvxnString UpperItem(const QveDataSet& rows, int column) {
  CString v(rows.GetItem(0, column));
  v.MakeUpper();
  return v;
}

int32_t Number(const QvxnString& v) { return static_cast<int32_t>(QvxxUtility::TStrToInt(v.GetString())); }

// Decides whether storage can be estimated for a column, not whether the server could index it:
// NVARCHAR2, for example, gives false. The comparison is exact, so the type must come in upper
// case as the dictionary holds it.
bool IsIndexableType(const QvxnString& t) {
  return t == "NUMBER" || t == "DATE" || t == "ROWID" || t == "MLSLABEL" || t == "CHAR" || t == "VARCHAR2" ||
         t == "RAW";
}

}  // namespace

// ---- construction ----

QvosIndex::QvosIndex() : QvosParallelExtentObj(41) {
  CString caption;
  caption.LoadString(kStrCaption);
  SetDialogCaption(caption);
}

QvosIndex::QvosIndex(const QvosIndex& source)
    : QvosParallelExtentObj(source),
      onTable_(source.onTable_),
      unique_(source.unique_),
      bitmap_(source.bitmap_),
      sort_(source.sort_),
      recoverable_(source.recoverable_),
      tabClusSchema_(source.tabClusSchema_),
      tabClus_(source.tabClus_),
      loadedOnTable_(source.onTable_),
      loadedUnique_(source.unique_),
      loadedBitmap_(source.bitmap_),
      loadedSort_(source.sort_),
      loadedRecoverable_(source.recoverable_),
      loadedTabClusSchema_(source.tabClusSchema_),
      loadedTabClus_(source.tabClus_),
      status_(source.status_) {
  SaveParallelState();
  CString caption;
  caption.LoadString(kStrCaption);
  SetDialogCaption(caption);
}

QvosIndex::~QvosIndex() { DeletePartitions(); }

void QvosIndex::DeletePartitions() {
  // Split copies first: their partitions would otherwise point to them.
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the element is removed, so the position of the current element
    // has to be kept apart. Removing that node leaves pos, which is already at the next one,
    // valid.
    POSITION at = pos;
    auto* p = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
    if (p->IsSplit()) {
      // The copy leaves the list before CancelSplit is called on it, so the delete loop below
      // never meets it.
      partitions_.RemoveAt(at);
      p->CancelSplit();
    }
  }
  while (!partitions_.IsEmpty()) delete static_cast<QvosIndexPartition*>(partitions_.RemoveHead());
}

// The schema is settled before Load, because the dictionary queries there take schema and name as
// their key. An index that is being created has nothing to load and keeps its defaults.
QvoResult QvosIndex::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  r = qvos::detail::TakeOwnSchema(*this);
  if (r.Failed()) return r;
  if (HasIndexRecoverable()) {
    r = LoadParallelOptions();
    if (r.Failed()) return r;
  }
  if (!IsCreating()) return Load();
  return QvoResult::SUCCESS;
}

QvoResult QvosIndex::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  CWaitCursor wait;
  // Load does not read partitions, so the list stays empty after this until LoadPartitions is
  // called.
  DeletePartitions();
  m_calcInputsChanged = 0;
  return Load();
}

int QvosIndex::GetNumPages() {
  if (!IsAdvMode()) return 1;
  return GetSession() && GetSession()->IsOptionSupported(0) && IsCreating() ? 4 : 3;
}

// Builds a new page object on each call. With three pages the order is general, storage, advanced
// storage; with four it is general, partition, storage, advanced storage. Outside advanced mode
// the count is 1 and only index 0 gives a page.
QvoPropertyPage* QvosIndex::GetPageAt(int index) {
  const int count = GetNumPages();
  if (index < 0 || index >= count) return nullptr;
  if (index == 0) return new QvosIXGeneralPage(this);
  // An index being created on a server with partitioning has its partitioning
  // page second, and its storage pages one later.
  if (index == 1 && count == 4) return new QvosIXPartitionPage(this);
  const int storage = count == 4 ? 2 : 1;
  if (index == storage) return new QvosIXStoragePage(this);
  if (index == storage + 1) return new QvosIXAdvStoragePage(this);
  return nullptr;
}

// ---- loading ----

QvoResult QvosIndex::LoadIndexDetails() {
  return GuardedStatement([&] {
    const bool bitmapOption = GetSession()->IsOptionSupported(4) != 0;
    auto rows =
        Query(GetSession(), bitmapOption ? "Get1IndexDetails" : "Get2IndexDetails", {GetSchemaName(), GetObjectName()});
    // An index the dictionary does not hold would load as an empty one.
    if (!rows || rows->NumRows() < 1) {
      QvoResult missing;
      missing.SetFailure("QVS", kMsgNotInDictionary, 8, 0);
      throw missing;
    }
    // Only the loaded values are set here; CopyLoadedToCurrent brings them to the current ones
    // later. LoadColumns uses the schema and name of the table or cluster from these two fields,
    // so this method has to run first.
    loadedTabClusSchema_ = QvxnString(rows->GetItem(0, 2));
    loadedTabClus_ = QvxnString(rows->GetItem(0, 3));
    // Anything but CLUSTER counts as an index on a table.
    loadedOnTable_ = UpperItem(*rows, 4) == "CLUSTER" ? 0 : 1;
    loadedUnique_ = UpperItem(*rows, 5) == "UNIQUE";
    status_ = QvxnString(rows->GetItem(0, 6));
    // The eighth column is read only when option 4 chose the query that goes with it; otherwise
    // loadedBitmap_ keeps its value.
    if (bitmapOption) loadedBitmap_ = UpperItem(*rows, 7) == "BITMAP";
    QvoResult s = LoadStorageInfo();
    if (s.Failed()) throw s;
    if (GetSession()->IsOptionSupported(0)) {
      auto type = Query(GetSession(), "GetIndexType", {GetSchemaName(), GetObjectName()});
      indexType_ = type && type->NumRows() > 0 ? QvxnString(type->GetItem(0, 0)) : QvxnString();
    }
  });
}

QvoResult QvosIndex::LoadColumns() {
  return GuardedStatement([&] {
    auto rows =
        Query(GetSession(), "GetIndColumns", {GetSchemaName(), GetObjectName(), loadedTabClusSchema_, loadedTabClus_});
    // The list is emptied after the query, so a query that throws leaves the earlier columns in
    // place.
    loadedColumns_.RemoveAll();
    for (int r = 0; rows && r < rows->NumRows(); ++r) loadedColumns_.AddTail(CString(rows->GetItem(r, 0)));
  });
}

QvoResult QvosIndex::LoadFreeLists() {
  return GuardedStatement([&] {
    const char* action = GetSession()->GetDBA() ? "GetFreeListGroupForAnIndex" : "GetFreeListGroupForAnIndex2M";
    auto rows = Query(GetSession(), action, {GetSchemaName(), GetObjectName()});
    // No row is not an error here: the free list settings simply stay as they are.
    if (!rows || rows->NumRows() < 1) return;
    SetFreelistsNoUpd(rows->GetItem(0, 0));
    if (psOption_) SetFreelistGroupsNoUpd(rows->GetItem(0, 1));
  });
}

void QvosIndex::CopyLoadedToCurrent() {
  // The qualified call runs the base version only. This class's own SaveExtentState would copy the
  // old current values over the loaded ones that were just read.
  QvosExtentObj::SaveExtentState();
  onTable_ = loadedOnTable_;
  tabClusSchema_ = loadedTabClusSchema_;
  tabClus_ = loadedTabClus_;
  CopyLists(loadedColumns_, columns_);
  unique_ = loadedUnique_;
  bitmap_ = loadedBitmap_;
  sort_ = loadedSort_;
  recoverable_ = loadedRecoverable_;
  RestoreParallelState();
  onTableChanged_ = tabClusChanged_ = columnsChanged_ = uniqueChanged_ = bitmapChanged_ = sortChanged_ =
      recoverableChanged_ = parallelChanged_ = 0;
}

// All three loads run even if an earlier one fails, and the first failure in this order is
// returned. The copy to the current values must come before SaveExtentState, which copies the
// other way and would otherwise wipe out what was loaded.
QvoResult QvosIndex::Load() {
  QvoResult r = LoadIndexDetails();
  QvoResult c = LoadColumns();
  QvoResult f = LoadFreeLists();
  CopyLoadedToCurrent();
  SaveExtentState();
  UpdateModified();
  if (r.Failed()) return r;
  if (c.Failed()) return c;
  return f;
}

void QvosIndex::AddStorageInfoParams(QveParamSet& params) {
  params.AddItem("");
  // The sys.dba_indexes view lists every index but needs DBA rights; all_indexes holds those the
  // user can access. The parameters are told apart by position, so their order must stay.
  params.AddItem(GetSession() && GetSession()->GetDBA() ? "sys.dba_indexes" : "all_indexes");
  params.AddItem(GetSchemaName().str());
  params.AddItem("index_name");
  params.AddItem(GetObjectName().str());
}

// Makes the current values the baseline for later comparisons, so the flags can be cleared without
// comparing. Call it only when the current values match the server, as after a load or a
// successful run. It leaves partitionsChanged_ alone, which UpdateModified works out anew.
void QvosIndex::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  loadedOnTable_ = onTable_;
  loadedTabClusSchema_ = tabClusSchema_;
  loadedTabClus_ = tabClus_;
  CopyLists(columns_, loadedColumns_);
  loadedUnique_ = unique_;
  loadedBitmap_ = bitmap_;
  loadedSort_ = sort_;
  loadedRecoverable_ = recoverable_;
  SaveParallelState();
  onTableChanged_ = tabClusChanged_ = columnsChanged_ = uniqueChanged_ = bitmapChanged_ = sortChanged_ =
      recoverableChanged_ = parallelChanged_ = 0;
}

// ---- values and change checks ----

QvoResult QvosIndex::SetIndexName(const QvxnString& name) {
  QvoResult r = SetObjectName(name);
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosIndex::SetIndexSchema(const QvxnString& schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

void QvosIndex::GetFullTabClusName(QvxnString& out) const { out = tabClusSchema_ + "." + tabClus_; }

void QvosIndex::CopyLists(const CStringList& from, CStringList& to) {
  // Copying a list to itself would empty it, since the target is cleared first.
  if (&from == &to) return;
  to.RemoveAll();
  for (POSITION pos = from.GetHeadPosition(); pos;) to.AddTail(from.GetNext(pos));
}

namespace {
// Order and letter case count: (A, B) and (B, A) differ, as they make different indexes.
BOOL SameLists(const CStringList& a, const CStringList& b) {
  if (a.GetCount() != b.GetCount()) return FALSE;
  for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa && pb;)
    if (a.GetNext(pa) != b.GetNext(pb)) return FALSE;
  return TRUE;
}
}  // namespace

BOOL QvosIndex::CompareLists() const { return SameLists(columns_, loadedColumns_); }
BOOL QvosIndex::ComparePartLists() const { return SameLists(partColumns_, loadedPartColumns_); }

// Like the other Check methods, this is to be called after the current value was set. It renews
// its flag from the comparison, so setting a value back to the loaded one clears the flag, and
// UpdateModified then rebuilds the statement text.
void QvosIndex::CheckOnTableModified() {
  onTableChanged_ = onTable_ != loadedOnTable_;
  UpdateModified();
}
void QvosIndex::CheckTabClusModified() {
  tabClusChanged_ = tabClus_ != loadedTabClus_;
  UpdateModified();
}
void QvosIndex::CheckColumnsModified() {
  columnsChanged_ = !CompareLists();
  UpdateModified();
}
void QvosIndex::CheckUniqueModified() {
  uniqueChanged_ = unique_ != loadedUnique_;
  UpdateModified();
}
void QvosIndex::CheckBitmapModified() {
  bitmapChanged_ = bitmap_ != loadedBitmap_;
  UpdateModified();
}
void QvosIndex::CheckSortModified() {
  sortChanged_ = sort_ != loadedSort_;
  UpdateModified();
}
void QvosIndex::CheckRecoverableModified() {
  recoverableChanged_ = recoverable_ != loadedRecoverable_;
  UpdateModified();
}
void QvosIndex::CheckParallelModified() {
  parallelChanged_ = parallel_ != loadedParallel_;
  UpdateModified();
}
void QvosIndex::CheckPartColumnsModified() {
  ComparePartLists();
  UpdateModified();
}

// ---- partitions ----

void QvosIndex::LoadPartitions() {
  // indexKind_ is filled by GetIndexKind, which has to run before this. If that found no row the
  // kind is empty, which is not NO, and the partitions are queried all the same.
  if (indexKind_ == "NO") return;
  CWaitCursor wait;
  // Both queries run before the old partitions are deleted. An exception from either is not caught
  // here and leaves the present list untouched.
  auto details = Query(GetSession(), "GetIPartitionDetails0", {GetSchemaName(), GetObjectName()});
  auto columns = Query(GetSession(), "GetPartitionColumns", {GetSchemaName(), GetObjectName()});
  DeletePartitions();
  QvosIndexPartition* first = nullptr;
  for (int r = 0; details && columns && r < details->NumRows(); ++r) {
    auto* p = new QvosIndexPartition(this);
    p->SetName(details->GetItem(r, 0).c_str());
    if (!p->IsPATemporary()) p->QvoSessObject::Init(details->GetItem(r, 0).c_str(), GetSession(), 0);
    p->SetPATemporary(1);
    p->LoadFromRow(*details, r);
    p->LoadColumnHighValues(*details, r, *columns);
    // The baseline is taken after the row and its bounds are in, and the old name is set equal to
    // the name, so that a freshly loaded partition does not count as edited or renamed.
    p->SaveExtentState();
    p->SetOldName(p->GetPartName());
    // Only the first partition loads the parallel options; the others take the two values over
    // from it, which saves the same work for each partition.
    if (!first) {
      first = p;
      p->LoadParallelOptions();
    } else {
      p->SetParallelQueryYN(first->GetParallelQueryYN());
      p->SetParallelServerYN(first->GetParallelServerYN());
    }
    partitions_.AddTail(p);
  }
  partColumns_.RemoveAll();
  for (int r = 0; columns && r < columns->NumRows(); ++r) partColumns_.AddTail(CString(columns->GetItem(r, 0)));
}

// Shows the dialog for a new partition and puts it in the list only if the dialog succeeds;
// otherwise it is deleted and null is returned. The list owns the returned object, so the caller
// must not delete it.
QvosIndexPartition* QvosIndex::AddNewPartition(const CStringList& columns) {
  auto* p = new QvosIndexPartition(this);
  p->SetNew(1);
  // The partition needs its column names before Init and the dialog, so they are copied in first.
  CopyLists(columns, p->GetPartitionColumnNames());
  p->SetCreating(TRUE);
  p->Init("", GetSession(), 1);
  if (!p->LaunchDialog().Succeeded()) {
    delete p;
    return nullptr;
  }
  p->SetTsName(p->GetTablespace());
  partitions_.AddTail(p);
  UpdateModified();
  return p;
}

// The result is 1 when the name is free and 0 when a partition already has it, in which case the
// user is told. Names are compared exactly as they stand in the list.
int QvosIndex::CheckPartExist(const QvxnString& name) {
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    if (static_cast<QvosIndexPartition*>(partitions_.GetNext(pos))->GetPartName() == name) {
      QvxnMsgDlg box("Duplicate Partition");
      box.DoModal(MB_OK);
      return 0;
    }
  }
  return 1;
}

// Only marks the partition. It stays in the list until RunStatement has sent the DROP PARTITION
// and then deletes it. RemovePartition, by contrast, takes an entry off at once and sends nothing
// for it.
void QvosIndex::DropIndexPartition(QvosIndexPartition* partition) {
  CWaitCursor wait;
  if (partition) partition->SetDropPartition(1);
  UpdateModified();
}

// Ends the life of the object, so the caller's pointer must not be used after a result of 1. With
// 0 the partition was not in the list and has not been touched.
int QvosIndex::RemovePartition(QvosIndexPartition* partition) {
  POSITION at = partitions_.Find(partition);
  if (!at) return 0;
  partitions_.RemoveAt(at);
  if (partition->IsSplit())
    partition->CancelSplit();
  else
    delete partition;
  UpdateModified();
  return 1;
}

void QvosIndex::CheckIfPartitionColsAffected(const QvxnString& column) {
  bool affected = false;
  for (POSITION pos = partColumns_.GetHeadPosition(); pos && !affected;) affected = partColumns_.GetNext(pos) == column;
  // Removing a column that the partitioning does not use changes nothing. If it does use it, the
  // whole partitioning goes, as the bounds of each partition are given for the full set of
  // partition columns.
  if (!affected) return;
  Ask(Message(kMsgPartColumnRemoved), kMsgPartColumnRemoved, MB_OK);
  partColumns_.RemoveAll();
  DeletePartitions();
}

void QvosIndex::GetBaseTableType() {
  auto rows = Query(GetSession(), "GetTableType", {tabClusSchema_, tabClus_});
  baseTableType_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

void QvosIndex::GetIndexKind() {
  auto rows = Query(GetSession(), "GetIndexKind", {GetSchemaName(), GetObjectName()});
  indexKind_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

// ---- storage estimate ----

int QvosIndex::AreValidEntries() {
  // Gives 1 only if each column has a dictionary row with a type accepted by IsIndexableType; an
  // empty column list also passes. A dispatch error is shown to the user, while other exceptions
  // just give 0.
  try {
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto rows = Query(GetSession(), "GetIndexColumnDetails", {tabClusSchema_, tabClus_, columns_.GetNext(pos)});
      if (!rows || rows->NumRows() < 1 || !IsIndexableType(QvxnString(rows->GetItem(0, 0)))) return 0;
    }
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg box(e.m_strDescription.c_str());
    box.DoModal(MB_OK);
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

void QvosIndex::GetAutoCalcInitialValue(QvxnString& out) { GetAutoCalcValue(out, GetIniNoRows()); }

void QvosIndex::GetAutoCalcNextValue(QvxnString& inOut) {
  CString unit1, unit2;
  unit1.LoadString(kStrTimeUnit1);
  unit2.LoadString(kStrTimeUnit2);
  int32_t k = 1;
  if (GetServerVersion() >= 6) {
    // The IsEmpty test keeps a text that failed to load from matching an empty time unit. With 100
    // rows per unit and k at 7, the estimate is made for 700 rows.
    if (!unit1.IsEmpty() && GetTimeUnit() == unit1) k = 7;
  } else if (!unit1.IsEmpty() && GetTimeUnit() == unit1) {
    k = 30;
  } else if (!unit2.IsEmpty() && GetTimeUnit() == unit2) {
    k = 4;
  }
  CString rows;
  rows.Format("%d", Number(GetNextNoRows()) * k);
  GetAutoCalcValue(inOut, rows);
}

void QvosIndex::GetAutoCalcValue(QvxnString& out, const QvxnString& rows) {
  // The result is cleared at the start, so each early return leaves it empty, which stands for no
  // estimate. For the same reason rows must not refer to the same object as out.
  out = QvxnString();
  CoWubSes* s = GetSession();
  if (!s) return;
  const int64_t B = s->GetBlockSize(), K = s->GetAutoCalcKtBitSize();
  // With a block of 8192, two initial transactions and K at 24, A is 8192 - 48 - 113 = 8031.
  const int64_t A = B - Number(GetIniTrans()) * K - 113;
  // The value -1 marks the estimate's own free space figure as not set, and it is then taken from
  // the index. RunStatement puts -1 back before an ALTER so that a changed figure is picked up.
  if (GetEstimatedPctFree() == "-1") SetEstimatedPctFree(GetPctFree());
  const int64_t P = Number(GetEstimatedPctFree());
  const int64_t U = (1 - P / 100) * A;
  int64_t E = 0;
  try {
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto col = Query(s, "GetIndexColumnDetails", {tabClusSchema_, tabClus_, columns_.GetNext(pos)});
      const QvxnString type = col && col->NumRows() > 0 ? QvxnString(col->GetItem(0, 0)) : QvxnString();
      const QvxnString length = col && col->NumRows() > 0 ? QvxnString(col->GetItem(0, 1)) : QvxnString();
      int64_t L = Number(length);
      // Types without a length in the dictionary row are counted with the greatest length of their
      // datatype, worked out by a temporary column object.
      if (length.IsEmpty()) {
        QvosColumn c;
        c.SetDatatype(type);
        L = c.GetColMaxLength();
      }
      // Adds the column length and its overhead: a length of 22 gives 22 + 1 + 1 = 24, 130 gives
      // 130 + 2 + 1 = 133, and 300 gives 300 + 2 + 3 = 305.
      E += L + (L < 127 ? 1 : 2) + (L < 250 ? 1 : 3);
    }
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg box(e.m_strDescription.c_str());
    box.DoModal(MB_OK);
    return;
  } catch (const std::exception&) {
    return;
  }
  // The fixed part of an entry is added once, after the columns. It also keeps E from being zero
  // when there are no columns, as U is divided by E below.
  E += 8;
  // No entry fits a block whose space is used up by its header and free
  // space: there is nothing to estimate from.
  if (U <= 0) return;
  // The row count is raised by a tenth and divided by the whole number of entries that fit a
  // block. With U at 8031 and E at 32, 250 entries fit, so 10000 rows give 11000 / 250 = 44
  // blocks, or 360448 bytes for blocks of 8192.
  const double R = static_cast<double>(Number(rows));
  int64_t blocks;
  if (E <= U)
    blocks = static_cast<int64_t>((R * 1.1) / static_cast<double>(U / E));
  else
    blocks = static_cast<int64_t>(static_cast<double>(E / U) * R * 1.1);
  // An estimate that comes down to zero still takes one block: with 250 entries to a block, 100
  // rows give 110 / 250, which is cut to 0.
  if (blocks <= 0) blocks = 1;
  CString text;
  text.Format("%lld", static_cast<long long>(blocks * B));
  out = text;
}

// ---- clauses ----

QvxnString QvosIndex::UniqueClause() const {
  if (unique_) {
    if (bitmap_) QmrAssertFailedLine(kSource, 1);  // never both
    return "UNIQUE ";
  }
  return bitmap_ ? "BITMAP " : "";
}

QvxnString QvosIndex::ClusterClause() const { return onTable_ ? "" : "CLUSTER "; }

QvxnString QvosIndex::ColumnsClause() const {
  // An index on a cluster is created without a column list, because it takes the cluster key.
  if (!onTable_ || columns_.IsEmpty()) return QvxnString();
  QvxnString out = " (";
  bool first = true;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    if (!first) out += ", ";
    first = false;
    out += Quoted(columns_.GetNext(pos));
  }
  return out + ") ";
}

// NOSORT tells Oracle that the rows are already stored in ascending key order; the CREATE INDEX
// fails if they are not.
QvxnString QvosIndex::SortClause() const { return sort_ ? "" : " NOSORT"; }

QvxnString QvosIndex::RecoverableClause() const {
  // Without a change the clause is left out, so a new index gets the server's default and an
  // existing one keeps its setting.
  if (!recoverableChanged_) return QvxnString();
  return recoverable_ ? " RECOVERABLE" : " UNRECOVERABLE";
}

QvxnString QvosIndex::ParallelClause() const {
  if (!parallelChanged_) return QvxnString();
  return ParallelSettingsClause(false);
}

QvxnString QvosIndex::GlobalPartitionClause() {
  if (partitions_.IsEmpty()) return QvxnString();
  // The column list is taken from the bounds of the first partition alone, so all partitions must
  // hold the same columns in the same order.
  auto* head = static_cast<QvosIndexPartition*>(partitions_.GetHead());
  QvxnString out = " GLOBAL PARTITION BY RANGE ( ";
  bool first = true;
  for (POSITION pos = head->GetColHVList().GetHeadPosition(); pos;) {
    if (!first) out += ", ";
    first = false;
    out += Quoted(static_cast<QvosColHV1*>(head->GetColHVList().GetNext(pos))->m_column);
  }
  out += " ) ";
  first = true;
  // The partitions are written in list order, and Oracle wants the bounds of range partitions to
  // ascend, so the order of the list matters.
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    auto* p = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
    out += first ? " (" : " ,";
    first = false;
    out += " PARTITION " + p->QuotedNewName() + " VALUES LESS THAN ( " + p->BoundsText() + ") " + p->SegmentClause() +
           p->LoggingClause();
  }
  return out + ") ";
}

// ---- statements ----

CString QvosIndex::QuotedSchema() const {
  return IsCreating() ? TypedQuoted(GetSchemaName()) : Quoted(GetSchemaName());
}

CString QvosIndex::QuotedName() const {
  // A new index's name as typed, converted and between double quotes.
  return IsCreating() ? Quoted(QvxnString::GetTamberId(GetObjectName())) : Quoted(GetObjectName());
}

QvxnString QvosIndex::StorageParameter(int execute, bool& declined) {
  declined = false;
  // Estimation is switched off when a column does not allow it, and the clause is then built from
  // the entered values. As it is now off, the next rebuild of the text does not show the message
  // again.
  if (GetAutoCalc() && !AreValidEntries()) {
    SetAutoCalc(0);
    if (m_calcInputsChanged) Ask(Message(kMsgCannotCalc1) + Message(kMsgCannotCalc2), kMsgCannotCalc1, MB_OK);
  }
  if (!GetAutoCalc()) return StorageClause();
  QvxnString text = GetAutoCalcStorageSQL();
  // The question is asked only when the statement is really to be sent, not each time the text is
  // rebuilt. Declining makes RunStatement return before that statement goes out.
  if (execute && text.IsEmpty()) {
    CString question;
    question.LoadString(IsCreating() ? kStrEmptyStorageCreate : kStrEmptyStorageAlter);
    if (Ask(question, IsCreating() ? kStrEmptyStorageCreate : kStrEmptyStorageAlter, MB_YESNO) != IDYES)
      declined = true;
  }
  return text;
}

// Builds the statements for both uses: with execute at 0 they are gathered as text, otherwise they
// are sent. Since one path serves both, the text shown follows what Commit runs. Parameters are
// positional, and the optional ones at the end depend on what the server supports.
QvoResult QvosIndex::RunStatement(int execute) {
  QvxnString collected;
  QvoResult r;
  bool declined = false;
  try {
    CoWubSes* s = GetSession();
    if (!s) throw std::runtime_error("no session");
    auto run = [&](const char* action, QveParamSet& p) {
      qvos::detail::RunOrCollect(s, action, p, execute, collected);
    };
    const bool partitioning = s->IsOptionSupported(0) != 0;
    const CString schema = QuotedSchema(), name = QuotedName();
    if (IsCreating()) {
      QveParamSet p;
      p.AddItem(UniqueClause().str());
      p.AddItem(schema.str());
      p.AddItem(name.str());
      p.AddItem(ClusterClause().str());
      p.AddItem(Quoted(tabClusSchema_).str());
      p.AddItem(Quoted(tabClus_).str());
      p.AddItem(ColumnsClause().str());
      p.AddItem(TablespaceClause().str());
      const QvxnString storage = StorageParameter(execute, declined);
      if (declined) return QvoResult::SUCCESS;
      p.AddItem(storage.str());
      p.AddItem(SortClause().str());
      if (HasIndexRecoverable()) {
        p.AddItem(RecoverableClause().str());
        p.AddItem(ParallelClause().str());
      }
      // A LOCAL index takes its partitions from the table, so none are listed. In the other case
      // the global clause is empty when there are no partitions, which gives an index without
      // partitioning.
      if (partitioning) p.AddItem(indexType_ == "LOCAL" ? " LOCAL" : GlobalPartitionClause().str());
      run("CreateIndex", p);
    } else {
      const bool changed = onTableChanged_ || tabClusChanged_ || columnsChanged_ || uniqueChanged_ || bitmapChanged_ ||
                           sortChanged_ || recoverableChanged_ || parallelChanged_;
      if (IsStorageModified() || changed || m_calcInputsChanged) {
        SetEstimatedPctFree("-1");
        QveParamSet p;
        p.AddItem(schema.str());
        p.AddItem(name.str());
        p.AddItem(TablespaceClause().str());
        const QvxnString storage = StorageParameter(execute, declined);
        if (declined) return QvoResult::SUCCESS;
        p.AddItem(storage.str());
        // A change of the recoverable or parallel setting is carried by the
        // ALTER: without these clauses it would be reported done and lost.
        if (HasIndexRecoverable()) {
          p.AddItem(RecoverableClause().str());
          p.AddItem(ParallelClause().str());
        }
        run("AlterIndex", p);
      }
      // partitionsChanged_ is worked out in UpdateModified, so an edit of a partition must be
      // followed by that call or nothing is sent for it here.
      if (partitioning && partitionsChanged_) {
        for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
          auto* part = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
          // A split copy gets no statement of its own: the partition it was split from sends the
          // SPLIT PARTITION that names both.
          if (part->IsSplit()) continue;
          auto alter = [&](const char* op, const CString& partition) {
            QveParamSet p;
            p.AddItem(schema.str());
            p.AddItem(name.str());
            p.AddItem(op);
            p.AddItem(partition.str());
            return p;
          };
          if (part->IsModifyStorage()) {
            // MODIFY PARTITION cannot move a partition to another tablespace, so such a change
            // needs a rebuild. The parallel clause belongs to the rebuild form only.
            const bool rebuild = part->TablespaceChanged() != 0;
            QveParamSet p = alter(rebuild ? " REBUILD PARTITION " : " MODIFY PARTITION ", part->QuotedOldName());
            p.AddItem(part->SegmentClause().str());
            p.AddItem(part->LoggingClause().str());
            if (rebuild) p.AddItem(part->ParallelClause().str());
            run("IndexAlter8", p);
          }
          // The merge is done as a drop and a rebuild. Dropping a global index partition that
          // holds entries leaves the next one unusable in Oracle, so the neighbour is rebuilt
          // straight after.
          if (part->IsMergePartition()) {
            QveParamSet drop = alter(" DROP PARTITION ", part->QuotedOldName());
            run("IndexAlter8", drop);
            QveParamSet rebuild = alter(" REBUILD PARTITION ", Quoted(part->GetAdjacentPartName()));
            run("IndexAlter8", rebuild);
          }
          if (part->IsItSplitted()) {
            QveParamSet p = alter(" SPLIT PARTITION ", part->QuotedOldName());
            p.AddItem(part->SplitAtClause().str());
            p.AddItem(part->SplitIntoClause().str());
            run("IndexAlter8", p);
          }
          // The partition under the name the server knows at each step.
          CString serverName = part->QuotedOldName();
          if (part->IsRename()) {
            QveParamSet p;
            p.AddItem(schema.str());
            p.AddItem(name.str());
            p.AddItem(serverName.str());
            const CString newName = part->QuotedNewName();
            p.AddItem(newName.str());
            run("RenameIPartition", p);
            serverName = newName;
            // The names are updated right here and not in the loop after the run, because that
            // loop is not reached if a later statement fails. The server would then know the new
            // name while this object still used the old one.
            if (execute) {
              // Renamed: the server knows it by its new, stored name only.
              CString stored;
              qvos::NormaliseTypedName(part->GetPartName(), stored);
              part->SetPartName(stored);
              part->SetOldName(stored);
            }
          }
          // A partition renamed in the same commit is dropped under its new name.
          if (part->IsDropPartition()) {
            QveParamSet p = alter(" DROP PARTITION ", serverName);
            run("IndexAlter8", p);
          }
        }
      }
    }
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const qvos::RefusedValue& e) {
    // Caught ahead of the general handler so that the refused value keeps its own message.
    r.SetFailure("QVS", e.message(), 11, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
  }
  // Nothing is rolled back on failure: Oracle commits each DDL statement by itself, so those sent
  // before the failing one remain in effect. The flags and the baseline stay as they were.
  if (r.Failed()) {
    SetSQLText(Message(1200, "QVX"));
    return r;
  }
  // Building the text ends here, before any names, marks or baselines below are changed.
  if (!execute) {
    SetSQLText(collected);
    return r;
  }
  if (IsCreating()) {
    // The index exists now, under its names as the dictionary holds them:
    // every later statement names it so.
    CString schema;
    qvos::NormaliseTypedName(GetSchemaName(), schema);
    SetSchemaName(schema);
    SetObjectName(QvxnString::GetTamberId(GetObjectName()));
    SetCreating(FALSE);
  } else {
    SetSQLText("");
  }
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* part = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
    // A dropped or merged partition is gone from the index.
    if (part->IsDropPartition() || part->IsMergePartition()) {
      partitions_.RemoveAt(at);
      delete part;
      continue;
    }
    if (part->IsItSplitted()) {
      // The new partition of the split holds its name as the server read it.
      if (QvosIndexPartition* made = part->GetPendingSplit()) {
        CString stored;
        if (qvos::NormaliseTypedName(made->GetPartName(), stored)) made->SetPartName(stored);
      }
      part->SplitDone();
    }
    // Only names that were typed need to be converted to their stored form; one that came from the
    // dictionary and was not changed is left alone.
    if (part->GetPartName() != part->GetOldPartName() || part->IsNew()) {
      CString stored;
      if (qvos::NormaliseTypedName(part->GetPartName(), stored)) part->SetPartName(stored);
    }
    // The marks are cleared and the baseline is set so that the partition no longer counts as new
    // or edited. The old name is taken last, after the name has its stored form.
    part->SetNew(0);
    part->SetCreating(FALSE);
    part->SaveExtentState();
    part->SetOldName(part->GetPartName());
  }
  // This has to come before UpdateModified, which would otherwise still find the changes and build
  // a statement for work already done.
  SaveExtentState();
  UpdateModified();
  return r;
}

// Returns the first failure it finds and sends nothing to change the index. Checking ahead matters
// because a run of several statements that stops halfway cannot be undone.
QvoResult QvosIndex::ValidateEntries() {
  QvoResult r;
  int v = 0;
  CString digits;
  if (IsCreating() && !QvxnString::IsValidTamberID("\"" + QvxnString::GetTamberId(GetObjectName()) + "\""))
    return qvos::detail::Failure(kMsgBadName, 11);
  if (IsCreating() && onTable_ && columns_.IsEmpty()) return qvos::detail::Failure(kMsgNoColumns, 11);
  // Counts stand in the statement as digits only.
  if (degGiven_ && degree_.IsEmpty()) return qvos::detail::Failure(kMsgNoDegree, 11);
  // Both tests must pass, since a text can convert to an integer without being plain digits, as
  // with a sign. The converted values are not used further.
  if (!degree_.IsEmpty() && (!QvxnString::ConvertToInteger(degree_, v) || !qvos::UnsignedNumber(degree_, digits)))
    return qvos::detail::Failure(kMsgDegree, 1);
  if (instGiven_ && instances_.IsEmpty()) return qvos::detail::Failure(kMsgNoInstances, 11);
  if (!instances_.IsEmpty() &&
      (!QvxnString::ConvertToInteger(instances_, v) || !qvos::UnsignedNumber(instances_, digits)))
    return qvos::detail::Failure(kMsgInstances, 1);
  // Every name and bound the statements carry, before any of them runs.
  r = GuardedStatement([&] {
    // The texts built here are thrown away; the calls are made for the exception a refused value
    // raises, which becomes the returned failure. The conditions follow those in RunStatement, so
    // a name or bound added there needs its call here too.
    QuotedSchema();
    QuotedName();
    if (IsCreating()) {
      Quoted(tabClusSchema_);
      Quoted(tabClus_);
      ColumnsClause();
      if (indexType_ != "LOCAL") GlobalPartitionClause();
    }
    for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
      auto* part = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
      if (part->IsSplit()) continue;
      if (!IsCreating()) part->QuotedOldName();
      if (IsCreating() || part->IsRename()) part->QuotedNewName();
      if (part->IsMergePartition()) Quoted(part->GetAdjacentPartName());
      if (part->IsItSplitted()) part->SplitAtClause(), part->SplitIntoClause();
    }
  });
  if (r.Failed()) return r;
  return ValidateStorage();
}

// Every edit should end here: it works out whether anything is pending, renews the statement text
// and passes the modified state on. The search stops at the first changed partition, since one is
// enough.
void QvosIndex::UpdateModified() {
  int changed = 0;
  partitionsChanged_ = 0;
  if (!IsCreating()) {
    for (POSITION pos = partitions_.GetHeadPosition(); pos && !partitionsChanged_;) {
      auto* p = static_cast<QvosIndexPartition*>(partitions_.GetNext(pos));
      if (p->IsSplit()) continue;
      partitionsChanged_ =
          p->IsModifyStorage() || p->IsItSplitted() || p->IsRename() || p->IsMergePartition() || p->IsDropPartition();
    }
    changed = onTableChanged_ || tabClusChanged_ || columnsChanged_ || uniqueChanged_ || bitmapChanged_ ||
              sortChanged_ || recoverableChanged_ || parallelChanged_ || partitionsChanged_;
  }
  // With automatic calculation on, only changed inputs of the calculation count as a storage
  // change; otherwise the storage values themselves are compared. A new index always gets its
  // CREATE text, even when nothing is marked as modified, provided there is a session.
  const int modified = changed || (GetAutoCalc() ? m_calcInputsChanged : IsModifyStorage());
  if ((!modified && !IsCreating()) || !GetSession())
    SetSQLText("");
  else
    RunStatement(0);
  SetModified(modified);
}

QvoResult QvosIndex::Commit() {
  return qvos::detail::CommitChecked(
      *this, [&] { return ValidateEntries(); },
      [&] {
        CWaitCursor wait;
        return RunStatement(1);
      },
      [&] {
        // A successful RunStatement has already set the baseline, so repeating it here does no
        // harm.
        SaveExtentState();
        UpdateModified();
      });
}

QvoResult QvosIndex::Drop() {
  // The names go through the same quoting as in RunStatement, so an index created in this session
  // is dropped under its stored name.
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropIndex", [&](QveParamSet& p) {
    p.AddItem(QuotedSchema().str());
    p.AddItem(QuotedName().str());
  });
}
