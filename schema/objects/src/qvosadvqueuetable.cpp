/*
 * Holds one advanced queue table: reads its definition from the dictionary and turns edits into
 * create, alter and drop statements. Init and Reinit fill the fields through LoadFromCatalog. The
 * setters change a field and call UpdateModified, which rebuilds the displayed statement with
 * Apply(0). Commit runs Validate, then Apply(1), and only on success saves the new state. LOB
 * storage sits in two lists, one entry per column or one entry for all attributes, and
 * lobTogether_ picks the list for the create statement.
 */
#include "qvos/qvosadvqueuetable.h"

#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosaqtg.h"
#include "qvos/qvosqtlob.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::ToInt;

namespace {

constexpr const char* kSource = "qvosaqt";
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgUnexpected = 4001;

}  // namespace

QvosAdvQueueTable::QvosAdvQueueTable() : QvosExtentObj(69) {}

// The scalar fields are copied, but LOB storage is built anew for each LOB column of the source,
// so that every definition gets this object as its parent.
QvosAdvQueueTable::QvosAdvQueueTable(const QvosAdvQueueTable& o)
    : QvosExtentObj(o),
      owner_(o.owner_),
      payload_(o.payload_),
      sortOrder_(o.sortOrder_),
      multiple_(o.multiple_),
      grouping_(o.grouping_),
      comment_(o.comment_),
      objectType_(o.objectType_),
      objectSchema_(o.objectSchema_) {
  SetSchemaName(owner_);
  CStringList columns;
  // The cast is needed because GetQueueLobColumns is not const. It assigns no field of the source
  // itself and only fills the list.
  const_cast<QvosAdvQueueTable&>(o).GetQueueLobColumns(columns);
  for (POSITION p = columns.GetHeadPosition(); p;) {
    const CString column = columns.GetNext(p);
    auto* lob = new QvosLobStorage(this, column);
    // The definition is tied to the source table's qualified name, such as AQ.ORDERS_QT, whereas
    // GetOrAddLobStorage passes an empty name for a fresh one.
    lob->Init(column, o.GetSession(), o.owner_ + "." + o.GetObjectName(), 1);
    columnLobs_.AddLobStorage(lob);
  }
}

QvosAdvQueueTable::~QvosAdvQueueTable() = default;

// The base class must take the name and session first, because LoadFromCatalog uses both. A table
// still being created has no dictionary row, so its load is skipped.
QvoResult QvosAdvQueueTable::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) return LoadFromCatalog();
  return QvoResult::SUCCESS;
}

QvoResult QvosAdvQueueTable::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  // Definitions from before the reload must not survive it. If the load then fails, both lists
  // stay empty.
  columnLobs_.RemoveAll();
  attributeLobs_.RemoveAll();
  return LoadFromCatalog();
}

// For an object payload the LOB test queries the database, so each call can cost a round trip.
int QvosAdvQueueTable::GetNumPages() { return AreLobColumns() ? 3 : 2; }

// General, storage and, while the payload holds LOB data, LOB storage.
QvoPropertyPage* QvosAdvQueueTable::GetPageAt(int index) {
  // Each call allocates a new page. Index 2 is answered even when GetNumPages returns 2, so
  // callers must keep to that count.
  switch (index) {
    case 0:
      return new QvosAQTGeneralPage(this);
    case 1:
      return new QvosAQTStoragePage(this);
    case 2:
      return new QvosQTLobStoragePage(this, IsCreating() ? IDD_LOB_STORAGE : IDD_LOB_STORAGE_EXISTING);
    default:
      return nullptr;
  }
}

// The result row is read by position, so the column order of both queries must match the
// assignments below. A DBA session looks the table up under its schema name, another session under
// the user that CheckUser returns.
QvoResult QvosAdvQueueTable::LoadFromCatalog() {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s) return qvos::detail::Failure(kMsgUnexpected, 3);
  try {
    QveParamSet p;
    p.AddItem(GetObjectName().str());
    const char* action = "GetAdvQueueTableInfo";
    if (s->GetDBA()) {
      p.AddItem(GetSchemaName().str());
    } else {
      QveParamSet none;
      QveDataSet* raw = nullptr;
      s->DoDataSQLAction("CheckUser", &raw, &none, nullptr);
      // The raw result is wrapped at once, so it is freed even if a later call throws.
      std::unique_ptr<QveDataSet> user(raw);
      p.AddItem(Cell(user, 0, 0).str());
      action = "GetAdvQueueTableInfo2M";
    }
    QveDataSet* raw = nullptr;
    s->DoDataSQLAction(action, &raw, &p, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    owner_ = Cell(rows, 0, 0);
    payload_ = Cell(rows, 0, 1);
    sortOrder_ = Cell(rows, 0, 2);
    multiple_ = ToInt(Cell(rows, 0, 3));
    grouping_ = ToInt(Cell(rows, 0, 4));
    comment_ = Cell(rows, 0, 5);
    const QvxnString type = Cell(rows, 0, 6);
    // The split is at the first dot: AQ.ORDER_T gives schema AQ and type ORDER_T. Text without a
    // dot goes whole into objectType_.
    const int dot = type.Find('.');
    if (dot >= 0) {
      objectSchema_ = type.Left(dot);
      objectType_ = type.Mid(dot + 1);
    } else {
      objectType_ = type;
    }
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, 120);
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  r = LoadStorageInfo();
  if (r.Failed()) return r;
  // The creating state is noted on entry, before the saves below, because the name conversion at
  // the end depends on it.
  const bool created = IsCreating();
  SaveExtentState();
  UpdateModified();
  // From now on the queue table is the stored one: its name as the dictionary holds it.
  if (created) SetObjectName(QvxnString::GetTamberId(GetObjectName()));
  return QvoResult::SUCCESS;
}

// ---- setters ----

QvoResult QvosAdvQueueTable::SetQueueTableName(const QvxnString& name) {
  // The statement is refreshed whether or not the name was accepted, and uses whatever name the
  // object holds afterwards.
  QvoResult r = SetObjectName(name);
  UpdateModified();
  return r;
}
QvoResult QvosAdvQueueTable::SetViewSchema(const QvxnString& schema) {
  QvoResult r = SetSchemaName(schema);
  // The create statement is built from owner_, while the alter prefers the schema name, so the two
  // move together and only when the base class accepts the schema.
  if (r.Succeeded()) owner_ = schema;
  UpdateModified();
  return r;
}
// Sets only owner_. The schema name is left alone, unlike in SetViewSchema.
void QvosAdvQueueTable::SetOwner(const QvxnString& v) {
  owner_ = v;
  UpdateModified();
}
// The LOB columns follow from the payload type, but existing LOB definitions are not touched here.
// They stay until PruneLobStorage or RemoveAllLobStorage is called.
void QvosAdvQueueTable::SetPayloadType(const QvxnString& v) {
  payload_ = v;
  UpdateModified();
}
void QvosAdvQueueTable::SetMultipleRecipients(int v) {
  multiple_ = v;
  UpdateModified();
}
void QvosAdvQueueTable::SetTransactionalMessageGrouping(int v) {
  grouping_ = v;
  UpdateModified();
}
void QvosAdvQueueTable::SetUserComment(const QvxnString& v) {
  comment_ = v;
  UpdateModified();
}
void QvosAdvQueueTable::SetObjectType(const QvxnString& v) {
  objectType_ = v;
  UpdateModified();
}
void QvosAdvQueueTable::SetObjectSchema(const QvxnString& v) {
  objectSchema_ = v;
  UpdateModified();
}

void QvosAdvQueueTable::CopyLists(const CStringList& from, CStringList& to) {
  // Without this test a list copied onto itself would be emptied before it is read.
  if (&from == &to) return;
  to.RemoveAll();
  for (POSITION p = from.GetHeadPosition(); p;) to.AddTail(from.GetNext(p));
}

// Joins the keys in list order without spaces: PRIORITY and ENQ_TIME give PRIORITY,ENQ_TIME. No
// keys give an empty text.
QvxnString QvosAdvQueueTable::SortKeysText() const {
  QvxnString out;
  for (POSITION p = sortKeys_.GetHeadPosition(); p;) {
    if (!out.IsEmpty()) out += ",";
    out += sortKeys_.GetNext(p);
  }
  return out;
}

// ---- LOB storage ----

QvosLobStorage* QvosAdvQueueTable::FindLobStorage(const QvxnString& column, int attributeMode) {
  // In attribute mode the column name is ignored, since the first entry stands for all attributes.
  if (attributeMode)
    return attributeLobs_.IsEmpty() ? nullptr : static_cast<QvosLobStorage*>(attributeLobs_.GetHead());
  for (POSITION p = columnLobs_.GetHeadPosition(); p;) {
    auto* lob = static_cast<QvosLobStorage*>(columnLobs_.GetNext(p));
    if (lob->GetColumnName().Compare(column) == 0) return lob;
  }
  return nullptr;
}

// Asking twice for the same column returns the same definition. In attribute mode a second,
// different name also returns the first definition, so that list does not grow beyond one entry
// here.
QvosLobStorage* QvosAdvQueueTable::GetOrAddLobStorage(const QvxnString& column, int attributeMode) {
  if (QvosLobStorage* found = FindLobStorage(column, attributeMode)) return found;
  auto* lob = new QvosLobStorage(this, column);
  lob->Init(column, GetSession(), QvxnString(), 0);
  (attributeMode ? attributeLobs_ : columnLobs_).AddLobStorage(lob);
  return lob;
}

void QvosAdvQueueTable::PruneLobStorage(const CStringList& columns) {
  for (POSITION p = columnLobs_.GetHeadPosition(); p;) {
    // The position is kept before GetNext moves on, so that removing this entry does not
    // invalidate the position the loop continues from.
    POSITION at = p;
    auto* lob = static_cast<QvosLobStorage*>(columnLobs_.GetNext(p));
    if (!columns.Find(lob->GetColumnName())) columnLobs_.RemoveLobStorage(at);
  }
}

void QvosAdvQueueTable::RemoveAllLobStorage(int attributeMode) {
  (attributeMode ? attributeLobs_ : columnLobs_).RemoveAll();
}

// The flag is worked out afresh from all column definitions, so undoing the last change clears it.
// The attribute list is not consulted, and the argument is unused.
void QvosAdvQueueTable::LobStorageChanged(int) {
  int changed = 0;
  for (POSITION p = columnLobs_.GetHeadPosition(); p;)
    if (static_cast<QvosLobStorage*>(columnLobs_.GetNext(p))->IsModified()) changed = 1;
  m_lobStorageChanged = changed;
  UpdateModified();
}

// Appends to the list without clearing it. A raw payload gives the single column USER_DATA, an
// object payload the attributes found below USER_DATA, and another payload nothing.
void QvosAdvQueueTable::GetLobColumns(CStringList& out) {
  if (IsPayloadTypeRaw()) {
    out.AddTail(CString("USER_DATA"));
  } else if (IsPayloadTypeObject()) {
    ExpandObjectAttributes(objectSchema_ + "." + objectType_, "USER_DATA", 0, out, GetSession(), 0, 0);
  }
}

void QvosAdvQueueTable::GetQueueLobColumns(CStringList& out) { GetLobColumns(out); }

int QvosAdvQueueTable::IsLobStorageEditable(QvxnString) { return IsCreating() ? 1 : 0; }

// The LOB flag is cleared together with the extent state. Callers run UpdateModified afterwards,
// because it reads both.
void QvosAdvQueueTable::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  m_lobStorageChanged = 0;
}

// The parameters are positional, so their order must stay as it is. The owner falls back to owner_
// when no schema name is set.
void QvosAdvQueueTable::AddStorageInfoParams(QveParamSet& p) {
  CoWubSes* s = GetSession();
  p.AddItem(", pct_used");
  p.AddItem(s && s->GetDBA() ? "sys.dba_tables" : "all_tables");
  p.AddItem((GetSchemaName().IsEmpty() ? owner_ : QvxnString(GetSchemaName())).str());
  p.AddItem("table_name");
  p.AddItem(GetObjectName().str());
}

// ---- the LOB test ----

BOOL QvosAdvQueueTable::AreLobColumns() {
  // A session without DBA rights takes the other route. With no session at all, only a raw payload
  // can answer TRUE.
  CoWubSes* s = GetSession();
  if (s && !s->GetDBA()) return AreLobColumns2M();
  if (IsPayloadTypeRaw()) return TRUE;
  if (!IsPayloadTypeObject() || objectSchema_.IsEmpty() || objectType_.IsEmpty() || !s) return FALSE;
  // The owner and type go to the query as two bound values.
  QveParamSet p;
  p.AddItem(objectSchema_.str());
  p.AddItem(objectType_.str());
  try {
    QveDataSet* raw = nullptr;
    s->DoDataSQLAction("GetAreLobColumns", &raw, &p, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    // A single row holding 1 in its first column is enough. A failed query counts as no LOB
    // columns.
    for (int i = 0; rows && i < rows->NumRows(); ++i)
      if (rows->GetItem(i, 0) == "1") return TRUE;
  } catch (const COleDispatchException&) {
  }
  return FALSE;
}

// Works backwards from the types that hold a LOB directly to the types that contain them, then
// looks up the payload type in the result. As used here, columns 0 and 1 name the type, 3 and 4
// the owner and name of an attribute's type, and 5 its modifier.
BOOL QvosAdvQueueTable::AreLobColumns2M() {
  if (IsPayloadTypeRaw()) return TRUE;
  CoWubSes* s = GetSession();
  if (!IsPayloadTypeObject() || objectSchema_.IsEmpty() || objectType_.IsEmpty() || !s) return FALSE;
  std::unique_ptr<QveDataSet> rows;
  try {
    QveParamSet none;
    QveDataSet* raw = nullptr;
    s->DoDataSQLAction("GetAreLobColumns2M", &raw, &none, nullptr);
    rows.reset(raw);
  } catch (const COleDispatchException&) {
    return FALSE;
  }
  using Pair = std::pair<std::string, std::string>;
  std::set<Pair> set;
  std::vector<Pair> order;
  std::deque<Pair> work;
  auto add = [&](const Pair& t) {
    // A type enters the work queue only the first time it is seen, which ends the search even when
    // types refer to each other. The vector keeps the order of discovery for the trace.
    if (set.insert(t).second) {
      order.push_back(t);
      work.push_back(t);
    }
  };
  const int n = rows ? rows->NumRows() : 0;
  for (int i = 0; i < n; ++i) {
    const std::string t = rows->GetItem(i, 4);
    if (t == "BLOB" || t == "CLOB" || t == "NCLOB") add({rows->GetItem(i, 0), rows->GetItem(i, 1)});
  }
  // Example: AQ.DOC_T has a CLOB and AQ.ORDER_T has an attribute of type AQ.DOC_T. The loop above
  // adds DOC_T, this one then adds ORDER_T, and a payload of AQ.ORDER_T answers TRUE.
  while (!work.empty()) {
    const Pair cur = work.front();
    work.pop_front();
    // An attribute that is a REF holds only a reference, so the LOBs of the type it points to are
    // not part of the payload.
    for (int i = 0; i < n; ++i)
      if (rows->GetItem(i, 3) == cur.first && rows->GetItem(i, 4) == cur.second && rows->GetItem(i, 5) != "REF")
        add({rows->GetItem(i, 0), rows->GetItem(i, 1)});
  }
  if (!order.empty()) {
    QmrTrace("LOB TYPES:\n");
    for (const Pair& t : order) QmrTrace("\t%s-%s\n", t.first.c_str(), t.second.c_str());
  }
  return set.count({objectSchema_.str(), objectType_.str()}) ? TRUE : FALSE;
}

// ---- modified state and actions ----

void QvosAdvQueueTable::UpdateModified() {
  // A table being created always counts as modified, so its statement is shown before any edit.
  // The result of Apply is not used here; when it fails, it leaves the statement text empty.
  const bool modified = IsCreating() || IsStorageModified() || m_lobStorageChanged;
  if (modified && GetSession())
    Apply(0);
  else
    SetSQLText("");
  SetModified(modified ? TRUE : FALSE);
}

QvoResult QvosAdvQueueTable::Validate() const {
  QvoResult r;
  // The name and payload type are checked only while creating, since an existing table has them
  // from the dictionary.
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  // The payload type's names reach the statement as one text.
  if (IsCreating() && IsPayloadTypeObject() &&
      !qvos::IsIdentifierPath(objectSchema_ + "." + objectType_)) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  r = ValidateStorage();
  if (r.Failed()) return r;
  // The definitions the statement is built from: per column, or the one for all attributes.
  return lobTogether_ ? attributeLobs_.Validate() : columnLobs_.Validate();
}

// Mode 1 runs the statement, any other mode only shows it. Each action takes its parameters by
// position, so the AddItem order is part of the contract. Every failure inside the try block
// clears the displayed text, so no stale statement remains visible.
QvoResult QvosAdvQueueTable::Apply(int mode) {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s) return qvos::detail::Failure(kMsgUnexpected, 3);
  QveParamSet p;
  const char* action;
  try {
    if (IsCreating()) {
      action = "CreateQueueTable";
      p.AddItem((owner_ + "." + GetObjectName()).str());
      p.AddItem(IsPayloadTypeObject() ? (objectSchema_ + "." + objectType_).str() : payload_.str());
      p.AddItem(SortKeysText().str());
      p.AddItem(comment_.str());
      // The flags travel as PL/SQL text: multiple_ 1 becomes TRUE, and grouping_ 0 becomes
      // DBMS_AQADM.NONE.
      p.AddItem(multiple_ ? "TRUE" : "FALSE");
      p.AddItem(grouping_ ? "DBMS_AQADM.TRANSACTIONAL" : "DBMS_AQADM.NONE");
      QvxnString storage = StorageClause() + " " + TablespaceClause() + " ";
      storage += lobTogether_ ? attributeLobs_.AttributeStoreAsClause() : columnLobs_.StoreAsClause();
      p.AddItem(storage.str());
    } else {
      action = "QueueTableAlter";
      // The stored names quoted where needed, so that a name created quoted reaches the alter unchanged.
      p.AddItem(qvos::detail::StatementName(GetSchemaName().IsEmpty() ? owner_ : QvxnString(GetSchemaName())).str());
      p.AddItem(qvos::detail::StatementName(GetObjectName()).str());
      QvxnString storage = StorageClause();
      // The LOB part is added only when a definition changed, so a plain storage change leaves the
      // LOB settings out of the alter.
      if (m_lobStorageChanged) storage += " " + columnLobs_.AlterClause();
      p.AddItem(storage.str());
    }
    qvos::detail::RunOrShow(*this, action, p, mode == 1);
  } catch (const COleDispatchException& e) {
    SetSQLText("");
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const qvos::RefusedValue& e) {
    // A value that fails its check: no statement is built from it.
    SetSQLText("");
    r.SetFailure("QVS", e.message(), 1, 0);
    return r;
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, 380);
    SetSQLText("");
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

QvoResult QvosAdvQueueTable::Commit() {
  // A table being created is sent even if nothing was edited.
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = Apply(1);
  if (r.Failed()) return r;
  // The state is saved only after the statement ran, so a failed commit keeps the changes pending.
  // UpdateModified must follow, as it compares against the saved state.
  SaveExtentState();
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosAdvQueueTable::Drop() {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s) {
    r.SetFailure("QVS", kMsgUnexpected, 6, 0);
    return r;
  }
  QveParamSet p;
  // While creating, the names go out as entered. Stored names pass through StatementName, so that
  // one needing quotes still matches the dictionary.
  if (IsCreating())
    p.AddItem((owner_ + "." + GetObjectName()).str());
  else
    p.AddItem((qvos::detail::StatementName(owner_) + "." + qvos::detail::StatementName(GetObjectName())).str());
  p.AddItem("FALSE");
  try {
    s->DoVoidSQLAction("DropQueueTable", &p, nullptr);
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, 420);
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}
