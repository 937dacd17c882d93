/*
 * Builds, previews and runs the SQL that adds, exchanges, splits, moves, modifies, renames, drops,
 * truncates or merges one range partition of a table. Init or Reinit loads the partition's storage
 * and bounds from the dictionary. Setters then call UpdateModified, which has BuildPartitionSQL(0)
 * render a preview, and Commit has the same builder run the statements with 1, so preview and
 * execution share one path. Drop, truncate, index upkeep and merge go round that builder: they run
 * at once after a confirmation, or leave a flag for the owning table. Splits and edits are made on
 * a second object, which a split ties to its partition through pendingSplit_ and splitParent_.
 */
#include "qvos/qvostablepartition.h"

#include <cctype>
#include <memory>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvospartexchangepage.h"
#include "qvos/qvospatg.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvosobjectsupport.h"

using qvos::Query;

namespace {

// Handed to QmrAssertFailedLine with a number fixed at each call; the number is a label and does
// not follow the position of the code.
constexpr const char* kSource = "qvospatb";
// Message numbers, used for Message and SetFailure. The confirmation numbers serve twice: for the
// question's text and as the messageNumber of its box.
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgNotInDictionary = 3475;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgDrop = 6027;
constexpr UINT kMsgTruncate = 6028;
constexpr UINT kMsgMakeUnusable = 6032;
constexpr UINT kMsgRebuild = 6033;
constexpr UINT kMsgMerge = 6036;
constexpr UINT kMsgSplitCaption = 3559;
constexpr UINT kMsgPlaceholder = 6045;
constexpr UINT kMsgScratchTooLong = 6058;

using qvos::detail::Insert;
using qvos::detail::Message;
using qvos::detail::StoredForm;

}  // namespace

QvosColHV::~QvosColHV() = default;

// ---- construction ----

QvosTablePartition::QvosTablePartition() : QvosPartition(40) { InitState(); }

QvosTablePartition::QvosTablePartition(QvosTable* table) : QvosPartition(40), table_(table) {
  // The table itself sets parent and owner when it creates its partitions.
  InitState();
}

// The bounds are copied as columns and types only: each value becomes the placeholder, so the copy
// needs bounds of its own. CopyPartColsForSplit is the variant that keeps the values.
QvosTablePartition::QvosTablePartition(const QvosTablePartition& other) : QvosPartition(other) {
  partOwner_ = other.partOwner_;
  PartName() = other.GetPartName();
  parent_ = other.parent_;
  const QvxnString placeholder = Placeholder();
  for (POSITION pos = other.highValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(other.highValues_.GetNext(pos));
    highValues_.AddTail(new QvosColHV(hv->m_column, hv->m_datatype, placeholder));
  }
  // Runs last and clears both split links, so the copy never owns or points into a split that
  // belongs to the source.
  InitState();
}

// A partition owns its bounds and its pending split, and deletes both.
QvosTablePartition::~QvosTablePartition() {
  CleanColHV();
  while (!oldHighValues_.IsEmpty()) delete oldHighValues_.RemoveHead();
  // The back link is cut before the delete; otherwise the split copy's destructor would write into
  // this object while it is being destroyed.
  if (pendingSplit_ && pendingSplit_->splitParent_ == this) pendingSplit_->splitParent_ = nullptr;
  delete pendingSplit_;
  // A split copy that goes first leaves its partition without a dangling link.
  if (splitParent_ && splitParent_->pendingSplit_ == this) {
    splitParent_->pendingSplit_ = nullptr;
    splitParent_->ItsAlreadySplitted(0);
  }
}

QvxnString QvosTablePartition::Placeholder() const { return Message(kMsgPlaceholder); }

// Makes the present state the baseline for later comparison: old name equals name, and no split,
// exchange or storage change is pending. It drops the split links without deleting anything, so it
// must not run while a pending split is still owned.
void QvosTablePartition::InitState() {
  QvosExtentObj::SaveExtentState();
  pendingSplit_ = nullptr;
  splitParent_ = nullptr;
  PartName() = GetObjectName();
  SetOldName(GetPartName());
  SetSplit(0);
  ItsAlreadySplitted(0);
  SetModified(FALSE);
  SetStorageModifiedFlag(0);
  exchange_ = 0;
  exchIncIndexes_ = 0;
  exchValid_ = 0;
  SaveExtentState();
  // Last, because it reads the flags set above to decide whether there is a statement to preview.
  UpdateModified();
}

void QvosTablePartition::ParseQualifiedName(const QvxnString& name) {
  SplitQualifiedName(name, partOwner_, parent_);
}

// An empty or null name stands for a partition that is being created; nothing is then loaded, and
// SetCreating must have been called before. With a name, parallel options and details are read
// from the dictionary, and the first failure ends the load.
QvoResult QvosTablePartition::Init(LPCTSTR name, CoWubSes* session, long flags) {
  CWaitCursor wait;
  const QvxnString full(name ? name : "");
  ParseQualifiedName(full);
  QvoResult r = InitOwnerPart(partOwner_, session, flags);
  if (r.Failed()) return r;
  // Must follow InitOwnerPart, since the partition name is taken from the object name, and precede
  // the loading, which queries by that name.
  InitState();
  if (full.IsEmpty()) {
    if (!IsCreating()) QmrAssertFailedLine(kSource, 211);
  } else {
    r = LoadParallelOptions();
    if (r.Failed()) return r;
    r = LoadPartitionDetails();
  }
  // Bit 1 of flags marks a working copy: 1 sets it, 2 does not. UpdateModified and Commit send or
  // render no SQL for such a copy.
  if (flags & 1) SetPATemporary(1);
  return r;
}

QvoResult QvosTablePartition::Reinit(long flags) {
  QvoResult r = QvosPartition::Reinit(flags);
  if (r.Failed()) return r;
  if (GetObjectName().IsEmpty()) QmrAssertFailedLine(kSource, 157);
  // LoadPartitionDetails returns early while bounds are present, so without this the old values
  // would survive the reload.
  CleanColHV();
  InitState();
  return LoadPartitionDetails();
}

// ---- loading ----

QvoResult QvosTablePartition::LoadPartitionDetails() {
  QvoResult r = qvos::detail::GuardedStatement([&] {
    // Bounds already in the list mean the details are loaded; loading again would append each
    // column a second time.
    if (!highValues_.IsEmpty()) return;
    auto details = Query(GetSession(), "GetTPartitionDetails2", {partOwner_, parent_, GetPartName()});
    // A partition the dictionary does not hold would load as empty values
    // and its next statement would name nothing: an error of its own.
    if (!details || details->NumRows() < 1) throw qvos::detail::Failure(kMsgNotInDictionary, 8);
    GetPartitionDetails();
  });
  // The loaded values become the saved state before the modified check, so that loading alone does
  // not count as a change.
  SaveExtentState();
  UpdateModified();
  return r;
}

void QvosTablePartition::GetPartitionDetails() {
  if (!highValues_.IsEmpty()) return;
  auto columns = Query(GetSession(), "GetPartitionColumns", {partOwner_, parent_});
  auto details = Query(GetSession(), "GetTPartitionDetails2", {partOwner_, parent_, GetPartName()});
  // The details are found by owner, table and partition name, so all three must be set before this
  // is called.
  SetName(GetPartName());
  if (!details || !columns) return;
  LoadFromRow(*details, 0);
  LoadColumnHighValues(*details, 0, *columns, 0);
  SetMaxExtValueYNNoUpd(1);
}

void QvosTablePartition::LoadFromRow(QveDataSet& rows, int row) {
  auto item = [&](int col) { return QvxnString(rows.GetItem(row, col)); };
  LoadRowStorage(rows, row);
  SetFreelistsNoUpd(item(3));
  SetFreelistGroupsNoUpd(item(4));
  // Empty row and block counts become "0", so both fields hold a number after loading.
  numRows_ = item(13).IsEmpty() ? QvxnString("0") : item(13);
  blocksUsed_ = item(14).IsEmpty() ? QvxnString("0") : item(14);
  SetPctUsedNoUpd(item(15));
}

// Pairs the values with the partitioning columns by position. For the text 10,
// TO_DATE('2000-01-01', 'YYYY-MM-DD') the comma inside the parentheses does not split, so two
// columns get one value each. With a third column, its m_value would stay empty.
void QvosTablePartition::LoadColumnHighValues(QveDataSet& rows, int row, QveDataSet& columns, int fromTable) {
  // One value per partitioning column, split at the commas that stand
  // outside quoted texts and parentheses; a missing value is left empty and
  // refused by the checks before a commit.
  const std::vector<std::string> values = qvos::SplitTopLevel(CString(rows.GetItem(row, 1)).str());
  for (int i = 0; i < columns.NumRows(); ++i) {
    auto* hv = new QvosColHV;
    hv->m_column = CString(columns.GetItem(i, 0));
    if (static_cast<size_t>(i) < values.size()) hv->m_value = CString(values[i]);
    // From a table's own list the type comes from the table object, which may hold columns not yet
    // committed; otherwise the dictionary is asked, one query per column.
    if (fromTable) {
      hv->m_datatype = GetTableColDataType(hv->m_column);
    } else {
      hv->m_datatype = GetColDataTypeStr1(hv->m_column);
    }
    highValues_.AddTail(hv);
  }
}

QvxnString QvosTablePartition::GetColDataTypeStr1(const QvxnString& column) {
  auto rows = Query(GetSession(), "GetColumnDatatype", {partOwner_, parent_, column});
  return rows ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

// Rebuilds the list for a partition without bounds yet: every partitioning column with its type
// and the placeholder as value. If the query gives no result, the list ends up empty.
void QvosTablePartition::GetPartitionColumns() {
  CleanColHV();
  auto columns = Query(GetSession(), "GetPartitionColumns", {partOwner_, parent_});
  const QvxnString placeholder = Placeholder();
  for (int i = 0; columns && i < columns->NumRows(); ++i) {
    const QvxnString column = columns->GetItem(i, 0);
    highValues_.AddTail(new QvosColHV(column, GetColDataTypeStr1(column), placeholder));
  }
}

void QvosTablePartition::CleanColHV() {
  while (!highValues_.IsEmpty()) delete highValues_.RemoveHead();
}

// Takes ownership: CleanColHV later deletes the object, so it must come from new and must not be
// in another list.
void QvosTablePartition::AddColHV(QvosColHV* hv) { highValues_.AddTail(hv); }

// Copies the bounds with their values into new objects, so both partitions can be edited and
// destroyed apart. The own list is emptied first, so source must not be this object.
void QvosTablePartition::CopyPartColsForSplit(const QvosTablePartition& source) {
  CleanColHV();
  for (POSITION pos = source.highValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(source.highValues_.GetNext(pos));
    highValues_.AddTail(new QvosColHV(hv->m_column, hv->m_datatype, hv->m_value));
  }
}

// ---- values ----

void QvosTablePartition::SetParent(const QvxnString& v) {
  parent_ = v;
  UpdateModified();
}
// Like the other setters here, it ends in UpdateModified, so the preview text is rendered again
// after each change.
void QvosTablePartition::SetPartOwner(const QvxnString& v) {
  partOwner_ = v;
  UpdateModified();
}
void QvosTablePartition::SetLogging(int v) {
  logging_ = v;
  UpdateModified();
}
void QvosTablePartition::SetExchangeWithTable(const QvxnString& v) {
  exchTable_ = v;
  UpdateModified();
}
void QvosTablePartition::SetExchangeWithOwner(const QvxnString& v) {
  exchOwner_ = v;
  UpdateModified();
}
void QvosTablePartition::SetExchgIncIndexes(int v) {
  exchIncIndexes_ = v;
  UpdateModified();
}
void QvosTablePartition::SetExchgWoValid(int v) {
  exchValid_ = v;
  UpdateModified();
}

// Changes the current name and leaves the old one alone. Statements on the existing partition go
// on using the old name until the rename itself has run.
QvoResult QvosTablePartition::SetPartName(const QvxnString& v) {
  PartName() = v;
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvxnString QvosTablePartition::GetExchangeIncIndexesStatus() const {
  return exchIncIndexes_ ? " INCLUDING INDEXES" : " EXCLUDING INDEXES";
}

// A nonzero exchValid_ asks for validation. InitState sets 0, so an exchange goes WITHOUT
// VALIDATION unless SetExchgWoValid is given another value.
QvxnString QvosTablePartition::GetExchangeWoValidStatus() const {
  return exchValid_ ? " WITH VALIDATION" : " WITHOUT VALIDATION";
}

int QvosTablePartition::GetNumPages() { return IsAdvMode() ? 3 : 1; }

// Returns a new page for each call, and null outside the range. The third page, index 2, exists
// only in advanced mode, because GetNumPages is 1 otherwise.
QvoPropertyPage* QvosTablePartition::GetPageAt(int index) {
  if (index < 0 || index >= GetNumPages()) return nullptr;
  if (index == 0) return new QvosPaTGenPage(this);
  if (index == 1) return new QvosPaTStPage(this);
  return new QvosPaTAdvStPage(this);
}

// ---- modified state ----

void QvosTablePartition::SaveExtentState() { SavePartitionState(); }

// Recomputes the modified flag and the preview together. The preview needs a session and is left
// empty for a temporary copy, whose values are taken over by another object instead.
void QvosTablePartition::UpdateModified() {
  const BOOL modified = IsCreating() || IsRename() || IsStorageModified() || IsSplit() || exchange_;
  UpdateParallelChanged();
  if ((modified || parallelChanged_ || IsCreating()) && !IsPATemporary() && GetSession())
    BuildPartitionSQL(0);
  else
    SetSQLText("");
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosTablePartition::SegmentClause() { return TablespaceClause() + " " + StorageClause(); }

QvxnString QvosTablePartition::LoggingClause() const { return logging_ ? " LOGGING" : ""; }

QvxnString QvosTablePartition::MovePartitionKeyword() { return " MOVE PARTITION "; }

QvxnString QvosTablePartition::ModifyPartitionKeyword() { return " MODIFY PARTITION "; }

namespace {

// The bounds joined by ", "; one that is not a literal shows as the
// placeholder, so nothing but a literal ever stands in the text.
QvxnString JoinedBounds(const CObList& list, const QvxnString& placeholder) {
  // Surrounding blanks are trimmed before the test, so the bounds " 10 " and "20" give "10, 20".
  // An empty list gives an empty text.
  QvxnString out;
  bool first = true;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(list.GetNext(pos));
    if (!first) out += ", ";
    first = false;
    CString v(hv->m_value);
    v.Trim();
    out += qvos::IsBoundLiteral(v) ? QvxnString(v) : placeholder;
  }
  return out;
}

}  // namespace

// The bounds come in list order, which must be the order of the partitioning columns, since the
// clause names no columns. Bounds 10 and 20 give " VALUES LESS THAN ( 10, 20) ", then storage and
// logging.
QvxnString QvosTablePartition::ValuesLessThanClause() {
  return " VALUES LESS THAN ( " + JoinedBounds(highValues_, Placeholder()) + ") " + SegmentClause() + LoggingClause();
}

// Called on the partition being split, while the split point is held by the copy: the bounds
// entered there become the AT values. Without a pending split the text is empty.
QvxnString QvosTablePartition::SplitAtClause() {
  if (!pendingSplit_) return QvxnString();
  return " AT (" + JoinedBounds(pendingSplit_->highValues_, Placeholder()) + " )";
}

// The first partition in INTO receives the rows below the AT value, and it keeps the existing
// name. Splitting P1, bounded at 100, at 50 leaves values below 50 in P1 and gives 50 up to 100 to
// the new partition.
QvxnString QvosTablePartition::SplitIntoClause() {
  if (!pendingSplit_) return QvxnString();
  QvxnString mine, theirs;
  // The existing partition goes by its old name and the copy by its new one. A name that cannot be
  // quoted yields an empty clause, so BuildPartitionSQL tests both names before it asks for this
  // text.
  if (!QuotedOldName(mine) || !pendingSplit_->QuotedNewName(theirs)) return QvxnString();
  return " INTO (" + QvxnString(" PARTITION ") + mine + SegmentClause() + "," + " PARTITION " + theirs +
         pendingSplit_->SegmentClause() + ")" + pendingSplit_->ParallelClause();
}

// Left out while the parallel settings are unchanged, so a statement does not restate them.
QvxnString QvosTablePartition::ParallelClause() const {
  if (!parallelChanged_ && !ParallelDiffers()) return QvxnString();
  return ParallelSettingsClause(true);
}

// ---- checks ----

QvoResult QvosTablePartition::ValidatePartition() {
  // With a table the name can be checked against the other partitions in its list; without one, a
  // null list is passed.
  QvoResult r = qvos::detail::CheckPartitionNameAndBounds<QvosColHV>(*this, table_ ? &table_->GetPartitionList() : nullptr, highValues_, Placeholder());
  if (r.Failed()) return r;
  return ValidateStorageAndParallel();
}

// ---- statements ----

bool QvosTablePartition::QuotedOldName(QvxnString& out) const {
  CString q;
  if (!qvos::QuoteStoredName(GetOldPartName(), q)) return false;
  out = q;
  return true;
}

// Returns false, leaving out untouched, when the name cannot be normalised or quoted; callers turn
// that into a bad-name failure.
bool QvosTablePartition::QuotedNewName(QvxnString& out) const {
  CString stored, q;
  // The loaded name is the dictionary's own; a name typed since is read as the server reads it.
  if (GetPartName() == GetOldPartName() && !IsCreating()) {
    stored = GetPartName();
  } else if (!qvos::NormaliseTypedName(GetPartName(), stored)) {
    return false;
  }
  if (!qvos::QuoteStoredName(stored, q)) return false;
  out = q;
  return true;
}

// Fills the four leading items shared by the ALTER statements. The order is positional: owner,
// table, operation, partition, after which callers append their clauses. Nothing is added when
// owner or table cannot be quoted.
bool QvosTablePartition::AlterParams(QveParamSet& p, const char* op, const QvxnString& partition) {
  CString owner, table;
  if (!qvos::QuoteStoredName(partOwner_, owner) || !qvos::QuoteStoredName(parent_, table)) return false;
  p.AddItem(owner.str());
  p.AddItem(table.str());
  p.AddItem(op);
  p.AddItem(partition.str());
  return true;
}

// Sends the statement when execute is set and otherwise adds its text to collected. The result is
// always SUCCESS, so a failure can reach the caller only as an exception.
QvoResult QvosTablePartition::RunOrCollect(const char* action, QveParamSet& p, int execute, QvxnString& collected) {
  qvos::detail::RunOrCollect(GetSession(), action, p, execute, collected);
  return QvoResult::SUCCESS;
}

// Renders (execute 0) or runs (execute 1) everything pending, in a fixed order: an ADD alone for a
// new partition, otherwise the exchange, then either the split or storage followed by rename. The
// first exception ends the sequence, and statements already sent are not undone.
QvoResult QvosTablePartition::BuildPartitionSQL(int execute) {
  QvoResult r;
  QvxnString collected;
  // Returns the result by value so that it can be thrown; the QvoResult handler below turns it
  // back into the return value.
  auto badName = [&] {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  };
  try {
    if (IsCreating()) {
      QvxnString name;
      QveParamSet p;
      if (!QuotedNewName(name) || !AlterParams(p, " ADD PARTITION ", name)) throw badName();
      p.AddItem(ValuesLessThanClause().str());
      p.AddItem("");
      RunOrCollect("TableAlter8", p, execute, collected);
    } else {
      if (exchange_) {
        QvxnString name;
        CString owner, table;
        QveParamSet p;
        if (!QuotedOldName(name) || !AlterParams(p, " EXCHANGE PARTITION ", name) ||
            !qvos::QuoteStoredName(exchOwner_, owner) || !qvos::QuoteStoredName(exchTable_, table))
          throw badName();
        p.AddItem(" WITH TABLE ");
        p.AddItem(owner.str());
        p.AddItem(".");
        p.AddItem(table.str());
        p.AddItem(GetExchangeIncIndexesStatus().str());
        p.AddItem(GetExchangeWoValidStatus().str());
        RunOrCollect("TableAlter8", p, execute, collected);
        // Done: the next commit does not exchange again.
        if (execute) exchange_ = 0;
      }
      // The copy builds the split, but the statement alters its parent: owner, table, old name and
      // clauses come from splitParent_. The copy supplies only its new name and, through
      // pendingSplit_, the bounds and storage.
      if (IsSplit() && splitParent_) {
        QvxnString name;
        QveParamSet p;
        QvxnString newName;
        if (!splitParent_->QuotedOldName(name) || !QuotedNewName(newName) ||
            !splitParent_->AlterParams(p, " SPLIT PARTITION ", name))
          throw badName();
        p.AddItem(splitParent_->SplitAtClause().str());
        p.AddItem(splitParent_->SplitIntoClause().str());
        RunOrCollect("TableAlter8", p, execute, collected);
        // Cleared once the split has run, so that Commit goes on to record the new partition as
        // existing.
        if (execute) SetSplit(0);
      } else {
        if (IsStorageModified()) {
          // Changing the tablespace means relocating the segment, which takes MOVE; other storage
          // changes are made in place with MODIFY.
          const bool move = TablespaceChanged() != 0;
          QvxnString name;
          QveParamSet p;
          if (!QuotedOldName(name) || !AlterParams(p, move ? " MOVE PARTITION " : " MODIFY PARTITION ", name))
            throw badName();
          p.AddItem(SegmentClause().str());
          p.AddItem(LoggingClause().str());
          // Only the MOVE form carries the parallel clause; MODIFY is sent without it.
          if (move) p.AddItem(ParallelClause().str());
          RunOrCollect("TableAlter8", p, execute, collected);
          // Done: a retry after a later failure does not move it again.
          if (execute) {
            QvosExtentObj::SaveExtentState();
            SetStorageModifiedFlag(0);
          }
        }
        // Rename comes last because the statements before it use the old name. With P1 renamed to
        // P2 and new storage, MODIFY PARTITION P1 runs first; in the opposite order P1 would no
        // longer exist.
        if (IsRename()) {
          QvxnString oldName, newName;
          CString owner, table;
          if (!QuotedOldName(oldName) || !QuotedNewName(newName) || !qvos::QuoteStoredName(partOwner_, owner) ||
              !qvos::QuoteStoredName(parent_, table))
            throw badName();
          QveParamSet p;
          p.AddItem(owner.str());
          p.AddItem(table.str());
          p.AddItem(oldName.str());
          p.AddItem(newName.str());
          RunOrCollect("RenamePartition", p, execute, collected);
        }
      }
    }
  } catch (const QvoResult& failed) {
    r = failed;
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), 1, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
  }
  if (!execute) {
    // A preview that cannot be rendered shows why instead of a statement.
    SetSQLText(r.Failed() ? Message(1200, "QVX") : collected);
  } else if (r.Succeeded()) {
    // Reached only when every statement went through; after a failure the flags stay, so that
    // Commit can be tried again.
    SetModified(FALSE);
    parallelChanged_ = 0;
  }
  return r;
}

// Validates first, then runs the statements. A temporary copy is validated too but sends nothing:
// EditPartition or SplitPartition picks up its values once the dialog is accepted.
QvoResult QvosTablePartition::Commit() {
  if (!IsModified()) return QvoResult::SUCCESS;
  QvoResult r = ValidatePartition();
  if (r.Failed()) return r;
  if (!IsPATemporary()) {
    CWaitCursor wait;
    r = BuildPartitionSQL(1);
    if (r.Failed()) return r;
  }
  SetSQLText("");
  if (!IsSplit() && !IsPATemporary()) {
    // The name as the dictionary now holds it; the partition exists.
    CString stored;
    // Only a name that differs from the old one is normalised. A loaded name is already in its
    // stored form and must not be read as typed text.
    if (qvos::NormaliseTypedName(GetPartName(), stored) && GetPartName() != GetOldPartName()) PartName() = stored;
    SetCreating(FALSE);
    SaveExtentState();
  }
  return QvoResult::SUCCESS;
}

// ---- maintenance ----

QvoResult QvosTablePartition::RunImmediate(const Immediate& what) {
  QvoResult r;
  const CString text = Insert(Message(what.confirmation), {GetOldPartName()});
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = MB_YESNO | MB_ICONQUESTION;
  box.messageNumber = what.confirmation;
  if (plat::ui::ShowMessageBox(box) != IDYES) {
    r.SetFailure("", 7, 0);
    return r;
  }
  CWaitCursor wait;
  try {
    QvxnString name;
    QveParamSet p;
    if (!QuotedOldName(name) || !AlterParams(p, what.op, name)) {
      r.SetFailure("QVS", kMsgBadName, 11, 0);
      return r;
    }
    // The tail is optional; Drop passes null and the statement ends after the partition name.
    if (what.tail) p.AddItem(what.tail);
    GetSession()->DoVoidSQLAction("TableAlter8", &p, nullptr);
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 6, 0);
  }
  return r;
}

QvoResult QvosTablePartition::Drop() {
  // The base class goes first and can stop the drop before the user is asked.
  QvoResult r = QvosPartition::Drop();
  if (r.Failed()) return r;
  return RunImmediate({kMsgDrop, " DROP PARTITION ", nullptr});
}

// With now 0 the truncation is only noted for the table to handle later. The DROP STORAGE and
// REUSE STORAGE flags exclude each other, so the latest choice wins.
QvoResult QvosTablePartition::TruncateDropStorage(int now) {
  if (!now) {
    SetTruncateDS(1);
    SetTruncateRS(0);
    DeferredDone();
    return QvoResult::SUCCESS;
  }
  QvoResult r = RunImmediate({kMsgTruncate, " TRUNCATE PARTITION ", " DROP STORAGE "});
  // The counts are zeroed only after success; a declined question or a server error leaves them as
  // they were.
  if (r.Succeeded()) numRows_ = blocksUsed_ = "0";
  return r;
}

QvoResult QvosTablePartition::TruncateReuseStorage(int now) {
  if (!now) {
    SetTruncateDS(0);
    SetTruncateRS(1);
    DeferredDone();
    return QvoResult::SUCCESS;
  }
  QvoResult r = RunImmediate({kMsgTruncate, " TRUNCATE PARTITION ", " REUSE STORAGE "});
  if (r.Succeeded()) numRows_ = blocksUsed_ = "0";
  return r;
}

QvoResult QvosTablePartition::RebuildUnusableLocalIndexes(int now) {
  if (!now) {
    SetRebuildUnLInd(1);
    DeferredDone();
    return QvoResult::SUCCESS;
  }
  return RunImmediate({kMsgRebuild, " MODIFY PARTITION ", " REBUILD UNUSABLE LOCAL INDEXES "});
}

QvoResult QvosTablePartition::MakeLocalIndexesUnusable(int now) {
  if (!now) {
    SetMakeLocalIndUns(1);
    DeferredDone();
    return QvoResult::SUCCESS;
  }
  return RunImmediate({kMsgMakeUnusable, " MODIFY PARTITION ", " UNUSABLE LOCAL INDEXES"});
}

// Tells the owning table that one of its partitions has work waiting, so that the table's own
// modified state follows. The flag itself has been set by the caller.
void QvosTablePartition::DeferredDone() {
  if (!table_) {
    QmrAssertFailedLine(kSource, 1100);  // deferred work belongs to a table's sheet
    return;
  }
  table_->UpdateModified();
}

// ---- merge ----

bool QvosTablePartition::QuotedScratchName(CString& out) const {
  return qvos::QuoteStoredName(GetOldPartName() + "_" + "DUMMY_PTAB", out);
}

// Finds the partition a merge would go into: at position 3 it asks for the name at position 4. The
// last partition has no successor and gives an empty name, as does a failed query; MergePartition
// refuses an empty name.
QvxnString QvosTablePartition::PreMergeCheck() {
  try {
    auto pos = Query(GetSession(), "GetTPartPos", {partOwner_, parent_, GetOldPartName()});
    if (!pos || pos->NumRows() < 1) return QvxnString();
    const int position = QvxxUtility::TStrToInt(pos->GetItem(0, 0).c_str());
    CString next;
    next.Format("%d", position + 1);
    auto name = Query(GetSession(), "GetTAdjacentPartName", {partOwner_, parent_, next});
    return name && name->NumRows() > 0 ? QvxnString(name->GetItem(0, 0)) : QvxnString();
  } catch (const COleDispatchException& e) {
    QmrTrace("The next partition is not known: %s\n", e.m_strDescription.c_str());
  }
  return QvxnString();
}

// Writes the table's columns as the column list for the scratch table. Names, types and order must
// match the table, because EXCHANGE requires the same shape and the later INSERT selects with *.
QvxnString QvosTablePartition::GetColumnSQL() {
  auto rows = Query(GetSession(), "GetColumnDetails", {partOwner_, parent_});
  QvxnString out = " (";
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    CString name, type, length, precision, scale;
    if (!qvos::QuoteStoredName(CString(rows->GetItem(r, 0)), name)) throw qvos::RefusedValue(kMsgBadName);
    const CString datatype(rows->GetItem(r, 1));
    const bool hasLength = qvos::UnsignedNumber(CString(rows->GetItem(r, 2)), length);
    const bool hasPrecision = qvos::UnsignedNumber(CString(rows->GetItem(r, 3)), precision);
    const bool hasScale = qvos::UnsignedNumber(CString(rows->GetItem(r, 4)), scale);
    if (!datatype.IsEmpty()) {
      // The dictionary's type name as the column's own would be written.
      QvosColumn column;
      column.SetDatatype(datatype);
      type = column.GetDatatypeDesc();
      if (type.IsEmpty()) throw qvos::RefusedValue(kMsgBadName);
      // Precision 10 with scale 2 gives (10,2), while scale 0 gives just (10). A length is written
      // only for CHAR, VARCHAR2 and RAW, since the dictionary also reports one for types such as
      // DATE that take none.
      if (hasPrecision && hasScale && scale != "0")
        type += "(" + precision + "," + scale + ")";
      else if (hasPrecision)
        type += "(" + precision + ")";
      else if (hasLength && (datatype == "CHAR" || datatype == "VARCHAR2" || datatype == "RAW"))
        type += "(" + length + ")";
    }
    if (r) out += ", ";
    out += name + "  " + type + " ";
  }
  out += ") ";
  return out;
}

void QvosTablePartition::CreateDummyTable() {
  CString owner, scratch;
  if (!qvos::QuoteStoredName(partOwner_, owner) || !QuotedScratchName(scratch)) throw qvos::RefusedValue(kMsgBadName);
  QveParamSet p;
  p.AddItem(owner.str());
  p.AddItem(scratch.str());
  p.AddItem(GetColumnSQL().str());
  GetSession()->DoVoidSQLAction("TableCreate", &p, nullptr);
  // Set once the create has returned, for the recovery in MergePartition to read.
  scratchExists_ = 1;
}

// Swaps the contents of the partition and the scratch table, and so undoes itself when called
// again. With 500 rows in the partition and none in the scratch table, the first call leaves 0 and
// 500, the second 500 and 0.
void QvosTablePartition::ExchangeWithScratch() {
  CString owner, scratch;
  QvxnString name;
  QveParamSet exchange;
  if (!QuotedOldName(name) || !AlterParams(exchange, " EXCHANGE PARTITION ", name) ||
      !qvos::QuoteStoredName(partOwner_, owner) || !QuotedScratchName(scratch))
    throw qvos::RefusedValue(kMsgBadName);
  exchange.AddItem(" WITH TABLE ");
  exchange.AddItem((owner + "." + scratch).str());
  exchange.AddItem(" WITHOUT VALIDATION");
  GetSession()->DoVoidSQLAction("TableAlter8", &exchange, nullptr);
}

// Moves the rows out and drops the emptied partition. The drop must come before the insert: with
// P1 below 100 and P2 below 200, P2 refuses a row with 50 while P1 exists, and accepts it once P1
// is gone.
void QvosTablePartition::ExchangePartitionWithDummyTable() {
  mergeExchanged_ = mergeDropped_ = 0;
  ExchangeWithScratch();
  // Each flag is set right after its statement returns, so a failure in between tells
  // MergePartition exactly how far the merge got.
  mergeExchanged_ = 1;
  QvxnString name;
  QveParamSet drop;
  if (!QuotedOldName(name) || !AlterParams(drop, " DROP PARTITION ", name)) throw qvos::RefusedValue(kMsgBadName);
  GetSession()->DoVoidSQLAction("TableAlter8", &drop, nullptr);
  mergeDropped_ = 1;
}

// Names the target partition explicitly, so a row outside that partition's range makes the
// statement fail instead of landing elsewhere.
void QvosTablePartition::InsertDataIntoNextPartition(const QvxnString& next) {
  CString owner, table, nextName, scratch;
  if (!qvos::QuoteStoredName(partOwner_, owner) || !qvos::QuoteStoredName(parent_, table) ||
      !qvos::QuoteStoredName(next, nextName) || !QuotedScratchName(scratch))
    throw qvos::RefusedValue(kMsgBadName);
  QveParamSet p;
  p.AddItem(owner.str());
  p.AddItem(table.str());
  p.AddItem("  PARTITION (");
  p.AddItem(nextName.str());
  p.AddItem(") ");
  p.AddItem(" SELECT * FROM ");
  p.AddItem((owner + "." + scratch).str());
  GetSession()->DoVoidSQLAction("InsertData", &p, nullptr);
}

void QvosTablePartition::DropDummyTable() {
  CString owner, scratch;
  if (!qvos::QuoteStoredName(partOwner_, owner) || !QuotedScratchName(scratch)) throw qvos::RefusedValue(kMsgBadName);
  QveParamSet p;
  p.AddItem(owner.str());
  p.AddItem(scratch.str());
  GetSession()->DoVoidSQLAction("TableDrop", &p, nullptr);
  scratchExists_ = 0;
}

// Merges through a scratch table: create it, exchange the rows into it, drop the partition, insert
// the rows into next, drop the scratch table. These are separate statements, so the handler below
// picks its recovery from the progress flags.
QvoResult QvosTablePartition::MergePartition(const QvxnString& next, int now) {
  QvoResult r;
  if (!now) {
    SetMergePartition(1);
    SetAdjacentPartName(next);
    DeferredDone();
    return QvoResult::SUCCESS;
  }
  // Without the partition to merge into, the rows would have nowhere to go.
  CString check;
  if (next.IsEmpty() || !qvos::QuoteStoredName(next, check)) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  // Tested before the question and before the first statement, so a name that cannot be used stops
  // the merge while nothing has changed.
  if (!QuotedScratchName(check)) {
    r.SetFailure("QVS", kMsgScratchTooLong, 11, 0);
    return r;
  }
  const CString text = Insert(Message(kMsgMerge), {GetOldPartName(), next});
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = MB_YESNO | MB_ICONQUESTION;
  box.messageNumber = kMsgMerge;
  if (plat::ui::ShowMessageBox(box) != IDYES) {
    r.SetFailure("", 7, 0);
    return r;
  }
  CWaitCursor wait;
  // Cleared here as well as in the exchange step, since CreateDummyTable can fail first and the
  // handler must not see flags of an earlier merge.
  mergeExchanged_ = mergeDropped_ = 0;
  try {
    CreateDummyTable();
    ExchangePartitionWithDummyTable();
    InsertDataIntoNextPartition(next);
    DropDummyTable();
  } catch (const COleDispatchException& e) {
    // The original error is stored before recovery starts; a second failure during recovery is
    // only traced and does not replace it.
    r.SetFailure(e.m_strDescription.c_str(), 5, 0);
    try {
      if (!mergeExchanged_) {
        // Nothing has moved yet: the scratch table goes.
        if (scratchExists_) DropDummyTable();
      } else if (!mergeDropped_) {
        // The rows are in the scratch table and the emptied partition is
        // still there: they are put back, and the scratch table goes.
        ExchangeWithScratch();
        DropDummyTable();
      } else if (scratchExists_) {
        // The partition is gone: its rows stay in the scratch table for the user.
        QmrTrace("Merge of %s: its rows are kept in the table %s_DUMMY_PTAB\n", GetOldPartName().GetString(),
                 GetOldPartName().GetString());
      }
    } catch (const COleDispatchException& again) {
      QmrTrace("Merge of %s: the scratch table is left as it is: %s\n", GetOldPartName().GetString(),
               again.m_strDescription.c_str());
    }
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), 11, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
  }
  return r;
}

// ---- split ----

QvosTablePartition* QvosTablePartition::NewWorkingCopy(QvosTable* table, long flags) {
  auto* copy = table ? new QvosTablePartition(table) : new QvosTablePartition();
  // A partition without a name is one being created.
  copy->SetCreating(TRUE);
  copy->Init("", GetSession(), flags);
  return copy;
}

// Starts a split within the table's sheet, or reopens the one already pending. The copy is
// temporary, so accepting the dialog sends no SQL; the copy joins the table's list and the table
// is marked as changed. Returns null when a new split is cancelled.
QvosTablePartition* QvosTablePartition::SplitPartition() {
  if (!table_) QmrAssertFailedLine(kSource, 1200);  // a split inside the table's sheet
  if (pendingSplit_) {
    if (pendingSplit_->LaunchDialog().Succeeded() && table_) table_->UpdateModified();
    return pendingSplit_;
  }
  QvosTablePartition* copy = NewWorkingCopy(table_, 1);
  ItsAlreadySplitted(1);
  copy->SetSplit(1);
  copy->CopyPartColsForSplit(*this);
  copy->SetDialogCaption((Message(kMsgSplitCaption) + " " + GetPartName()).GetString());
  copy->parent_ = parent_;
  copy->partOwner_ = partOwner_;
  pendingSplit_ = copy;
  copy->splitParent_ = this;
  // Comes after names, bounds and both links are set, since it evaluates the copy's state from
  // them.
  copy->UpdateModified();
  if (copy->LaunchDialog().Succeeded()) {
    copy->SetTsName(copy->GetTablespace());
    // The accepted name and storage become the copy's own baseline, so later edits are compared
    // with them and not with the empty start.
    copy->SetOldName(copy->GetPartName());
    copy->QvosExtentObj::SaveExtentState();
    if (table_) {
      table_->GetPartitionList().AddTail(copy);
      table_->UpdateModified();
    }
    return copy;
  }
  ItsAlreadySplitted(0);
  // Both links are cut before the delete, because the destructor follows them.
  pendingSplit_ = nullptr;
  copy->splitParent_ = nullptr;
  delete copy;
  return nullptr;
}

// Splits a partition without a table sheet. The copy is made with flags 2 and so is not temporary:
// its Commit really sends the statement. It lives only for this call and is deleted either way,
// and SUCCESS is returned for a cancelled dialog too.
QvoResult QvosTablePartition::SplitPartitionFromTree() {
  QvosTablePartition* copy = NewWorkingCopy(nullptr, 2);
  // BuildPartitionSQL tests IsCreating first; if it stayed set, the copy would be sent as ADD
  // PARTITION instead of SPLIT PARTITION.
  copy->SetCreating(FALSE);
  copy->CopyPartColsForSplit(*this);
  ItsAlreadySplitted(1);
  copy->SetSplit(1);
  copy->SetDialogCaption((Message(kMsgSplitCaption) + " " + GetPartName()).GetString());
  pendingSplit_ = copy;
  copy->splitParent_ = this;
  copy->parent_ = parent_;
  copy->partOwner_ = partOwner_;
  copy->UpdateModified();
  // Accepting the sheet commits the copy, which runs the SPLIT.
  if (copy->LaunchDialog().Succeeded()) {
    copy->SetTsName(copy->GetTablespace());
    copy->SetOldName(copy->GetPartName());
    copy->QvosExtentObj::SaveExtentState();
    ItsAlreadySplitted(0);
    copy->SetSplit(0);
  }
  ItsAlreadySplitted(0);
  pendingSplit_ = nullptr;
  copy->splitParent_ = nullptr;
  delete copy;
  return QvoResult::SUCCESS;
}

// Gives up this split copy and deletes it, so the caller must not touch the object afterwards. The
// parent is unlinked first and can then start a new split.
void QvosTablePartition::CancelSplit() {
  QvosTablePartition* parent = splitParent_;
  bool found = false;
  if (table_ && parent) {
    CObList& list = table_->GetPartitionList();
    for (POSITION pos = list.GetHeadPosition(); pos && !found;) found = list.GetNext(pos) == parent;
  }
  if (parent && parent->pendingSplit_ == this) {
    parent->ItsAlreadySplitted(0);
    parent->pendingSplit_ = nullptr;
  }
  if (!found) QmrTrace("A split copy without its partition in the table is given up\n");
  splitParent_ = nullptr;
  delete this;
}

// ---- edit ----

QvosTablePartition* QvosTablePartition::EditPartition() {
  QvosTablePartition* copy = NewWorkingCopy(nullptr, 1);
  copy->SetCreating(IsCreating());
  copy->CopyPartitionObject(*this);
  copy->SetEditPartition(1);
  copy->UpdateModified();
  QvosTablePartition* result = nullptr;
  if (copy->LaunchDialog().Succeeded()) {
    CopyPartitionObject(*copy);
    UpdateModified();
    if (table_) table_->UpdateModified();
    result = this;
  }
  delete copy;
  return result;
}

// Leaves the old name alone, so a name changed in the dialog still counts against the one in the
// dictionary when it comes back. As the bounds are replaced, source must be another object.
void QvosTablePartition::CopyPartitionObject(const QvosTablePartition& source) {
  SetTsName(source.GetTablespace());
  PartName() = source.GetPartName();
  parent_ = source.parent_;
  partOwner_ = source.partOwner_;
  // The sizes keep their unit: a size given in megabytes stays one.
  CopyStorageFrom(const_cast<QvosTablePartition&>(source));
  CopyPartColsForSplit(source);
}

// ---- partitioning columns ----

QvxnString QvosTablePartition::GetTableColDataType(const QvxnString& column) {
  if (!table_) {
    QmrAssertFailedLine(kSource, 1300);  // only a partition of a table's list asks its table
    return QvxnString();
  }
  return table_->GetColDataTypeStr(column);
}

// Carries renamed and retyped columns of the table over to the bounds, and returns 1 if a value
// was reset and has to be entered again.
int QvosTablePartition::PartitionColumnsUpdate() {
  int reset = 0;
  if (!table_) return reset;
  const QvxnString placeholder = Placeholder();
  for (POSITION cp = table_->GetFirstColumnPos(); cp;) {
    QvosColumn* column = table_->GetNextColumn(cp);
    for (POSITION hp = highValues_.GetHeadPosition(); hp;) {
      auto* hv = static_cast<QvosColHV*>(highValues_.GetNext(hp));
      // The rename is applied before the type test, which looks for the new name. A column REGION
      // renamed to AREA and retyped is first relabelled AREA, then matched and reset.
      if (!column->GetOldColumnName().IsEmpty() && hv->m_column == column->GetOldColumnName())
        hv->m_column = column->GetColumnName();
      // A retyped column's bound no longer fits: it is entered again.
      if (!column->GetOldDatatype().IsEmpty() && hv->m_datatype == column->GetOldDatatype() &&
          hv->m_column == column->GetColumnName() && column->GetDatatype() != column->GetOldDatatype()) {
        // Storing the new type also keeps a repeated call from resetting the bound again, since
        // m_datatype then no longer equals the old type.
        hv->m_datatype = column->GetDatatype();
        hv->m_value = placeholder;
        reset = 1;
      }
    }
  }
  return reset;
}

QvosColHV* QvosTablePartition::GetOldColumnHighValueObject(const QvxnString& column) {
  for (POSITION pos = oldHighValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(oldHighValues_.GetNext(pos));
    if (hv->m_column == column) return hv;
  }
  return nullptr;
}

// Arranges the bounds in the order of partitionColumns_. Bounds A=10, B=20 with the order B, A
// become B=20, A=10. A column that had no bound before is skipped, and a bound whose column is no
// longer listed is dropped.
void QvosTablePartition::ReorderPartitionColumns() {
  while (!oldHighValues_.IsEmpty()) delete oldHighValues_.RemoveHead();
  for (POSITION pos = highValues_.GetHeadPosition(); pos;) {
    auto* hv = static_cast<QvosColHV*>(highValues_.GetNext(pos));
    // Copies are needed because CleanColHV deletes the originals; the final list again gets new
    // objects, as the old ones are freed at the end.
    oldHighValues_.AddTail(new QvosColHV(hv->m_column, hv->m_datatype, hv->m_value));
  }
  CleanColHV();
  for (POSITION pos = partitionColumns_.GetHeadPosition(); pos;) {
    const CString& column = partitionColumns_.GetNext(pos);
    if (QvosColHV* old = GetOldColumnHighValueObject(column))
      highValues_.AddTail(new QvosColHV(old->m_column, old->m_datatype, old->m_value));
  }
  while (!oldHighValues_.IsEmpty()) delete oldHighValues_.RemoveHead();
}

// ---- exchange ----

QvoResult QvosTablePartition::ExchangePartition() {
  QvosPartExchangePage dialog(nullptr, this, 1);
  if (dialog.DoModal() != IDOK && exchange_) {
    // A cancelled exchange is not left for a later commit to run.
    exchange_ = 0;
    UpdateModified();
  }
  return QvoResult::SUCCESS;
}
