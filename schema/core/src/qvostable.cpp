/*
 * Models one table for editing and turns its state into CREATE, ALTER and partition statements.
 * Init and Reinit read the dictionary through LoadTable, SaveExtentState keeps the result as a
 * baseline, and the setters call UpdateModified, which compares the two and has BuildStatements(0)
 * write the SQL text. Commit first makes ValidateForCommit write the clauses as a trial, then
 * BuildStatements(1) runs the statements and the baseline moves forward. The lists own their
 * objects through raw pointers. Columns taken out of use are parked in detached_ until the table
 * is destroyed, so pointers to them stay valid. Refused names and values travel as exceptions and
 * become a QvoResult.
 */
#include "qvos/qvostable.h"

#include <algorithm>
#include <set>
#include <utility>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosnestedtableitem.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostablepartition.h"
#include "qvos/qvostbcl.h"
#include "qvos/qvostbpa.h"
#include "qvos/qvostbst.h"
#include "qvos/qvostbcn.h"
#include "qvos/qvoslobstoragepage.h"
#include "qvos/qvostbge.h"
#include "qvosobjectsupport.h"

using qvos::Query;

namespace {

constexpr const char* kSource = "qvostb";
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgRawLength = 1008;
constexpr UINT kMsgBadDefault = 1009;
constexpr UINT kMsgBadCheck = 1011;
constexpr UINT kMsgBadQuery = 1016;
constexpr UINT kMsgObjectColumnItems = 1018;
constexpr UINT kMsgDegree = 1602;
constexpr UINT kMsgInstances = 1603;
constexpr UINT kMsgNoDegree = 1604;
constexpr UINT kMsgNoInstances = 1605;
constexpr UINT kMsgDrop = 3401;
constexpr UINT kMsgNoClusterColumn = 3404;
constexpr UINT kMsgNoColumns = 3405;
constexpr UINT kMsgCannotCalc1 = 3471;
constexpr UINT kMsgCannotCalc2 = 3472;
constexpr UINT kMsgNewConstraint = 3502;
constexpr UINT kMsgScratchName = 3547;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgPartColumns = 6051;
constexpr UINT kMsgPartColumnRemoved = 6052;
constexpr UINT kMsgBadHighValue = 6048;
constexpr UINT kMsgAfterMaxValue = 6057;
constexpr UINT kMsgScratchTooLong = 6058;
constexpr UINT kMsgNoObjectType = 6084;
constexpr UINT kStrEmptyStorageCreate = 42654;
constexpr UINT kStrEmptyStorageAlter = 42655;
constexpr UINT kStrTimeUnit1 = 42656;
constexpr UINT kStrTimeUnit2 = 42657;

using qvos::detail::GuardedStatement;
using qvos::detail::Message;
using qvos::detail::Quoted;
using qvos::detail::Trimmed;
using qvos::detail::TypedQuoted;

void Notice(const QvxnString& text, UINT number, UINT style = MB_OK) {
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = style;
  box.messageNumber = number;
  plat::ui::ShowMessageBox(box);
}

// Same box as Notice, but the pressed button is returned for a question.
int Answer(const QvxnString& text, UINT number, UINT style) {
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = style;
  box.messageNumber = number;
  return plat::ui::ShowMessageBox(box);
}

bool IsLobType(const QvxnString& t) { return t == "BLOB" || t == "CLOB" || t == "NCLOB"; }

// These are the types whose row size the storage estimate can work out; one column of another type
// makes AreValidEntries return 0.
bool IsSizedType(const QvxnString& t) {
  return t == "NUMBER" || t == "DATE" || t == "ROWID" || t == "MLSLABEL" || t == "CHAR" || t == "VARCHAR2" ||
         t == "RAW";
}

// A text default in single quotes, each quote inside written twice.
CString QuotedLiteral(const CString& v) {
  std::string out = "'";
  for (char c : v.str()) {
    // Control characters, line ends among them, are refused instead of written. The cast matters
    // where char is signed: a byte above 0x7F would be negative and count as a control character.
    // The text it's comes out as 'it''s'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) throw qvos::RefusedValue(kMsgBadDefault);
    out += c;
    if (c == '\'') out += '\'';
  }
  return CString(out + "'");
}

// A default read from the dictionary: a quoted literal loses its quotes (a
// doubled quote inside becomes one); otherwise every single quote goes.
CString LoadedDefault(const std::string& v) {
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
    std::string out;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      out += v[i];
      // Skips the second quote of a doubled pair, so 'it''s' loads as it's. The bound i + 2 < size
      // keeps the closing quote from being taken for the second half of a pair.
      if (v[i] == '\'' && v[i + 1] == '\'' && i + 2 < v.size()) ++i;
    }
    return CString(out);
  }
  std::string out;
  for (char c : v)
    if (c != '\'') out += c;
  return CString(out);
}

// " DEFAULT " and a default as a statement writes it: an expression of a
// NUMBER, a DATE or an object type as it stands, when it is one expression;
// any other built-in type's default as one quoted literal.
QvxnString DefaultClause(const QvxnString& builtIn, const QvxnString& value) {
  if (builtIn.IsEmpty() || builtIn == "NUMBER" || builtIn == "DATE") {
    // For a DATE, SYSDATE is written as DEFAULT SYSDATE and evaluated by the server; for a
    // VARCHAR2 the same text becomes the literal 'SYSDATE'.
    if (!qvos::IsSingleExpression(value)) throw qvos::RefusedValue(kMsgBadDefault);
    return " DEFAULT " + qvos::BlankLineEnds(value);
  }
  return " DEFAULT " + QuotedLiteral(value);
}

bool IsMaxValue(const QvxnString& v) {
  CString t(v);
  t.Trim();
  return t.CompareNoCase("MAXVALUE") == 0;
}

// The message that refuses a partition's bounds (6047 for a missing one,
// 6048 for one that is no literal), or 0.
UINT BoundsProblem(const QvosTablePartition& p) {
  // The placeholder is the text a bound shows until a value is given, so it counts as missing like
  // an empty one. The first bad bound decides the message.
  const QvxnString placeholder = Message(6045);
  for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos;) {
    const auto* hv = static_cast<const QvosColHV*>(p.GetColHVList().GetNext(pos));
    CString v(hv->m_value);
    v.Trim();
    if (v.IsEmpty() || hv->m_value == placeholder) return 6047;
    if (!qvos::IsBoundLiteral(v)) return kMsgBadHighValue;
  }
  return 0;
}

// The throwing form of BoundsProblem, for use while statements are written or checked.
void CheckBounds(const QvosTablePartition& p) {
  if (const UINT problem = BoundsProblem(p)) throw qvos::RefusedValue(problem);
}

// Whether a partition bounded by `next` may follow one bounded by `prev`:
// nothing follows bounds that are all MAXVALUE, nor a first MAXVALUE bound
// a first bound that is none.
bool CanFollow(const QvosTablePartition& prev, const QvosTablePartition& next) {
  const CObList &a = prev.GetColHVList(), &b = next.GetColHVList();
  // Without bounds on the earlier partition there is nothing to compare. After (MAXVALUE, 10) a
  // partition (MAXVALUE, 20) may follow, but (5, 1) may not; after (MAXVALUE) nothing may.
  if (a.IsEmpty()) return true;
  bool allMax = true;
  for (POSITION pos = a.GetHeadPosition(); pos;)
    if (!IsMaxValue(static_cast<const QvosColHV*>(a.GetNext(pos))->m_value)) allMax = false;
  if (allMax) return false;
  const bool firstMax = IsMaxValue(static_cast<const QvosColHV*>(a.GetHead())->m_value);
  return !firstMax || (!b.IsEmpty() && IsMaxValue(static_cast<const QvosColHV*>(b.GetHead())->m_value));
}

// The pending split copy of a partition in the table's list.
const QvosTablePartition* SplitCopyOf(const CObList& partitions, const QvosTablePartition* parent) {
  for (POSITION pos = partitions.GetHeadPosition(); pos;) {
    const auto* q = static_cast<const QvosTablePartition*>(partitions.GetNext(pos));
    // IsSplit marks the pending copy, IsItSplitted the partition being split. The copy points back
    // to its partition through GetSplitParent.
    if (q->IsSplit() && q->GetSplitParent() == parent) return q;
  }
  return nullptr;
}

}  // namespace

// ---- construction ----

QvosTable::QvosTable() : QvosParallelExtentObj(39) {
  CString caption;
  caption.LoadString(42525);
  SetDialogCaption(caption);
}

// Makes a draft of a new table from an existing one: the columns count as new, the constraints
// lose their names, and the source's schema is remembered so that LoadMiscDetails can offer it
// first.
QvosTable::QvosTable(const QvosTable& source)
    : QvosParallelExtentObj(source),
      cluster_(source.cluster_),
      clusterColumnCount_(source.clusterColumnCount_),
      subquery_(source.subquery_),
      uniqueStatus_(source.uniqueStatus_),
      primaryStatus_(source.primaryStatus_),
      thirdStatus_(source.thirdStatus_),
      uniqueExcSchema_(source.uniqueExcSchema_),
      uniqueExcTable_(source.uniqueExcTable_),
      primaryExcSchema_(source.primaryExcSchema_),
      primaryExcTable_(source.primaryExcTable_),
      uniqueCascade_(source.uniqueCascade_),
      primaryCascade_(source.primaryCascade_),
      objectTable_(source.objectTable_),
      objectTypeSchema_(source.objectTypeSchema_),
      objectTypeName_(source.objectTypeName_),
      wizardMode_(source.wizardMode_),
      attributeLobStorage_(source.attributeLobStorage_),
      copiedSchema_(source.GetSchemaName()) {
  for (POSITION pos = source.columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(source.columns_.GetNext(pos));
    c->SetNew(1);
    columns_.AddTail(new QvosColumn(*c));
  }
  for (POSITION pos = source.constraints_.GetHeadPosition(); pos;) {
    auto* copy = new QvosConstraint(*static_cast<QvosConstraint*>(source.constraints_.GetNext(pos)));
    // The constraint's columns are looked up by its name, so they must be read before the name is
    // emptied on the next step. The name goes because it is already taken by the source's
    // constraint.
    if (!copy->IsInitialized()) LoadConstraintColumns(copy);
    copy->SetConstraintName("");
    constraints_.AddTail(copy);
  }
  for (int i = 0; i < source.uniqueColumns_.GetSize(); ++i) uniqueColumns_.Add(source.uniqueColumns_.GetAt(i));
  CString caption;
  caption.LoadString(42525);
  SetDialogCaption(caption);
  // LOB storage settings are read again from the source table, one object for each LOB path of its
  // columns. The columns must be copied before this, as the LOB objects are tied to the new table.
  CStringList paths;
  const_cast<QvosTable&>(source).GetColumnLobPaths(paths);
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    const QvxnString path = paths.GetNext(pos);
    auto* lob = new QvosLobStorage(this, path);
    lob->Init(path, GetSession(), source.GetName(), 1);
    lobs_.AddLobStorage(lob);
  }
  for (POSITION pos = source.objectAttrs_.GetHeadPosition(); pos;) {
    auto* a = static_cast<QvosColumn*>(source.objectAttrs_.GetNext(pos));
    a->SetNew(1);
    objectAttrs_.AddTail(new QvosColumn(*a));
  }
}

// Parked columns are freed here and nowhere else in the class, which keeps pointers to them valid
// for the life of the table.
QvosTable::~QvosTable() {
  ClearAll();
  while (!detached_.IsEmpty()) delete static_cast<QvosColumn*>(detached_.RemoveHead());
}

// Empties the current and the loaded lists but leaves detached_ alone, so a Reinit does not free
// columns that were parked earlier. Partitions go through RemovePartitionList because split copies
// need their own order of deletion.
void QvosTable::ClearAll() {
  RemovePartitionList();
  while (!columns_.IsEmpty()) delete static_cast<QvosColumn*>(columns_.RemoveHead());
  while (!loadedColumns_.IsEmpty()) delete static_cast<QvosColumn*>(loadedColumns_.RemoveHead());
  while (!constraints_.IsEmpty()) delete static_cast<QvosConstraint*>(constraints_.RemoveHead());
  while (!loadedConstraints_.IsEmpty()) delete static_cast<QvosConstraint*>(loadedConstraints_.RemoveHead());
  while (!nestedTables_.IsEmpty()) delete static_cast<QvosNestedTableItem*>(nestedTables_.RemoveHead());
  while (!objectAttrs_.IsEmpty()) delete static_cast<QvosColumn*>(objectAttrs_.RemoveHead());
  RemoveAllLobStorages();
}

QvoResult QvosTable::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // The parallel options come before the table: LoadTable ends in UpdateModified, which may write
  // a parallel clause and needs to know which parts the server supports.
  if (HasParallelClauses()) {
    r = LoadParallelOptions();
    if (r.Failed()) return r;
  }
  return LoadTable();
}

// Resets by hand what loading does not overwrite. objectTable_ must be 0 first, because
// LoadIsObjectTable returns without touching it when the server has no object support.
QvoResult QvosTable::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  CWaitCursor wait;
  ClearAll();
  uniqueStatus_ = primaryStatus_ = thirdStatus_ = 0;
  uniqueColumns_.RemoveAll();
  uniqueExcSchema_.Empty();
  uniqueExcTable_.Empty();
  primaryExcSchema_.Empty();
  primaryExcTable_.Empty();
  uniqueCascade_ = primaryCascade_ = 0;
  m_calcInputsChanged = 0;
  m_lobStorageChanged = 0;
  objectTable_ = 0;
  return LoadTable();
}

// ---- loading ----

QvoResult QvosTable::LoadTable() {
  // The order matters: the object table flag picks the branch, and cluster_ must be known before
  // the columns and the storage, since both are read differently for a clustered table. A failed
  // storage result is thrown so that the remaining steps are skipped.
  QvoResult r = GuardedStatement([&] {
    LoadIsObjectTable();
    if (objectTable_) {
      if (!GetSession()->IsOptionSupported(1)) QmrAssertFailedLine(kSource, 3);
      LoadObjectTableInfo();
      if (!IsCreating()) {
        QvoResult s = LoadStorageInfo();
        if (s.Failed()) throw s;
      }
      LoadFreeListInfo();
      LoadConstraints();
      LoadNestedTableInfo();
      return;
    }
    LoadMiscDetails();
    LoadParallelInfo();
    LoadClusterColumnCount();
    LoadColumns();
    if (!IsCreating()) {
      // A clustered table has no segment of its own, so its storage is that of the cluster.
      QvoResult s = cluster_.IsEmpty() ? LoadStorageInfo() : LoadClusterStorageInfo(GetSchemaName(), cluster_);
      if (s.Failed()) throw s;
    }
    LoadFreeListInfo();
    LoadConstraints();
    LoadNestedTableInfo();
    if (GetSession()->IsOptionSupported(0)) LoadTableType();
  });
  // Runs after a failed load as well: what was read becomes the baseline, so a half-loaded table
  // does not show up as edited.
  SaveExtentState();
  UpdateModified();
  return r;
}

// Leaves the flag as it was for a table being created, where the user chooses the kind, and for a
// server without object support.
void QvosTable::LoadIsObjectTable() {
  if (IsCreating() || !GetSession()->IsOptionSupported(1)) return;
  auto rows = Query(GetSession(), "GetIsObjectTable", {GetSchemaName(), GetObjectName()});
  objectTable_ = rows && rows->NumRows() > 0 && CString(rows->GetItem(0, 0)) == "TRUE";
}

// The type's schema and name become empty when the query has no row. The attributes are read by
// the same code as columns, into a list of their own.
void QvosTable::LoadObjectTableInfo() {
  if (IsCreating()) return;
  auto rows = Query(GetSession(), "GetObjectTableInfo", {GetSchemaName(), GetObjectName()});
  objectTypeSchema_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
  objectTypeName_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 1)) : QvxnString();
  ReadColumns(objectAttrs_, "GetColumnDetailsObjects");
}

void QvosTable::LoadMiscDetails() {
  if (IsCreating()) {
    // For a new table the schema is the one it was copied from, else the one already set, else the
    // default. If that is still empty, OwnSchemaName asks the server for the connected user.
    const CString chosen = !copiedSchema_.IsEmpty()    ? CString(copiedSchema_)
                           : GetSchemaName().IsEmpty() ? GetDefaultSchemaName()
                                                       : CString(GetSchemaName());
    SetSchemaName(qvos::OwnSchemaName(GetSession(), chosen));
    return;
  }
  auto rows = Query(GetSession(), "Get1TableMiscDetails", {GetSchemaName(), GetObjectName()});
  cluster_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

void QvosTable::LoadParallelInfo() {
  if (IsCreating()) return;
  TakeParallelRow(Query(GetSession(), "Get1TableParallelInfo", {GetSchemaName(), GetObjectName()}).get());
}

// Needed only to write the CLUSTER clause of a CREATE, so existing tables skip it. The action
// ending in 2M serves sessions without DBA views. No row gives 0, and ClusterClause then finds no
// key columns.
void QvosTable::LoadClusterColumnCount() {
  if (!IsCreating() || cluster_.IsEmpty()) return;
  auto rows = Query(GetSession(), GetSession()->GetDBA() ? "GetClusterColumnCount" : "GetClusterColumnCount2M",
                    {GetSchemaName(), cluster_});
  clusterColumnCount_ = rows && rows->NumRows() > 0 ? QvxxUtility::TStrToInt(rows->GetItem(0, 0).c_str()) : 0;
}

void QvosTable::LoadColumns() {
  if (IsCreating()) return;
  const bool objects = GetSession()->IsOptionSupported(1) != 0;
  ReadColumns(columns_, objects ? "GetColumnDetailsObjects" : "GetColumnDetails");
}

// Replaces the list with one column per row and leaves each one marked unmodified. The old columns
// are deleted only after the query has succeeded, so a failing query keeps them.
void QvosTable::ReadColumns(QvosColumnList& into, const char* action) {
  const bool objects = GetSession()->IsOptionSupported(1) != 0;
  auto rows = Query(GetSession(), action, {GetSchemaName(), GetObjectName()});
  while (!into.IsEmpty()) delete static_cast<QvosColumn*>(into.RemoveHead());
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto item = [&](int c) { return QvxnString(rows->GetItem(r, c)); };
    auto* c = new QvosColumn;
    c->SetColumnName(item(0));
    const QvxnString type = item(1);
    c->SetDatatype(type);
    if (!QvosColumn::IsPredefinedType(type) && objects) {
      c->SetDatatypeSchema(item(7));
      c->SetDatatypeRef(item(8));
      // A scope is kept only for a REF that the server reports as scoped; otherwise both scope
      // names are emptied.
      const bool scoped = item(8) == "REF" && item(9) == "YES";
      c->SetScopeSchema(scoped ? item(10) : QvxnString());
      c->SetScopeTable(scoped ? item(11) : QvxnString());
    } else if (type == "NUMBER") {
      // A NUMBER takes its length and precision from cells 3 and 4, other types from cells 2 and
      // 3.
      c->SetLength(item(3));
      c->SetPrecision(item(4));
    } else {
      c->SetLength(item(2));
      c->SetPrecision(item(3));
    }
    const std::string dflt = item(5).str();
    // Defaults of NUMBER and DATE are expressions and keep their quotes; for other types the
    // literal is unwrapped, and DefaultClause puts the quotes back when it writes.
    c->SetDefaultValue(type == "NUMBER" || type == "DATE" ? CString(dflt) : LoadedDefault(dflt));
    c->SetNotNull(item(6) == "N");
    // The old name is what ties a renamed column to the partition column list, see
    // UpdatePartitionColList.
    c->SetOldColumnName(c->GetColumnName());
    c->SetOldDatatype(type);
    // One extra query per column finds the cluster key column it belongs to. Object attributes are
    // read into another list and take no part in a cluster.
    if (!cluster_.IsEmpty() && &into == &columns_) {
      const bool dba = GetSession()->GetDBA();
      auto cc =
          dba ? Query(GetSession(), "GetAssocClusterColumn", {GetSchemaName(), cluster_, GetObjectName(), item(0)})
              : Query(GetSession(), "GetAssocClusterColumn2M", {cluster_, GetObjectName(), item(0)});
      c->SetClusterColumnName(cc && cc->NumRows() > 0 ? QvxnString(cc->GetItem(0, 0)) : QvxnString());
    } else {
      c->SetClusterColumnName("");
    }
    // The setters above count as edits, so the marks are cleared last; otherwise a freshly loaded
    // table would look changed.
    c->MarkUnmodified();
    into.AddColumn(c);
  }
}

// Turns the dictionary's type letter into the word used by the clauses: P, U, C and R. Rows with V
// are left out. Any other letter still gives an entry, but one without a type.
void QvosTable::LoadConstraints() {
  if (IsCreating()) return;
  auto rows = Query(GetSession(), "ConstraintList", {GetSchemaName(), GetObjectName()});
  while (!constraints_.IsEmpty()) delete static_cast<QvosConstraint*>(constraints_.RemoveHead());
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto item = [&](int c) { return QvxnString(rows->GetItem(r, c)); };
    const QvxnString letter = item(1);
    if (letter == "V") continue;
    auto* c = new QvosConstraint;
    c->SetConstraintName(item(0));
    if (letter == "P") {
      c->SetConstraintType("PRIMARY");
    } else if (letter == "U") {
      c->SetConstraintType("UNIQUE");
    } else if (letter == "C") {
      c->SetConstraintType("CHECK");
      c->SetCheckConstraint(item(2));
    } else if (letter == "R") {
      c->SetConstraintType("FOREIGN");
      c->SetRefdSchema(item(3));
      c->SetRefdConstraintName(item(4));
      // The referenced key may be in another schema, so its table is looked up with the owner from
      // the row; without an owner there is nothing to ask for.
      if (!item(3).IsEmpty()) {
        auto t = Query(GetSession(), "GetReferencedTable", {item(3), item(4)});
        c->SetRefdTable(t && t->NumRows() > 0 ? QvxnString(t->GetItem(0, 0)) : QvxnString());
      }
      c->SetCascadeOnDelete(item(5) == "CASCADE");
    }
    c->SetDisable(item(6) == "DISABLED", 1);
    c->SetNew(0);
    // The list owns the constraint before its columns are read, so a failure there does not leak
    // it.
    constraints_.AddConstraint(c);
    LoadConstraintColumns(c);
  }
}

void QvosTable::LoadNestedTableInfo() {
  if (IsCreating() || !GetSession()->IsOptionSupported(1)) return;
  auto rows = Query(GetSession(), "GetNestedTableNamesCols", {GetSchemaName(), GetObjectName()});
  while (!nestedTables_.IsEmpty()) delete static_cast<QvosNestedTableItem*>(nestedTables_.RemoveHead());
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto* n = new QvosNestedTableItem;
    n->m_storageTable = n->m_loadedStorageTable = CString(rows->GetItem(r, 0));
    n->m_column = n->m_loadedColumn = CString(rows->GetItem(r, 1));
    nestedTables_.AddTail(n);
  }
}

// Guarded on its own, so a server that refuses this query does not end the load of the table.
// Without a row the values stay as they are.
QvoResult QvosTable::LoadFreeListInfo() {
  return GuardedStatement([&] {
    auto rows =
        Query(GetSession(), GetSession()->GetDBA() ? "GetFreeListGroupForATable" : "GetFreeListGroupForATable2M",
              {GetSchemaName(), GetObjectName()});
    if (!rows || rows->NumRows() < 1) return;
    SetFreelistsNoUpd(CString(rows->GetItem(0, 0)));
    SetFreelistGroupsNoUpd(CString(rows->GetItem(0, 1)));
  });
}

// Keeps the server's answer as text; LoadPartitions stops at once when it is NO.
void QvosTable::LoadTableType() {
  if (IsCreating()) return;
  auto rows = Query(GetSession(), "GetTableType", {GetSchemaName(), GetObjectName()});
  tableType_ = rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, 0)) : QvxnString();
}

// Reads a constraint's columns once; the initialized mark keeps a second call from adding them
// again. For a foreign key the referenced column at position r pairs with the table's own column
// at position r, so both queries must return the key order.
QvoResult QvosTable::LoadConstraintColumns(QvosConstraint* constraint) {
  if (!constraint) {
    QmrAssertFailedLine(kSource, 1);
    return QvoResult::SUCCESS;
  }
  if (constraint->IsInitialized()) return QvoResult::SUCCESS;
  return GuardedStatement([&] {
    constraint->SetInitialize(1);
    auto rows = Query(GetSession(), "GetConstraintColumns", {GetSchemaName(), constraint->GetConstraintName()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) constraint->AddColumn(CString(rows->GetItem(r, 0)), "");
    if (constraint->GetConstraintType() == "FOREIGN") {
      auto refd = Query(GetSession(), "GetConstraintColumns",
                        {constraint->GetRefdSchema(), constraint->GetRefdConstraintName()});
      for (int r = 0; refd && r < refd->NumRows(); ++r) constraint->SetRefdColumnAt(r, CString(refd->GetItem(r, 0)));
    }
  });
}

// A new constraint, or a table not yet created, has nothing in the dictionary and counts as
// success.
QvoResult QvosTable::LoadConstraintDetails(QvosConstraint* constraint) {
  if (!constraint || constraint->IsNew() || IsCreating()) return QvoResult::SUCCESS;
  return GuardedStatement([&] {
    const QvxnString name = constraint->GetConstraintName();
    auto rows = Query(GetSession(), "Get1ConstraintDetails", {GetSchemaName(), GetObjectName(), name});
    // Gives an empty text when the query found no row, which saves a test at each use below.
    auto item = [&](int c) { return rows && rows->NumRows() > 0 ? QvxnString(rows->GetItem(0, c)) : QvxnString(); };
    constraint->SetDisable(item(0) == "DISABLED" ? 1 : 0, 1);
    constraint->SetRefdSchema(item(1));
    constraint->SetRefdConstraintName(item(2));
    if (!item(1).IsEmpty()) {
      // The referenced key is looked up in its own schema, which may be another.
      auto ref = Query(GetSession(), "Get1ConstraintRef", {item(1), item(2)});
      constraint->SetRefdTable(ref && ref->NumRows() > 0 ? QvxnString(ref->GetItem(0, 0)) : QvxnString());
    }
    if (item(3) == "CASCADE") constraint->SetCascadeOnDelete(1);
    constraint->SetCheckConstraint(item(4));
    // The type is found by asking about each column of the table, so this costs one query per
    // column. Only U, P and R set a type here; other constraints keep the one they have.
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto* column = static_cast<QvosColumn*>(columns_.GetNext(pos));
      auto types = Query(GetSession(), "GetConstraintTypeFor1Col", {GetSchemaName(), name, column->GetColumnName()});
      for (int r = 0; types && r < types->NumRows(); ++r) {
        const CString letter = CString(types->GetItem(r, 0));
        if (letter == "U") constraint->SetConstraintType("UNIQUE");
        if (letter == "P") constraint->SetConstraintType("PRIMARY");
        if (letter == "R") constraint->SetConstraintType("FOREIGN");
      }
    }
  });
}

// Supplies the pieces of the shared storage query in the order it takes them: an extra column, the
// view, the owner, the name column and the name. Object tables are listed in views of their own,
// and the sys.dba views are used only with DBA access.
void QvosTable::AddStorageInfoParams(QveParamSet& params) {
  const bool dba = GetSession()->GetDBA();
  params.AddItem(", pct_used");
  params.AddItem(objectTable_ ? (dba ? "sys.dba_object_tables" : "all_object_tables")
                              : (dba ? "sys.dba_tables" : "all_tables"));
  params.AddItem(GetSchemaName().str());
  params.AddItem("table_name");
  params.AddItem(GetObjectName().str());
}

// Replaces the partitions and the partition columns with what the server has. An empty table type
// does not stop it, only NO does.
void QvosTable::LoadPartitions() {
  if (tableType_ == "NO") return;
  CWaitCursor wait;
  RemovePartitionList();
  auto details = Query(GetSession(), "GetTPartitionDetails0", {GetSchemaName(), GetObjectName()});
  auto columns = Query(GetSession(), "GetPartitionColumns", {GetSchemaName(), GetObjectName()});
  partColumns_.RemoveAll();
  for (int i = 0; columns && i < columns->NumRows(); ++i) partColumns_.AddTail(CString(columns->GetItem(i, 0)));
  for (int r = 0; details && r < details->NumRows(); ++r) {
    auto* p = new QvosTablePartition(this);
    // The partition loads itself from a name of three parts, such as SALES.ORDERS.P1.
    const CString name =
        CString(GetSchemaName()) + "." + CString(GetObjectName()) + "." + CString(details->GetItem(r, 0));
    QvoResult loaded = p->Init(name.GetString(), GetSession(), 1);
    // A partition that fails to load is deleted here because no list owns it yet; those loaded
    // before it stay in the list.
    if (loaded.Failed()) {
      delete p;
      throw COleDispatchException(loaded.GetErrorText().GetString(), 0);
    }
    // The old name is the one the server knows, and statements address the partition by it until a
    // rename has run.
    p->SetOldName(p->GetPartName());
    partitions_.AddTail(p);
  }
}

// ---- columns, constraints, keys ----

QvosColumn* QvosTable::GetColumn(const QvxnString& name) const {
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (c->GetColumnName() == name) return c;
  }
  return nullptr;
}

// Gives the position from 0, or -1 for a column that is not in the list, null included.
int QvosTable::GetColumnIndex(const QvosColumn* column) const {
  int i = 0;
  for (POSITION pos = columns_.GetHeadPosition(); pos; ++i)
    if (columns_.GetNext(pos) == column) return i;
  return -1;
}

QvxnString QvosTable::GetColDataTypeStr(const QvxnString& name) const {
  const QvosColumn* c = GetColumn(name);
  return c ? c->GetDatatype() : QvxnString();
}

void QvosTable::AddColumn(QvosColumn* column) {
  columns_.AddColumn(column);
  UpdateModified();
}

// The nested table items and the partitioning are cleaned up first, because both read the column
// and it may be gone once the list has removed it.
void QvosTable::RemoveColumn(QvosColumn* column) {
  if (!column) return;
  RemoveNestedTableInfo(column);
  RemovePartitionedColumn(column);
  columns_.RemoveColumn(column);
  UpdateModified();
}

// GetNext has already moved pos on, so when the column is found pos stands on its follower, or is
// null at the end of the list.
QvosColumn* QvosTable::GetNextColumn(const QvosColumn* column) const {
  for (POSITION pos = columns_.GetHeadPosition(); pos;)
    if (columns_.GetNext(pos) == column) return pos ? static_cast<QvosColumn*>(columns_.GetAt(pos)) : nullptr;
  return nullptr;
}

// Null means either that the column is the first one or that it is not in the list.
QvosColumn* QvosTable::GetPrevColumn(const QvosColumn* column) const {
  QvosColumn* prev = nullptr;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (c == column) return prev;
    prev = c;
  }
  return nullptr;
}

// Each partition holds one bound per partition column, so taking one column away leaves the bounds
// without meaning. The whole partitioning is dropped and the user is told.
void QvosTable::RemovePartitionedColumn(const QvosColumn* column) {
  if (!column || !column->IsPartitionedColumn()) return;
  partColumns_.RemoveAll();
  RemovePartitionList();
  Notice(Message(kMsgPartColumnRemoved), kMsgPartColumnRemoved);
  CheckPartitionColumns();
}

void QvosTable::UpdatePartitionColList() {
  // Without partition columns no name can be replaced: the columns (each
  // typed name makes one) need no walk.
  for (POSITION pos = partColumns_.IsEmpty() ? nullptr : columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (!c->IsPartitionedColumn()) continue;
    for (POSITION p = partColumns_.GetHeadPosition(); p;) {
      // GetNext moves p on, so the position is saved first to replace the entry just read. If
      // REGION is renamed to AREA, the entry REGION becomes AREA at the same place.
      POSITION at = p;
      if (partColumns_.GetNext(p) == c->GetOldColumnName()) partColumns_.SetAt(at, c->GetColumnName());
    }
  }
  PartitionColumnsUpdate();
  CheckPartitionColumns();
}

// The order counts: (A, B) and (B, A) are different partition keys. The counts are compared first,
// so both walks end together.
BOOL QvosTable::CompareLists() const {
  if (partColumns_.GetCount() != loadedPartColumns_.GetCount()) return FALSE;
  for (POSITION a = partColumns_.GetHeadPosition(), b = loadedPartColumns_.GetHeadPosition(); a && b;)
    if (partColumns_.GetNext(a) != loadedPartColumns_.GetNext(b)) return FALSE;
  return TRUE;
}

// Adds one item per path with the column filled in; the storage name is left for the user to give.
void QvosTable::AddNestedTableInfo(const CStringList& paths) {
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    auto* n = new QvosNestedTableItem;
    n->m_column = paths.GetNext(pos);
    nestedTables_.AddTail(n);
  }
  UpdateModified();
}

// Takes out the new items that belong to a new column being removed. Items and columns the server
// already has are left alone.
void QvosTable::RemoveNestedTableInfo(const QvosColumn* column) {
  if (!column || !column->IsNew() || !GetSession() || !GetSession()->IsOptionSupported(1)) return;
  const CString key = QvxnString::GetTamberId(column->GetColumnName());
  for (POSITION pos = nestedTables_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* n = static_cast<QvosNestedTableItem*>(nestedTables_.GetNext(pos));
    if (!n->IsNew()) continue;
    // Cuts the item's path down to its first name. From "ITEMS"."LINES" the leading quote goes,
    // then the text up to the next quote or dot stays, which is ITEMS.
    std::string part = n->m_column.str();
    part.erase(0, part.find_first_not_of(' ') == std::string::npos ? part.size() : part.find_first_not_of(' '));
    if (!part.empty() && part[0] == '"') part.erase(0, 1);
    part = part.substr(0, part.find_first_of("\"."));
    if (CString(part) == key) {
      nestedTables_.RemoveAt(at);
      delete n;
    }
  }
  UpdateModified();
}

void QvosTable::RemoveAllNestedTableInfo() {
  if (!GetSession() || !GetSession()->IsOptionSupported(1)) return;
  while (!nestedTables_.IsEmpty()) delete static_cast<QvosNestedTableItem*>(nestedTables_.RemoveHead());
  UpdateModified();
}

// Choosing another cluster makes the old assignment of columns meaningless, so each column loses
// its key column and gets index -1 for unassigned. A failed count is only traced, and the new
// cluster is still taken.
void QvosTable::SetCluster(const QvxnString& name) {
  if (name == cluster_) return;
  cluster_ = name;
  QvoResult r = GuardedStatement([&] { LoadClusterColumnCount(); });
  if (r.Failed()) QmrTrace("The cluster's key is not known: %s\n", r.GetErrorText().GetString());
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    c->SetClusterColumnName("");
    c->SetClusterColumnIdx(-1);
  }
  UpdateModified();
}

void QvosTable::RemoveTableColumns() {
  while (!columns_.IsEmpty()) detached_.AddTail(columns_.RemoveHead());
}

void QvosTable::SetIsObjectTable(int v) {
  objectTable_ = v;
  UpdateModified();
}

// The type of an object table is fixed once the table exists, so this is accepted only while
// creating; otherwise the assert is reported and nothing changes. The type name follows the same
// rule.
void QvosTable::SetObjectTableTypeSchema(const QvxnString& text) {
  if (!IsCreating()) {
    QmrAssertFailedLine(kSource, 4);
    return;
  }
  objectTypeSchema_ = text;
  UpdateModified();
}

void QvosTable::SetObjectTableTypeName(const QvxnString& text) {
  if (!IsCreating()) {
    QmrAssertFailedLine(kSource, 5);
    return;
  }
  objectTypeName_ = text;
  UpdateModified();
}

// Fills the attribute list from the chosen type. The former attributes are parked, not freed. The
// schema and name of the type must be set before the call, as both go into the query.
void QvosTable::GetObjectTableAttrsFromType() {
  if (!GetSession()->IsOptionSupported(1)) QmrAssertFailedLine(kSource, 6);
  if (!objectTable_) QmrAssertFailedLine(kSource, 7);
  auto rows = Query(GetSession(), "GetOTAttrInfo", {objectTypeSchema_, objectTypeName_});
  while (!objectAttrs_.IsEmpty()) detached_.AddTail(objectAttrs_.RemoveHead());
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto item = [&](int c) { return QvxnString(rows->GetItem(r, c)); };
    auto* a = new QvosColumn;
    a->SetColumnName(item(1));
    const QvxnString type = item(3);
    a->SetDatatype(type);
    if (!QvosColumn::IsPredefinedType(type)) {
      a->SetDatatypeSchema(item(2));
      a->SetDatatypeRef(item(4));
    } else if (type == "NUMBER") {
      // As in ReadColumns, a NUMBER reads its sizes one cell further on than other built-in types.
      a->SetLength(item(6));
      a->SetPrecision(item(7));
    } else {
      a->SetLength(item(5));
      a->SetPrecision(item(6));
    }
    a->SetScopeSchema("");
    a->SetScopeTable("");
    a->SetDefaultValue("");
    a->SetNotNull(0);
    a->SetClusterColumnName("");
    objectAttrs_.AddColumn(a);
  }
}

void QvosTable::RemoveObjectTableAttrs() {
  while (!objectAttrs_.IsEmpty()) detached_.AddTail(objectAttrs_.RemoveHead());
  UpdateModified();
}

void QvosTable::SetTableName(const QvxnString& name) {
  SetObjectName(name);
  UpdateModified();
}

void QvosTable::SetTableSchema(const QvxnString& name) {
  SetSchemaName(name);
  UpdateModified();
}

void QvosTable::SetSubqueryText(const QvxnString& text) {
  subquery_ = text;
  UpdateModified();
}

// A dropped constraint stays in the list until the commit, because the DROP clause is written from
// it, so it must not be counted here.
int QvosTable::GetValidConstraintCount() const {
  int n = 0;
  for (POSITION pos = constraints_.GetHeadPosition(); pos;)
    n += !static_cast<QvosConstraint*>(constraints_.GetNext(pos))->IsDropped();
  return n;
}

// With loadDetails an existing constraint is read again from the dictionary first. Null can
// therefore mean that the details failed to load, not just that the name is unknown.
QvosConstraint* QvosTable::GetConstraint(const QvxnString& name, int loadDetails) {
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    if (c->GetConstraintName() != name) continue;
    if (loadDetails && !c->IsNew() && LoadConstraintDetails(c).Failed()) return nullptr;
    return c;
  }
  return nullptr;
}

QvxnString QvosTable::GetNewConstraintName() const {
  const CString format = Message(kMsgNewConstraint);
  QvxnString out;
  // With two new constraints already in the list the format receives 3.
  out.Format(format.GetString(), constraints_.GetNewCount() + 1);
  return out;
}

void QvosTable::AddConstraint(QvosConstraint* constraint) {
  constraints_.AddConstraint(constraint);
  UpdateModified();
}

void QvosTable::RemoveConstraint(QvosConstraint* constraint) {
  constraints_.RemoveConstraint(constraint);
  UpdateModified();
}

// The two keys take a status from 0 to 3, the third item from 0 to 2. Another item or a status out
// of range gives FALSE.
BOOL QvosTable::IsStatus(int item, int status) const {
  if (item == kUniqueKey && status >= 0 && status <= 3) return uniqueStatus_ == status;
  if (item == kPrimaryKey && status >= 0 && status <= 3) return primaryStatus_ == status;
  if (item == kThirdItem && status >= 0 && status <= 2) return thirdStatus_ == status;
  return FALSE;
}

void QvosTable::SetStatus(int item, int status) {
  if (item == kUniqueKey) uniqueStatus_ = status;
  if (item == kPrimaryKey) primaryStatus_ = status;
  // Status 3 does not exist for the third item and is stored as 0.
  if (item == kThirdItem) thirdStatus_ = status == 3 ? 0 : status;
  UpdateModified();
}

QvxnString QvosTable::GetUniqueColumn(int index) const {
  return index >= 0 && index < uniqueColumns_.GetSize() ? QvxnString(uniqueColumns_.GetAt(index)) : QvxnString();
}

// The list holds a name once. Adding one that is there, or removing one that is not, changes
// nothing and does not rebuild the statement.
void QvosTable::SetUniqueColumn(const QvxnString& name, int add) {
  int at = -1;
  for (int i = 0; i < uniqueColumns_.GetSize(); ++i)
    if (uniqueColumns_.GetAt(i) == name) at = i;
  if (add && at < 0) {
    uniqueColumns_.Add(CString(name));
    UpdateModified();
  } else if (!add && at >= 0) {
    uniqueColumns_.RemoveAt(at);
    UpdateModified();
  }
}

// ---- partitions ----

void QvosTable::CopyLists(const CStringList& source, CStringList& target) {
  target.RemoveAll();
  for (POSITION pos = source.GetHeadPosition(); pos;) target.AddTail(source.GetNext(pos));
}

// Creates a partition, lets the user fill it in its own dialog and adds it to the table. When the
// dialog does not succeed the partition is deleted and null returned; otherwise the list owns it
// and the caller gets a plain pointer.
QvosTablePartition* QvosTable::AddNewPartition(const CStringList& columns) {
  auto* p = new QvosTablePartition(this);
  // Marked as new before Init, so that it is set up as a partition to be created and not as one
  // the server has.
  p->SetNew(1);
  p->SetCreating(TRUE);
  CopyLists(columns, p->GetPartitionColumnList());
  p->Init("", GetSession(), 1);
  p->SetParent(GetObjectName());
  p->SetPartOwner(GetSchemaName());
  // One bound per partitioning column, to be given in the sheet.
  for (POSITION pos = columns.GetHeadPosition(); pos;) {
    const CString& column = columns.GetNext(pos);
    p->AddColHV(new QvosColHV(column, GetColDataTypeStr(column), ""));
  }
  if (p->LaunchDialog().Failed()) {
    delete p;
    return nullptr;
  }
  p->SetTsName(p->GetTablespace());
  p->SetOldName(p->GetPartName());
  partitions_.AddTail(p);
  UpdateModified();
  return p;
}

// Only marks the partition; it stays in the list until the commit writes the DROP, and AfterAlter
// then deletes it.
void QvosTable::DropTablePartition(QvosTablePartition* partition) {
  CWaitCursor wait;
  partition->SetDropPartition(1);
  UpdateModified();
}

// Takes a partition out of the model at once, unlike DropTablePartition. Returns 0 and leaves the
// pointer alone when it is not in this table.
int QvosTable::RemovePartition(QvosTablePartition* partition) {
  POSITION pos = partitions_.Find(partition);
  if (!pos) return 0;
  partitions_.RemoveAt(pos);
  // A partition being split takes its pending copy with it.
  if (partition->IsItSplitted()) {
    for (POSITION p = partitions_.GetHeadPosition(); p;) {
      POSITION at = p;
      if (static_cast<QvosTablePartition*>(partitions_.GetNext(p))->GetSplitParent() == partition)
        partitions_.RemoveAt(at);
    }
  }
  if (partition->IsSplit())
    partition->CancelSplit();  // the partition being split deletes its copy
  else
    delete partition;
  UpdateModified();
  return 1;
}

void QvosTable::RemovePartitionList() {
  // Split copies first: their partition being split deletes them.
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    // The position is saved before GetNext moves on. The entry must leave the list before
    // CancelSplit deletes the object, or the final loop would delete it again.
    POSITION at = pos;
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    if (p->IsSplit() && p->GetSplitParent()) {
      partitions_.RemoveAt(at);
      p->CancelSplit();
    }
  }
  while (!partitions_.IsEmpty()) delete static_cast<QvosTablePartition*>(partitions_.RemoveHead());
}

// The result says whether the name is free: 1 when it is, 0 after telling the user that a
// partition already has it.
int QvosTable::CheckPartExist(const QvxnString& name) {
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    if (static_cast<QvosTablePartition*>(partitions_.GetNext(pos))->GetPartName() == name) {
      QvxnMsgDlg box("Duplicate Partition");
      box.DoModal(0);
      return 0;
    }
  }
  return 1;
}

void QvosTable::PartitionColumnsUpdate() {
  int last = 0;
  for (POSITION pos = partitions_.GetHeadPosition(); pos;)
    last = static_cast<QvosTablePartition*>(partitions_.GetNext(pos))->PartitionColumnsUpdate();
  if (last) Notice(Message(kMsgPartColumns), kMsgPartColumns);
}

// Partitions share one set of partition columns, so a new set is copied into each of them before
// it reorders its bounds.
void QvosTable::UpdateManagePartitions(const CStringList& columns) {
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    CopyLists(columns, p->GetPartitionColumnList());
    p->ReorderPartitionColumns();
  }
}

// ---- pages ----

int QvosTable::GetNumPages() {
  if (!IsAdvMode()) return 1;
  const int lobs = IsRelease8() && AreLobColumns() > 0 ? 1 : 0;
  if (objectTable_) return 3 + lobs;
  if (IsCreating() && GetSession() && GetSession()->IsOptionSupported(0)) return 6 + lobs;
  return 5 + lobs;
}

// Returns a new page for the caller to take over, or null out of range. For a table being created
// with partitioning the order is general, constraints, cluster, partitions, storage, advanced
// storage, then LOB storage if there is any. For an existing table storage moves up to index 3.
QvoPropertyPage* QvosTable::GetPageAt(int index) {
  const int count = GetNumPages();
  if (index < 0 || index >= count) return nullptr;
  if (index == 0) return new QvosTBGeneralPage(this);
  // With LOB columns the LOB storage page closes the set.
  const bool partitioning = IsCreating() && GetSession() && GetSession()->IsOptionSupported(0);
  const int withoutLobs = objectTable_ ? 3 : partitioning ? 6 : 5;
  if (IsAdvMode() && count > withoutLobs && index == count - 1)
    return new QvosTBLobStoragePage(this, IsCreating() ? IDD_LOB_STORAGE : IDD_LOB_STORAGE_EXISTING);
  if (index == 1) return new QvosTBConstraintPage(this);
  // An object table's third page is its storage.
  if (objectTable_) return index == 2 ? new QvosTBStoragePage(this) : nullptr;
  if (index == 2) return new QvosTBClusterPage(this);
  // A table being created on a server with partitioning has its partitioning page before the storage.
  const int storage = partitioning ? 4 : 3;
  if (partitioning && index == 3) return new QvosTBPartitionPage(this);
  if (index == storage) return new QvosTBStoragePage(this);
  if (index == storage + 1) return new QvosTBAdvStoragePage(this);
  return nullptr;
}

// ---- loaded copies and change detection ----

void QvosTable::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  loadedCluster_ = cluster_;
  while (!loadedColumns_.IsEmpty()) delete static_cast<QvosColumn*>(loadedColumns_.RemoveHead());
  for (POSITION pos = columns_.GetHeadPosition(); pos;)
    loadedColumns_.AddTail(new QvosColumn(*static_cast<QvosColumn*>(columns_.GetNext(pos))));
  while (!loadedConstraints_.IsEmpty()) delete static_cast<QvosConstraint*>(loadedConstraints_.RemoveHead());
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* source = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    auto* copy = new QvosConstraint(*source);
    // The new mark is set explicitly so that the saved copy agrees with its source.
    copy->SetNew(source->IsNew());
    loadedConstraints_.AddTail(copy);
  }
  loadedSubquery_ = subquery_;
  loadedUniqueStatus_ = uniqueStatus_;
  loadedPrimaryStatus_ = primaryStatus_;
  loadedThirdStatus_ = thirdStatus_;
  SaveParallelState();
  m_lobStorageChanged = 0;
  for (POSITION pos = nestedTables_.GetHeadPosition(); pos;) {
    auto* n = static_cast<QvosNestedTableItem*>(nestedTables_.GetNext(pos));
    n->m_loadedStorageTable = n->m_storageTable;
    n->m_loadedColumn = n->m_column;
  }
}

// Ends one hold on updates. Only the last release acts, and then once, however many setters asked
// in between; the request is cleared before the call so it cannot fire twice.
void QvosTable::ReleaseUpdates() {
  if (--updatesHeld_ == 0 && std::exchange(updateAsked_, false)) UpdateModified();
}

// Recomputes the change flags from scratch, so an edit that is taken back clears its flag. The
// flags stay 0 while creating, since there is no server state to differ from; the CREATE text is
// written anyway.
void QvosTable::UpdateModified() {
  if (updatesHeld_ > 0) {
    updateAsked_ = true;
    return;
  }
  int changed = 0;
  columnsChanged_ = constraintsChanged_ = parallelChanged_ = partitionChanged_ = objectAttrsChanged_ = 0;
  if (!IsCreating()) {
    for (POSITION pos = columns_.GetHeadPosition(); pos && !columnsChanged_;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      columnsChanged_ = c->IsNew() || c->WasModified();
    }
    // A changed column may be a LOB column, so the list of LOB paths has to be fetched again.
    // GetLobColumns clears the mark.
    if (columnsChanged_) m_lobColumnsStale = 1;
    for (POSITION pos = constraints_.GetHeadPosition(); pos && !constraintsChanged_;) {
      auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
      constraintsChanged_ = c->IsNew() || c->IsModified();
    }
    UpdateParallelChanged();
    // The first partition that has any pending change decides.
    for (POSITION pos = partitions_.GetHeadPosition(); pos && !partitionChanged_;) {
      auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
      partitionChanged_ = p->IsNew() || (!p->IsNew() && p->IsModifyStorage()) || p->IsItSplitted() || p->IsExchange() ||
                          p->IsDropPartition() || p->IsRename() || p->IsTruncateDS() || p->IsTruncateRS() ||
                          p->IsMergePartition() || p->IsRebuildUnLInd() || p->IsMakeLocalIndUns();
    }
    // The estimate depends on the row size, so with changed columns both the initial and the next
    // extent have to be worked out again.
    if (columnsChanged_ && m_calcInputsChanged) m_initialRowsChanged = m_growthChanged = 1;
    for (POSITION pos = objectAttrs_.GetHeadPosition(); pos && !objectAttrsChanged_;)
      objectAttrsChanged_ = AttributeQualifies(static_cast<QvosColumn*>(objectAttrs_.GetNext(pos)));
    changed = cluster_ != loadedCluster_ || columnsChanged_ || objectAttrsChanged_ || subquery_ != loadedSubquery_ ||
              constraintsChanged_ || partitionChanged_ || parallelChanged_ || thirdStatus_ != loadedThirdStatus_;
  }
  // With automatic calculation the estimate's inputs stand in for the storage fields, otherwise
  // the edited storage fields count.
  const int modified = (GetAutoCalc() ? (changed || m_calcInputsChanged) : (changed || IsModifyStorage())) ||
                       m_lobStorageChanged || forceModified_;
  // The force mark works for one update only; SetLobAttributeStorage sets it.
  forceModified_ = 0;
  // An unchanged existing table has no statement to show, and without a session none can be
  // written.
  if ((!modified && !IsCreating()) || !GetSession()) {
    SetSQLText("");
    SetModified(modified);
    return;
  }
  BuildStatements(0);
  SetModified(modified);
}

// ---- clause builders ----

CString QvosTable::QuotedSchema() const {
  // While creating, the name is what the user typed and is treated as the server would treat a
  // typed name; afterwards it is the stored name and is quoted as it stands.
  return IsCreating() ? TypedQuoted(GetSchemaName()) : Quoted(GetSchemaName());
}

CString QvosTable::QuotedTable() const { return IsCreating() ? TypedQuoted(GetObjectName()) : Quoted(GetObjectName()); }

QvxnString QvosTable::ConstraintClause(const QvosConstraint* constraint) {
  QvxnString out;
  if (!constraint) return out;
  // The constraint writes its names quoted and its condition only as one condition.
  if (constraint->GetConstraintType() == "CHECK" && !qvos::IsSingleExpression(constraint->GetCheckConstraint()))
    throw qvos::RefusedValue(kMsgBadCheck);
  if (!constraint->ConstraintClause(out)) throw qvos::RefusedValue(kMsgBadName);
  return out;
}

QvxnString QvosTable::NewConstraintsClause() {
  QvxnString out;
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    if (!c->IsNew()) continue;
    const QvxnString text = ConstraintClause(c);
    // The separator is written only between two texts that are not empty, so a constraint that
    // yields nothing leaves no stray comma.
    if (!text.IsEmpty() && !out.IsEmpty()) out += ", ";
    out += text;
  }
  return out;
}

QvxnString QvosTable::ColumnClause(const QvosColumn* column) {
  return column ? KeptColumnClause(*column) : QvxnString();
}

// A statement rebuilt after each edit writes the clause of a column again
// only when the column changed since, or the form it is written in did.
const QvxnString& QvosTable::KeptColumnClause(const QvosColumn& column) {
  QvosColumn::WrittenClause& w = column.GetWrittenClause();
  // Form 1 is the full clause of a new column, form 0 the changes of an existing one. Both come
  // from the same column, so the revision alone cannot tell whether the kept text still fits.
  const int form = column.IsNew() || IsCreating() ? 1 : 0;
  if (w.revision != column.GetRevision() || w.form != form) {
    w.text = WriteColumnClause(&column);  // a refused column keeps nothing
    w.revision = column.GetRevision();
    w.form = form;
  }
  return w.text;
}

// A new column is written in full. For an existing one only the changed parts follow the name, as
// MODIFY expects: a column whose only change is the null rule gives its name and NOT NULL.
QvxnString QvosTable::WriteColumnClause(const QvosColumn* column) {
  QvxnString out;
  const bool isNew = column->IsNew() || IsCreating();
  out = isNew ? TypedQuoted(column->GetColumnName()) : Quoted(column->GetColumnName());
  // The datatype as the server reads it: "varchar2(30)" is a VARCHAR2.
  const QvxnString builtIn = qvos::BuiltInDatatype(*column);
  // These three are worked out before the branch because an object type has to refuse them, while
  // a built-in type writes them at the end.
  const bool uniqueItem = (isNew || column->UniqueWasModified()) && column->IsUnique();
  const bool refItem =
      (isNew || column->RefdSchemaWasModified() || column->RefdTableWasModified() || column->RefdColumnWasModified()) &&
      !column->GetRefdColumn().IsEmpty();
  const bool checkItem = (isNew || column->CheckCondWasModified()) && !column->GetCheckCond().IsEmpty();
  // An empty built-in name means the column has a user-defined type.
  if (builtIn.IsEmpty()) {
    if (!GetSession()->IsOptionSupported(1)) QmrAssertFailedLine(kSource, 2);
    // These items are not written for an object type: refused, never dropped.
    if (uniqueItem || refItem || checkItem) throw qvos::RefusedValue(kMsgObjectColumnItems);
    if (isNew || column->DatatypeWasModified() || column->DatatypeSchemaWasModified() ||
        column->DatatypeRefWasModified()) {
      const QvxnString desc = column->GetDatatypeDesc();
      if (desc.IsEmpty()) throw qvos::RefusedValue(kMsgBadName);
      out += " " + desc;
    }
    if (!column->GetDefaultValue().IsEmpty()) out += DefaultClause(builtIn, column->GetDefaultValue());
    // A scope is written only when the REF column is first made; the schema part is left out when
    // none is given.
    if (isNew && column->GetDatatypeRef() == "REF" && !column->GetScopeTable().IsEmpty()) {
      out += " SCOPE IS ";
      if (!column->GetScopeSchema().IsEmpty()) out += Quoted(column->GetScopeSchema()) + ".";
      out += Quoted(column->GetScopeTable());
    }
    // NULL is written out as well, since in a MODIFY leaving it away would keep an earlier NOT
    // NULL.
    if (isNew || column->NotNullWasModified()) out += column->IsNotNull() ? " NOT NULL" : " NULL";
    return out;
  }
  if (isNew || column->DatatypeWasModified() || column->LengthWasModified() || column->PrecisionWasModified()) {
    const QvxnString desc = column->GetDatatypeDesc();
    if (desc.IsEmpty()) throw qvos::RefusedValue(kMsgBadName);
    out += " " + desc;
  }
  if ((isNew || column->DefaultValueWasModified()) && !column->GetDefaultValue().IsEmpty())
    out += DefaultClause(builtIn, column->GetDefaultValue());
  if (isNew || column->NotNullWasModified()) out += column->IsNotNull() ? " NOT NULL" : " NULL";
  if (uniqueItem) out += " UNIQUE";
  if (refItem)
    out += " REFERENCES " + Quoted(column->GetRefdSchema()) + "." + Quoted(column->GetRefdTable()) + " (" +
           Quoted(column->GetRefdColumn()) + ")";
  if (checkItem) {
    if (!qvos::IsSingleExpression(column->GetCheckCond())) throw qvos::RefusedValue(kMsgBadCheck);
    out += " CHECK (" + qvos::BlankLineEnds(column->GetCheckCond()) + ")";
  }
  return out;
}

// The columns clause written again keeps the parts of the columns that stand
// as they stood, up to the first column changed, added, moved or removed, and
// writes the rest: typing a column's name at the end writes that column only.
void QvosTable::JoinColumns() {
  // A kept text that is not as its parts say (never lent back) is written whole.
  if (joinedColumns_.size() != (joinedParts_.empty() ? 0 : joinedParts_.back().end)) joinedParts_.clear();
  // With columns A, B and C and a change in B, the walk stops with k = 1 and pos on B. The text is
  // cut back to the end of A, and B and C are written again.
  POSITION pos = columns_.GetHeadPosition();
  size_t k = 0;
  for (; pos && k < joinedParts_.size(); ++k) {
    const POSITION here = pos;
    const auto* c = static_cast<const QvosColumn*>(columns_.GetNext(pos));
    const ColumnPart& part = joinedParts_[k];
    // A part stays valid only for the same object with the same revision in the same form. The
    // pointer catches a column that was moved, added or removed, the revision one that was edited.
    if (part.column != c || part.revision != c->GetRevision() || part.form != (c->IsNew() || IsCreating() ? 1 : 0)) {
      pos = here;
      break;
    }
  }
  joinedParts_.resize(k);
  joinedColumns_.resize(k ? joinedParts_.back().end : 0);
  if (!k) joinedColumns_ = " (";
  for (; pos; ++k) {
    const auto* c = static_cast<const QvosColumn*>(columns_.GetNext(pos));
    const QvxnString& clause = KeptColumnClause(*c);  // a refused column ends the clause kept before it
    if (k) joinedColumns_ += ", ";
    joinedColumns_ += clause.str();
    // The recorded end is the length right after this clause and before any comma, so cutting the
    // text there also removes the separator that followed.
    joinedParts_.push_back({c, c->GetRevision(), c->IsNew() || IsCreating() ? 1 : 0, joinedColumns_.size()});
  }
}

// The joined columns, then the new constraints, closed.
void QvosTable::CloseColumnsClause(std::string& text, const QvxnString& cons) {
  // The 4 makes room for the ", " before the constraints and the ") " at the end, two characters
  // each.
  text.reserve(text.size() + cons.GetLength() + 4);
  if (!cons.IsEmpty()) {
    text += ", ";
    text += cons.str();
  }
  text += ") ";
}

// Works on a copy, so the kept columns text stays open for JoinColumns to extend. Without columns
// the result is empty, as for a table made from a query.
QvxnString QvosTable::CreateColumnsClause() {
  if (columns_.IsEmpty()) return QvxnString();
  JoinColumns();
  const QvxnString cons = NewConstraintsClause();
  QvxnString out;
  std::string& text = out.str();
  text.reserve(joinedColumns_.size() + cons.GetLength() + 4);
  text = joinedColumns_;
  CloseColumnsClause(text, cons);
  return out;
}

// Writes the columns in the order of the cluster key, not of the table. With a count of 2, column
// B at index 0 and column A at index 1 give (B, A). An index that no column has is passed over,
// and the first column with an index wins.
QvxnString QvosTable::ClusterClause() {
  if (cluster_.IsEmpty()) return QvxnString();
  QvxnString out = " CLUSTER " + QuotedSchema() + "." + Quoted(cluster_) + " (";
  bool first = true;
  for (int i = 0; i < clusterColumnCount_; ++i) {
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      if (c->GetClusterColumnIdx() != i) continue;
      if (!first) out += ", ";
      out += c->IsNew() || IsCreating() ? TypedQuoted(c->GetColumnName()) : Quoted(c->GetColumnName());
      first = false;
      break;
    }
  }
  return out + ")";
}

// Covers constraints the server already has whose state was switched; new and dropped ones are
// left out. DisableConstraintsClause is its mirror image.
QvxnString QvosTable::EnableConstraintsClause() {
  QvxnString out;
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    if (c->IsDisableModified() && !c->IsNew() && !c->IsDisabled() && !c->IsDropped())
      out += " ENABLE CONSTRAINT " + Quoted(c->GetConstraintName());
  }
  return out;
}

QvxnString QvosTable::DisableConstraintsClause() {
  QvxnString out;
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    if (c->IsDisableModified() && !c->IsNew() && c->IsDisabled() && !c->IsDropped())
      out += " DISABLE CONSTRAINT " + Quoted(c->GetConstraintName());
  }
  return out;
}

QvxnString QvosTable::DropConstraintsClause() {
  QvxnString out;
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    // A constraint that is new and dropped never reached the server, so there is nothing to drop
    // there.
    if (!c->IsDropped() || c->IsNew()) continue;
    out += " DROP CONSTRAINT " + Quoted(c->GetConstraintName());
    if (c->IsDropCascaded()) out += " CASCADE";
  }
  return out;
}

// A query over several lines is written on one: its line ends outside quotes are blanks.
QvxnString QvosTable::AsQueryClause() {
  return subquery_.IsEmpty() ? QvxnString() : QvxnString(" AS " + qvos::BlankLineEnds(subquery_));
}

// New columns and new constraints share one ADD list: columns A and B with one constraint give
// ADD(A, B, constraint). With neither the clause is empty.
QvxnString QvosTable::AddColumnsClause() {
  QvxnString cols;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (!c->IsNew()) continue;
    if (!cols.IsEmpty()) cols += ", ";
    cols += KeptColumnClause(*c);
  }
  const QvxnString cons = NewConstraintsClause();
  if (!cols.IsEmpty()) return " ADD(" + cols + (cons.IsEmpty() ? QvxnString() : QvxnString(", " + cons)) + ")";
  if (!cons.IsEmpty()) return " ADD(" + cons + ")";
  return QvxnString();
}

QvxnString QvosTable::ModifyColumnsClause() {
  QvxnString cols;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    // New columns belong to the ADD clause; writing them here too would alter a column that does
    // not exist yet.
    if (c->IsNew() || !c->WasModified()) continue;
    if (!cols.IsEmpty()) cols += ", ";
    cols += KeptColumnClause(*c);
  }
  return cols.IsEmpty() ? cols : QvxnString(" MODIFY(" + cols + ")");
}

QvxnString QvosTable::ParallelClause() {
  // An unchanged setting is left out of the statement altogether, so the server keeps what it has.
  if (!ParallelDiffers()) return QvxnString();
  return ParallelSettingsClause(false);
}

QvxnString QvosTable::NestedTableClause() {
  QvxnString out;
  for (POSITION pos = nestedTables_.GetHeadPosition(); pos;) {
    auto* n = static_cast<QvosNestedTableItem*>(nestedTables_.GetNext(pos));
    if (!n->IsNew()) continue;
    // The column path goes into the statement as it stands, hence the check; the storage name is
    // quoted instead.
    if (!qvos::IsIdentifierPath(n->m_column)) throw qvos::RefusedValue(kMsgBadName);
    if (!out.IsEmpty()) out += ",";
    out += " NESTED TABLE " + n->m_column + " STORE AS " + TypedQuoted(n->m_storageTable);
  }
  return out;
}

// The key columns come from the bounds of the first partition, so the partitions must share the
// same columns in the same order. A missing bound is let through so that a half-filled draft can
// still be shown; ValidateForCommit refuses it. A value that is no literal throws here as well.
QvxnString QvosTable::PartitionByRangeClause() {
  if (partitions_.IsEmpty()) return QvxnString();
  auto* first = static_cast<QvosTablePartition*>(partitions_.GetHead());
  QvxnString out = " PARTITION BY RANGE ( ";
  bool firstCol = true;
  for (POSITION pos = first->GetColHVList().GetHeadPosition(); pos; firstCol = false) {
    auto* hv = static_cast<QvosColHV*>(first->GetColHVList().GetNext(pos));
    if (!firstCol) out += ", ";
    out += TypedQuoted(hv->m_column);
  }
  out += " ) ";
  bool firstPart = true;
  for (POSITION pos = partitions_.GetHeadPosition(); pos; firstPart = false) {
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    out += firstPart ? " (" : " ,";
    out += " PARTITION " + TypedQuoted(p->GetPartName()) + " VALUES LESS THAN ( ";
    // Only literals stand between the parentheses.
    if (BoundsProblem(*p) == kMsgBadHighValue) throw qvos::RefusedValue(kMsgBadHighValue);
    bool firstValue = true;
    for (POSITION hp = p->GetColHVList().GetHeadPosition(); hp; firstValue = false) {
      if (!firstValue) out += ", ";
      out += static_cast<QvosColHV*>(p->GetColHVList().GetNext(hp))->m_value;
    }
    out += ") " + p->SegmentClause() + p->LoggingClause();
  }
  return out + ") ";
}

// These are the attribute properties a table can set by itself; the datatype comes from the object
// type. UpdateModified uses the same test, so an attribute marks the table as changed exactly when
// it has something to write.
bool QvosTable::AttributeQualifies(const QvosColumn* a) const {
  return a->DefaultValueWasModified() || a->NotNullWasModified() || a->ScopeSchemaWasModified() ||
         a->ScopeTableWasModified();
}

// Writes the name and the changed properties of one attribute. The datatype is left out because
// the type defines it, and the scope applies to REF attributes only.
QvxnString QvosTable::AttributeClause(const QvosColumn* attribute) {
  QvxnString out;
  if (!attribute) return out;
  out = Quoted(attribute->GetColumnName());
  const QvxnString builtIn = qvos::BuiltInDatatype(*attribute);
  const QvxnString& value = attribute->GetDefaultValue();
  if (!builtIn.IsEmpty()) {
    if (attribute->DefaultValueWasModified() && !value.IsEmpty()) out += DefaultClause(builtIn, value);
  } else {
    if (!GetSession()->IsOptionSupported(1)) QmrAssertFailedLine(kSource, 9);
    if (attribute->DefaultValueWasModified() && !value.IsEmpty()) out += DefaultClause(builtIn, value);
    if ((attribute->ScopeSchemaWasModified() || attribute->ScopeTableWasModified()) &&
        attribute->GetDatatypeRef() == "REF" && !attribute->GetScopeTable().IsEmpty()) {
      out += " SCOPE IS ";
      if (!attribute->GetScopeSchema().IsEmpty()) out += Quoted(attribute->GetScopeSchema()) + ".";
      out += Quoted(attribute->GetScopeTable());
    }
  }
  if (attribute->NotNullWasModified()) out += attribute->IsNotNull() ? " NOT NULL" : " NULL";
  return out;
}

QvxnString QvosTable::AttributeClauses() {
  QvxnString attrs;
  for (POSITION pos = objectAttrs_.GetHeadPosition(); pos;) {
    auto* a = static_cast<QvosColumn*>(objectAttrs_.GetNext(pos));
    if (!AttributeQualifies(a)) continue;
    if (!attrs.IsEmpty()) attrs += ", ";
    attrs += AttributeClause(a);
  }
  return attrs;
}

QvxnString QvosTable::ObjectTableCreateClause() {
  if (objectAttrs_.IsEmpty()) return QvxnString();
  const QvxnString attrs = AttributeClauses();
  const QvxnString cons = NewConstraintsClause();
  if (attrs.IsEmpty() && cons.IsEmpty()) return QvxnString();
  // Without an attribute the list starts with the constraints.
  if (attrs.IsEmpty()) return " (" + cons + ") ";
  return " (" + attrs + (cons.IsEmpty() ? QvxnString() : QvxnString(", " + cons)) + ") ";
}

// An object table takes its columns from the type, so only constraints can be added.
QvxnString QvosTable::ObjectTableAddClause() {
  const QvxnString cons = NewConstraintsClause();
  return cons.IsEmpty() ? cons : QvxnString(" ADD(" + cons + ")");
}

QvxnString QvosTable::ObjectTableModifyClause() {
  const QvxnString attrs = AttributeClauses();
  return attrs.IsEmpty() ? attrs : QvxnString(" MODIFY(" + attrs + ")");
}

// ---- statements ----

QvoResult QvosTable::ValidateForCommit() {
  QvoResult r;
  CString stored;
  if (IsCreating() && !qvos::NormaliseTypedName(GetObjectName(), stored)) return qvos::detail::Failure(kMsgBadName, 11);
  if (IsCreating()) {
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      CString typedSize;
      // A RAW needs a size, given either in the length field or inside the typed datatype, as in
      // RAW(16).
      if (qvos::BuiltInDatatype(*c, &typedSize) == "RAW" && c->GetLength().IsEmpty() && typedSize.IsEmpty())
        return qvos::detail::Failure(kMsgRawLength, 1);
    }
  }
  if (!cluster_.IsEmpty()) {
    int mapped = 0;
    for (POSITION pos = columns_.GetHeadPosition(); pos;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      // At least one column has to be assigned to the cluster key. A new column counts only when
      // it also has an index, because ClusterClause finds columns by index.
      if (!c->GetClusterColumnName().IsEmpty() && !(c->IsNew() && c->GetClusterColumnIdx() == -1)) ++mapped;
    }
    if (!mapped) return qvos::detail::Failure(kMsgNoClusterColumn, 1);
  }
  // A table without columns is accepted only when a query supplies them.
  if (!objectTable_ && columns_.IsEmpty() && subquery_.IsEmpty()) return qvos::detail::Failure(kMsgNoColumns, 1);
  if (objectTable_ && (objectTypeSchema_.IsEmpty() || objectTypeName_.IsEmpty()))
    return qvos::detail::Failure(kMsgNoObjectType, 1);
  // The converted number is not used; v only receives it while the text is tested. The clause
  // itself is written from the text.
  int v = 0;
  if (degGiven_ && degree_.IsEmpty()) return qvos::detail::Failure(kMsgNoDegree, 11);
  if (!degree_.IsEmpty() && !QvxnString::ConvertToInteger(degree_, v)) return qvos::detail::Failure(kMsgDegree, 1);
  if (instGiven_ && instances_.IsEmpty()) return qvos::detail::Failure(kMsgNoInstances, 11);
  if (!instances_.IsEmpty() && !QvxnString::ConvertToInteger(instances_, v))
    return qvos::detail::Failure(kMsgInstances, 1);
  // Every name and value the statements carry, before any of them runs.
  r = GuardedStatement([&] {
    // The results of these calls are thrown away. They are made because each one throws when a
    // name or value cannot be written, so the same builders do the checking and the writing.
    QuotedSchema();
    QuotedTable();
    if (objectTable_) {
      if (IsCreating()) {
        TypedQuoted(objectTypeSchema_);
        TypedQuoted(objectTypeName_);
        ObjectTableCreateClause();
      } else {
        ObjectTableAddClause();
        ObjectTableModifyClause();
      }
      DropConstraintsClause();
      EnableConstraintsClause();
      DisableConstraintsClause();
    } else if (IsCreating()) {
      CreateColumnsClause();
      ClusterClause();
    } else {
      AddColumnsClause();
      ModifyColumnsClause();
      DropConstraintsClause();
      EnableConstraintsClause();
      DisableConstraintsClause();
    }
    ParallelClause();
    NestedTableClause();
    // The names of the partition operations.
    for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
      auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
      // A split copy is reached through its partition and has its own check in the next loop.
      if (p->IsSplit()) continue;
      if (!p->IsNew()) Quoted(p->GetOldPartName());
      if (p->IsNew() || p->IsRename()) TypedQuoted(p->GetPartName());
      if (p->IsMergePartition()) Quoted(p->GetAdjacentPartName());
      if (p->IsExchange()) Quoted(p->GetExchangeWithOwner()), Quoted(p->GetExchangeWithTable());
      // The scratch table of a merge is named after the partition.
      CString scratch;
      // The suffix makes the scratch name eleven characters longer than the partition's, so a name
      // that is valid by itself may be too long here.
      if (p->IsMergePartition() && !qvos::QuoteStoredName(p->GetOldPartName() + "_DUMMY_PTAB", scratch))
        throw qvos::RefusedValue(kMsgScratchTooLong);
    }
    // The bounds of every partition the statements make, in the table's order;
    // a split's new partition needs a name and its bounds.
    const QvosTablePartition* previous = nullptr;
    for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
      auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
      if (p->IsSplit()) {
        TypedQuoted(p->GetPartName());
        CheckBounds(*p);
        continue;
      }
      // Partitions that leave the table do not limit the ones after them, so they are not kept as
      // previous.
      if (p->IsDropPartition() || p->IsMergePartition()) continue;
      // Bounds of partitions the server already has are not checked again, but they still serve as
      // previous for a new partition behind them.
      if (IsCreating() || p->IsNew()) {
        CheckBounds(*p);
        if (previous && !CanFollow(*previous, *p)) throw qvos::RefusedValue(kMsgAfterMaxValue);
      }
      previous = p;
    }
  });
  if (r.Failed()) return r;
  if (!subquery_.IsEmpty() && !qvos::IsSingleFragment(subquery_)) return qvos::detail::Failure(kMsgBadQuery, 1);
  return ValidateStorage();
}

// Gives the storage text, either typed or estimated. The estimate needs columns of known size;
// when one has another type the table falls back to the typed values, and the user is told only if
// estimate input was given.
QvxnString QvosTable::SegmentAttributes(int execute, bool& declined) {
  declined = false;
  if (GetAutoCalc() && !AreValidEntries()) {
    SetAutoCalc(0);
    if (m_calcInputsChanged) Notice(Message(kMsgCannotCalc1) + Message(kMsgCannotCalc2), kMsgCannotCalc1);
  }
  if (!GetAutoCalc()) return StorageClause();
  QvxnString text = GetAutoCalcStorageSQL();
  // The question is asked only when statements are about to run, so a preview never opens a box.
  // Any answer but Yes sets declined, and the caller stops before running anything.
  if (execute && text.IsEmpty()) {
    CString question;
    question.LoadString(IsCreating() ? kStrEmptyStorageCreate : kStrEmptyStorageAlter);
    if (Answer(question, IsCreating() ? kStrEmptyStorageCreate : kStrEmptyStorageAlter, MB_YESNO) != IDYES)
      declined = true;
  }
  return text;
}

// Writes or runs the operations of each partition in list order. merging is set while a merge is
// running, so that BuildStatements can remove the scratch table if a step of it throws.
QvoResult QvosTable::PartitionStatements(int execute, QvxnString& collected, QvosTablePartition*& merging) {
  const CString schema = QuotedSchema(), table = QuotedTable();
  auto run = [&](const char* action, QveParamSet& p) {
    qvos::detail::RunOrCollect(GetSession(), action, p, execute, collected);
  };
  // The schema and table lead each TableAlter8 call; the fragments follow in the order they stand
  // in the statement.
  auto alter8 = [&](std::initializer_list<CString> fragments) {
    QveParamSet p;
    p.AddItem(schema.str());
    p.AddItem(table.str());
    for (const CString& f : fragments) p.AddItem(f.str());
    run("TableAlter8", p);
  };
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    if (p->IsSplit()) continue;
    const bool isNew = p->IsNew() != 0;
    // The partition under the name the server knows at each step.
    CString oldName = isNew ? CString() : Quoted(p->GetOldPartName());
    if (isNew) {
      CheckBounds(*p);
      alter8({" ADD PARTITION ", TypedQuoted(p->GetPartName()), p->ValuesLessThanClause(), ""});
      // Recorded at once rather than at the end: if a later statement fails, the next commit must
      // not add this partition a second time.
      if (execute) {
        // Added: from now on it is the server's partition, under its stored name.
        CString stored;
        qvos::NormaliseTypedName(p->GetPartName(), stored);
        p->SetPartName(stored);
        p->SetOldName(stored);
        p->SetNew(0);
        p->SetCreating(FALSE);
        p->SaveExtentState();
      }
    }
    if (p->IsItSplitted()) {
      // The new partition of the split needs its name and bounds: a SPLIT
      // without them would leave a partition of no name.
      const QvosTablePartition* copy = SplitCopyOf(partitions_, p);
      if (!copy) throw qvos::RefusedValue(kMsgBadHighValue);
      TypedQuoted(copy->GetPartName());
      CheckBounds(*copy);
      const QvxnString into = p->SplitIntoClause();
      if (into.IsEmpty()) throw qvos::RefusedValue(kMsgBadName);
      alter8({" SPLIT PARTITION ", oldName, p->SplitAtClause(), into});
    }
    if (!isNew && p->IsModifyStorage()) {
      // Changing the tablespace means moving the segment, which MODIFY cannot do.
      const bool move = p->TablespaceChanged() != 0;
      if (move)
        alter8({" MOVE PARTITION ", oldName, p->SegmentClause(), p->LoggingClause(), p->ParallelClause()});
      else
        alter8({" MODIFY PARTITION ", oldName, p->SegmentClause(), p->LoggingClause()});
    }
    if (p->IsMergePartition()) {
      p->SetParent(GetObjectName());
      p->SetPartOwner(GetSchemaName());
      const QvxnString next = p->GetAdjacentPartName();
      if (execute) {
        // Set before the scratch table is created and cleared after it is dropped, so it covers
        // the time in which a failure could leave the table behind.
        merging = p;
        p->CreateDummyTable();
        p->ExchangePartitionWithDummyTable();
        p->InsertDataIntoNextPartition(next);
        p->DropDummyTable();
        merging = nullptr;
      } else {
        // The preview shows the steps without running them, with a name from the message file for
        // the scratch table. EXCHANGE puts the partition's rows into the scratch table and DROP
        // removes the emptied partition. The next partition then covers its range, so the INSERT
        // can put the rows there.
        const CString scratch = Quoted(Message(kMsgScratchName));
        QveParamSet create;
        create.AddItem(schema.str());
        create.AddItem(scratch.str());
        create.AddItem(p->GetColumnSQL().str());
        run("TableCreate", create);
        alter8({" EXCHANGE PARTITION ", oldName, " WITH TABLE ", schema + "." + scratch, " WITHOUT VALIDATION"});
        alter8({" DROP PARTITION ", oldName});
        QveParamSet insert;
        insert.AddItem(schema.str());
        insert.AddItem(table.str());
        insert.AddItem("  PARTITION (");
        insert.AddItem(Quoted(next).str());
        insert.AddItem(") ");
        insert.AddItem(" SELECT * FROM ");
        insert.AddItem((schema + "." + scratch).str());
        run("InsertData", insert);
        QveParamSet drop;
        drop.AddItem(schema.str());
        drop.AddItem(scratch.str());
        run("TableDrop", drop);
      }
    }
    // From here on the operations address the partition by oldName, so they must come before the
    // rename, which changes it.
    if (p->IsTruncateDS()) alter8({" TRUNCATE PARTITION ", oldName, " DROP STORAGE "});
    if (p->IsTruncateRS()) alter8({" TRUNCATE PARTITION ", oldName, " REUSE STORAGE "});
    if (p->IsMakeLocalIndUns()) alter8({" MODIFY PARTITION ", oldName, " UNUSABLE LOCAL INDEXES"});
    if (p->IsRebuildUnLInd()) alter8({" MODIFY PARTITION ", oldName, " REBUILD UNUSABLE LOCAL INDEXES "});
    if (p->IsExchange())
      alter8({" EXCHANGE PARTITION ", oldName, " WITH TABLE ", Quoted(p->GetExchangeWithOwner()), ".",
              Quoted(p->GetExchangeWithTable()), p->GetExchangeIncIndexesStatus(), p->GetExchangeWoValidStatus()});
    if (!isNew && p->IsRename()) {
      QveParamSet rename;
      rename.AddItem(schema.str());
      rename.AddItem(table.str());
      rename.AddItem(oldName.str());
      const CString newName = TypedQuoted(p->GetPartName());
      rename.AddItem(newName.str());
      run("RenamePartition", rename);
      oldName = newName;
      // The model takes over the stored name only when the rename has really run; a preview leaves
      // the partition as edited.
      if (execute) {
        CString stored;
        qvos::NormaliseTypedName(p->GetPartName(), stored);
        p->SetPartName(stored);
        p->SetOldName(stored);
      }
    }
    // A partition renamed in the same commit is dropped under its new name.
    if (p->IsDropPartition()) alter8({" DROP PARTITION ", oldName});
  }
  return QvoResult::SUCCESS;
}

// Writes the statements for the current state. With execute 0 they are collected as the SQL text
// shown to the user, otherwise they are run. In wizard mode no preview is written. Commit calls
// ValidateForCommit before the executing run.
QvoResult QvosTable::BuildStatements(int execute) {
  if (wizardMode_ && !execute) return QvoResult::SUCCESS;
  QvxnString collected;
  QvosTablePartition* merging = nullptr;
  bool declined = false, accepted = false;
  QvoResult r;
  try {
    CoWubSes* s = GetSession();
    if (!s) throw std::runtime_error("no session");
    const CString schema = QuotedSchema(), table = QuotedTable();
    auto run = [&](const char* action, QveParamSet& p) {
      qvos::detail::RunOrCollect(s, action, p, execute, collected);
    };
    const bool partitioning = s->IsOptionSupported(0) != 0, objects = s->IsOptionSupported(1) != 0;
    // One storage setting for all LOB attributes replaces the individual ones when
    // attributeLobStorage_ is set.
    const QvxnString lobClause = attributeLobStorage_ ? attributeLobs_.AttributeStoreAsClause() : lobs_.StoreAsClause();
    if (IsCreating() && objectTable_) {
      if (!objects) QmrAssertFailedLine(kSource, 8);
      QveParamSet p;
      p.AddItem(schema.str());
      p.AddItem(table.str());
      p.AddItem(TypedQuoted(objectTypeSchema_).str());
      p.AddItem(TypedQuoted(objectTypeName_).str());
      p.AddItem(ObjectTableCreateClause().str());
      p.AddItem(StorageClause().str());
      p.AddItem(EnableConstraintsClause().str());
      p.AddItem(DisableConstraintsClause().str());
      p.AddItem(TablespaceClause().str());
      if (objects) p.AddItem(NestedTableClause().str());
      p.AddItem(lobClause.str());
      run("ObjectTableCreate", p);
    } else if (objectTable_) {
      // Nothing to alter means no statement, as an ALTER without a clause is not valid.
      if (constraintsChanged_ || objectAttrsChanged_ || IsStorageModified() || m_lobStorageChanged) {
        QveParamSet p;
        p.AddItem(schema.str());
        p.AddItem(table.str());
        p.AddItem(ObjectTableAddClause().str());
        p.AddItem(ObjectTableModifyClause().str());
        p.AddItem(StorageClause().str());
        p.AddItem(DropConstraintsClause().str());
        p.AddItem(EnableConstraintsClause().str());
        p.AddItem(DisableConstraintsClause().str());
        p.AddItem(TablespaceClause().str());
        p.AddItem(lobs_.AlterClause().str());
        if (objects) p.AddItem(NestedTableClause().str());
        run("TableAlter", p);
        if (execute) AcceptColumnChanges(), accepted = true;
      }
    } else if (IsCreating()) {
      QveParamSet p;
      p.AddItem(schema.str());
      p.AddItem(table.str());
      // The kept columns clause is lent to the statement, not copied, and
      // taken back as it was kept however the statement ends.
      struct Lent {
        QveParamSet& p;
        std::string& kept;
        // -1 means that nothing was lent, so the destructor leaves the kept text alone.
        int item = -1;
        size_t size = 0;
        // lent is declared after p and is therefore destroyed first, so p still holds the text
        // when it is taken back. The resize cuts off the constraints and the closing parenthesis
        // that were added for this statement.
        ~Lent() {
          if (item < 0) return;
          kept = std::move(p.Item(item));
          kept.resize(size);
        }
      } lent{p, joinedColumns_};
      if (columns_.IsEmpty()) {
        p.AddItem(std::string());
      } else {
        JoinColumns();
        const QvxnString cons = NewConstraintsClause();
        // The length has to be taken before the move, which leaves joinedColumns_ without its
        // text.
        lent.size = joinedColumns_.size();
        p.AddItem(std::move(joinedColumns_));
        lent.item = p.NumItems() - 1;
        CloseColumnsClause(p.Item(lent.item), cons);
      }
      // A table in a cluster is stored in the cluster's segment and has no storage clause of its
      // own.
      if (cluster_.IsEmpty()) {
        const QvxnString segment = SegmentAttributes(execute, declined);
        if (declined) return QvoResult::SUCCESS;
        p.AddItem(segment.str());
      }
      p.AddItem(ClusterClause().str());
      p.AddItem(EnableConstraintsClause().str());
      p.AddItem(DisableConstraintsClause().str());
      p.AddItem(AsQueryClause().str());
      p.AddItem(HasParallelClauses() ? ParallelClause().str() : std::string());
      p.AddItem(TablespaceClause().str());
      if (partitioning) p.AddItem(PartitionByRangeClause().str());
      p.AddItem(lobClause.str());
      if (objects) p.AddItem(NestedTableClause().str());
      run("TableCreate", p);
    } else {
      // Partition changes are not in this test because they have statements of their own below; a
      // table where only they changed gets no ALTER TABLE here.
      if (cluster_ != loadedCluster_ || subquery_ != loadedSubquery_ || columnsChanged_ || constraintsChanged_ ||
          thirdStatus_ != loadedThirdStatus_ || parallelChanged_ || IsStorageModified() || m_calcInputsChanged ||
          m_lobStorageChanged) {
        QveParamSet p;
        p.AddItem(schema.str());
        p.AddItem(table.str());
        p.AddItem(AddColumnsClause().str());
        p.AddItem(ModifyColumnsClause().str());
        if (cluster_.IsEmpty()) {
          const QvxnString segment = SegmentAttributes(execute, declined);
          if (declined) return QvoResult::SUCCESS;
          p.AddItem(segment.str());
        }
        p.AddItem(DropConstraintsClause().str());
        p.AddItem(EnableConstraintsClause().str());
        p.AddItem(DisableConstraintsClause().str());
        p.AddItem(HasParallelClauses() ? ParallelClause().str() : std::string());
        p.AddItem(TablespaceClause().str());
        p.AddItem(lobs_.AlterClause().str());
        if (objects) p.AddItem(NestedTableClause().str());
        run("TableAlter", p);
        // What the ALTER made is the server's now, whatever follows fails.
        if (execute) AcceptColumnChanges(), accepted = true;
      }
      if (partitioning && partitionChanged_) PartitionStatements(execute, collected, merging);
    }
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    // A merge that broke off after making its scratch table cleans it up. If that fails too it is
    // only traced, so the user sees the first error, which is the cause.
    if (merging && merging->IsDummyTableCreated()) {
      try {
        merging->DropDummyTable();
      } catch (const COleDispatchException& again) {
        QmrTrace("The scratch table is left as it is: %s\n", again.m_strDescription.c_str());
      }
    }
  } catch (const qvos::RefusedValue& e) {
    r.SetFailure("QVS", e.message(), 11, 0);
  } catch (const QvoResult& failed) {
    r = failed;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
  }
  if (!execute) {
    // A draft that cannot be written yet shows a message in place of SQL, and the result carries
    // the reason.
    SetSQLText(r.Failed() ? Message(1200, "QVX") : std::move(collected));
    return r;
  }
  if (r.Failed()) {
    // The statements that ran are done: the change flags follow the model.
    if (accepted) UpdateModified();
    return r;
  }
  if (IsCreating()) {
    // The table now exists: what it holds is read from the dictionary by the next Init.
    while (!constraints_.IsEmpty()) delete static_cast<QvosConstraint*>(constraints_.RemoveHead());
    while (!columns_.IsEmpty()) detached_.AddTail(columns_.RemoveHead());
    while (!objectAttrs_.IsEmpty()) detached_.AddTail(objectAttrs_.RemoveHead());
  } else {
    AfterAlter();
  }
  SaveExtentState();
  UpdateModified();
  return r;
}

// Turns what an ALTER has just made into loaded state: new items become existing ones, the change
// marks are cleared and dropped constraints leave the list. Called right after the statement, so a
// later failure does not make the next commit repeat it.
void QvosTable::AcceptColumnChanges() {
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (c->IsNew()) {
      // The column now has the name the server stored ("note_x" is NOTE_X).
      CString stored;
      if (qvos::NormaliseTypedName(c->GetColumnName(), stored)) c->SetColumnName(stored);
      c->SetNew(0);
    }
    c->MarkUnmodified();
  }
  for (POSITION pos = objectAttrs_.GetHeadPosition(); pos;) {
    auto* a = static_cast<QvosColumn*>(objectAttrs_.GetNext(pos));
    a->SetNew(0);
    a->MarkUnmodified();
  }
  for (POSITION pos = constraints_.GetHeadPosition(); pos;) {
    // The position is saved before GetNext moves on, so the entry can be removed without
    // disturbing the walk.
    POSITION at = pos;
    auto* c = static_cast<QvosConstraint*>(constraints_.GetNext(pos));
    if (c->IsDropped()) {
      constraints_.RemoveAt(at);
      delete c;
      continue;
    }
    if (c->IsNew() && !c->GetConstraintName().IsEmpty()) {
      CString stored;
      if (qvos::NormaliseTypedName(c->GetConstraintName(), stored)) c->SetConstraintName(stored);
    }
    c->SetNew(0);
    c->SetDisable(c->IsDisabled(), 1);
  }
}

// Brings the model in line with the server after all statements ran. The columns may have been
// accepted already; the second pass then finds nothing new to do.
void QvosTable::AfterAlter() {
  SetSQLText("");
  AcceptColumnChanges();
  uniqueStatus_ = primaryStatus_ = thirdStatus_ = 0;
  uniqueExcSchema_.Empty();
  uniqueExcTable_.Empty();
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    // A dropped or merged partition is gone from the table.
    if (p->IsDropPartition() || p->IsMergePartition()) {
      partitions_.RemoveAt(at);
      delete p;
      continue;
    }
    p->ItsAlreadySplitted(0);
    p->SetNew(0);
    p->SetExchange(0);
    p->SetTruncateDS(0);
    p->SetTruncateRS(0);
    p->SetMakeLocalIndUns(0);
    p->SetRebuildUnLInd(0);
    p->SetDropPartition(0);
    // The new baseline is taken while the partition's edited storage is what the server now has,
    // so it no longer counts as changed.
    p->SaveExtentState();
    p->SetMergePartition(0);
    p->SetCreating(FALSE);
    // An added or renamed partition has the name the server stored.
    CString stored;
    // Only a name that differs from the old one was typed by the user. An unchanged name is a
    // stored one and may contain lower case, which normalising would destroy.
    if (p->GetPartName() != p->GetOldPartName() && qvos::NormaliseTypedName(p->GetPartName(), stored))
      p->SetPartName(stored);
    p->SetOldName(p->GetPartName());
  }
}

// Checks, runs and then refreshes. An unchanged existing table has nothing to do and succeeds at
// once. When checking or running fails the baseline is not saved here, so the open edits still
// count as changes.
QvoResult QvosTable::Commit() {
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = ValidateForCommit();
  if (r.Failed()) return r;
  CWaitCursor wait;
  r = BuildStatements(1);
  if (r.Failed()) return r;
  // Also when the empty-storage question was declined and nothing ran.
  SaveExtentState();
  // The sheet's first pages show the committed table.
  if (QvoPropertySheet* sheet = GetPropertySheet()) {
    const int pages = sheet->GetPageCount();
    // Up to three pages are refreshed when the sheet has several, else the single one. Pages that
    // were never opened are skipped; they fill themselves when they are first shown.
    for (int i = 0; i < (pages > 1 ? 3 : 1) && i < pages; ++i) {
      auto* page = dynamic_cast<QvoPropertyPage*>(sheet->GetPage(i));
      if (page && page->Initialized()) page->InitializeDialog();
    }
  }
  return QvoResult::SUCCESS;
}

// The shared helper asks the user first; the lambda only supplies the names.
QvoResult QvosTable::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetName(), "TableDrop", [&](QveParamSet& p) {
    p.AddItem(QuotedSchema().str());
    p.AddItem(QuotedTable().str());
  });
}

// ---- storage estimate ----

int QvosTable::AreValidEntries() {
  // The datatype as the server reads it: "varchar2(30)" can be estimated.
  for (POSITION pos = columns_.GetHeadPosition(); pos;)
    if (!IsSizedType(qvos::BuiltInDatatype(*static_cast<QvosColumn*>(columns_.GetNext(pos))))) return 0;
  // A table without columns also counts as valid, since no column speaks against it.
  return 1;
}

void QvosTable::GetAutoCalcInitialValue(QvxnString& out) { GetAutoCalcValue(out, GetIniNoRows()); }

// Turns growth per time unit into a number of rows, then into bytes. The first unit counts 7 times
// on release 8 and 30 times before it, the second 1 and 4 times; any other unit counts once. So
// 100 rows in the first unit on release 8 are 700 rows. Empty unit texts are not compared, because
// an unset unit would match them.
void QvosTable::GetAutoCalcNextValue(QvxnString& inOut) {
  CString unit1, unit2;
  unit1.LoadString(kStrTimeUnit1);
  unit2.LoadString(kStrTimeUnit2);
  const bool r8 = IsRelease8();
  uint32_t k = 1;
  if (!unit1.IsEmpty() && GetTimeUnit() == unit1)
    k = r8 ? 7 : 30;
  else if (!unit2.IsEmpty() && GetTimeUnit() == unit2)
    k = r8 ? 1 : 4;
  const uint32_t n = static_cast<uint32_t>(QvxxUtility::TStrToInt(GetNextNoRows().GetString()));
  CString rows;
  rows.Format("%u", n * k);
  GetAutoCalcValue(inOut, rows);
}

// Estimates the bytes for a number of rows: the row size R and the usable space S give the rows
// per block, and the blocks are multiplied by the block size. With R = 319, S = 1900 and 2048-byte
// blocks, 5 rows fit in a block, so 1000 rows take 200 blocks or 409600 bytes. The block figures
// come from the session, so one is required.
void QvosTable::GetAutoCalcValue(QvxnString& out, const QvxnString& rows) {
  CoWubSes* s = GetSession();
  const uint32_t B = s->GetBlockSize(), F = s->GetAutoCalcFixedOverhead(), K = s->GetAutoCalcKtBitSize(),
                 U4 = s->GetUB4Size(), U1 = s->GetUB1Size(), S2 = s->GetSB2Size();
  auto num = [](const QvxnString& v) { return static_cast<uint32_t>(QvxxUtility::TStrToInt(v.GetString())); };
  const uint32_t A = B - (num(GetIniTrans()) - 1) * K - F;
  const uint32_t S = A * (1 - num(GetEstimatedPctFree()) / 100) - U4;
  uint32_t sum = 0;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    // A size written in the datatype ("VARCHAR2(30)") counts as the length.
    CString typedSize;
    qvos::BuiltInDatatype(*c, &typedSize);
    // The length field comes first, then a size inside the typed datatype, then the most the type
    // can hold.
    const uint32_t n = !c->GetLength().IsEmpty() ? num(c->GetLength())
                       : !typedSize.IsEmpty()    ? num(typedSize)
                                                 : c->GetColMaxLength();
    // Each column carries its length with it: one byte below 250, three from there on. A column of
    // 30 counts as 31, one of 300 as 303.
    sum += n < 250 ? n + 1 : n + 3;
  }
  sum += 3 * U1;
  const uint32_t R = S2 + std::max(U4 + 3 * U1, sum);
  const double n = static_cast<double>(num(rows));
  uint32_t blocks;
  if (R <= S) {
    const uint32_t per = S / R;
    blocks = static_cast<uint32_t>(n / per);
  } else {
    // A row larger than the space in a block is counted in blocks per row instead. The test on S
    // avoids a division by zero and gives 0 blocks.
    const uint32_t per = S ? R / S : 0;
    blocks = static_cast<uint32_t>(n * per);
  }
  CString text;
  text.Format("%u", blocks * B);
  out = text;
}

// ---- LOB columns and LOB storage ----

int QvosTable::AreLobColumns() {
  CoWubSes* s = GetSession();
  if (!s) return 0;
  if (!s->GetDBA()) return AreLobColumns2M();
  auto holdsLob = [&](const QvxnString& owner, const QvxnString& type) {
    auto rows = Query(s, "GetAreLobColumns", {owner, type});
    for (int r = 0; rows && r < rows->NumRows(); ++r)
      if (rows->GetItem(r, 0) == "1") return true;
    return false;
  };
  if (objectTable_) return holdsLob(objectTypeSchema_, objectTypeName_) ? 1 : 0;
  for (POSITION pos = columns_.GetHeadPosition(); pos;)
    if (IsLobType(static_cast<QvosColumn*>(columns_.GetNext(pos))->GetDatatype())) return 1;
  // One question per user-defined type, its owner and name bound as values.
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (!QvosColumn::IsPredefinedType(c->GetDatatype()) && !c->GetDatatypeSchema().IsEmpty() &&
        !c->GetDatatype().IsEmpty() && holdsLob(c->GetDatatypeSchema(), c->GetDatatype()))
      return 1;
  }
  return 0;
}

// Finds the types that contain a LOB at any depth from one query of type attributes. Cells 0 and 1
// name the type that holds the attribute, cells 3 and 4 the attribute's own type. It starts with
// the types that hold a LOB directly and works outwards: if ADDR has a CLOB and PERSON has an
// ADDR, PERSON is found in the second step.
int QvosTable::AreLobColumns2M() {
  auto rows = Query(GetSession(), "GetAreLobColumns2M", {});
  using Type = std::pair<std::string, std::string>;
  std::set<Type> lobTypes;
  std::vector<Type> queue;
  const int n = rows ? rows->NumRows() : 0;
  auto cell = [&](int r, int c) { return std::string(rows->GetItem(r, c)); };
  for (int r = 0; r < n; ++r) {
    if (!IsLobType(CString(cell(r, 4)))) continue;
    Type t{cell(r, 0), cell(r, 1)};
    // insert reports whether the type is new to the set, so a type is queued once and the search
    // ends even when types refer to each other.
    if (lobTypes.insert(t).second) queue.push_back(t);
  }
  while (!queue.empty()) {
    const Type t = queue.front();
    queue.erase(queue.begin());
    for (int r = 0; r < n; ++r) {
      // A REF only points to an object stored elsewhere, so it does not bring the LOB into the
      // table.
      if (cell(r, 3) != t.first || cell(r, 4) != t.second || cell(r, 5) == "REF") continue;
      Type holder{cell(r, 0), cell(r, 1)};
      if (lobTypes.insert(holder).second) queue.push_back(holder);
    }
  }
  QmrTrace("LOB TYPES:\n");
  for (const Type& t : lobTypes) QmrTrace("\t%s-%s\n", t.first.c_str(), t.second.c_str());
  if (objectTable_) return lobTypes.count({objectTypeSchema_.str(), objectTypeName_.str()}) ? 1 : 0;
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (IsLobType(c->GetDatatype())) return 1;
    if (!QvosColumn::IsPredefinedType(c->GetDatatype()) && !c->GetDatatypeSchema().IsEmpty() &&
        c->GetDatatypeRef() != "REF" && lobTypes.count({c->GetDatatypeSchema().str(), c->GetDatatype().str()}))
      return 1;
  }
  return 0;
}

// A LOB column adds its own name. A column of an object type is expanded into the LOB attributes
// inside it, under the column's upper-case name. Entries are appended; what the list held before
// stays.
void QvosTable::GetColumnLobPaths(CStringList& out) {
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (IsLobType(c->GetDatatype())) {
      out.AddTail(c->GetColumnName());
    } else if (!QvosColumn::IsPredefinedType(c->GetDatatype())) {
      CString prefix = c->GetColumnName();
      prefix.MakeUpper();
      ExpandObjectAttributes(c->GetDatatypeSchema() + "." + c->GetDatatype(), prefix, 0, out, GetSession(), 1, 0);
    }
  }
}

void QvosTable::GetLobColumns(CStringList& out) {
  if (objectTable_)
    ExpandObjectAttributes(objectTypeSchema_ + "." + objectTypeName_, "", 0, out, GetSession(), 0, 0);
  else
    GetColumnLobPaths(out);
  // The caller now has a fresh list, so the mark set by UpdateModified is cleared.
  if (!IsCreating()) m_lobColumnsStale = 0;
}

// LOB storage can be chosen freely only for a column the server does not have yet, so a column
// among the loaded ones gives 0. For an object table creating decides.
int QvosTable::IsLobStorageEditable(QvxnString path) {
  if (objectTable_) return IsCreating() ? 1 : 0;
  // Takes the column from the path: "DOC"."BODY" is cut at the dot to "DOC" and then loses its
  // quotes. A path without a dot is used whole, which is what the min is for.
  std::string column = path.str().substr(0, std::min(path.str().find('.'), path.str().size()));
  const size_t q = column.find('"');
  if (q != std::string::npos) {
    const size_t e = column.find('"', q + 1);
    column = column.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
  }
  for (POSITION pos = loadedColumns_.GetHeadPosition(); pos;)
    if (static_cast<QvosColumn*>(loadedColumns_.GetNext(pos))->GetColumnName() == CString(column)) return 0;
  return 1;
}

// The argument is not used. The flag is worked out again from all LOB storages, so undoing the
// last change clears it.
void QvosTable::LobStorageChanged(int) {
  m_lobStorageChanged = 0;
  for (POSITION pos = lobs_.GetHeadPosition(); pos;)
    if (static_cast<QvosLobStorage*>(lobs_.GetNext(pos))->IsModified()) m_lobStorageChanged = 1;
  UpdateModified();
}

// Attribute storage has one shared entry, so the path plays no part there and the head of the list
// is returned.
QvosLobStorage* QvosTable::FindLobStorage(const QvxnString& path, int attribute) {
  if (attribute) return attributeLobs_.IsEmpty() ? nullptr : static_cast<QvosLobStorage*>(attributeLobs_.GetHead());
  for (POSITION pos = lobs_.GetHeadPosition(); pos;) {
    auto* l = static_cast<QvosLobStorage*>(lobs_.GetNext(pos));
    if (l->GetColumnName() == path) return l;
  }
  return nullptr;
}

// Finds the entry or makes it, so the result is not null. The list owns a new entry; callers must
// not delete it.
QvosLobStorage* QvosTable::GetLobStorage(const QvxnString& path, int attribute) {
  if (QvosLobStorage* found = FindLobStorage(path, attribute)) return found;
  auto* l = new QvosLobStorage(this, path);
  // The path decides whether the LOB is new (editable) or loaded and altered;
  // without the force-load flag it is used for nothing else.
  l->Init(path, GetSession(), path, 0);
  (attribute ? attributeLobs_ : lobs_).AddLobStorage(l);
  return l;
}

// Drops the settings of LOB paths that no longer exist, for instance after a column was removed.
// The saved position allows removal during the walk.
void QvosTable::RemoveUnlistedLobStorages(const CStringList& paths) {
  for (POSITION pos = lobs_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* l = static_cast<QvosLobStorage*>(lobs_.GetNext(pos));
    if (!paths.Find(l->GetColumnName())) lobs_.RemoveLobStorage(at);
  }
}

// Switches between one setting for all LOB attributes and individual ones. It does not refresh the
// table itself; the force mark makes the next UpdateModified count the table as changed.
void QvosTable::SetLobAttributeStorage(int flag) {
  attributeLobStorage_ = flag;
  forceModified_ = 1;
}

// A column appears in paths in two ways: by its bare name for a LOB column, and as a quoted
// upper-case first part for an object column. Removing DOC takes out both DOC and "DOC"."BODY".
// The shared attribute setting belongs to no column and is left alone.
void QvosTable::RemoveLobStoragesOfColumn(const QvxnString& name) {
  if (attributeLobStorage_) return;
  CString upper = name;
  upper.MakeUpper();
  const std::string quoted = "\"" + upper.str() + "\"";
  for (POSITION pos = lobs_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* l = static_cast<QvosLobStorage*>(lobs_.GetNext(pos));
    const std::string path = l->GetColumnName().str();
    const size_t dot = path.find('.');
    if ((dot != std::string::npos && path.substr(0, dot) == quoted) || (dot == std::string::npos && path == name.str()))
      lobs_.RemoveLobStorage(at);
  }
}

void QvosTable::RenameLobColumn(const QvxnString& oldName, const QvxnString& newName) {
  if (attributeLobStorage_) return;
  CString o = oldName, n = newName;
  o.MakeUpper();
  n.MakeUpper();
  const std::string quotedOld = "\"" + o.str() + "\"", quotedNew = "\"" + n.str() + "\"";
  for (POSITION pos = lobs_.GetHeadPosition(); pos;) {
    auto* l = static_cast<QvosLobStorage*>(lobs_.GetNext(pos));
    const std::string path = l->GetColumnName().str();
    const size_t dot = path.find('.');
    // Only the first part is replaced, so with DOC renamed to NOTE the path "DOC"."BODY" becomes
    // "NOTE"."BODY". The settings stay with the column instead of being lost.
    if (dot != std::string::npos && path.substr(0, dot) == quotedOld)
      l->SetColumnName(CString(quotedNew + path.substr(dot)));
    else if (dot == std::string::npos && path == oldName.str())
      l->SetColumnName(newName);
  }
}

void QvosTable::RemoveAllLobStorages() {
  lobs_.RemoveAll();
  attributeLobs_.RemoveAll();
}
