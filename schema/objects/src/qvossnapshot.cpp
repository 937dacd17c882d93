/*
 * Models a snapshot as an editable object: it reads the definition from the dictionary, tracks
 * what differs from it, and builds the statements that create, alter or drop the snapshot.
 * Editable values such as the query and the dates exist twice, as a current copy and as a loaded
 * baseline, and the Check methods compare the two into changed flags. UpdateModified turns those
 * flags into the modified state and a statement preview. Commit sends the entries through
 * CheckEntries and RunStatement, then makes the current values the new baseline.
 */
#include "qvos/qvossnapshot.h"

#include <string>

#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvossnpg.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Guarded;
using qvos::detail::Query;

namespace {

constexpr QvoType kSnapshotKind = 50;
constexpr UINT kCaption = 42400;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgBadDate = 2804;
constexpr UINT kMsgNoQuery = 2802;
constexpr UINT kMsgNoClusterColumns = 2803;
constexpr UINT kMsgDrop = 2801;
// The refresh mode is held as the text of one of these messages, so the numbers have to agree with
// kRefreshMessages in qvossnpg.cpp.
constexpr UINT kMsgComplete = 2900, kMsgFast = 2901, kMsgForce = 2902;
// The text of this message is itself the cluster value that means no cluster. The pages store and
// compare the same text, so the number must be the same there.
constexpr UINT kMsgNoCluster = 3500;

QvxnString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}


// A name as the dictionary holds it, for a value parameter.
std::string StoredName(const CString& name) {
  CString s;
  // A name that cannot be normalised is passed on unchanged.
  return qvos::NormaliseTypedName(name, s) ? s.str() : name.str();
}

}  // namespace

QvosSnapshot::QvosSnapshot() : QvosExtentObj(kSnapshotKind) {
  // Defaults go into the loaded copies, and RestoreLoadedValues carries them into the current
  // ones, so a new snapshot starts with its changed flags at zero.
  loadedRefresh_ = Msg(kMsgForce);
  loadedCluster_ = Msg(kMsgNoCluster);
  RestoreLoadedValues();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// The other object's current values, uncommitted edits included, become the loaded baseline here,
// so the copy starts out without changes of its own.
QvosSnapshot::QvosSnapshot(const QvosSnapshot& other)
    : QvosExtentObj(other),
      loadedCluster_(other.cluster_),
      loadedClusCol_(other.clusCol_),
      loadedQuery_(other.query_),
      loadedRefresh_(other.refresh_),
      loadedStart_(other.start_),
      loadedNext_(other.next_),
      masOwner_(other.masOwner_),
      masTable_(other.masTable_),
      masLink_(other.masLink_),
      loadedUpdatable_(other.updatable_),
      lastRefreshed_(other.lastRefreshed_),
      refreshGroup_(other.refreshGroup_),
      canLog_(other.canLog_),
      updTrigger_(other.updTrigger_),
      updLog_(other.updLog_) {
  CopyLists(other.clusCols_, loadedClusCols_);
  RestoreLoadedValues();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosSnapshot::~QvosSnapshot() = default;

QvoResult QvosSnapshot::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // A snapshot still being created has no dictionary entry to read.
  if (!IsCreating()) return LoadDetails();
  return r;
}

QvoResult QvosSnapshot::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

// Must agree with GetPageAt, which has to return a page for each index below this number: 0 to 2
// in advanced mode, otherwise only 0.
int QvosSnapshot::GetNumPages() { return IsAdvMode() ? 3 : 1; }

// The cluster and storage pages follow the general page in advanced mode.
QvoPropertyPage* QvosSnapshot::GetPageAt(int index) {
  // Each call allocates a new page and this object keeps no pointer to it, so ownership passes to
  // the caller.
  if (index == 0) return new QvosSNGeneralPage(this);
  if (index == 1 && IsAdvMode()) return new QvosSNClusterPage(this);
  if (index == 2 && IsAdvMode()) return new QvosSNStoragePage(this);
  return nullptr;
}

QvoResult QvosSnapshot::SetSnapshotName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  // Only an accepted name refreshes the statement; a refused one leaves the preview as it was.
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosSnapshot::SetSnapshotSchema(LPCTSTR schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

// The parameters are positional. The last one is storageTable_, the table behind the snapshot and
// not the snapshot's own name, and it is known only after the first query of LoadDetails.
void QvosSnapshot::AddStorageInfoParams(QveParamSet& params) {
  CoWubSes* s = GetSession();
  params.AddItem("");
  params.AddItem(s && s->GetDBA() ? "sys.dba_tables" : "all_tables");
  params.AddItem(StoredName(GetSchemaName()));
  params.AddItem("table_name");
  params.AddItem(storageTable_.str());
}

// ---- loading ----

QvoResult QvosSnapshot::LoadDetails() {
  CoWubSes* session = GetSession();
  const std::string schema = StoredName(GetSchemaName()), name = StoredName(GetObjectName());
  QvoResult first = QvoResult::SUCCESS;
  // Each query below runs in its own Guarded block, so one failure does not keep the others from
  // running. This remembers the first failure, which is the one returned: if the cluster query and
  // a later one both fail, the caller sees that of the cluster query.
  auto keep = [&](const QvoResult& r) {
    if (r.Failed() && first.Succeeded()) first = r;
  };
  keep(Guarded([&] {
    const CString format = QvxnDate::GetDateTimeFormat();
    QveParamSet p;
    // The query takes the date format twice, ahead of the two names.
    p.AddItem(format.str());
    p.AddItem(format.str());
    p.AddItem(schema);
    p.AddItem(name);
    auto rows = Query(session, "Get1SnapshotDetails", p);
    masTable_ = Cell(rows, 0, 2);
    masOwner_ = Cell(rows, 0, 3);
    masLink_ = Cell(rows, 0, 4);
    storageTable_ = Cell(rows, 0, 5);
    lastRefreshed_ = Cell(rows, 0, 6);
    loadedRefresh_ = Cell(rows, 0, 7);
    CString start;
    // Stored as an expression because StartDateClause puts it into the statement as it stands. A
    // cell of 08:30 with the format HH24:MI becomes to_date('08:30', 'HH24:MI').
    start.Format("to_date('%s', '%s')", Cell(rows, 0, 8).GetString(), format.GetString());
    loadedStart_ = start;
    loadedQuery_ = Cell(rows, 0, 9);
    loadedNext_ = Cell(rows, 0, 10);
  }));
  // Servers with a version code of 2 or less are not asked, and these fields keep the values they
  // had.
  if (GetServerVersion() > 2) {
    keep(Guarded([&] {
      QveParamSet p;
      p.AddItem(schema);
      p.AddItem(name);
      auto rows = Query(session, "SnapshotVer72Details", p);
      canLog_ = Cell(rows, 0, 0);
      CString upd(Cell(rows, 0, 1));
      // Upper case first, so yes and Yes count like YES; other text, an empty cell included, means
      // not updatable.
      upd.MakeUpper();
      loadedUpdatable_ = upd == "YES" ? 1 : 0;
      refreshGroup_ = Cell(rows, 0, 2);
      updTrigger_ = Cell(rows, 0, 3);
      updLog_ = Cell(rows, 0, 4);
    }));
  }
  keep(Guarded([&] {
    QveParamSet p;
    p.AddItem(schema);
    p.AddItem(storageTable_.str());
    const CString c = Cell(Query(session, "SnapshotGetCluster", p), 0, 0);
    // An empty cell is turned into the marker text, since NoCluster compares with that and not
    // with an empty string.
    loadedCluster_ = c.IsEmpty() ? Msg(kMsgNoCluster) : QvxnString(c);
  }));
  keep(Guarded([&] {
    QveParamSet p;
    // The two queries differ in their parameters: the DBA form expects the schema before the
    // table, the other one the table alone.
    const bool dba = session && session->GetDBA();
    if (dba) p.AddItem(schema);
    p.AddItem(storageTable_.str());
    auto rows = Query(session, dba ? "GetClusterTableColumns" : "GetClusterTableColumns2M", p);
    // Emptied first, or a reload through Reinit would append the columns a second time.
    loadedClusCols_.RemoveAll();
    for (int r = 0; rows && r < rows->NumRows(); ++r) loadedClusCols_.AddTail(CString(rows->GetItem(r, 0)));
  }));
  QvoResult storage = LoadStorageInfo();
  // A storage failure returns before the current values are replaced, and an earlier failure takes
  // precedence over it.
  if (storage.Failed()) return first.Failed() ? first : storage;
  RestoreLoadedValues();
  return first;
}

void QvosSnapshot::RestoreLoadedValues() {
  // The qualification matters: this class's own SaveExtentState copies the current values over the
  // loaded ones and would destroy what is about to be restored.
  QvosExtentObj::SaveExtentState();
  cluster_ = loadedCluster_;
  clusCol_ = loadedClusCol_;
  CopyLists(loadedClusCols_, clusCols_);
  query_ = loadedQuery_;
  refresh_ = loadedRefresh_;
  start_ = loadedStart_;
  next_ = loadedNext_;
  updatable_ = loadedUpdatable_;
  clusterChanged_ = clusColsChanged_ = queryChanged_ = refreshChanged_ = startChanged_ = nextChanged_ = 0;
}

// The reverse of RestoreLoadedValues: the current values become the baseline, so later checks
// measure against them.
void QvosSnapshot::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  loadedCluster_ = cluster_;
  loadedClusCol_ = clusCol_;
  CopyLists(clusCols_, loadedClusCols_);
  loadedQuery_ = query_;
  loadedRefresh_ = refresh_;
  loadedStart_ = start_;
  loadedNext_ = next_;
  loadedUpdatable_ = updatable_;
  clusterChanged_ = clusColsChanged_ = queryChanged_ = refreshChanged_ = startChanged_ = nextChanged_ = 0;
}

// ---- change checks ----

void QvosSnapshot::CheckClusterChanged() {
  clusterChanged_ = cluster_ != loadedCluster_;
  UpdateModified();
}
void QvosSnapshot::CheckClusterColumnsChanged() {
  // CompareLists gives nonzero for equal lists, so zero marks a change.
  clusColsChanged_ = CompareLists() == 0;
  UpdateModified();
}
void QvosSnapshot::CheckSubQueryChanged() {
  queryChanged_ = query_ != loadedQuery_;
  UpdateModified();
}
void QvosSnapshot::CheckRefreshChanged() {
  refreshChanged_ = refresh_ != loadedRefresh_;
  UpdateModified();
}
void QvosSnapshot::CheckStartDateChanged() {
  startChanged_ = start_ != loadedStart_;
  UpdateModified();
}
void QvosSnapshot::CheckNextDateChanged() {
  nextChanged_ = next_ != loadedNext_;
  UpdateModified();
}

void QvosSnapshot::CopyLists(const CStringList& from, CStringList& to) { qvos::detail::CopyList(from, to); }

int QvosSnapshot::CompareLists() { return qvos::detail::SameList(clusCols_, loadedClusCols_); }

// An existing snapshot without changes shows an empty statement; in the other cases
// RunStatement(0) rebuilds the preview. A snapshot being created is never reported as modified,
// although its preview is rebuilt on each call.
void QvosSnapshot::UpdateModified() {
  const int modified = !IsCreating() && (IsStorageModified() || clusterChanged_ || clusColsChanged_ ||
                                         queryChanged_ || refreshChanged_ || startChanged_ || nextChanged_);
  if (!IsCreating() && !modified)
    SetSQLText("");
  else
    RunStatement(0);
  SetModified(modified);
}

// ---- clauses ----

bool QvosSnapshot::NoCluster() const { return cluster_ == Msg(kMsgNoCluster); }

// Like the other clauses it brings its own leading space and is empty when it does not apply.
QvxnString QvosSnapshot::UpdateClause() { return updatable_ ? " FOR UPDATE" : ""; }

QvxnString QvosSnapshot::ClusterClause() {
  if (NoCluster()) return "";
  CString quoted;
  if (!qvos::QuoteStoredName(cluster_, quoted)) return "";  // refused by CheckEntries
  // A cluster ORDERS with the single column ID gives CLUSTER "ORDERS" (ID).
  QvxnString out = " CLUSTER " + quoted;
  if (!clusCols_.IsEmpty()) out += " (" + qvos::detail::JoinList(clusCols_) + ") ";
  return out;
}

// Only the three message texts produce a clause; an empty or different value leaves the refresh
// mode out of the statement.
QvxnString QvosSnapshot::RefreshClause() {
  if (refresh_ == Msg(kMsgComplete)) return " REFRESH COMPLETE";
  if (refresh_ == Msg(kMsgFast)) return " REFRESH FAST";
  if (refresh_ == Msg(kMsgForce)) return " REFRESH FORCE";
  return "";
}

// An emptied date of an existing snapshot is left out: the keyword alone
// would make the statement invalid.
QvxnString QvosSnapshot::StartDateClause() {
  if (start_.IsEmpty() || !(startChanged_ || IsCreating())) return "";
  return " START WITH " + start_;
}

QvxnString QvosSnapshot::NextDateClause() {
  // A date is sent for a new snapshot or when it has changed. If only the next date of an existing
  // one was edited to SYSDATE + 7, this gives NEXT SYSDATE + 7 while StartDateClause stays empty.
  if (next_.IsEmpty() || !(nextChanged_ || IsCreating())) return "";
  return " NEXT " + next_;
}

// ---- commit and drop ----

QvoResult QvosSnapshot::CheckEntries() {
  // The first check that fails decides the message. Name, query and cluster are tested only while
  // creating, as the alter statement has no place for a query or cluster; dates and storage go
  // into both statements and are tested in both modes.
  QvoResult r;
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  if (IsCreating() && query_.IsEmpty()) {
    r.SetFailure("QVS", kMsgNoQuery, 1, 0);
    return r;
  }
  if (IsCreating() && !NoCluster() && clusCols_.IsEmpty()) {
    r.SetFailure("QVS", kMsgNoClusterColumns, 1, 0);
    return r;
  }
  // The cluster, its columns and the dates reach the statement as they stand.
  bool ok = true;
  if (IsCreating() && !NoCluster()) {
    CString quoted;
    ok = qvos::QuoteStoredName(cluster_, quoted);
    // The loop ends at the first column that is not a valid name.
    for (POSITION p = clusCols_.GetHeadPosition(); ok && p;) ok = QvxnString::IsValidTamberID(clusCols_.GetNext(p));
  }
  if (!ok) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  // Each date stays one expression of the statement; line ends outside its literals are blanks.
  if (!qvos::IsSingleExpression(start_) || !qvos::IsSingleExpression(next_)) {
    r.SetFailure("QVS", kMsgBadDate, 11, 0);
    return r;
  }
  return ValidateStorage();
}

QvoResult QvosSnapshot::RunStatement(int execute) {
  // One builder serves the preview (execute 0, from UpdateModified) and the real run (execute 1,
  // from Commit), so both are assembled from the same clauses.
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    CString quoted;
    const CString schema = GetSchemaName(), name = GetObjectName();
    // A new snapshot's names go in as typed. Existing ones are quoted in their stored spelling, or
    // passed plain if they cannot be quoted.
    p.AddItem(IsCreating() || !qvos::QuoteStoredName(schema, quoted) ? schema.str() : quoted.str());
    p.AddItem(IsCreating() || !qvos::QuoteStoredName(name, quoted) ? name.str() : quoted.str());
    p.AddItem(TablespaceClause().str());
    const char* action;
    if (IsCreating()) {
      // Cluster and storage share one parameter, so a clustered snapshot sends no storage clause.
      p.AddItem(NoCluster() ? StorageClause().str() : ClusterClause().str());
      p.AddItem(RefreshClause().str());
      p.AddItem(StartDateClause().str());
      p.AddItem(NextDateClause().str());
      p.AddItem(UpdateClause().str());
      // The preview gets line ends for display, while the executed text has them stripped.
      p.AddItem(execute ? QvxnString::StripCR(query_).str() : QvxnString::InsertCR(query_).str());
      action = "CreateSnapshot";
    } else {
      // Altering takes seven parameters against nine for creating: the update clause and the query
      // are absent.
      p.AddItem(StorageClause().str());
      p.AddItem(RefreshClause().str());
      p.AddItem(StartDateClause().str());
      p.AddItem(NextDateClause().str());
      action = "AlterSnapshot";
    }
    qvos::detail::RunOrShow(*this, action, p, execute);
  });
  if (r.Failed()) qvos::detail::ShowStatementFailed(*this);
  return r;
}

QvoResult QvosSnapshot::Commit() {
  return qvos::detail::CommitChecked(
      *this, [&] { return CheckEntries(); }, [&] { return RunStatement(1); },
      [&] {
        // Without a new baseline the committed edits would still count as changes when
        // UpdateModified compares the flags.
        SaveExtentState();
        UpdateModified();
      });
}

QvoResult QvosSnapshot::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropSnapshot", [&](QveParamSet& p) {
    // The qualified helper is a different function from the StoredName above, which already
    // returns a std::string and has no str().
    p.AddItem(qvos::detail::StoredName(GetSchemaName()).str());
    p.AddItem(qvos::detail::StoredName(GetObjectName()).str());
  });
}
