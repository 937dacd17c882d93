/*
 * Models a refresh group and turns edits into the parameters of SQL actions that create, alter,
 * drop or refresh it. Loading fills the current values, and AcceptChanges copies them as the
 * baseline. Checks such as CheckIntervalModified compare a current value with that baseline, set a
 * changed flag and call UpdateModified, which renders the pending statement through Apply(0).
 * Commit sends the statement through Apply(1) and then takes a new baseline. Parameters are
 * finished SQL text, already quoted where needed, and go by position.
 */
#include "qvos/qvosrg.h"

#include <stdexcept>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Guarded;
using qvos::detail::LoadedText;
using qvos::detail::Query;

namespace {

constexpr QvoType kRefreshGroupKind = 48;
constexpr UINT kCaption = 42470;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 2401;
constexpr UINT kMsgRefreshFailed = 2402;

// Between single quotes, every single quote inside written twice.
CString Quoted(const CString& text) {
  // O'Neil becomes 'O''Neil'. The doubling comes before the outer quotes are added, so those stay
  // single. Empty text gives two quotes, not NULL.
  CString inner = text;
  inner.Replace("'", "''");
  return "'" + inner + "'";
}

// "OWNER"."NAME" of a member written OWNER.NAME.
CString QuotedMember(const CString& member) {
  const int dot = member.Find('.');
  const CString owner = dot < 0 ? member : member.Left(dot);
  const CString name = dot < 0 ? CString() : member.Mid(dot + 1);
  return "\"" + owner + "\".\"" + name + "\"";
}

// The members as one literal, or empty when there are none.
CString MemberList(const CStringList& members) {
  // SCOTT.A and SCOTT.B become '"SCOTT"."A", "SCOTT"."B"', one string literal for the whole list.
  // Empty is returned bare so that each caller can put its own placeholder.
  if (members.IsEmpty()) return CString();
  CString joined;
  for (POSITION p = members.GetHeadPosition(); p;) {
    if (!joined.IsEmpty()) joined += ", ";
    joined += QuotedMember(members.GetNext(p));
  }
  return Quoted(joined);
}

// The members of `from` that `in` does not hold, in order.
void Missing(const CStringList& from, const CStringList& in, CStringList& out) {
  for (POSITION p = from.GetHeadPosition(); p;) {
    const CString& m = from.GetNext(p);
    if (!in.Find(m)) out.AddTail(m);
  }
}

const char* Bool(int v) { return v ? "TRUE" : "FALSE"; }

const char* TriText(QvosRefreshGroup::TriState v) {
  return v == QvosRefreshGroup::kNo ? "FALSE" : v == QvosRefreshGroup::kYes ? "TRUE" : "NULL";
}

}  // namespace

QvosRefreshGroup::QvosRefreshGroup() : QvoSchemaObject(kRefreshGroupKind) {
  AcceptChanges();
  SetCaption();
}

QvosRefreshGroup::QvosRefreshGroup(const QvosRefreshGroup& other) : QvoSchemaObject(other) {
  nextDate_ = other.nextDate_;
  interval_ = other.interval_;
  implicitDestroy_ = other.implicitDestroy_;
  useDefaultRbs_ = other.useDefaultRbs_;
  moveSnapshots_ = other.moveSnapshots_;
  pushDeferredRpc_ = other.pushDeferredRpc_;
  refreshAfterErrors_ = other.refreshAfterErrors_;
  rollbackSegment_ = other.rollbackSegment_;
  AcceptChanges();
  SetCaption();
}

QvosRefreshGroup::~QvosRefreshGroup() = default;

void QvosRefreshGroup::SetCaption() {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvoResult QvosRefreshGroup::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) return LoadFromCatalog();
  return r;
}

QvoResult QvosRefreshGroup::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

QvoPropertyPage* QvosRefreshGroup::GetPageAt(int index) {
  if (index == 0) return new QvosRGGeneralPage(this);
  if (index == 1) return new QvosRGSnapshotsPage(this);
  return nullptr;
}

QvoResult QvosRefreshGroup::SetRefreshGroupName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosRefreshGroup::SetSchema(LPCTSTR owner) {
  QvoResult r = SetSchemaName(owner ? owner : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

// ---- loading ----

QvoResult QvosRefreshGroup::LoadFromCatalog() {
  CWaitCursor wait;
  QvoResult first;
  if (!IsCreating()) {
    first = Guarded([&] {
      auto rows = Query(GetSession(), "GetFullRefreshGroupDetails", {GetSchemaName(), GetObjectName()});
      CString next;
      // nextDate_ holds an SQL expression rather than a date: the catalog text is wrapped in
      // to_date with the date format of QvxnDate, and NextDateClause later passes it on unquoted.
      next.Format("to_date('%s', '%s')", Cell(rows, 0, 3).GetString(), QvxnDate::GetDateTimeFormat().GetString());
      nextDate_ = next;
      interval_ = Cell(rows, 0, 4);
      implicitDestroy_ = Cell(rows, 0, 5) == "Y" ? 1 : 0;
      broken_ = Cell(rows, 0, 6) == "Y" ? 1 : 0;
    });
    // Members are loaded even if the details failed, but the first failure is the one returned.
    const QvoResult members = LoadMembers();
    if (first.Succeeded()) first = members;
    // These three are not among the values read above. With kNotSet as the baseline, any later
    // choice counts as a change.
    useDefaultRbs_ = pushDeferredRpc_ = refreshAfterErrors_ = kNotSet;
  }
  rollbackSegment_ = QvxnString();
  // AcceptChanges clears the flags first; UpdateModified then finds nothing changed and empties
  // the SQL text of an existing group.
  AcceptChanges();
  UpdateModified();
  return first.Failed() ? first : QvoResult(QvoResult::SUCCESS);
}

QvoResult QvosRefreshGroup::LoadMembers() {
  members_.RemoveAll();
  return Guarded([&] {
    auto rows = Query(GetSession(), "GetRefreshGroupChildren", {GetSchemaName(), GetObjectName()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) AddSnapshot(Cell(rows, r, 0) + "." + Cell(rows, r, 1));
  });
}

// ---- members ----

CString QvosRefreshGroup::GetFirstSnapshot() {
  // position_ stands on the member to hand out next. With members A and B the calls return A, B
  // and then empty text, which sets atEnd_; another GetNextSnapshot after that trips the
  // assertion.
  position_ = members_.GetHeadPosition();
  if (!position_) {
    atEnd_ = 1;
    return CString();
  }
  atEnd_ = 0;
  return members_.GetNext(position_);
}

CString QvosRefreshGroup::GetNextSnapshot() {
  if (atEnd_) QmrAssertFailedLine("qvosrg", __LINE__);
  if (!position_) {
    atEnd_ = 1;
    return CString();
  }
  return members_.GetNext(position_);
}

// A member already held is skipped, and CheckMembersModified relies on that. Neither adding nor
// removing runs that check, so it is left to the caller.
void QvosRefreshGroup::AddSnapshot(const CString& member) {
  if (!members_.Find(member)) members_.AddTail(member);
}

int QvosRefreshGroup::RemoveSnapshot(const CString& member) {
  POSITION p = members_.Find(member);
  if (!p) return 0;
  // The walk may stand on the entry being removed, so it moves on while the entry still exists.
  if (p == position_) members_.GetNext(position_);
  members_.RemoveAt(p);
  return 1;
}

// ---- change checks ----

void QvosRefreshGroup::CheckMembersModified() {
  // Compares as sets: with no duplicates, equal counts and every member found mean equality.
  // Loaded A, B against current B, A is unchanged; against A, C it is changed.
  bool same = members_.GetCount() == loadedMembers_.GetCount();
  for (POSITION p = members_.GetHeadPosition(); same && p;) same = loadedMembers_.Find(members_.GetNext(p)) != nullptr;
  membersChanged_ = same ? 0 : 1;
  UpdateModified();
}

void QvosRefreshGroup::CheckNextDateModified() {
  nextDateChanged_ = nextDate_ != loadedNextDate_;
  UpdateModified();
}

void QvosRefreshGroup::CheckIntervalModified() {
  intervalChanged_ = interval_ != loadedInterval_;
  UpdateModified();
}

void QvosRefreshGroup::CheckImplicitDestroyModified() {
  implicitDestroyChanged_ = implicitDestroy_ != loadedImplicitDestroy_;
  UpdateModified();
}

void QvosRefreshGroup::CheckUseDefaultRollbackSegmentModified() {
  // While creating, the first value set becomes the baseline: going from kNotSet to kYes leaves
  // the flag at 0, and a later kNo sets it to 1. For an existing group just loaded, kNotSet stays
  // the baseline, so the first choice already counts. The next two checks work alike.
  if (IsCreating() && loadedUseDefaultRbs_ == kNotSet) loadedUseDefaultRbs_ = useDefaultRbs_;
  useDefaultRbsChanged_ = useDefaultRbs_ != loadedUseDefaultRbs_;
  UpdateModified();
}

void QvosRefreshGroup::CheckPushDeferredRPCModified() {
  if (IsCreating() && loadedPushDeferredRpc_ == kNotSet) loadedPushDeferredRpc_ = pushDeferredRpc_;
  pushDeferredRpcChanged_ = pushDeferredRpc_ != loadedPushDeferredRpc_;
  UpdateModified();
}

void QvosRefreshGroup::CheckRefreshAfterErrorsModified() {
  if (IsCreating() && loadedRefreshAfterErrors_ == kNotSet) loadedRefreshAfterErrors_ = refreshAfterErrors_;
  refreshAfterErrorsChanged_ = refreshAfterErrors_ != loadedRefreshAfterErrors_;
  UpdateModified();
}

void QvosRefreshGroup::CheckRollbackSegment() {
  if (useDefaultRbs_ == kNo) UpdateModified();
}

void QvosRefreshGroup::AcceptChanges() {
  loadedNextDate_ = nextDate_;
  loadedInterval_ = interval_;
  loadedImplicitDestroy_ = implicitDestroy_;
  loadedUseDefaultRbs_ = useDefaultRbs_;
  loadedMoveSnapshots_ = moveSnapshots_;
  loadedPushDeferredRpc_ = pushDeferredRpc_;
  loadedRefreshAfterErrors_ = refreshAfterErrors_;
  qvos::detail::CopyList(members_, loadedMembers_);
  membersChanged_ = nextDateChanged_ = intervalChanged_ = implicitDestroyChanged_ = useDefaultRbsChanged_ =
      pushDeferredRpcChanged_ = refreshAfterErrorsChanged_ = 0;
}

void QvosRefreshGroup::UpdateModified() {
  const bool changed = membersChanged_ || nextDateChanged_ || intervalChanged_ || implicitDestroyChanged_ ||
                       useDefaultRbsChanged_ || pushDeferredRpcChanged_ || refreshAfterErrorsChanged_;
  // A new group always gets its statement rendered but never reports itself modified here. An
  // existing one has a statement only while some flag is set.
  const bool modified = !IsCreating() && changed;
  if (!IsCreating() && !changed)
    SetSQLText("");
  else
    Apply(0);
  SetModified(modified ? TRUE : FALSE);
}

// ---- statement parameters ----

// While creating: '"OWNER".name as typed'; else '"OWNER"."NAME"'.
CString QvosRefreshGroup::LiteralName() {
  // A typed name goes in without added double quotes, so the database applies its usual case
  // folding, as from grp to GRP. A stored name is already exact and is quoted to keep its case.
  if (IsCreating()) return Quoted("\"" + GetSchemaName() + "\"." + GetObjectName());
  return Quoted(QuotedMember(GetSchemaName() + "." + GetObjectName()));
}

CString QvosRefreshGroup::MembersClause() {
  const CString list = MemberList(members_);
  return list.IsEmpty() ? CString("''") : list;
}

CString QvosRefreshGroup::RemovedMembersClause() {
  CStringList gone;
  // With A, B loaded and B, C current, A is removed here, and AddedMembersClause, with the lists
  // swapped, yields C.
  Missing(loadedMembers_, members_, gone);
  const CString list = MemberList(gone);
  return list.IsEmpty() ? CString("NULL") : list;
}

CString QvosRefreshGroup::AddedMembersClause() {
  CStringList added;
  Missing(members_, loadedMembers_, added);
  const CString list = MemberList(added);
  return list.IsEmpty() ? CString("NULL") : list;
}

CString QvosRefreshGroup::NextDateClause() { return nextDate_.IsEmpty() ? CString("NULL") : CString(nextDate_); }

// The order must match what the CreateRefreshGroup action expects. kNotSet counts as FALSE for the
// last two flags; for the rollback segment only kYes gives NULL, and otherwise the name is quoted.
std::vector<std::string> QvosRefreshGroup::CreateParams() {
  return {LiteralName().str(),
          MembersClause().str(),
          NextDateClause().str(),
          Quoted(interval_).str(),
          Bool(implicitDestroy_),
          "TRUE",
          useDefaultRbs_ == kYes ? std::string("NULL") : Quoted(rollbackSegment_).str(),
          Bool(pushDeferredRpc_ == kYes),
          Bool(refreshAfterErrors_ == kYes)};
}

std::vector<std::string> QvosRefreshGroup::AlterParams() {
  const bool properties = nextDateChanged_ || intervalChanged_ || implicitDestroyChanged_ || useDefaultRbsChanged_ ||
                          pushDeferredRpcChanged_ || refreshAfterErrorsChanged_;
  // Unchanged properties go as NULL, so the rollback segment needs two forms: bare NULL for no
  // change and the literal 'null' for a switch to the default. If only the interval changed, the
  // properties parameter is TRUE, the interval is quoted and the other property values are NULL.
  std::string rbs = "NULL";
  if (useDefaultRbsChanged_) {
    if (useDefaultRbs_ == kNo) rbs = Quoted(rollbackSegment_).str();
    if (useDefaultRbs_ == kYes) rbs = "'null'";
  }
  return {LiteralName().str(),
          RemovedMembersClause().str(),
          AddedMembersClause().str(),
          "TRUE",
          properties ? "TRUE" : "FALSE",
          nextDateChanged_ ? NextDateClause().str() : "NULL",
          intervalChanged_ ? Quoted(interval_).str() : "NULL",
          implicitDestroyChanged_ ? Bool(implicitDestroy_) : "NULL",
          rbs,
          pushDeferredRpcChanged_ ? TriText(pushDeferredRpc_) : "NULL",
          refreshAfterErrorsChanged_ ? TriText(refreshAfterErrors_) : "NULL"};
}

// ---- commit, drop, refresh ----

QvoResult QvosRefreshGroup::Validate() {
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) return qvos::detail::Failure(kMsgBadName, 11);
  return QvoResult::SUCCESS;
}

QvoResult QvosRefreshGroup::Apply(int execute) {
  bool automation = false;
  QvoResult r;
  {
    CWaitCursor wait;
    try {
      CoWubSes* session = GetSession();
      if (!session) throw std::runtime_error("no session");
      const char* action = IsCreating() ? "CreateRefreshGroup" : "AlterRefreshGroup";
      QveParamSet p;
      for (const std::string& v : IsCreating() ? CreateParams() : AlterParams()) p.AddItem(v);
      qvos::detail::RunOrShow(*this, action, p, execute);
    } catch (const COleDispatchException& e) {
      automation = true;
      r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    } catch (const std::exception&) {
      r.SetFailure("QVS", qvos::detail::kMsgUnexpected, 3, 0);
    }
  }
  // An automation error keeps its own description in the result. Any other failure puts a general
  // message where the statement would be shown.
  if (r.Failed() && !automation) SetSQLText(LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
  return r.Failed() ? r : QvoResult(QvoResult::SUCCESS);
}

QvoResult QvosRefreshGroup::Commit() {
  return qvos::detail::CommitChecked(
      *this, [&] { return Validate(); }, [&] { return Apply(1); },
      [&] {
        AcceptChanges();
        UpdateModified();
      });
}

QvoResult QvosRefreshGroup::Drop() {
  // Asked before the wait cursor starts, so the question shows with the normal pointer.
  const int answer = qvos::detail::AskDrop(kMsgDrop, GetObjectName());
  CWaitCursor wait;
  if (answer != IDYES) return qvos::detail::Declined();
  return Guarded([&] {
    QveParamSet p;
    p.AddItem(Quoted(QuotedMember(GetSchemaName() + "." + GetObjectName())).str());
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    session->DoVoidSQLAction("DropRefreshGroup", &p, nullptr);
  });
}

QvoResult QvosRefreshGroup::RefreshNow() {
  QvoResult r;
  {
    CWaitCursor wait;
    r = Guarded([&] {
      QveParamSet p;
      p.AddItem(Quoted(GetSchemaName() + "." + GetObjectName()).str());
      CoWubSes* session = GetSession();
      if (!session) throw std::runtime_error("no session");
      session->DoVoidSQLAction("RefreshRefreshGroup", &p, nullptr);
    });
    // Refreshing can move the next date, so the group is read again; this also replaces edits not
    // yet committed. r keeps the refresh result, whatever the reload returns.
    if (r.Succeeded()) LoadFromCatalog();
  }
  if (r.Failed()) {
    QvxnString text = LoadedText(kMsgRefreshFailed);
    // Format writes into text, so the pattern is copied out first. The wait cursor has ended with
    // the block above, before the box opens.
    const CString format = text;
    text.Format(format.GetString(), GetObjectName().GetString());
    QvxnMsgDlg box(text);
    box.DoModal(MB_OK);
  }
  return r;
}
