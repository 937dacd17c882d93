/*
 * Loads a cluster's definition from the dictionary, tracks how it differs from what was loaded,
 * and writes it back as a CREATE, ALTER or DROP statement. Init and Reinit end in Load, which
 * fills the values and then snapshots them through SaveExtentState. Setters call UpdateModified,
 * which compares the values with that snapshot and has RunStatement build the SQL text without
 * running it. Commit validates, runs the same builder for real and takes a new snapshot. Clause
 * builders throw when a value cannot be written, so they are called inside guards that turn the
 * exception into a QvoResult. IsCreating decides nearly every branch: which names are used, which
 * clauses are written and whether anything is loaded.
 */
#include "qvos/qvoscluster.h"

#include <memory>
#include <stdexcept>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosclpg.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"
#include "qvosobjectsupport.h"

using qvos::Query;

namespace {

constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 1001;
constexpr UINT kMsgNoHashExpression = 1002;
constexpr UINT kMsgSize = 1004;
constexpr UINT kMsgHashKeys = 1005;
constexpr UINT kMsgNoHashKeys = 1006;
constexpr UINT kMsgNoColumns = 1007;
constexpr UINT kMsgDegree = 1602;
constexpr UINT kMsgInstances = 1603;
constexpr UINT kMsgNoDegree = 1604;
constexpr UINT kMsgNoInstances = 1605;
constexpr UINT kMsgNotInDictionary = 3475;
constexpr UINT kStrCaption = 42200;

using qvos::detail::GuardedStatement;
using qvos::detail::Message;
using qvos::detail::Quoted;
using qvos::detail::Trimmed;
using qvos::detail::TypedQuoted;

// The number goes into the statement as the digits UnsignedNumber returns, not as the text that
// was entered. Anything it rejects is thrown with the caller's message number, so each clause
// reports its own error.
CString Digits(const QvxnString& v, UINT message) {
  CString d;
  if (!qvos::UnsignedNumber(v, d)) throw qvos::RefusedValue(message);
  return d;
}

// Reads the first row only. A null or empty result gives an empty string, so callers can compare
// without checking first.
QvxnString UpperRow(const QveDataSet* rows, int column) {
  CString v = rows && rows->NumRows() > 0 ? CString(rows->GetItem(0, column)) : CString();
  v.MakeUpper();
  return v;
}

}  // namespace

// ---- construction ----

QvosCluster::QvosCluster() : QvosParallelExtentObj(37) {
  CString caption;
  caption.LoadString(kStrCaption);
  SetDialogCaption(caption);
}

QvosCluster::QvosCluster(const QvosCluster& source)
    : QvosParallelExtentObj(source),
      size_(source.size_),
      sizeUnit_(source.sizeUnit_),
      hash_(source.hash_),
      hashKeys_(source.hashKeys_),
      hashDefFun_(source.hashDefFun_),
      hashExpression_(source.hashExpression_) {
  for (POSITION pos = source.columns_.GetHeadPosition(); pos;) {
    auto* copy = new QvosColumn(*static_cast<QvosColumn*>(source.columns_.GetNext(pos)));
    // Marks the copied column as new, so ColumnsClause treats its name as typed text.
    copy->SetNew(1);
    columns_.AddTail(copy);
  }
  CString caption;
  caption.LoadString(kStrCaption);
  SetDialogCaption(caption);
}

QvosCluster::~QvosCluster() { ClearColumns(); }

// The list holds plain pointers and the cluster owns the columns, which is why the copy
// constructor clones them instead of sharing them.
void QvosCluster::ClearColumns() {
  while (!columns_.IsEmpty()) delete static_cast<QvosColumn*>(columns_.RemoveHead());
}

QvoResult QvosCluster::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // The schema has to be settled before Load, because the dictionary queries there pass
  // GetSchemaName as a parameter.
  r = qvos::detail::TakeOwnSchema(*this);
  if (r.Failed()) return r;
  if (HasParallelClauses()) {
    r = LoadParallelOptions();
    if (r.Failed()) return r;
  }
  return Load();
}

QvoResult QvosCluster::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

int QvosCluster::GetNumPages() { return IsAdvMode() ? 3 : 1; }

// Each call creates a new page. The index is not checked against the mode here: GetNumPages is
// what limits simple mode to the general page.
QvoPropertyPage* QvosCluster::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvosCLGeneralPage(this);
    case 1:
      return new QvosCLStoragePage(this);
    case 2:
      return new QvosCLAdvStoragePage(this);
    default:
      return nullptr;
  }
}

// ---- loading ----

QvoResult QvosCluster::Load() {
  QvoResult r = GuardedStatement([&] {
    LoadClusterDetails();
    LoadParallelInfo();
    LoadColumns();
    QvoResult s = LoadStorageInfo();
    // LoadStorageInfo reports failure by return value, so it is rethrown to leave through
    // GuardedStatement like the other loaders' errors. The free lists are then not read.
    if (s.Failed()) throw s;
    LoadFreeLists();
  });
  // Taken whether or not the load succeeded, so values from a partial read do not count as edits.
  SaveExtentState();
  if (IsCreating()) {
    // Nothing is loaded for a new cluster: the size and parallel settings a
    // copy brought along are still to be written by its CREATE.
    loadedSize_ = QvxnString();
    loadedSizeUnit_ = QVOS_BYTES;
    loadedParallel_ = loadedDegGiven_ = loadedInstGiven_ = 0;
    loadedDegree_ = loadedInstances_ = QvxnString();
  }
  return r;
}

void QvosCluster::LoadClusterDetails() {
  if (IsCreating()) return;
  auto rows = Query(GetSession(), "Get1ClusterDetails", {GetSchemaName(), GetObjectName()});
  // A cluster the dictionary does not hold would load as an empty one and
  // its next ALTER would name nothing: an error of its own.
  if (!rows || rows->NumRows() < 1) {
    QvoResult missing;
    missing.SetFailure("QVS", kMsgNotInDictionary, 8, 0);
    throw missing;
  }
  size_ = QvxnString(rows->GetItem(0, 0));
  // Any type other than INDEX counts as a hash cluster. The remaining columns of the row matter
  // only for those.
  hash_ = UpperRow(rows.get(), 1) == "INDEX" ? 0 : 1;
  if (!hash_) return;
  hashKeys_ = QvxnString(rows->GetItem(0, 2));
  const QvxnString function = UpperRow(rows.get(), 3);
  if (function.Find("DEFAULT") >= 0) {
    hashDefFun_ = 1;
    return;
  }
  hashDefFun_ = 0;
  // A hash on a column and a hash on an expression both end up in hashExpression_; only the query
  // differs. Sessions without DBA rights use a separate query for the expression.
  const char* action = function.Find("COLUMN") >= 0 ? "GetHashColumn"
                       : GetSession()->GetDBA()     ? "GetHashExpression"
                                                    : "GetHashExpression2M";
  auto expression = Query(GetSession(), action, {GetSchemaName(), GetObjectName()});
  hashExpression_ = expression && expression->NumRows() > 0 ? QvxnString(expression->GetItem(0, 0)) : QvxnString();
}

void QvosCluster::LoadParallelInfo() {
  if (IsCreating()) return;
  TakeParallelRow(Query(GetSession(), "Get1ClusterParallelInfo", {GetSchemaName(), GetObjectName()}).get());
}

// Precision takes priority over length, and a scale of 0 is dropped. NUMBER with 10 and 2 gives
// NUMBER(10,2), and with 10 and 0 gives NUMBER(10). VARCHAR2 with length 30 and no precision gives
// VARCHAR2(30), while DATE with length 7 stays DATE, because a length is written for three types
// only.
QvxnString QvosCluster::FormatDatatype(const QvxnString& type, const QvxnString& length, const QvxnString& precision,
                                       const QvxnString& scale) {
  if (type.IsEmpty()) return QvxnString();
  QvxnString out = type;
  if (!precision.IsEmpty() && !scale.IsEmpty() && scale != "0")
    out += "(" + precision + "," + scale + ")";
  else if (!precision.IsEmpty())
    out += "(" + precision + ")";
  else if (!length.IsEmpty() && (type == "CHAR" || type == "VARCHAR2" || type == "RAW"))
    out += "(" + length + ")";
  return out;
}

void QvosCluster::LoadColumns() {
  if (IsCreating()) return;
  auto rows = Query(GetSession(), "GetColumnDetails", {GetSchemaName(), GetObjectName()});
  // Cleared only after the query has returned, so an exception from it leaves the previous columns
  // in place.
  ClearColumns();
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto* c = new QvosColumn;
    c->SetColumnName(rows->GetItem(r, 0));
    c->SetDatatype(FormatDatatype(rows->GetItem(r, 1), rows->GetItem(r, 2), rows->GetItem(r, 3), rows->GetItem(r, 4)));
    c->SetDefaultValue(rows->GetItem(r, 5));
    columns_.AddTail(c);
  }
}

void QvosCluster::LoadFreeLists() {
  // Its own failures are of no consequence: the values stay as they are.
  try {
    auto rows = Query(GetSession(), "GetFreeListGroupForACluster", {GetSchemaName(), GetObjectName()});
    if (!rows || rows->NumRows() < 1) return;
    SetFreelistsNoUpd(rows->GetItem(0, 0));
    SetFreelistGroupsNoUpd(rows->GetItem(0, 1));
  } catch (const COleDispatchException&) {
  } catch (const std::runtime_error&) {
  }
}

// The parameters are positional: extra column, view, owner, name column, name. The first begins
// with its own comma because it continues a column list. Without a session, or without DBA rights,
// the all_clusters view is used.
void QvosCluster::AddStorageInfoParams(QveParamSet& params) {
  params.AddItem(", pct_used");
  params.AddItem(GetSession() && GetSession()->GetDBA() ? "sys.dba_clusters" : "all_clusters");
  params.AddItem(GetSchemaName().str());
  params.AddItem("cluster_name");
  params.AddItem(GetObjectName().str());
}

// ---- values ----

void QvosCluster::SetHash(int v) {
  // UpdateModified does not compare the hash settings, so for an existing cluster changing them
  // does not mark it modified. They reach the server only through CREATE.
  hash_ = v;
  UpdateModified();
}
void QvosCluster::SetHashKeys(const QvxnString& v) {
  hashKeys_ = v;
  UpdateModified();
}
void QvosCluster::SetHashDefFun(int v) {
  hashDefFun_ = v;
  UpdateModified();
}
// Column and expression share one field, since both are written after HASH IS.
void QvosCluster::SetHashColumn(const QvxnString& v) {
  hashExpression_ = v;
  UpdateModified();
}

// Any text is accepted here and SUCCESS is returned. ValidateEntries and SizeClause are what
// reject a bad size.
QvoResult QvosCluster::SetSize(const QvxnString& size, QvosUnit unit) {
  size_ = size;
  sizeUnit_ = unit;
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosCluster::SetClusterName(const QvxnString& name) {
  QvoResult r = SetObjectName(name);
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosCluster::SetClusterSchema(const QvxnString& schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvosColumn* QvosCluster::GetColumn(const QvxnString& name) const {
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (c->GetColumnName() == name) return c;
  }
  return nullptr;
}

// The cluster takes ownership: ClearColumns later deletes the column.
void QvosCluster::AddColumn(QvosColumn* column) {
  columns_.AddTail(column);
  UpdateModified();
}

void QvosCluster::RemoveColumn(QvosColumn* column) {
  columns_.RemoveColumn(column);
  UpdateModified();
}

// ---- modified state ----

void QvosCluster::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  loadedSize_ = size_;
  loadedSizeUnit_ = sizeUnit_;
  SaveParallelState();
}

// A cluster being created is never flagged as modified, yet it still gets its SQL text. Commit
// therefore tests IsCreating as well as IsModified.
void QvosCluster::UpdateModified() {
  int modified = 0;
  if (!IsCreating()) {
    // Must run before parallelChanged_ is read below.
    UpdateParallelChanged();
    modified = IsModifyStorage() || size_ != loadedSize_ || sizeUnit_ != loadedSizeUnit_ || parallelChanged_;
  }
  if ((!modified && !IsCreating()) || !GetSession())
    SetSQLText("");
  else
    RunStatement(0);
  SetModified(modified);
}

// ---- clauses ----

CString QvosCluster::QuotedSchema() const {
  // Until the cluster exists its name is text the user typed; afterwards it is the exact name the
  // dictionary holds, and must not be interpreted again.
  return IsCreating() ? TypedQuoted(GetSchemaName()) : Quoted(GetSchemaName());
}

CString QvosCluster::QuotedName() const {
  return IsCreating() ? TypedQuoted(GetObjectName()) : Quoted(GetObjectName());
}

QvxnString QvosCluster::ColumnsClause() {
  QvxnString out;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    // A key column typed for the new cluster is read as the server reads it.
    const CString name = IsCreating() || c->IsNew() ? TypedQuoted(c->GetColumnName()) : Quoted(c->GetColumnName());
    const QvxnString type = c->GetDatatypeDesc();
    // A column without a datatype would put a bare name into the list, so the whole statement is
    // refused.
    if (type.IsEmpty()) throw qvos::RefusedValue(kMsgBadName);
    if (!out.IsEmpty()) out += ", ";
    out += name + " " + type;
  }
  return out;
}

// Written only when size or unit differs from the snapshot. With an empty snapshot, 512 and
// QVOS_KILOBYTES give " SIZE 512K". A size that was loaded and then emptied gives " SIZE 0", and
// "-1" leaves the clause out.
QvxnString QvosCluster::SizeClause() {
  if (size_ == loadedSize_ && sizeUnit_ == loadedSizeUnit_) return QvxnString();
  if (size_.IsEmpty()) return " SIZE 0";
  if (Trimmed(size_) == "-1") return QvxnString();
  QvxnString out = " SIZE " + Digits(size_, kMsgSize);
  if (sizeUnit_ == QVOS_KILOBYTES) out += "K";
  if (sizeUnit_ == QVOS_MEGABYTES) out += "M";
  return out;
}

// A hash cluster using the default function with 500 keys gives " HASHKEYS 500"; with the
// expression ID it gives " HASH IS ID HASHKEYS 500".
QvxnString QvosCluster::IndexHashClause() {
  if (!hash_) return " INDEX";
  QvxnString out;
  if (!hashDefFun_) {
    // The expression is SQL the user wrote: it stands only as one piece.
    if (Trimmed(hashExpression_).IsEmpty() || !qvos::IsSingleFragment(hashExpression_))
      throw qvos::RefusedValue(kMsgNoHashExpression);
    out += " HASH IS " + qvos::BlankLineEnds(hashExpression_);
  }
  if (!hashKeys_.IsEmpty()) out += " HASHKEYS " + Digits(hashKeys_, kMsgHashKeys);
  return out;
}

QvxnString QvosCluster::ParallelClause() {
  if (!ParallelDiffers()) return QvxnString();
  return ParallelSettingsClause(false);
}

// ---- checks and statements ----

QvoResult QvosCluster::ValidateEntries() {
  QvoResult r;
  int v = 0;
  CString digits;
  // Counts and sizes stand in the statement as digits only ("-1": no SIZE).
  auto isCount = [&](const QvxnString& text) { return qvos::UnsignedNumber(text, digits); };
  // The name and the hash settings are checked only while creating, since ALTER does not write the
  // hash settings and an existing name comes from the dictionary.
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) return qvos::detail::Failure(kMsgBadName, 11);
  if (IsCreating() && hash_ && hashKeys_.IsEmpty()) return qvos::detail::Failure(kMsgNoHashKeys, 1);
  if (IsCreating() && hash_ && !hashDefFun_ && Trimmed(hashExpression_).IsEmpty())
    return qvos::detail::Failure(kMsgNoHashExpression, 1);
  // An empty size is allowed. Otherwise the text must both convert to an int and consist of
  // digits: "-5" converts but is refused, and "-1" is the one signed value let through.
  if (!size_.IsEmpty() && (!QvxnString::ConvertToInteger(size_, v) || (Trimmed(size_) != "-1" && !isCount(size_))))
    return qvos::detail::Failure(kMsgSize, 1);
  if (columns_.IsEmpty()) return qvos::detail::Failure(kMsgNoColumns, 1);
  if (!hashKeys_.IsEmpty() && (!QvxnString::ConvertToInteger(hashKeys_, v) || !isCount(hashKeys_)))
    return qvos::detail::Failure(kMsgHashKeys, 1);
  // Choosing a degree and leaving it empty gets its own message, apart from the one for a
  // malformed number. Instances work the same way below.
  if (degGiven_ && degree_.IsEmpty()) return qvos::detail::Failure(kMsgNoDegree, 11);
  if (!degree_.IsEmpty() && (!QvxnString::ConvertToInteger(degree_, v) || !isCount(degree_)))
    return qvos::detail::Failure(kMsgDegree, 1);
  if (instGiven_ && instances_.IsEmpty()) return qvos::detail::Failure(kMsgNoInstances, 11);
  if (!instances_.IsEmpty() && (!QvxnString::ConvertToInteger(instances_, v) || !isCount(instances_)))
    return qvos::detail::Failure(kMsgInstances, 1);
  // Every name and piece the statement carries, before it runs.
  r = GuardedStatement([&] {
    // The returned text is discarded. These calls are made for the exceptions they throw, so a bad
    // name is reported before anything runs.
    QuotedSchema();
    QuotedName();
    if (IsCreating()) {
      ColumnsClause();
      IndexHashClause();
    }
  });
  if (r.Failed()) return r;
  return ValidateStorage();
}

// With execute 0 the statement is only collected for display; with 1 it is run. Parameters are
// matched by position: CREATE gets eight, while ALTER gets six because the columns and the hash
// clause are left out.
QvoResult QvosCluster::RunStatement(int execute) {
  QvxnString text;
  QvoResult r = qvos::detail::Guarded([&] {
    if (!GetSession()) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(QuotedSchema().str());
    p.AddItem(QuotedName().str());
    if (IsCreating()) p.AddItem(ColumnsClause().str());
    p.AddItem(SizeClause().str());
    p.AddItem(TablespaceClause().str());
    p.AddItem(StorageClause().str());
    if (IsCreating()) p.AddItem(IndexHashClause().str());
    // An empty string keeps the parameter count the same when there are no parallel clauses.
    p.AddItem(HasParallelClauses() ? ParallelClause().str() : std::string());
    qvos::detail::RunOrCollect(GetSession(), IsCreating() ? "CreateCluster" : "AlterCluster", p, execute, text);
  });
  if (r.Failed())
    SetSQLText(Message(1200, "QVX"));
  else if (!execute)
    SetSQLText(text);
  return r;
}

QvoResult QvosCluster::Commit() {
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = ValidateEntries();
  if (r.Failed()) return r;
  CWaitCursor wait;
  r = RunStatement(1);
  if (r.Failed()) return r;
  if (IsCreating()) {
    // The cluster exists now, under its names as the dictionary holds them:
    // every later statement names it so.
    CString schema, name;
    // Must happen before SetCreating(FALSE): from then on the names are quoted exactly as stored.
    // An unquoted emp_clu, for example, is EMP_CLU in the dictionary.
    qvos::NormaliseTypedName(GetSchemaName(), schema);
    qvos::NormaliseTypedName(GetObjectName(), name);
    SetSchemaName(schema);
    SetObjectName(name);
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      CString stored;
      if (qvos::NormaliseTypedName(c->GetColumnName(), stored)) c->SetColumnName(stored);
      c->SetNew(0);
    }
    SetCreating(FALSE);
  }
  // The snapshot comes first, so that UpdateModified finds no difference, clears the modified flag
  // and empties the SQL text.
  SaveExtentState();
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosCluster::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropCluster", [&](QveParamSet& p) {
    // Schema first and then name, the same order RunStatement uses.
    p.AddItem(QuotedSchema().str());
    p.AddItem(QuotedName().str());
  });
}
