/*
 * Loads, keeps and checks the storage settings of LOB columns and writes them as clauses of a
 * table statement. A definition holds a data segment and an index segment; Init fills the loaded
 * values and copies them into the current ones. The setters change the current values and call
 * CheckModified, which compares both sets and tells the owner. The clause writers need that
 * modified flag and put out settings that differ from the loaded ones. The list owns its
 * definitions and joins their clauses, choosing between the new and the existing form for an
 * ALTER.
 */
#include "qvos/qvoslobstorage.h"

#include "qvos/qvosquery.h"

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"

using qvos::Query;

namespace {

constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgChunk = 3473;
constexpr UINT kMsgPctVersion = 3474;

// The object part of a qualified name, as the dictionary stores it.
CString ObjectPart(const CString& qualified) {
  // A name without a separator is taken whole, and one that cannot be normalised is used as typed.
  const int p = qvos::FindNameSeparator(qualified);
  CString name = p >= 0 ? qualified.Mid(p + 1) : qualified;
  CString stored;
  return qvos::NormaliseTypedName(name, stored) ? stored : name;
}

// The value as the clause writes it; one that fails its check stops the statement.
CString Written(const QvxnString& v, UINT message) {
  CString digits;
  // Validate makes the same check on the same values, so a definition that passed it does not
  // throw here.
  if (!qvos::UnsignedNumber(v, digits)) throw qvos::RefusedValue(message);
  return digits;
}

}  // namespace

// ---- QvosLobDSIX ----

QvosLobDSIX::QvosLobDSIX() : QvosExtentObj(39) {}
QvosLobDSIX::~QvosLobDSIX() = default;

void QvosLobDSIX::CheckStorageModified() { SetModified(IsModifyStorage() ? TRUE : FALSE); }

// Leaves the modified flag alone; CheckStorageModified works it out anew, and the page calls that
// after its segment dialog closes.
void QvosLobDSIX::UpdateModified() {}

void QvosLobDSIX::RestoreStorageExceptTablespace() {
  // Read before the restore and put back after it, so the current tablespace outlives a cancelled
  // segment dialog.
  const QvxnString tablespace = GetTablespace();
  RestoreExtentState();
  SetTablespaceNoUpd(tablespace);
  SetStorageModifiedFlag(0);
}

void QvosLobDSIX::LoadDataSegmentStorage(const QvxnString& segment) {
  LoadSegmentStorage("GetDSStorageInfo", segment, false);
}

void QvosLobDSIX::LoadIndexStorage(const QvxnString& index) { LoadSegmentStorage("GetIxStorageInfo", index, true); }

void QvosLobDSIX::LoadSegmentStorage(const char* action, const QvxnString& name, bool index) {
  auto rows = Query(GetSession(), action, {name});
  // With no row the values stay as they were; that is traced, not treated as an error.
  if (rows && rows->NumRows() > 0) {
    SetTablespaceNoUpd(rows->GetItem(0, 0));
    SetIniExtentNoUpd(rows->GetItem(0, 1), QVOS_KILOBYTES);
    SetNextExtentNoUpd(rows->GetItem(0, 2), QVOS_KILOBYTES);
    SetMinExtentsNoUpd(rows->GetItem(0, 3));
    SetMaxExtentsNoUpd(rows->GetItem(0, 4));
    SetPctIncreaseNoUpd(rows->GetItem(0, 5));
    // Columns 0 to 5 serve both segments; the transaction settings in columns 8 and 9 are taken
    // for the index alone.
    if (index) {
      SetIniTransNoUpd(rows->GetItem(0, 8));
      SetMaxTransNoUpd(rows->GetItem(0, 9));
    }
  } else {
    QmrTrace("LOB %s %s: no storage in the dictionary\n", index ? "index" : "segment", name.GetString());
  }
  // Saved with or without a row, so RestoreStorageExceptTablespace has a state to go back to.
  SaveExtentState();
}

// ---- QvosLobStorage ----

QvosLobStorage::QvosLobStorage() { ix_.m_isIndex = 1; }
// Each constructor marks ix_ as the index segment; the modal dialog reads the mark for its caption
// and for the fields it enables.
QvosLobStorage::QvosLobStorage(QvosExtentObj* owner) : owner_(owner) { ix_.m_isIndex = 1; }
QvosLobStorage::QvosLobStorage(QvxnString column) : column_(column) { ix_.m_isIndex = 1; }
QvosLobStorage::QvosLobStorage(QvosExtentObj* owner, const QvxnString& column) : owner_(owner), column_(column) {
  ix_.m_isIndex = 1;
}
QvosLobStorage::~QvosLobStorage() = default;

// A definition without an owner counts as new; otherwise the owner decides. A new one skips the
// dictionary unless forceLoad is set.
void QvosLobStorage::Init(QvxnString baseName, CoWubSes* session, QvxnString qualifiedName, int forceLoad) {
  ds_.QvoSessObject::Init(baseName + "_ds", session, 0);
  newLob_ = owner_ ? (owner_->IsLobStorageEditable(qualifiedName) ? 1 : 0) : 1;
  ds_.SetCreating(newLob_ ? TRUE : FALSE);
  ix_.QvoSessObject::Init(baseName + "_ix", session, 0);
  ix_.SetCreating(newLob_ ? TRUE : FALSE);
  ix_.m_isIndex = 1;
  if (!newLob_ || forceLoad) {
    // forceLoad reads under the name passed in, whatever the owner is called; otherwise the
    // owner's own name is looked up.
    const CString from = forceLoad ? CString(qualifiedName) : (owner_ ? owner_->GetName() : CString());
    Load(ObjectPart(from));
  }
  // Current and loaded values start equal, so CheckModified finds no difference in them until a
  // setter changes one.
  logging_ = loadedLogging_;
  cache_ = loadedCache_;
  inRow_ = loadedInRow_;
  chunk_ = loadedChunk_;
  pctVersion_ = loadedPctVersion_;
}

// Sets only the loaded values, which Init then copies. It takes the session from ds_, so ds_ must
// be initialised first.
void QvosLobStorage::Load(const QvxnString& objectName) {
  CoWubSes* session = ds_.GetSession();
  if (!session) return;
  try {
    auto rows = Query(session, "GetLobInfo", {objectName, column_});
    if (rows && rows->NumRows() > 0) {
      segmentName_ = CString(rows->GetItem(0, 0));
      lobIndexName_ = CString(rows->GetItem(0, 1));
      loadedChunk_ = CString(rows->GetItem(0, 2));
      loadedPctVersion_ = CString(rows->GetItem(0, 3));
      loadedCache_ = QvxxUtility::TStrToInt(rows->GetItem(0, 4).c_str()) ? 1 : 0;
      loadedLogging_ = QvxxUtility::TStrToInt(rows->GetItem(0, 5).c_str()) ? 1 : 0;
      loadedInRow_ = QvxxUtility::TStrToInt(rows->GetItem(0, 6).c_str()) ? 1 : 0;
    } else {
      QmrTrace("LOB %s of %s: not in the dictionary\n", column_.GetString(), objectName.GetString());
    }
  } catch (const COleDispatchException& e) {
    // A server error keeps the defaults.
    QmrTrace("GetLobInfo failed: %s\n", e.m_strDescription.c_str());
  }
  // Runs even when the first query failed, with whatever segment names are held by then. If the
  // data segment's load throws, the index's is skipped.
  try {
    ds_.LoadDataSegmentStorage(segmentName_);
    ix_.LoadIndexStorage(lobIndexName_);
  } catch (const std::exception& e) {
    // The segments keep what was loaded before the failure.
    QmrTrace("LOB segment storage not loaded: %s\n", e.what());
  }
}

void QvosLobStorage::SetLogging(int on) {
  // Brought to 0 or 1 like the loaded flag, so that an argument of 5 does not look different from
  // a loaded 1.
  logging_ = on ? 1 : 0;
  CheckModified();
}
void QvosLobStorage::SetCache(int on) {
  cache_ = on ? 1 : 0;
  CheckModified();
}
void QvosLobStorage::SetStorageInRow(int on) {
  inRow_ = on ? 1 : 0;
  CheckModified();
}
void QvosLobStorage::SetChunk(const QvxnString& v) {
  chunk_ = v;
  CheckModified();
}
void QvosLobStorage::SetPctVersion(const QvxnString& v) {
  pctVersion_ = v;
  CheckModified();
}

// Compares instead of latching: with a loaded chunk of 8192, typing 4096 gives 1 and typing 8192
// again gives 0, if nothing else differs. The segments' own flags must be up to date before the
// call. The owner is told every time, changed or not.
void QvosLobStorage::CheckModified(int) {
  modified_ =
      (logging_ != loadedLogging_ || cache_ != loadedCache_ || inRow_ != loadedInRow_ || chunk_.Compare(loadedChunk_) ||
       pctVersion_.Compare(loadedPctVersion_) || ds_.IsModified() || ix_.IsModified())
          ? 1
          : 0;
  if (owner_) owner_->LobStorageChanged(modified_);
}

// Stops at the first failure. Empty numbers pass, because the clauses leave them out.
QvoResult QvosLobStorage::Validate() const {
  QvoResult r;
  QvxnString name;
  // The definition shared by attributes has no column name to check. The cast is harmless: with
  // attribute 0, ClauseName writes only to its output argument.
  if (!column_.IsEmpty() && !const_cast<QvosLobStorage*>(this)->ClauseName(0, name)) {
    r.SetFailure("QVS", kMsgBadName, 1, 0);
    return r;
  }
  CString digits;
  if (!chunk_.IsEmpty() && !qvos::UnsignedNumber(chunk_, digits)) {
    r.SetFailure("QVS", kMsgChunk, 1, 0);
    return r;
  }
  if (!pctVersion_.IsEmpty() && !qvos::UnsignedNumber(pctVersion_, digits)) {
    r.SetFailure("QVS", kMsgPctVersion, 1, 0);
    return r;
  }
  r = ds_.ValidateStorage();
  if (r.Failed()) return r;
  return ix_.ValidateStorage();
}

// Two paths A.X and A.Y are appended as " A.X, A.Y"; without an owner the text is left as it was.
void QvosLobStorage::GetAttributePaths(QvxnString& out) {
  if (!owner_) return;
  CStringList paths;
  owner_->GetLobColumns(paths);
  bool first = true;
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    const CString& p = paths.GetNext(pos);
    if (!first) out += ",";
    out += " ";
    out += p;
    first = false;
  }
}

// A LOB column stands in the clause between double quotes; an attribute path
// (the owner's, already quoted where needed) only when every part of it is a
// valid identifier. Anything else never reaches the statement.
bool QvosLobStorage::ClauseName(int attribute, QvxnString& name) {
  // Emptied first, so a refused name never leaves an old one behind. In attribute mode one bad
  // path refuses the whole list.
  name.Empty();
  if (attribute) {
    if (!owner_) return false;
    CStringList paths;
    owner_->GetLobColumns(paths);
    if (paths.IsEmpty()) return false;
    for (POSITION pos = paths.GetHeadPosition(); pos;)
      if (!qvos::IsIdentifierPath(paths.GetNext(pos))) return false;
    GetAttributePaths(name);
    return true;
  }
  // A name that already holds a double quote must be a valid quoted path and is then used
  // unchanged; quoting it again would alter it.
  if (column_.Find('"') >= 0) {
    if (!qvos::IsIdentifierPath(column_)) return false;
    name = column_;
    return true;
  }
  CString quoted;
  if (!qvos::QuoteStoredName(column_, quoted)) return false;
  name = quoted;
  return true;
}

void QvosLobStorage::CachingItems(QvxnString& out) const {
  if (cache_ != loadedCache_ && cache_) out += " CACHE";
  // Logging is written only together with NOCACHE: cache off and logging changed from 1 to 0 gives
  // " NOCACHE NOLOGGING".
  if (!cache_ && logging_ != loadedLogging_) {
    out += " NOCACHE";
    out += logging_ ? " LOGGING" : " NOLOGGING";
  }
}

// Appends the form for a new LOB. If column DOC has only its chunk changed to 4096 and the
// segments give no text, the result is LOB("DOC") STORE AS ( CHUNK 4096 ), apart from spacing.
void QvosLobStorage::StoreAsClause(QvxnString& out, int attribute) {
  if (!modified_) return;
  QvxnString name;
  if (!ClauseName(attribute, name)) {
    QmrTrace("LOB storage of %s left out: not a valid name\n", column_.GetString());
    return;
  }
  out += " LOB(";
  out += name;
  out += ") ";
  out += "STORE AS ( ";
  out += ds_.TablespaceClause();
  out += " ";
  out += ds_.StorageClause();
  if (inRow_ != loadedInRow_) out += inRow_ ? " ENABLE STORAGE IN ROW" : " DISABLE STORAGE IN ROW";
  CachingItems(out);
  // An emptied chunk counts as modified but has no number to write. If Written throws, out already
  // holds half a clause and must be dropped.
  if (!chunk_.IsEmpty() && chunk_.Compare(loadedChunk_)) {
    out += " CHUNK ";
    out += Written(chunk_, kMsgChunk);
  }
  if (!pctVersion_.IsEmpty() && pctVersion_.Compare(loadedPctVersion_)) {
    out += " PCTVERSION ";
    out += Written(pctVersion_, kMsgPctVersion);
  }
  const QvxnString ixTablespace = ix_.TablespaceClause(), ixStorage = ix_.StorageClause();
  // The group is written only when it has content, which avoids an empty INDEX ( ).
  if (!ixTablespace.IsEmpty() || !ixStorage.IsEmpty()) {
    out += " INDEX ( ";
    out += ixTablespace;
    out += " ";
    out += ixStorage;
    out += " )";
  }
  out += " )";
}

// Appends the form for an existing LOB. Tablespace, in-row storage and chunk are not written here,
// and the page locks those controls for such a LOB.
void QvosLobStorage::ModifyLobClause(QvxnString& out) {
  if (!modified_) return;
  QvxnString name;
  if (!ClauseName(0, name)) {
    QmrTrace("LOB storage of %s left out: not a valid name\n", column_.GetString());
    return;
  }
  out += " MODIFY LOB (";
  out += name;
  out += " ) (";
  out += ds_.StorageClause();
  CachingItems(out);
  if (!pctVersion_.IsEmpty() && pctVersion_.Compare(loadedPctVersion_)) {
    out += " PCTVERSION ";
    out += Written(pctVersion_, kMsgPctVersion);
  }
  const QvxnString ixStorage = ix_.StorageClause();
  if (!ixStorage.IsEmpty()) {
    out += " INDEX ( ";
    out += ixStorage;
    out += " )";
  }
  out += " )";
}

// ---- QvosLobStorageList ----

QvosLobStorageList::QvosLobStorageList() = default;

// The list owns its definitions: whatever the owner left in it goes with it.
QvosLobStorageList::~QvosLobStorageList() { RemoveAll(); }

// The list takes ownership, so the definition must come from new and must not be deleted elsewhere
// while it is listed.
void QvosLobStorageList::AddLobStorage(QvosLobStorage* lob) { AddTail(lob); }

void QvosLobStorageList::RemoveLobStorage(POSITION pos) {
  if (!pos) {
    QmrAssertFailedLine("QVOSlob", 148);
    return;
  }
  // Fetched before RemoveAt, after which the position is no longer valid.
  CObject* o = GetAt(pos);
  RemoveAt(pos);
  delete o;
}

// Hands ownership to the caller, who must delete the definition; an empty list gives null.
QvosLobStorage* QvosLobStorageList::RemoveHead() {
  if (IsEmpty()) return nullptr;
  return static_cast<QvosLobStorage*>(CObList::RemoveHead());
}

// CObList drops its pointers without deleting the objects, so they are deleted one by one here.
void QvosLobStorageList::RemoveAll() {
  while (!IsEmpty()) delete CObList::RemoveHead();
}

QvxnString QvosLobStorageList::StoreAsClause() {
  QvxnString out;
  for (POSITION pos = GetHeadPosition(); pos;) static_cast<QvosLobStorage*>(GetNext(pos))->StoreAsClause(out, 0);
  return out;
}

QvxnString QvosLobStorageList::AlterClause() {
  QvxnString out;
  for (POSITION pos = GetHeadPosition(); pos;) {
    auto* lob = static_cast<QvosLobStorage*>(GetNext(pos));
    // One ALTER can mix both forms: a column added now gets STORE AS, one already in the table
    // gets MODIFY LOB.
    if (lob->IsNewLob())
      lob->StoreAsClause(out, 0);
    else
      lob->ModifyLobClause(out);
  }
  return out;
}

QvxnString QvosLobStorageList::AttributeStoreAsClause() {
  QvxnString out;
  // Attributes share one definition, and only the head of the list is read for it.
  if (!IsEmpty()) static_cast<QvosLobStorage*>(GetHead())->StoreAsClause(out, 1);
  return out;
}

QvoResult QvosLobStorageList::Validate() const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    QvoResult r = static_cast<const QvosLobStorage*>(GetNext(pos))->Validate();
    if (r.Failed()) return r;
  }
  return QvoResult::SUCCESS;
}
