/*
 * Holds the storage settings of a schema object and turns them into SQL clause text. Two copies
 * drive it: setters write cur_, SaveExtentState copies it to loaded_, and the clause methods write
 * non-empty values when creating and otherwise just the changed ones. Loading fills cur_ through
 * the NoUpd setters, so SaveExtentState has to follow before edits can be told from loaded values.
 * A second path builds the clauses from row estimates and caches its results behind change flags.
 * ExpandObjectAttributes does not use this state: it walks an object type through dictionary
 * queries and collects attribute paths.
 */
#include "qvos/qvosextentobj.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"

namespace {

constexpr const char* kSource = "qvosxtnt";
constexpr UINT kMsgNotInDictionary = 3475;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgUnexpected = 4001;

const char* UnitLetter(QvosUnit u) { return u == QVOS_KILOBYTES ? "K" : "M"; }

uint32_t U32(const CString& s) { return static_cast<uint32_t>(QvxxUtility::TStrToInt(s)); }

CString Decimal(uint32_t v) {
  CString s;
  s.Format("%u", v);
  return s;
}

}  // namespace

// Values are compared as text together with their units, so 1024 K and 1 M count as different
// although they are the same size.
bool QvosStorageValues::DiffersFrom(const QvosStorageValues& o) const {
  return tablespace.Compare(o.tablespace) || pctFree.Compare(o.pctFree) || pctUsed.Compare(o.pctUsed) ||
         iniTrans.Compare(o.iniTrans) || maxTrans.Compare(o.maxTrans) || iniExtent.Compare(o.iniExtent) ||
         iniUnit != o.iniUnit || nextExtent.Compare(o.nextExtent) || nextUnit != o.nextUnit ||
         minExtents.Compare(o.minExtents) || maxExtents.Compare(o.maxExtents) || pctIncrease.Compare(o.pctIncrease) ||
         freelists.Compare(o.freelists) || freelistGroups.Compare(o.freelistGroups) || maxExtValueYN != o.maxExtValueYN;
}

QvosExtentObj::QvosExtentObj(QvoType type) : QvoSchemaObject(type) {}

// The copy takes the current storage values only; the loaded copy, the
// calculation and every flag start afresh.
QvosExtentObj::QvosExtentObj(const QvosExtentObj& other) : QvoSchemaObject(other), cur_(other.cur_) {}

QvosExtentObj::~QvosExtentObj() = default;

// ---- parallel settings: only the kinds that have them may be asked ----

int QvosExtentObj::GetParallel() {
  // This version reports the call as a failed assertion and then returns 0, so a caller that goes
  // on gets a neutral value.
  QmrAssertFailedLine(kSource, 99);
  return 0;
}
int QvosExtentObj::GetDegValue() {
  QmrAssertFailedLine(kSource, 100);
  return 0;
}
const QvxnString& QvosExtentObj::GetDegree() {
  QmrAssertFailedLine(kSource, 101);
  // Refers to empty_ rather than to a local string, so the reference is still valid after the
  // return.
  return empty_;
}
int QvosExtentObj::GetInstValue() {
  QmrAssertFailedLine(kSource, 102);
  return 0;
}
const QvxnString& QvosExtentObj::GetInstances() {
  QmrAssertFailedLine(kSource, 103);
  return empty_;
}
int QvosExtentObj::GetParallelQueryYN() const {
  QmrAssertFailedLine(kSource, 104);
  return 0;
}
int QvosExtentObj::GetParallelServerYN() const {
  QmrAssertFailedLine(kSource, 105);
  return 0;
}
// Unlike the getters above, these setters and the check after them accept the call silently and
// store nothing.
void QvosExtentObj::SetParallel(int) {}
void QvosExtentObj::SetDegValue(int) {}
void QvosExtentObj::SetDegree(const QvxnString&) {}
void QvosExtentObj::SetInstValue(int) {}
void QvosExtentObj::SetInstances(const QvxnString&) {}
void QvosExtentObj::CheckParallelModified() {}

// ---- estimates ----

void QvosExtentObj::GetAutoCalcInitialValue(QvxnString&) {}

// inOut comes in as the initial size and goes out as the size for the growth: initial size times
// new rows, times 7 if the unit is day, divided by the initial rows. With 100000, 50 new rows and
// 1000 initial rows per day unit this is 100000 * 50 * 7 / 1000 = 35000. Multiplying before
// dividing matters, since 50 / 1000 alone would be 0 in integers.
void QvosExtentObj::GetAutoCalcNextValue(QvxnString& inOut) {
  const uint32_t i = U32(inOut), g = U32(nextNoRows_), r = U32(iniNoRows_);
  const uint32_t k = timeUnit_.Compare("day") == 0 ? 7u : 1u;
  // Without initial rows there is no size per row to scale.
  inOut = Decimal(r ? (i * g * k) / r : 0u);
}

void QvosExtentObj::GetAutoCalcValue(QvxnString&, const QvxnString&) {}

// ---- LOB storage ----

void QvosExtentObj::LobStorageChanged(int changed) {
  // This flag is not one of the values that DiffersFrom compares, so UpdateModified is called
  // directly instead of through CheckStorageModified.
  m_lobStorageChanged = changed;
  UpdateModified();
}

void QvosExtentObj::GetLobColumns(CStringList&) {}

int QvosExtentObj::IsLobStorageEditable(QvxnString) { return 1; }

// ---- loaded copy and modified state ----

void QvosExtentObj::SaveExtentState() {
  // From here on loaded_ is the state that edits are measured against. With m_calcInputsChanged
  // cleared, GetAutoCalcStorageSQL returns nothing until a calculation input changes again.
  loaded_ = cur_;
  storageModified_ = 0;
  m_calcInputsChanged = 0;
  m_initialRowsChanged = 0;
  m_growthChanged = 0;
}

void QvosExtentObj::RestoreExtentState() {
  // Drops the edits made since the last SaveExtentState. Only storageModified_ is reset;
  // UpdateModified is not called.
  cur_ = loaded_;
  storageModified_ = 0;
}

void QvosExtentObj::CheckStorageModified() {
  // Compares everything afresh, so setting a value back to its loaded text clears the flag again.
  storageModified_ = cur_.DiffersFrom(loaded_) ? 1 : 0;
  UpdateModified();
}

int QvosExtentObj::IsModifyStorage() {
  // Refreshes the flag as CheckStorageModified does but leaves UpdateModified out.
  // StorageInfoDefined makes the same comparison without writing the flag.
  storageModified_ = cur_.DiffersFrom(loaded_) ? 1 : 0;
  return storageModified_;
}

int QvosExtentObj::StorageInfoDefined() const { return cur_.DiffersFrom(loaded_) ? 1 : 0; }

// Adds nothing here. LoadStorageInfo hands the filled set to the same StorageInfo action for which
// LoadClusterStorageInfo adds five items in a fixed order.
void QvosExtentObj::AddStorageInfoParams(QveParamSet&) {}

// The mask limits which clauses can be written, both from the set values and from the estimates; a
// cleared bit drops the item even if it has a value.
unsigned QvosExtentObj::GetStorageItemMask() { return kAllItems; }

// ---- setters ----

QvoResult QvosExtentObj::Stored() {
  // Common end of the setters that track changes. cur_ must already hold the new value, as the
  // comparison reads it.
  CheckStorageModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosExtentObj::SetTablespace(const QvxnString& v) {
  cur_.tablespace = v;
  return Stored();
}
QvoResult QvosExtentObj::SetPctFree(const QvxnString& v) {
  cur_.pctFree = v;
  return Stored();
}
QvoResult QvosExtentObj::SetPctUsed(const QvxnString& v) {
  cur_.pctUsed = v;
  return Stored();
}
QvoResult QvosExtentObj::SetIniTrans(const QvxnString& v) {
  cur_.iniTrans = v;
  return Stored();
}
QvoResult QvosExtentObj::SetMaxTrans(const QvxnString& v) {
  cur_.maxTrans = v;
  return Stored();
}
QvoResult QvosExtentObj::SetIniExtent(const QvxnString& v, QvosUnit unit) {
  // Number and unit go in together before the single comparison, so a half-changed extent is not
  // compared.
  cur_.iniExtent = v;
  cur_.iniUnit = unit;
  return Stored();
}
QvoResult QvosExtentObj::SetNextExtent(const QvxnString& v, QvosUnit unit) {
  cur_.nextExtent = v;
  cur_.nextUnit = unit;
  return Stored();
}
QvoResult QvosExtentObj::SetMinExtents(const QvxnString& v) {
  cur_.minExtents = v;
  return Stored();
}
QvoResult QvosExtentObj::SetMaxExtents(const QvxnString& v) {
  cur_.maxExtents = v;
  return Stored();
}
QvoResult QvosExtentObj::SetPctIncrease(const QvxnString& v) {
  cur_.pctIncrease = v;
  return Stored();
}
QvoResult QvosExtentObj::SetFreelists(const QvxnString& v) {
  cur_.freelists = v;
  return Stored();
}
QvoResult QvosExtentObj::SetFreelistGroups(const QvxnString& v) {
  cur_.freelistGroups = v;
  return Stored();
}
QvoResult QvosExtentObj::SetMaxExtValueYN(int yn) {
  // Nonzero means that the number in maxExtents applies, zero that the clause says UNLIMITED. The
  // number itself is kept either way.
  cur_.maxExtValueYN = yn;
  return Stored();
}

// The NoUpd setters change cur_ without comparing or calling UpdateModified, so storageModified_
// may be out of date after them. RunStorageInfo fills the object this way; the next tracking
// setter compares all values again.
QvoResult QvosExtentObj::SetTablespaceNoUpd(const QvxnString& v) {
  cur_.tablespace = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetPctFreeNoUpd(const QvxnString& v) {
  cur_.pctFree = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetPctUsedNoUpd(const QvxnString& v) {
  cur_.pctUsed = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetIniTransNoUpd(const QvxnString& v) {
  cur_.iniTrans = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetMaxTransNoUpd(const QvxnString& v) {
  cur_.maxTrans = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetIniExtentNoUpd(const QvxnString& v, QvosUnit unit) {
  cur_.iniExtent = v;
  cur_.iniUnit = unit;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetNextExtentNoUpd(const QvxnString& v, QvosUnit unit) {
  cur_.nextExtent = v;
  cur_.nextUnit = unit;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetMinExtentsNoUpd(const QvxnString& v) {
  cur_.minExtents = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetMaxExtentsNoUpd(const QvxnString& v) {
  cur_.maxExtents = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetPctIncreaseNoUpd(const QvxnString& v) {
  cur_.pctIncrease = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetFreelistsNoUpd(const QvxnString& v) {
  cur_.freelists = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetFreelistGroupsNoUpd(const QvxnString& v) {
  cur_.freelistGroups = v;
  return QvoResult::SUCCESS;
}
QvoResult QvosExtentObj::SetMaxExtValueYNNoUpd(int yn) {
  cur_.maxExtValueYN = yn;
  return QvoResult::SUCCESS;
}

void QvosExtentObj::SetAutoCalcChanged(int changed) {
  // The argument is not stored: nonzero triggers one refresh of the modified state and zero does
  // nothing.
  if (changed) UpdateModified();
}

// ---- clauses ----

namespace {

// The value as it stands in the clause, or the refusal of the check it fails.
CString Written(const QvxnString& v, UINT message) {
  // Blanks around the number are dropped, so " 10 " gives "10". For "-1" the function throws with
  // the message number of the item, and the clause being built is abandoned.
  CString digits;
  if (!qvos::UnsignedNumber(v, digits)) throw qvos::RefusedValue(message);
  return digits;
}

}  // namespace

QvxnString QvosExtentObj::StorageClause() {
  const unsigned mask = GetStorageItemMask();
  const bool creating = IsCreating() != FALSE;
  // A value stands in the text only as digits; one that fails its check
  // stops the statement (RefusedValue) instead of being left out of it.
  auto item = [&](unsigned bit, const char* keyword, const QvxnString& v, const QvxnString& was, UINT message,
                  QvxnString& out) {
    // Altering from 10 to 20 writes the keyword with 20, and an unchanged 10 writes nothing. When
    // creating, 10 is written even if loaded_ holds the same. An emptied value writes nothing in
    // both cases.
    if ((mask & bit) && !v.IsEmpty() && (creating || v.Compare(was))) {
      out += keyword;
      out += Written(v, message);
    }
  };
  QvxnString out;
  item(kPctFree, " PCTFREE ", cur_.pctFree, loaded_.pctFree, 3465, out);
  item(kPctUsed, " PCTUSED ", cur_.pctUsed, loaded_.pctUsed, 3466, out);
  // For types 50 and 51 a create leaves INITRANS out if both copies hold 1; any other combination
  // takes the usual path.
  const bool snapshot = GetType() == 50 || GetType() == 51;
  if (!(snapshot && creating && cur_.iniTrans.Compare("1") == 0 && loaded_.iniTrans.Compare("1") == 0))
    item(kIniTrans, " INITRANS ", cur_.iniTrans, loaded_.iniTrans, 3467, out);
  item(kMaxTrans, " MAXTRANS ", cur_.maxTrans, loaded_.maxTrans, 3468, out);
  // Built before the keyword is written, because STORAGE may only appear with at least one item
  // between its parentheses.
  const QvxnString items = StorageItemsClause(mask, creating);
  if (!items.IsEmpty()) {
    out += " STORAGE (";
    out += items;
    out += ")";
  }
  return out;
}

QvxnString QvosExtentObj::StorageItemsClause(unsigned mask, int creating) {
  QvxnString out;
  auto item = [&](unsigned bit, const char* keyword, const QvxnString& v, const QvxnString& was, UINT message) {
    if ((mask & bit) && !v.IsEmpty() && (creating || v.Compare(was))) {
      out += keyword;
      out += Written(v, message);
    }
  };
  auto sized = [&](unsigned bit, const char* keyword, const QvxnString& v, QvosUnit u, const QvxnString& was,
                   QvosUnit wasUnit, UINT message) {
    // A change of unit alone is enough: from 1 K to 1 M the text 1 stays the same, yet 1M has to
    // be written.
    if ((mask & bit) && !v.IsEmpty() && (creating || v.Compare(was) || u != wasUnit)) {
      out += keyword;
      out += Written(v, message);
      out += UnitLetter(u);
    }
  };
  sized(kInitial, " INITIAL ", cur_.iniExtent, cur_.iniUnit, loaded_.iniExtent, loaded_.iniUnit, 3460);
  sized(kNext, " NEXT ", cur_.nextExtent, cur_.nextUnit, loaded_.nextExtent, loaded_.nextUnit, 3461);
  item(kMinExtents, " MINEXTENTS ", cur_.minExtents, loaded_.minExtents, 3463);
  // UNLIMITED has no number to check or compare, so it is written on a create or when the flag
  // itself changed.
  if (mask & kMaxExtents) {
    if (cur_.maxExtValueYN)
      item(kMaxExtents, " MAXEXTENTS ", cur_.maxExtents, loaded_.maxExtents, 3464);
    else if (creating || loaded_.maxExtValueYN != cur_.maxExtValueYN)
      out += " MAXEXTENTS UNLIMITED";
  }
  item(kPctIncrease, " PCTINCREASE ", cur_.pctIncrease, loaded_.pctIncrease, 3462);
  item(kFreelists, " FREELISTS ", cur_.freelists, loaded_.freelists, 3469);
  item(kFreelistGroups, " FREELIST GROUPS ", cur_.freelistGroups, loaded_.freelistGroups, 3470);
  return out;
}

QvxnString QvosExtentObj::TablespaceClause() {
  QvxnString out;
  // The name goes between double quotes as stored, so its case is kept. A name that cannot be
  // quoted yields an empty clause and no error, so ValidateStorage has to run first to report it.
  CString quoted;
  if ((GetStorageItemMask() & kTablespace) && !cur_.tablespace.IsEmpty() && (IsCreating() || TablespaceChanged()) &&
      qvos::QuoteStoredName(cur_.tablespace, quoted)) {
    out = " TABLESPACE ";
    out += quoted;
  }
  return out;
}

int QvosExtentObj::TablespaceChanged() const { return cur_.tablespace.Compare(loaded_.tablespace) ? 1 : 0; }

// Stops at the first value that fails, so the order of the list decides which message appears. An
// empty value passes because the clauses leave it out. The list holds pointers into cur_, not
// copies.
QvoResult QvosExtentObj::ValidateStorage() const {
  struct Check {
    const QvxnString* value;
    UINT message;
  };
  std::vector<Check> checks = {
      {&cur_.iniExtent, 3460}, {&cur_.nextExtent, 3461}, {&cur_.pctIncrease, 3462}, {&cur_.minExtents, 3463}};
  // With UNLIMITED the number is not written, so its content does not matter.
  if (cur_.maxExtValueYN) checks.push_back({&cur_.maxExtents, 3464});
  checks.insert(checks.end(), {{&cur_.pctFree, 3465},
                               {&cur_.pctUsed, 3466},
                               {&cur_.iniTrans, 3467},
                               {&cur_.maxTrans, 3468},
                               {&cur_.freelists, 3469},
                               {&cur_.freelistGroups, 3470}});
  QvoResult r;
  // Digits only, blanks around removed: a sign or any other character is
  // refused rather than written into the statement.
  CString digits;
  for (const Check& c : checks) {
    if (!c.value->IsEmpty() && !qvos::UnsignedNumber(*c.value, digits)) {
      r.SetFailure("QVS", c.message, 1, 0);
      return r;
    }
  }
  // The tablespace reaches the statement as a quoted name: one that cannot be
  // quoted is refused here rather than left out of the statement.
  CString quoted;
  if (!cur_.tablespace.IsEmpty() && !qvos::QuoteStoredName(cur_.tablespace, quoted)) {
    r.SetFailure("QVS", kMsgBadName, 1, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

// ---- automatic calculation ----

QvxnString QvosExtentObj::GetAutoCalcStorageSQL() {
  // Writes the clauses from the estimates instead of from cur_. The sizes carry no unit letter, so
  // the server reads them as bytes.
  const unsigned mask = GetStorageItemMask();
  const bool creating = IsCreating() != FALSE;
  // A create is sized from the initial row count and an alter from the growth, so the matching
  // count must be present.
  if (creating ? iniNoRows_.IsEmpty() : nextNoRows_.IsEmpty()) return QvxnString();
  if (!m_calcInputsChanged) return QvxnString();
  CoWubSes* session = GetSession();
  // The block size sets the lower limits further down: two blocks for INITIAL and one for NEXT.
  // Without a session 2048 is assumed.
  const uint32_t block = session ? static_cast<uint32_t>(session->GetBlockSize()) : 2048u;

  QvxnString out;
  CString digits;
  // An estimate of -1 is not written; without this test Written would refuse the sign and throw.
  if (estimatedPctFree_.Compare("-1") && (mask & kPctFree) && !estimatedPctFree_.IsEmpty()) {
    out += " PCTFREE ";
    out += Written(estimatedPctFree_, 3465);
  }
  if ((mask & kPctUsed) && !estimatedPctUsed_.IsEmpty()) {
    out += " PCTUSED ";
    out += Written(estimatedPctUsed_, 3466);
  }
  // Only types 39 and 41 have a fixed value here. Any other type whose mask allows INITRANS trips
  // the assertion and gets no such clause.
  if (mask & kIniTrans) {
    if (GetType() == 39)
      out += " INITRANS 2";
    else if (GetType() == 41)
      out += " INITRANS 4";
    else
      QmrAssertFailedLine(kSource, 843);
  }

  QvxnString items, work;
  if (creating && (mask & kInitial) && !iniNoRows_.IsEmpty()) {
    // The estimate is worked out again only when the flag is set. calcInitial_ keeps it as it was
    // before the limits, so they are applied on each call with the current block size.
    if (m_initialRowsChanged) {
      GetAutoCalcInitialValue(work);
      m_initialRowsChanged = 0;
      calcInitial_ = work;
    } else {
      work = calcInitial_;
    }
    // With blocks of 8192 an estimate of 10000 is raised to 16384, and one of 600000000 is cut to
    // 500000000.
    const uint32_t n = U32(work);
    if (n < 2 * block)
      work = Decimal(2 * block);
    else if (n > 500000000u)
      work = "500000000";
    items += " INITIAL ";
    items += work;
  }
  if ((mask & kNext) && !nextNoRows_.IsEmpty()) {
    // On a create that wrote INITIAL, work still holds that size after its limits, and
    // GetAutoCalcNextValue scales the growth from it. The INITIAL step must therefore stay ahead
    // of this one.
    if (m_growthChanged || m_timeUnitChanged) {
      GetAutoCalcNextValue(work);
      m_growthChanged = 0;
      m_timeUnitChanged = 0;
      calcNext_ = work;
    } else {
      work = calcNext_;
    }
    const uint32_t n = U32(work);
    if (n < block)
      work = Decimal(block);
    else if (n > 500000000u)
      work = "500000000";
    items += " NEXT ";
    items += work;
  }
  // With 0 percent the later extents keep the size given by NEXT instead of growing.
  if (mask & kPctIncrease) items += " PCTINCREASE 0";
  out += " STORAGE (";
  out += items;
  out += ")";
  return out;
}

// ---- loading ----

QvoResult QvosExtentObj::LoadStorageInfo() {
  // An object still being created has no row in the dictionary, so there is nothing to load.
  if (IsCreating()) return QvoResult::SUCCESS;
  QveParamSet params;
  AddStorageInfoParams(params);
  return RunStorageInfo(params, true);
}

QvoResult QvosExtentObj::LoadClusterStorageInfo(const QvxnString& schema, const QvxnString& cluster) {
  if (IsCreating()) return QvoResult::SUCCESS;
  CoWubSes* session = GetSession();
  QveParamSet params;
  params.AddItem(", pct_used");
  // The DBA view needs the matching rights; other sessions read all_clusters, which shows the
  // clusters they can access.
  params.AddItem(session && session->GetDBA() ? "sys.dba_clusters" : "all_clusters");
  params.AddItem(schema.str());
  params.AddItem("cluster_name");
  params.AddItem(cluster.str());
  // False leaves maxExtValueYN as it was, whereas LoadStorageInfo sets it to 1.
  return RunStorageInfo(params, false);
}

QvoResult QvosExtentObj::RunStorageInfo(QveParamSet& params, bool setMaxExtValue) {
  QvoResult r;
  CoWubSes* session = GetSession();
  if (!session) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  QveDataSet* raw = nullptr;
  session->DoDataSQLAction("StorageInfo", &raw, &params, nullptr);
  // Ownership passes to the unique_ptr here, so the data set is freed on each return below.
  std::unique_ptr<QveDataSet> rows(raw);
  // A missing row would leave every value empty and the next ALTER would
  // read as if nothing were set: it is an error of its own.
  if (!rows || rows->NumRows() < 1) {
    r.SetFailure("QVS", kMsgNotInDictionary, 8, 0);
    return r;
  }
  // Columns are read by position, so this order must match the StorageInfo query. The NoUpd
  // setters keep the load from being marked as an edit, and loaded_ stays as it was until
  // SaveExtentState.
  SetTablespaceNoUpd(rows->GetItem(0, 0));
  SetIniTransNoUpd(rows->GetItem(0, 1));
  SetMaxTransNoUpd(rows->GetItem(0, 2));
  // The row supplies just the number; the unit already in cur_ is kept, here and for the next
  // extent.
  SetIniExtentNoUpd(rows->GetItem(0, 3), cur_.iniUnit);
  SetNextExtentNoUpd(rows->GetItem(0, 4), cur_.nextUnit);
  SetMinExtentsNoUpd(rows->GetItem(0, 5));
  SetMaxExtentsNoUpd(rows->GetItem(0, 6));
  SetPctIncreaseNoUpd(rows->GetItem(0, 7));
  SetPctFreeNoUpd(rows->GetItem(0, 8));
  // For type 41 the tenth column is skipped and pctUsed keeps its value.
  if (GetType() != 41) SetPctUsedNoUpd(rows->GetItem(0, 9));
  if (setMaxExtValue) SetMaxExtValueYNNoUpd(1);
  return QvoResult::SUCCESS;
}

// ---- attribute expansion ----

namespace {

// Both flags come from typeCode. If neither is set, the attribute is a leaf with no type to
// descend into.
struct AttrRecord {
  CString name, typeName, typeOwner, typeCode;
  bool object = false, collection = false;
};

// One type waiting in the traversal. path is the dotted name that leads to it and becomes the
// prefix of its attributes; nestedTable is known only after LoadNode.
struct TypeNode {
  CString typeName, schema, path;
  bool collection = false, nestedTable = false;
  std::vector<AttrRecord> attrs;
};

std::unique_ptr<QveDataSet> RunTypeQuery(CoWubSes* session, const char* action, const CString& schema,
                                         const CString& type) {
  // The caller owns the result, which is null if the action sets no data set. Exceptions pass
  // through: LoadNode logs them, while ExpandObjectAttributes returns them as failures for the
  // root type.
  QveParamSet p;
  p.AddItem(schema.str());
  p.AddItem(type.str());
  QveDataSet* raw = nullptr;
  session->DoDataSQLAction(action, &raw, &p, nullptr);
  return std::unique_ptr<QveDataSet>(raw);
}

// A node whose contents cannot be read stays empty (the traversal goes on).
void LoadNode(CoWubSes* session, TypeNode& node) {
  try {
    if (node.collection) {
      // A collection is only asked whether it is a nested table. Its attrs stay empty, so the
      // traversal ends at it.
      auto rows = RunTypeQuery(session, "GetCollectionAttributes", node.schema, node.typeName);
      for (int r = 0; rows && r < rows->NumRows(); ++r)
        if (rows->GetItem(r, 2) == "TABLE") node.nestedTable = true;
    } else {
      auto rows = RunTypeQuery(session, "GetObjectAttributes", node.schema, node.typeName);
      for (int r = 0; rows && r < rows->NumRows(); ++r) {
        // A REF points to an object stored elsewhere, so nothing below it belongs to this type.
        // Leaving it out also keeps a type that refers to itself from being queued without end.
        if (rows->GetItem(r, 4) == "REF") continue;
        AttrRecord a;
        a.name = rows->GetItem(r, 0);
        a.typeName = rows->GetItem(r, 1);
        a.typeOwner = rows->GetItem(r, 2);
        a.typeCode = rows->GetItem(r, 3);
        a.object = a.typeCode == "OBJECT";
        a.collection = a.typeCode == "COLLECTION";
        node.attrs.push_back(a);
      }
    }
  } catch (const std::exception& e) {
    // Rows read before the failure go too, so a partial list is not taken for the whole type.
    node.attrs.clear();
    QmrTrace("ExpandObjectAttributes: %s.%s not read: %s\n", node.schema.GetString(), node.typeName.GetString(),
             e.what());
  }
}

bool ModeAdmits(int mode, const AttrRecord& a) {
  // Mode 0 takes LOB leaves and mode 2 every leaf. Mode 1 takes none, since ExpandObjectAttributes
  // adds the nested tables itself.
  if (mode == 0) return a.typeCode == "BLOB" || a.typeCode == "CLOB" || a.typeCode == "NCLOB";
  return mode == 2;
}

}  // namespace

QvoResult QvosExtentObj::ExpandObjectAttributes(const QvxnString& typeName, QvxnString prefix, int mode,
                                                CStringList& out, CoWubSes* session, int quote, int firstOnly) {
  // Walks the type breadth first. With prefix HOME and attributes GEO, an object holding LAT, and
  // CITY, mode 2 without quoting gives HOME.CITY and then HOME.GEO.LAT. Paths are appended to out,
  // and with firstOnly the walk ends at the first one.
  QvoResult r;
  if (!session) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  // SCOTT.ADDR gives schema SCOTT and type ADDR; without a dot the schema goes to the query empty.
  const int dot = typeName.Find('.');
  const CString schema = dot >= 0 ? typeName.Left(dot) : CString();
  const CString type = dot >= 0 ? typeName.Mid(dot + 1) : CString(typeName);
  CString kind;
  try {
    auto rows = RunTypeQuery(session, "GetType", schema, type);
    kind = rows ? CString(rows->GetItem(0, 0)) : CString();
  } catch (const COleDispatchException& e) {
    // The description of a dispatch error is passed on as text, while other exceptions get the
    // general message number.
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  // Any other kind has nothing to expand, which is a success with no path added.
  if (kind != "OBJECT" && kind != "COLLECTION") return QvoResult::SUCCESS;

  // Quoted names are names the dictionary holds; one that cannot stand
  // between double quotes never becomes a path.
  auto quoted = [&](const CString& name, CString& q) {
    if (!quote) {
      q = name;
      return true;
    }
    return qvos::QuoteStoredName(name, q);
  };
  CString root;
  if (!prefix.IsEmpty() && !quoted(prefix, root)) {
    r.SetFailure("QVS", kMsgBadName, 1, 0);
    return r;
  }

  std::deque<TypeNode> queue;
  // The root counts as a collection only in mode 1; in the other modes its attributes are asked
  // for as for an object.
  queue.push_back(TypeNode{type, schema, root, kind == "COLLECTION" && mode == 1, false, {}});
  while (!queue.empty()) {
    // Moved out first, because pop_front destroys the element.
    TypeNode node = std::move(queue.front());
    queue.pop_front();
    LoadNode(session, node);
    if (mode == 1 && node.collection && node.nestedTable) {
      out.AddTail(node.path);
      if (firstOnly) return QvoResult::SUCCESS;
    }
    for (const AttrRecord& a : node.attrs) {
      CString name;
      if (!quoted(a.name, name)) {
        QmrTrace("ExpandObjectAttributes: attribute name not usable in a path\n");
        // Only this attribute and what lies below it are lost; its siblings are still visited.
        continue;
      }
      const CString path = node.path.IsEmpty() ? name : node.path + "." + name;
      if (!a.object && !a.collection) {
        if (ModeAdmits(mode, a)) {
          out.AddTail(path);
          if (firstOnly) return QvoResult::SUCCESS;
        }
      } else {
        queue.push_back(TypeNode{a.typeName, a.typeOwner, path, a.collection, false, {}});
      }
    }
  }
  return QvoResult::SUCCESS;
}
