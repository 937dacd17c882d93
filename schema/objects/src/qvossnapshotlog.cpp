/*
 * Represents a snapshot log on a master table: it loads the log's trigger, master table, storage
 * and current snapshot dates, and builds the statements that create, alter or drop it. Edits are
 * measured against the loaded master table and the saved storage state, and UpdateModified turns
 * the outcome into the modified state and a statement preview. Commit checks the entries, runs the
 * statement through RunStatement(1) and then saves the state as the new baseline.
 */
#include "qvos/qvossnapshotlog.h"

#include <string>

#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosslpg.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Guarded;
using qvos::detail::Query;

namespace {

constexpr QvoType kSnapshotLogKind = 51;
constexpr UINT kCaption = 42450;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 3001;

// For names passed as values to a query, where quotes would become part of the text compared.
// Statements take Quoted instead.
std::string StoredName(const CString& name) {
  CString s;
  return qvos::NormaliseTypedName(name, s) ? s.str() : name.str();
}

// A name for an ident parameter: the dictionary's exact spelling between quotes.
std::string Quoted(const CString& name) {
  CString q;
  return qvos::QuoteStoredName(name, q) ? q.str() : name.str();
}

}  // namespace

QvosSnapshotLog::QvosSnapshotLog() : QvosExtentObj(kSnapshotLogKind) {
  SaveExtentState();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosSnapshotLog::QvosSnapshotLog(const QvosSnapshotLog& other) : QvosExtentObj(other) {
  SaveExtentState();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosSnapshotLog::~QvosSnapshotLog() = default;

QvoResult QvosSnapshotLog::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) return LoadDetails();
  return r;
}

QvoResult QvosSnapshotLog::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

// Has to match the indexes that GetPageAt answers: 0 and 1 in advanced mode, otherwise only 0.
int QvosSnapshotLog::GetNumPages() { return IsAdvMode() ? 2 : 1; }

// The storage page follows the general page in advanced mode.
QvoPropertyPage* QvosSnapshotLog::GetPageAt(int index) {
  if (index == 0) return new QvosSLGeneralPage(this);
  if (index == 1 && IsAdvMode()) return new QvosSLStoragePage(this);
  return nullptr;
}

QvoResult QvosSnapshotLog::SetSnapLogName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosSnapshotLog::SetSnapLogSchema(LPCTSTR schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

void QvosSnapshotLog::AddStorageInfoParams(QveParamSet& params) {
  CoWubSes* s = GetSession();
  // The leading comma lets this text extend a list of columns. The log is then looked up as a
  // table under its own name.
  params.AddItem(", pct_used");
  params.AddItem(s && s->GetDBA() ? "sys.dba_tables" : "all_tables");
  params.AddItem(StoredName(GetSchemaName()));
  params.AddItem("table_name");
  params.AddItem(StoredName(GetObjectName()));
}

QvoResult QvosSnapshotLog::LoadDetails() {
  CWaitCursor wait;
  CoWubSes* session = GetSession();
  const std::string schema = StoredName(GetSchemaName()), name = StoredName(GetObjectName());
  // Both queries share one Guarded block, so a failure of the first skips the second. Storage is
  // loaded only if both succeeded.
  QvoResult r = Guarded([&] {
    if (!IsCreating()) {
      QveParamSet p;
      p.AddItem(schema);
      p.AddItem(name);
      auto rows = Query(session, "GetSnapshotLogDetails", p);
      logTrigger_ = Cell(rows, 0, 3);
      masterTable_ = Cell(rows, 0, 4);
    }
    QveParamSet p;
    p.AddItem(QvxnDate::GetDateTimeFormat().str());
    p.AddItem(schema);
    p.AddItem(name);
    auto rows = Query(session, "GetCurrentSnapshotsDateList", p);
    // A reload must not append to the dates read earlier.
    currSnaps_.RemoveAll();
    for (int i = 0; rows && i < rows->NumRows(); ++i) currSnaps_.AddTail(CString(rows->GetItem(i, 0)));
  });
  if (r.Succeeded() && !IsCreating()) r = LoadStorageInfo();
  // Runs after a failure too: whatever has been read becomes the baseline, and an existing log
  // does not appear edited.
  SaveExtentState();
  return r;
}

void QvosSnapshotLog::SaveExtentState() {
  QvosExtentObj::SaveExtentState();
  loadedMasterTable_ = masterTable_;
  // Cleared before UpdateModified, which reads it.
  masterChanged_ = 0;
  UpdateModified();
}

void QvosSnapshotLog::CheckMasterTableChanged() {
  masterChanged_ = masterTable_ != loadedMasterTable_;
  UpdateModified();
}

// The default constructor gets here through SaveExtentState before Init has supplied a session;
// the session test then skips the preview, which RunStatement could not build.
void QvosSnapshotLog::UpdateModified() {
  const int modified = !IsCreating() && (masterChanged_ || IsStorageModified());
  if (!IsCreating() && !modified)
    SetSQLText("");
  else if (GetSession())
    RunStatement(0);
  SetModified(modified);
}

// The schema and master table come from editable lists: both must be names.
QvoResult QvosSnapshotLog::CheckEntries() {
  // While creating, RunStatement passes both names as typed, so they have to be valid as they
  // stand. For an existing log it quotes them, and only the storage is checked.
  if (IsCreating() &&
      !(QvxnString::IsValidTamberID(GetSchemaName()) && QvxnString::IsValidTamberID(masterTable_))) {
    QvoResult r;
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  return ValidateStorage();
}

QvoResult QvosSnapshotLog::RunStatement(int execute) {
  CWaitCursor wait;
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(IsCreating() ? GetSchemaName().str() : Quoted(GetSchemaName()));
    p.AddItem(IsCreating() ? masterTable_.str() : Quoted(masterTable_));
    p.AddItem(TablespaceClause().str());
    p.AddItem(StorageClause().str());
    // Creating and altering take the same four parameters in the same order, so only the action
    // differs.
    const char* action = IsCreating() ? "CreateSnapshotLog" : "AlterSnapshotLog";
    qvos::detail::RunOrShow(*this, action, p, execute);
  });
  if (r.Failed()) qvos::detail::ShowStatementFailed(*this);
  return r;
}

QvoResult QvosSnapshotLog::Commit() {
  return qvos::detail::CommitChecked(
      *this, [&] { return CheckEntries(); }, [&] { return RunStatement(1); },
      [&] {
        SaveExtentState();
        UpdateModified();
      });
}

QvoResult QvosSnapshotLog::Drop() {
  QvxnString text;
  text.LoadMessage(kMsgDrop, "QVS", 0);
  // Format writes its result into text, so the pattern needs a copy of its own to be read from.
  const CString format = text;
  text.Format(format.GetString(), GetObjectName().GetString(), masterTable_.GetString());
  QvxnMsgDlg box(text);
  // Any answer but Yes ends with a failed result before the session is touched, so the caller can
  // tell that nothing was dropped.
  if (box.DoModal(MB_YESNO | 0x20) != IDYES) {
    QvoResult r;
    r.SetFailure("", 7, 0);
    return r;
  }
  CWaitCursor wait;
  return Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(Quoted(GetSchemaName()));
    // The log is addressed through its master table; its own name appears only in the question.
    p.AddItem(Quoted(masterTable_));
    session->DoVoidSQLAction("DropSnapshotLog", &p, nullptr);
  });
}
