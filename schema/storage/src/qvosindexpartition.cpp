/*
 * Loads one partition of an index from the dictionary, tracks the edits made to it and turns them
 * into statements that modify, rebuild, split, rename, drop or merge it. Init parses the names and
 * loads the details; UpdateModified then refreshes the preview text through BuildPartitionSQL(0),
 * and Commit validates and runs the same builder with 1. A split ties the existing partition to a
 * working copy through pendingSplit_ and splitParent_, and every way out of a split has to clear
 * both links. Each object owns the entries of its highValues_ list. Names and bounds are checked
 * as the statement text is built, and a refused one throws.
 */
#include "qvos/qvosindexpartition.h"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosindex.h"
#include "qvos/qvospaig.h"
#include "qvos/qvosquery.h"
#include "qvosobjectsupport.h"

using qvos::Query;

namespace {

constexpr const char* kSource = "qvospaix";
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgNotInDictionary = 3475;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgSplitCaption = 3559;
constexpr UINT kMsgDrop = 6027;
constexpr UINT kMsgMerge = 6036;
constexpr UINT kMsgLocalMerge = 6039;
constexpr UINT kMsgPlaceholder = 6045;
constexpr UINT kMsgBadHighValue = 6048;

using qvos::detail::Ask;
using qvos::detail::Insert;
using qvos::detail::Message;
using qvos::detail::StoredForm;

// Expects a name already in dictionary form. A name that cannot be quoted throws, so the statement
// that needed it is never sent.
CString QuotedStored(const CString& stored) {
  CString q;
  if (!qvos::QuoteStoredName(stored, q)) throw qvos::RefusedValue(kMsgBadName);
  return q;
}

}  // namespace

QvosColHV1::~QvosColHV1() = default;

// ---- construction ----

QvosIndexPartition::QvosIndexPartition() : QvosPartition(42) { InitState(); }

// The names are copied once, here; later changes to the index are not followed. index_ is only
// borrowed, as the destructor does not delete it. With a null index the names stay empty until
// someone else fills them.
QvosIndexPartition::QvosIndexPartition(QvosIndex* index) : QvosPartition(42), index_(index) {
  if (index) {
    parent_ = index->GetObjectName();
    partOwner_ = index->GetSchemaName();
    tableName_ = index->GetTabClus();
    tableOwner_ = index->GetTabClusSchema();
    indexType_ = index->GetIndexType();
  }
  InitState();
}

// InitState leaves the new object without bounds and without split links. A caller that wants the
// bounds has to copy them with CopyPartColsForSplit.
QvosIndexPartition::QvosIndexPartition(const QvosIndexPartition& other) : QvosPartition(other) { InitState(); }

QvosIndexPartition::~QvosIndexPartition() {
  CleanColHV();
  // The partition list owns a pending copy; only the links go.
  if (pendingSplit_ && pendingSplit_->splitParent_ == this) pendingSplit_->splitParent_ = nullptr;
  // When this object is the pending copy, its parent is released as well: the link would otherwise
  // dangle and the parent would stay marked as split.
  if (splitParent_ && splitParent_->pendingSplit_ == this) {
    splitParent_->pendingSplit_ = nullptr;
    splitParent_->ItsAlreadySplitted(0);
  }
}

QvxnString QvosIndexPartition::Placeholder() const { return Message(kMsgPlaceholder); }

// Makes the present name and extent values the baseline against which later edits are measured.
// The split links are dropped without deleting what they point to. Emptying the high values
// matters for a reload, because GetPartitionDetails does nothing while the list has entries.
void QvosIndexPartition::InitState() {
  QvosExtentObj::SaveExtentState();
  pendingSplit_ = nullptr;
  splitParent_ = nullptr;
  CleanColHV();
  PartName() = GetObjectName();
  SetOldName(GetPartName());
  SetSplit(0);
  SetModified(FALSE);
  SetStorageModifiedFlag(0);
  SaveExtentState();
  UpdateModified();
}

void QvosIndexPartition::ParseQualifiedName(const QvxnString& name) {
  SplitQualifiedName(name, partOwner_, parent_);
}

// An empty name prepares a working copy: no partition details are read, and the creating mark must
// already be set or the assertion below reports it. With a name, it is parsed first because
// InitOwnerPart takes the owner from it.
QvoResult QvosIndexPartition::Init(LPCTSTR name, CoWubSes* session, long flags) {
  CWaitCursor wait;
  const QvxnString full(name ? name : "");
  ParseQualifiedName(full);
  QvoResult r = InitOwnerPart(partOwner_, session, flags);
  if (r.Failed()) return r;
  InitState();
  // Has to come before LoadPartitionDetails, whose datatype lookups use the table owner and name
  // found here.
  if (!full.IsEmpty()) LoadIndexedTable();
  ExecuteIndexTypeSQL();
  if (!full.IsEmpty()) {
    r = LoadParallelOptions();
    if (r.Failed()) return r;
    r = LoadPartitionDetails();
  } else if (!IsCreating()) {
    QmrAssertFailedLine(kSource, 177);
  }
  // The lowest bit marks the object temporary, which means it shows and runs no SQL of its own.
  // Flags 1 sets the mark; flags 2, passed for a split from the tree, does not.
  if (flags & 1) SetPATemporary(1);
  return r;
}

QvoResult QvosIndexPartition::Reinit(long flags) {
  QvoResult r = QvosPartition::Reinit(flags);
  if (r.Failed()) return r;
  if (GetObjectName().IsEmpty()) QmrAssertFailedLine(kSource, 122);
  // InitState clears the old high values; without that step the load would return at once and keep
  // the stale details.
  InitState();
  return LoadPartitionDetails();
}

int QvosIndexPartition::GetNumPages() { return IsAdvMode() ? 3 : 1; }

QvoPropertyPage* QvosIndexPartition::GetPageAt(int index) {
  // Outside advanced mode there is one page, so index 1 already gives null; in advanced mode 0 to
  // 2 are valid. The page is allocated for the caller and not remembered here.
  if (index < 0 || index >= GetNumPages()) return nullptr;
  if (index == 0) return new QvosPaIGenPage(this);
  if (index == 1) return new QvosPaIStPage(this);
  return new QvosPaIAdvStPage(this);
}

// ---- loading ----

void QvosIndexPartition::LoadIndexedTable() {
  // A failed lookup is only traced and the table names keep their earlier values, so Init can
  // carry on.
  try {
    auto rows = Query(GetSession(), "Get1IndexDetails", {partOwner_, parent_});
    if (rows && rows->NumRows() > 0) {
      tableOwner_ = QvxnString(rows->GetItem(0, 2));
      tableName_ = QvxnString(rows->GetItem(0, 3));
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("The indexed table is not known: %s\n", e.m_strDescription.c_str());
  } catch (const std::runtime_error& e) {
    QmrTrace("The indexed table is not known: %s\n", e.what());
  }
}

void QvosIndexPartition::ExecuteIndexTypeSQL() {
  // With no row or a failed query the type stays as it was, for example as the constructor took it
  // from the index.
  try {
    auto rows = Query(GetSession(), "GetIndexType", {partOwner_, parent_});
    if (rows && rows->NumRows() > 0) indexType_ = QvxnString(rows->GetItem(0, 0));
  } catch (const COleDispatchException& e) {
    QmrTrace("The index type is not known: %s\n", e.m_strDescription.c_str());
  } catch (const std::runtime_error& e) {
    QmrTrace("The index type is not known: %s\n", e.what());
  }
}

QvoResult QvosIndexPartition::LoadPartitionDetails() {
  QvoResult r = qvos::detail::GuardedStatement([&] { GetPartitionDetails(); });
  // Saving comes before UpdateModified so that the values just loaded count as the baseline and
  // not as edits.
  SaveExtentState();
  UpdateModified();
  return r;
}

void QvosIndexPartition::GetPartitionDetails() {
  // A filled list serves as the mark that the details are loaded. Call CleanColHV first to force a
  // fresh read.
  if (!highValues_.IsEmpty()) return;
  auto columns = Query(GetSession(), "GetPartitionColumns", {partOwner_, parent_});
  auto details = Query(GetSession(), "GetIPartitionDetails2", {partOwner_, parent_, GetPartName()});
  // A partition the dictionary does not hold would load as empty values and
  // its next statement would name nothing: an error of its own.
  if (!details || details->NumRows() < 1 || !columns) throw qvos::detail::Failure(kMsgNotInDictionary, 8);
  SetName(GetPartName());
  LoadFromRow(*details, 0);
  LoadColumnHighValues(*details, 0, *columns);
  SetMaxExtValueYNNoUpd(1);
}

void QvosIndexPartition::LoadFromRow(QveDataSet& rows, int row) {
  // Columns are read by position, so the query's select list and the numbers used here must change
  // together.
  auto item = [&](int col) { return QvxnString(rows.GetItem(row, col)); };
  LoadRowStorage(rows, row);
  SetFreelists(item(4));
  // The statistics of this row: the index loads every partition from one
  // set of rows.
  numRows_ = item(13).IsEmpty() ? QvxnString("0") : item(13);
  leafBlocks_ = item(14).IsEmpty() ? QvxnString("0") : item(14);
}

void QvosIndexPartition::LoadColumnHighValues(QveDataSet& rows, int row, QveDataSet& columns) {
  // One value per partitioning column, split at the commas outside quoted
  // texts and parentheses (a quoted bound may hold a comma); a missing value
  // stays empty and is refused by the checks before a statement.
  const std::vector<std::string> values = qvos::SplitTopLevel(CString(rows.GetItem(row, 1)).str());
  // Values and columns pair by position. For columns A and B, the text 10, 'x,y' gives A the bound
  // 10 and B the bound 'x,y'; the text 10 alone leaves B empty. Surplus values are ignored.
  // Entries are appended, so the list should be empty beforehand.
  for (int i = 0; i < columns.NumRows(); ++i) {
    auto* hv = new QvosColHV1;
    hv->m_column = CString(columns.GetItem(i, 0));
    if (static_cast<size_t>(i) < values.size()) hv->m_value = CString(values[i]);
    hv->m_datatype = GetColDataTypeStr1(hv->m_column);
    highValues_.AddTail(hv);
  }
}

// Costs one query per partitioning column and needs the table names in place. An unknown column
// gives an empty string.
QvxnString QvosIndexPartition::GetColDataTypeStr1(const QvxnString& column) {
  auto rows = Query(GetSession(), "GetColumnDatatype", {tableOwner_, tableName_, column});
  return rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

void QvosIndexPartition::CleanColHV() {
  while (!highValues_.IsEmpty()) delete static_cast<QvosColHV1*>(highValues_.RemoveHead());
}

// Takes ownership: hv must come from new and sit in no other list, since CleanColHV deletes it.
void QvosIndexPartition::AddColHV(QvosColHV1* hv) { highValues_.AddTail(hv); }

// Clones every entry, so that each partition can delete its own. The source must be another
// object, because this object's list is emptied before the source is read.
void QvosIndexPartition::CopyPartColsForSplit(const QvosIndexPartition& source) {
  CleanColHV();
  for (POSITION pos = source.highValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV1*>(source.highValues_.GetNext(pos));
    highValues_.AddTail(new QvosColHV1(hv->m_column, hv->m_datatype, hv->m_value));
  }
}

// ---- values ----

void QvosIndexPartition::SetLogging(int v) {
  logging_ = v;
  UpdateModified();
}

QvoResult QvosIndexPartition::SetPartName(const QvxnString& name) {
  // The name is kept as typed. It is checked when a statement is built or the partition validated,
  // so a name that is refused halfway through typing merely leaves the preview empty.
  PartName() = name;
  UpdateModified();
  return QvoResult::SUCCESS;
}

// ---- modified state ----

void QvosIndexPartition::SaveExtentState() { SavePartitionState(); }

void QvosIndexPartition::UpdateModified() {
  // A split counts as a modification by itself. Commit returns early on an unmodified object, so a
  // split copy with no further edits would otherwise never run its statement.
  const BOOL modified = IsRename() || IsModifyStorage() || IsSplit();
  UpdateParallelChanged();
  if ((modified || parallelChanged_ || IsCreating()) && !IsPATemporary() && GetSession())
    BuildPartitionSQL(0);
  else
    SetSQLText("");
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosIndexPartition::SegmentClause() { return TablespaceClause() + " " + StorageClause(); }

QvxnString QvosIndexPartition::LoggingClause() const { return logging_ ? " LOGGING" : ""; }

QvxnString QvosIndexPartition::ModifyPartitionKeyword() { return " MODIFY PARTITION "; }

QvxnString QvosIndexPartition::RebuildPartitionKeyword() { return " REBUILD PARTITION "; }

// Joins the trimmed bounds with commas, so 10 and 'A' become 10, 'A'. The text enters the
// statement as it stands, which is why each bound must first pass as a literal; one that does not
// refuses the whole statement.
QvxnString QvosIndexPartition::BoundsText() const {
  QvxnString out;
  for (POSITION pos = highValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV1*>(highValues_.GetNext(pos));
    CString v(hv->m_value);
    v.Trim();
    if (!qvos::IsBoundLiteral(v)) throw qvos::RefusedValue(kMsgBadHighValue);
    if (!out.IsEmpty()) out += ", ";
    out += v;
  }
  return out;
}

// Statements address the partition by the name the dictionary still holds, not by one typed since.
CString QvosIndexPartition::QuotedOldName() const { return QuotedStored(GetOldPartName()); }

CString QvosIndexPartition::QuotedNewName() const {
  // The loaded name is the dictionary's own; a name typed since is read as the server reads it.
  if (GetPartName() == GetOldPartName() && !IsCreating() && !IsSplit()) return QuotedStored(GetPartName());
  CString stored;
  if (!qvos::NormaliseTypedName(GetPartName(), stored)) throw qvos::RefusedValue(kMsgBadName);
  return QuotedStored(stored);
}

// Called on the partition being split, while the bounds come from the copy. A single bound 10
// gives AT (10 ).
QvxnString QvosIndexPartition::SplitAtClause() {
  if (!pendingSplit_) return QvxnString();
  return " AT (" + pendingSplit_->BoundsText() + " )";
}

QvxnString QvosIndexPartition::SplitIntoClause() {
  if (!pendingSplit_) return QvxnString();
  // The order counts: the first partition named takes the entries below the AT bound. The existing
  // partition comes first under its old name, each with its own segment clause.
  return " INTO (" + QvxnString(" PARTITION ") + QuotedOldName() + SegmentClause() + "," + " PARTITION " +
         pendingSplit_->QuotedNewName() + pendingSplit_->SegmentClause() + ")";
}

QvxnString QvosIndexPartition::ParallelClause() const {
  if (!parallelChanged_) return QvxnString();
  return ParallelSettingsClause(true);
}

// ---- checks ----

QvoResult QvosIndexPartition::ValidatePartition() {
  // A partition without an index passes a null list, so there are no sibling partitions to compare
  // its name with.
  QvoResult r = qvos::detail::CheckPartitionNameAndBounds<QvosColHV1>(*this, index_ ? &index_->GetPartitionList() : nullptr, highValues_, Placeholder());
  if (r.Failed()) return r;
  return ValidateStorageAndParallel();
}

// ---- statements ----

QvoResult QvosIndexPartition::BuildPartitionSQL(int execute) {
  // With execute 0 the statements are gathered as preview text, otherwise they are run. Both use
  // the same code, so the preview matches what Commit sends. One call can yield two statements, a
  // storage change and a rename.
  QvoResult r;
  QvxnString collected;
  const char* running = nullptr;
  auto run = [&](const char* action, QveParamSet& p) {
    // Stays null during a preview, which lets the handler below tell a failed preview from a
    // failed run.
    running = execute ? action : nullptr;
    qvos::detail::RunOrCollect(GetSession(), action, p, execute, collected);
  };
  bool splitting = false;
  try {
    // A new partition is made by the index's own CREATE.
    if (!IsCreating() || IsSplit()) {
      // Storage goes before the rename because it addresses the partition by its old name, which
      // no longer exists once the rename has run.
      if (IsModifyStorage() && !IsSplit()) {
        // MODIFY PARTITION cannot move a partition to another tablespace, so a changed tablespace
        // calls for REBUILD. Only the rebuild form takes the parallel clause, as a seventh item.
        const bool rebuild = TablespaceChanged() != 0;
        QveParamSet p;
        p.AddItem(QuotedStored(partOwner_).str());
        p.AddItem(QuotedStored(parent_).str());
        p.AddItem((rebuild ? RebuildPartitionKeyword() : ModifyPartitionKeyword()).str());
        p.AddItem(QuotedOldName().str());
        p.AddItem(SegmentClause().str());
        p.AddItem(LoggingClause().str());
        if (rebuild) p.AddItem(ParallelClause().str());
        run("IndexAlter8", p);
      }
      // The split is started from the copy but alters the existing partition, so owner, index,
      // name and both clauses come from the parent. The rename branch is skipped, as the copy's
      // new name already stands in the INTO clause.
      if (IsSplit() && splitParent_) {
        splitting = true;
        QvosIndexPartition* parent = splitParent_;
        QveParamSet p;
        p.AddItem(QuotedStored(parent->partOwner_).str());
        p.AddItem(QuotedStored(parent->parent_).str());
        p.AddItem(" SPLIT PARTITION ");
        p.AddItem(parent->QuotedOldName().str());
        p.AddItem(parent->SplitAtClause().str());
        p.AddItem(parent->SplitIntoClause().str());
        run("IndexAlter8", p);
      } else if (IsRename()) {
        QveParamSet p;
        p.AddItem(QuotedStored(partOwner_).str());
        p.AddItem(QuotedStored(parent_).str());
        p.AddItem(QuotedOldName().str());
        p.AddItem(QuotedNewName().str());
        run("RenameIPartition", p);
      }
    }
  } catch (const COleDispatchException& e) {
    // The cause is 8 if no statement was started for running, 22 for the rename and 5 for the
    // storage change or split.
    const int cause = !running ? 8 : CString(running) == "RenameIPartition" ? 22 : 5;
    r.SetFailure(e.m_strDescription.c_str(), cause, 0);
    // In a preview the error text takes the place of the statement, so the user sees why there is
    // none.
    if (!execute) SetSQLText(e.m_strDescription.c_str());
    return r;
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), 11, 0);
    SetSQLText("");
    return r;
  } catch (const std::exception&) {
    // Nothing ran: that is never reported as done.
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    SetSQLText("");
    return r;
  }
  if (splitting) return r;
  if (!execute) {
    SetSQLText(collected);
  } else {
    SetModified(FALSE);
    parallelChanged_ = 0;
  }
  return r;
}

QvoResult QvosIndexPartition::Commit() {
  // Without changes this succeeds before any check, so an untouched partition cannot fail
  // validation here.
  if (!IsModified()) return QvoResult::SUCCESS;
  QvoResult r = ValidatePartition();
  if (r.Failed()) return r;
  // A temporary object is validated but sends nothing; after an edit, EditPartition copies its
  // values back into the real partition.
  if (!IsPATemporary()) {
    CWaitCursor wait;
    r = BuildPartitionSQL(1);
    if (r.Failed()) return r;
  }
  SetSQLText("");
  // Split copies and temporary objects keep their old baseline here. For an accepted split, the
  // method that opened the dialog sets the new one.
  if (!IsSplit() && !IsPATemporary()) {
    // The name as the dictionary now holds it.
    if (GetPartName() != GetOldPartName()) {
      PartName() = StoredForm(GetPartName());
      SetObjectName(GetPartName());  // read again under this name
    }
    SaveExtentState();
  }
  return QvoResult::SUCCESS;
}

// Shared by drop and rebuild. The partition is a parameter because a merge also rebuilds the
// neighbour, and op must bring its own surrounding blanks.
QvoResult QvosIndexPartition::RunAlter(const char* op, const CString& partition) {
  CWaitCursor wait;
  return qvos::detail::GuardedStatement(
      [&] {
        QveParamSet p;
        p.AddItem(QuotedStored(partOwner_).str());
        p.AddItem(QuotedStored(parent_).str());
        p.AddItem(op);
        p.AddItem(QuotedStored(partition).str());
        // Thrown inside the guarded body, so a missing session is handled there instead of ending
        // in a call through a null pointer.
        if (!GetSession()) throw std::runtime_error("no session");
        GetSession()->DoVoidSQLAction("IndexAlter8", &p, nullptr);
      },
      6);
}

QvoResult QvosIndexPartition::Drop() {
  // The question names the partition as the dictionary knows it, even if a new name has been
  // typed. Declining gives a failure with cause 7 and no message, as in MergePartition.
  if (Ask(Insert(Message(kMsgDrop), {GetOldPartName()}), kMsgDrop, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    QvoResult r;
    r.SetFailure("", 7, 0);
    return r;
  }
  return RunAlter(" DROP PARTITION ", GetOldPartName());
}

// ---- merge ----

QvxnString QvosIndexPartition::PreMergeCheck() {
  // A LOCAL index cannot be merged from here. The user is told, and the empty result is one that
  // MergePartition refuses.
  if (indexType_ == "LOCAL") {
    Ask(Message(kMsgLocalMerge), kMsgLocalMerge, MB_OK);
    return QvxnString();
  }
  try {
    auto pos = Query(GetSession(), "GetIPartPos", {partOwner_, parent_, GetOldPartName()});
    if (!pos || pos->NumRows() < 1) return QvxnString();
    CString next;
    // The neighbour is found by position: a partition at 2 looks for the one at 3. The last
    // partition finds no row and gives an empty name.
    next.Format("%d", QvxxUtility::TStrToInt(pos->GetItem(0, 0).c_str()) + 1);
    auto name = Query(GetSession(), "GetIAdjacentPartName", {partOwner_, parent_, next});
    return name && name->NumRows() > 0 ? QvxnString(name->GetItem(0, 0)) : QvxnString();
  } catch (const COleDispatchException& e) {
    QmrTrace("The next partition is not known: %s\n", e.m_strDescription.c_str());
  }
  return QvxnString();
}

// Asks nothing itself; MergePartition puts the question before it gets here.
QvoResult QvosIndexPartition::DropCurrentPartition() { return RunAlter(" DROP PARTITION ", GetOldPartName()); }

QvoResult QvosIndexPartition::RebuildNextPartition(const QvxnString& next) {
  return RunAlter(" REBUILD PARTITION ", next);
}

QvoResult QvosIndexPartition::MergePartition(const QvxnString& next, int now) {
  // A deferred merge only sets a mark and lets the index refresh itself. Nothing is asked or run,
  // and next is not looked at.
  if (!now) {
    SetMergePartition(1);
    if (index_)
      index_->UpdateModified();
    else
      QmrAssertFailedLine(kSource, 900);  // a deferred merge belongs to an index's sheet
    return QvoResult::SUCCESS;
  }
  QvoResult r;
  // Without the partition to merge into, the rows would have nowhere to go.
  CString check;
  // The target name is tested before the question and the drop, since nothing may be dropped
  // without a usable partition to rebuild.
  if (next.IsEmpty() || !qvos::QuoteStoredName(next, check)) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  if (Ask(Insert(Message(kMsgMerge), {GetOldPartName(), next}), kMsgMerge, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    r.SetFailure("", 7, 0);
    return r;
  }
  // Dropping a partition that holds entries leaves the next one unusable until it is rebuilt,
  // hence this order. A failed drop stops the merge before the rebuild.
  r = DropCurrentPartition();
  if (r.Failed()) return r;
  return RebuildNextPartition(next);
}

// ---- split and edit ----

QvosIndexPartition* QvosIndexPartition::NewWorkingCopy(QvosIndex* index, long flags) {
  auto* copy = index ? new QvosIndexPartition(index) : new QvosIndexPartition();
  // Must precede Init, which asserts on an empty name unless the object is being created. The
  // caller owns the copy.
  copy->SetCreating(TRUE);
  copy->Init("", GetSession(), flags);
  return copy;
}

// Gives the copy this partition's names and cloned bounds as a starting point and links the two in
// both directions. The names are set here because a copy made without an index has none.
void QvosIndexPartition::PrepareSplitCopy(QvosIndexPartition* copy) {
  ItsAlreadySplitted(1);
  copy->SetSplit(1);
  copy->parent_ = parent_;
  copy->partOwner_ = partOwner_;
  copy->tableName_ = tableName_;
  copy->tableOwner_ = tableOwner_;
  copy->CopyPartColsForSplit(*this);
  copy->SetDialogCaption((Message(kMsgSplitCaption) + " " + GetPartName()).GetString());
  pendingSplit_ = copy;
  copy->splitParent_ = this;
}

QvosIndexPartition* QvosIndexPartition::SplitPartition() {
  if (!index_) QmrAssertFailedLine(kSource, 700);  // a split inside the index's sheet
  QvosIndexPartition* copy = NewWorkingCopy(index_, 1);
  PrepareSplitCopy(copy);
  if (copy->LaunchDialog().Succeeded()) {
    // The accepted values become the copy's baseline. From here the index's partition list owns
    // the copy, and the returned pointer is only for display.
    copy->SetTsName(copy->GetTablespace());
    copy->SetOldName(copy->GetPartName());
    copy->QvosExtentObj::SaveExtentState();
    if (index_) {
      index_->GetPartitionList().AddTail(copy);
      index_->UpdateModified();
    }
    return copy;
  }
  // Both links are cleared before the delete, so the copy's destructor finds no parent to reset.
  ItsAlreadySplitted(0);
  pendingSplit_ = nullptr;
  copy->splitParent_ = nullptr;
  delete copy;
  return nullptr;
}

// Deletes the object itself, so it must come from new and must not be touched afterwards. It does
// not take itself out of the index's list; that is left to the caller.
void QvosIndexPartition::CancelSplit() {
  QvosIndexPartition* parent = splitParent_;
  if (parent && parent->pendingSplit_ == this) {
    parent->ItsAlreadySplitted(0);
    parent->pendingSplit_ = nullptr;
  }
  splitParent_ = nullptr;
  delete this;
}

// Called on the partition that was split. Its copy loses the split and creating marks and from
// then on counts as an ordinary partition; nothing is deleted.
void QvosIndexPartition::SplitDone() {
  if (pendingSplit_) {
    pendingSplit_->splitParent_ = nullptr;
    pendingSplit_->SetSplit(0);
    pendingSplit_->SetCreating(FALSE);
    pendingSplit_ = nullptr;
  }
  ItsAlreadySplitted(0);
}

QvoResult QvosIndexPartition::SplitPartitionFromTree() {
  QvoResult r;
  QvosIndexPartition* copy = NewWorkingCopy(nullptr, 2);
  std::unique_ptr<QvosIndexPartition> owned(copy);
  // This copy stands alone: neither creating nor temporary, so its own Commit runs the statement.
  // The UpdateModified call below sets the modified mark that Commit requires.
  copy->SetCreating(FALSE);
  PrepareSplitCopy(copy);
  copy->UpdateModified();
  // Accepting the sheet commits the copy, which runs the SPLIT.
  if (copy->LaunchDialog().Succeeded()) {
    copy->SetTsName(copy->GetTablespace());
    copy->SetOldName(copy->GetPartName());
    copy->QvosExtentObj::SaveExtentState();
    copy->SetSplit(0);
  }
  // Cancelled or done, the split is no longer pending.
  ItsAlreadySplitted(0);
  // The links go before owned deletes the copy at the end of this method, so neither object is
  // left pointing at the other.
  pendingSplit_ = nullptr;
  copy->splitParent_ = nullptr;
  return r;
}

// The dialog works on a temporary copy, so cancelling leaves this partition untouched. The result
// is this object or null, which tells the page whether to redraw the row.
QvosIndexPartition* QvosIndexPartition::EditPartition() {
  std::unique_ptr<QvosIndexPartition> copy(NewWorkingCopy(nullptr, 1));
  copy->SetCreating(IsCreating());
  copy->CopyPartitionObject(*this);
  copy->SetEditPartition(1);
  if (!copy->LaunchDialog().Succeeded()) return nullptr;
  CopyPartitionObject(*copy);
  UpdateModified();
  if (index_) index_->UpdateModified();
  return this;
}

// Serves both directions of an edit, into the copy and back. The old name is deliberately not
// copied, so a name changed in the dialog still counts as a rename.
void QvosIndexPartition::CopyPartitionObject(const QvosIndexPartition& source) {
  SetTsName(source.GetTablespace());
  PartName() = source.GetPartName();
  parent_ = source.parent_;
  partOwner_ = source.partOwner_;
  // The sizes keep their unit: a size given in megabytes stays one.
  CopyStorageFrom(const_cast<QvosIndexPartition&>(source));
  CopyPartColsForSplit(source);
}
