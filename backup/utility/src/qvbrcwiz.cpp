/*
 * Gathers the choices for recovering a database, its tablespaces or its datafiles, and runs the
 * recovery over the session. Init asks the server what needs recovery and loads the datafile
 * entries; the pages then fill in the scope, the point to stop at, the log source and the entries'
 * new names and online marks. Commit turns these into a summary to confirm, renames files,
 * recovers by scope and, for the whole database, goes on to open it. Failures the user has already
 * seen travel upwards with cause 2, so that the page which called Commit does not show them twice.
 */
#include "qvbrcwiz.h"

#include <cstdlib>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "plat/ui/collections.h"
#include "qvbrcwizpages.h"
#include "qvbrecoverdlg.h"
#include "qvrdatafileentry.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrscriptconfirmdlg.h"

namespace {

const char kSource[] = "qvbrcwiz";
const char kCrLf[] = "\r\n";
const char kSix[] = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

// The cause decides who shows the text: QvbRecoveryPage::CommitWizard shows it for every cause but
// 2.
QvoResult Failure(const CString& text, int cause) {
  QvoResult r;
  r.SetFailure(text.GetString(), cause, 0);
  return r;
}

void Box(const CString& text) { AppMessageBox(text, MB_OK, 0); }
void Show(const CString& text) { QvxnMsgDlg(text.GetString()).DoModal(); }

// Owns the result set that DoDataSQLAction puts into set and deletes it at the end of the scope.
// Pass it by reference: a copy would delete the same set twice. At does not check for a missing
// set or row, so look at Count first.
struct Rows {
  QveDataSet* set = nullptr;
  ~Rows() { delete set; }
  int Count() const { return set ? set->NumRows() : 0; }
  CString At(int row, int column) const { return CString(set->GetItem(row, column).c_str()); }
};

// A named query without parameters (or with one) on the session; a failed
// query shows the server's text and gives no rows.
BOOL Query(CoWubSes* session, const char* name, Rows& rows, UINT noSession, const CString* param = nullptr) {
  // noSession is the number of the message for a missing session. A query that runs but finds
  // nothing still returns TRUE, with Count at 0.
  if (!session) {
    Show(Msg(noSession));
    return FALSE;
  }
  try {
    QveParamSet params;
    if (param) params.AddItem(param->str());
    session->DoDataSQLAction(name, &rows.set, param ? &params : nullptr, nullptr);
    return TRUE;
  } catch (const COleDispatchException& e) {
    Show(CString(e.m_strDescription.c_str()));
    return FALSE;
  }
}

// Both numbers hand the recovery over to RecoverStepByStep instead of ending it as an error.
BOOL IsWaitingForLog(int number) { return number == 279 || number == 288; }

// Each name as a literal with its quotes doubled, joined by a comma and a
// blank, one blank after the last: new names are typed by the operator.
CString QuotedList(const CStringList& names) {
  CString text;
  for (POSITION p = names.GetHeadPosition(); p;) {
    text += QvbObject::QuotedLiteral(names.GetNext(p));
    // GetNext has already moved p on, so p is null exactly after the last name. The names /a/x and
    // /a/y give '/a/x', '/a/y' and a closing blank, so a keyword can follow directly; no names
    // give an empty text, which RenameDatafiles tests for.
    text += p ? ", " : " ";
  }
  return text;
}

// Whatever is neither ONLINE nor SYSTEM counts as offline, the same rule by which
// LoadDatafileEntries sets offlineDatafiles_.
BOOL IsOffline(const QvrDatafileEntry* e) { return e->GetStatus() != "ONLINE" && e->GetStatus() != "SYSTEM"; }

}  // namespace

// Constructor and destructor are defined here because visited_ is a unique_ptr to CUIntArray,
// which the header only declares; destroying it needs the full type.
QvbRecoveryWizard::QvbRecoveryWizard() = default;

QvbRecoveryWizard::~QvbRecoveryWizard() { RemoveAllDatafileEntries(); }

// The index is only the place in the sheet. The path is set by the template ids that the pages
// return from OnWizardNext: a complete recovery of the database visits 0, 3 and 6, then 5 if a
// datafile is offline. A new page also needs GetNumPages raised.
QvoPropertyPage* QvbRecoveryWizard::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvbRecoveryScopePg(this);
    case 1:
      return new QvbRecoveryTablespacePg(this);
    case 2:
      return new QvbRecoveryDatafilePg(this);
    case 3:
      return new QvbRecoveryCompletePg(this);
    case 4:
      return new QvbRecoveryUntilPg(this);
    case 5:
      return new QvbRecoveryOnlinePg(this);
    case 6:
      return new QvbRecoveryRenamePg(this);
    default:
      return nullptr;
  }
}

int QvbRecoveryWizard::ShowWizard() { return QvbObject::ShowWizard(); }

// Tablespaces are looked at only while the database is open. When nothing needs recovery the
// failure is kept in r and returned at the end, after the rest of the set-up has run; only a
// failure of the base Init returns at once.
QvoResult QvbRecoveryWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvbObject::Init(name, session, flags);
  if (r.Failed()) return r;
  {
    CStringList datafiles;
    GetDatafileNames(datafiles);
    if (!datafiles.IsEmpty()) datafilesNeedRecovery_ = 1;
  }
  if (IsDatabaseOpen()) {
    CStringList tablespaces;
    GetTablespaceNames(tablespaces);
    if (!tablespaces.IsEmpty()) tablespacesNeedRecovery_ = 1;
    if (!datafilesNeedRecovery_ && !tablespacesNeedRecovery_) r = Failure(Msg(14047) + Msg(14048), 3);
  }
  CheckControlFileBackup();
  ReadArchiveDestination();
  // Until this point PushVisitedPage drops its page silently and GetPreviousPage reports an empty
  // history.
  visited_ = std::make_unique<CUIntArray>();
  SetPropertySheetMode(0);
  SetJobType(10);
  SetJobName(Msg(12078));
  SetSheetMode(0);
  LoadDatafileEntries();
  return r;
}

// ---- visited pages ----

void QvbRecoveryWizard::PushVisitedPage(UINT id) {
  if (visited_) visited_->Add(id);
}

// Only reads the last entry; the caller removes it with PopVisitedPage. The 0 for an empty history
// makes OnWizardBack stay on its page.
UINT QvbRecoveryWizard::GetPreviousPage() {
  if (!visited_ || visited_->IsEmpty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return 0;
  }
  return visited_->GetAt(visited_->GetUpperBound());
}

void QvbRecoveryWizard::PopVisitedPage() {
  if (!visited_ || visited_->IsEmpty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  visited_->SetSize(visited_->GetSize() - 1);
}

size_t QvbRecoveryWizard::GetVisitedPageCount() const { return visited_ ? size_t(visited_->GetSize()) : 0; }

// ---- what the server says ----

void QvbRecoveryWizard::QueryDatafiles(CStringList& list) {
  Rows rows;
  if (!Query(GetSession(), "GetDatafilesNeedRecovery", rows, 12059)) return;
  for (int i = 0; i < rows.Count(); ++i) {
    list.AddTail(rows.At(i, 0));
    datafilesNeedRecovery_ = 1;
  }
}

void QvbRecoveryWizard::QueryTablespaces(CStringList& list) {
  // One query lists the tablespaces, then two more run for each name. If one of them fails the
  // loop ends there, and list keeps the names found so far.
  Rows all;
  if (!Query(GetSession(), "QvbGetTablespaces", all, 12059)) return;
  for (int i = 0; i < all.Count(); ++i) {
    const CString name = all.At(i, 0);
    Rows needs, active;
    if (!Query(GetSession(), "GetTablespacesNeedRecovery", needs, 12059, &name)) return;
    if (!Query(GetSession(), "GetActiveRBSegTS", active, 12059, &name)) return;
    // A tablespace that holds an active rollback segment is never offered.
    if (needs.Count() > 0 && active.Count() == 0) {
      list.AddTail(name);
      tablespacesNeedRecovery_ = 1;
    }
  }
}

// Sets the flag that adds USING BACKUP CONTROLFILE to the recovery statement. Anything but exactly
// one row is reported and leaves the flag as it was; RecoverDatabase can still set it later.
void QvbRecoveryWizard::CheckControlFileBackup() {
  Rows rows;
  if (!Query(GetSession(), "IsControlFilebackup", rows, 14046)) return;
  if (rows.Count() != 1) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  backupControlFile_ = rows.At(0, 0) == "BACKUP" ? 1 : 0;
}

// Of the values returned only the destination is kept. BuildRecoverStatement compares it with the
// log source to decide whether a FROM clause is needed.
void QvbRecoveryWizard::ReadArchiveDestination() {
  CoWubSes* session = GetSession();
  if (!session) {
    Show(Msg(14046));
    return;
  }
  try {
    int mode = 0, automatic = 0;
    std::string destination;
    unsigned long oldest = 0, next = 0, current = 0;
    session->GetArchiveInfo(&mode, &automatic, &destination, &oldest, &next, &current);
    archiveDestination_ = destination.c_str();
  } catch (const COleDispatchException& e) {
    Show(CString(e.m_strDescription.c_str()));
  }
}

// The until change is reset first, so after a failed query it is 0 while text keeps its old value.
// A call replaces a change chosen earlier.
void QvbRecoveryWizard::ReadCurrentChange(CString& text) {
  untilChange_ = 0;
  Rows rows;
  if (!Query(GetSession(), "DatabasePPInfo", rows, 14046)) return;
  if (rows.Count() != 1) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  text = rows.At(0, 1);
  untilChange_ = std::atoi(text.GetString());
}

// The query depends on whether the database is open, and so does the column layout: file,
// tablespace, status when open, but file, status when not. The status is therefore read from
// column 2 or column 1, and the tablespace gets a fixed word in the second case. The state of the
// current document is preferred to the object's own.
void QvbRecoveryWizard::LoadDatafileEntries() {
  CoWubSes* session = GetSession();
  if (!session) return;
  QvrDoc* doc = GetCurrentQvrDoc();
  const BOOL open = doc ? doc->IsDatabaseOpen() : IsDatabaseOpen();
  Rows rows;
  try {
    session->DoDataSQLAction(open ? "GetDatafileInfoDBOpen" : "HXKGetDatafiles", &rows.set, nullptr, nullptr);
  } catch (const COleDispatchException&) {
    return;  // the list stays empty: the pages offer no entries
  } catch (const std::exception&) {
    return;
  }
  for (int i = 0; i < rows.Count(); ++i) {
    const CString file = rows.At(i, 0);
    const CString tablespace = open ? rows.At(i, 1) : CString("NOTAVAILABLE");
    const CString status = rows.At(i, open ? 2 : 1);
    AddDatafileEntryWithStatus(file, tablespace, status);
    // One such file is enough for the rename page to lead on to the online page when the whole
    // database is recovered.
    if (status != "ONLINE" && status != "SYSTEM") offlineDatafiles_ = 1;
  }
}

// ---- the summary ----

void QvbRecoveryWizard::BuildSummaryText() {
  // Stores the text in summary_, from where GetScriptText and GetSummaryText hand it out. A scope
  // other than 0, 1 or 2 gives an empty summary.
  CString s;
  CStringList chosen;
  auto lines = [&](const CStringList& names) {
    for (POSITION p = names.GetHeadPosition(); p;) s += CString(kSix) + names.GetNext(p) + kCrLf;
  };
  switch (GetRecoveryScope()) {
    case 0:
      s += CString(kCrLf) + Msg(14032) + kCrLf;
      s += CString(kCrLf) + Msg(14035) + "\t\t" + Msg(complete_ ? 14033 : 14034) + kCrLf;
      if (!complete_) {
        s += CString(kCrLf) + Msg(14036);
        if (GetUntilKind() == 0)
          s += Msg(14037);
        else if (GetUntilKind() == 1)
          s += Msg(14038) + untilTime_;
        else
          s += Msg(14039) + CString(std::to_string(untilChange_).c_str()) + kCrLf;
      }
      s += CString(kCrLf) + Msg(14040) + "\t" + logSource_ + kCrLf;
      break;
    case 1:
      CopyTablespacesTo(chosen);
      if (!chosen.IsEmpty()) {
        s += CString(kCrLf) + Msg(14044) + kCrLf + kCrLf;
        lines(chosen);
      }
      break;
    case 2:
      CopyDatafilesTo(chosen);
      if (!chosen.IsEmpty()) {
        s += CString(kCrLf) + Msg(14045) + kCrLf + kCrLf;
        lines(chosen);
      }
      break;
    default:
      summary_ = "";
      return;
  }
  CString renames;
  CString online;
  const CObList& entries = GetDatafileEntries();
  for (POSITION p = entries.GetHeadPosition(); p;) {
    auto* e = static_cast<QvrDatafileEntry*>(entries.GetNext(p));
    if (!e->GetNewName().IsEmpty())
      renames += CString(kSix) + e->GetDatafileName() + kSix + Msg(14042) + kSix + e->GetNewName() + kCrLf;
    if (e->GetPutOnline() && IsOffline(e))
      online += CString(kSix) + (e->GetNewName().IsEmpty() ? e->GetDatafileName() : e->GetNewName()) + kCrLf;
  }
  if (!renames.IsEmpty()) s += CString(kCrLf) + Msg(14041) + kCrLf + kCrLf + renames;
  // Only RecoverDatabase brings datafiles online, so the other scopes leave this section out.
  if (GetRecoveryScope() == 0 && !online.IsEmpty()) s += CString(kCrLf) + Msg(14043) + kCrLf + kCrLf + online;
  summary_ = s.GetString();
}

// ---- the commit ----

QvoResult QvbRecoveryWizard::Commit() {
  // The summary must be rebuilt before the dialog is made: GetScriptText only returns what was
  // stored last.
  BuildSummaryText();
  QvbScriptConfirmDlg confirm(this);
  if (confirm.DoModal() != IDOK) return Quiet(2);
  // Renames come before the recovery, which looks for the files where the control file names them.
  // A failed rename ends the commit before anything is recovered.
  QvoResult r = RenameDatafiles();
  if (r.Failed()) return r;
  r = Recover();
  if (r.Failed()) return r;
  return QvoSessObject::Commit();
}

// The two lists are filled in step, since the statement pairs them by position: files /a/x and
// /a/y with new names /b/x and /b/y give RENAME FILE '/a/x', '/a/y' TO '/b/x', '/b/y'.
QvoResult QvbRecoveryWizard::RenameDatafiles() {
  CStringList oldNames, newNames;
  const CObList& entries = GetDatafileEntries();
  for (POSITION p = entries.GetHeadPosition(); p;) {
    auto* e = static_cast<QvrDatafileEntry*>(entries.GetNext(p));
    if (!e->IsSelected() || !e->IsRenamed()) continue;
    oldNames.AddTail(e->GetDatafileName());
    newNames.AddTail(e->GetNewName());
  }
  const CString oldList = QuotedList(oldNames), newList = QuotedList(newNames);
  // Without a rename no statement is sent.
  if (oldList.IsEmpty() || newList.IsEmpty()) return QvoResult::SUCCESS;
  int number = 0;
  CString text;
  if (!RunStatement("ALTER DATABASE RENAME FILE " + oldList + "TO " + newList, number, text)) {
    Box(text);
    return Quiet(2);
  }
  return QvoResult::SUCCESS;
}

QvoResult QvbRecoveryWizard::Recover() {
  switch (GetRecoveryScope()) {
    case 0:
      return RecoverDatabase();
    case 1:
      return RecoverTablespaces();
    case 2:
      return RecoverDatafiles();
    default:
      return QvoResult::SUCCESS;
  }
}

QvoResult QvbRecoveryWizard::RecoverDatafiles() {
  CStringList names;
  const CObList& entries = GetDatafileEntries();
  for (POSITION p = entries.GetHeadPosition(); p;) {
    auto* e = static_cast<QvrDatafileEntry*>(entries.GetNext(p));
    if (e->IsSelected()) names.AddTail(e->GetEffectiveName());
  }
  const CString list = QuotedList(names);
  int number = 0;
  CString text;
  if (RunStatement("ALTER DATABASE RECOVER AUTOMATIC DATAFILE " + list, number, text)) return QvoResult::SUCCESS;
  if (IsWaitingForLog(number)) {
    // The step-by-step dialog reports its own outcome.
    RecoverStepByStep(text);
    return QvoResult::SUCCESS;
  }
  Box(text);
  return Quiet(2);
}

QvoResult QvbRecoveryWizard::RecoverTablespaces() {
  QvoResult r;
  CStringList chosen;
  CopyTablespacesTo(chosen);
  int number = 0;
  CString text;
  for (POSITION p = chosen.GetHeadPosition(); p;) {
    const CString t = chosen.GetNext(p);
    // NORMAL needs every datafile of the tablespace to be written out, which can fail for a
    // damaged one; TEMPORARY does not insist on it. If both fail the text is shown, r remembers
    // the failure and the loop goes on to the next tablespace.
    if (RunStatement("ALTER TABLESPACE " + t + " OFFLINE NORMAL", number, text)) continue;
    if (RunStatement("ALTER TABLESPACE " + t + " OFFLINE TEMPORARY", number, text)) continue;
    Box(text);
    r = Quiet(2);
  }
  CString joined;
  GetTablespaceNamesJoined(joined);
  // One statement recovers all chosen tablespaces together. They come back online one by one
  // below, and only when it ran to its end.
  if (!RunStatement("ALTER DATABASE RECOVER AUTOMATIC TABLESPACE " + joined, number, text)) {
    if (IsWaitingForLog(number)) {
      // The tablespaces stay offline until the operator brings them online.
      RecoverStepByStep(text);
      return r;
    }
    Box(text);
    return Quiet(2);
  }
  for (POSITION p = chosen.GetHeadPosition(); p;) {
    const CString t = chosen.GetNext(p);
    if (!RunStatement("ALTER TABLESPACE " + t + " ONLINE", number, text)) {
      Box(text);
      r = Quiet(2);
    }
  }
  return r;
}

// Clauses follow in the order FROM, UNTIL, USING. With archive destination /arch, log source
// /arch2, an incomplete recovery of until kind 2 and change 5000, the result is ALTER DATABASE
// RECOVER AUTOMATIC FROM '/arch2' UNTIL CHANGE 5000. A log source equal to the destination adds no
// FROM.
CString QvbRecoveryWizard::BuildRecoverStatement() const {
  const CString from = logSource_ == archiveDestination_ ? CString() : CString(" FROM ") + QuotedLiteral(logSource_);
  CString sql = CString("ALTER DATABASE RECOVER AUTOMATIC") + from;
  if (!complete_) {
    if (GetUntilKind() == 0)
      sql += " UNTIL CANCEL";
    else if (GetUntilKind() == 1)
      sql += CString(" UNTIL TIME '") + untilTime_ + "'";
    else if (GetUntilKind() == 2)
      sql += CString(" UNTIL CHANGE ") + CString(std::to_string(untilChange_).c_str());
  }
  if (backupControlFile_) sql += " USING BACKUP CONTROLFILE";
  return sql;
}

// Asks the server for the recorded name (column 0) and the wanted name (column 1) of the datafile,
// and renames it once the user agrees. Every path that returns FALSE has shown a message and sets
// result with cause 2.
BOOL QvbRecoveryWizard::RenameRecoveredDatafile(const CString& recoverError, QvoResult& result) {
  CoWubSes* session = GetSession();
  Rows rows;
  CString recorded, wanted;
  if (!session) {
    result = Failure(recoverError, 2);
    Show(recoverError);
    return FALSE;
  }
  try {
    session->DoDataSQLAction("GetRecoveredDatafile", &rows.set, nullptr, nullptr);
  } catch (const COleDispatchException& e) {
    result = Failure(CString(e.m_strDescription.c_str()), 2);
    Show(recoverError);
    return FALSE;
  }
  if (rows.Count() < 1) {
    // Nothing recorded to rename: the recovery cannot go on.
    result = Failure(recoverError, 2);
    Show(recoverError);
    return FALSE;
  }
  recorded = rows.At(0, 0);
  wanted = rows.At(0, 1);
  CString question;
  question.Format(Msg(14182).GetString(), recorded.GetString(), wanted.GetString());
  if (QvxnMsgDlg((Msg(14181) + "\n" + question).GetString()).DoModal(MB_YESNO | MB_ICONQUESTION) != IDYES) {
    result = Failure(Msg(14183), 2);
    QvxnMsgDlg(GetAppMessage(14183)).DoModal();
    return FALSE;
  }
  int number = 0;
  CString text;
  if (!RunStatement("ALTER DATABASE RENAME FILE " + QuotedLiteral(recorded) + " TO " + QuotedLiteral(wanted), number,
                    text)) {
    Box(text);
    result = Quiet(2);
    return FALSE;
  }
  return TRUE;
}

// Runs the statement until it succeeds, the user declines or an error has no remedy here. The
// statement is built anew in each pass, so a changed backupControlFile_ takes effect. Each repeat
// follows a question answered with yes, so the loop cannot spin on its own.
QvoResult QvbRecoveryWizard::RecoverDatabase() {
  QvoResult running;
  // Only files that are offline are brought online, as the online page and
  // the summary show them.
  CStringList toOnline;
  GetDatafilesToBringOnline(toOnline);
  const CString online = toOnline.IsEmpty() ? CString() : QuotedList(toOnline);
  int number = 0;
  CString text;
  // The list ends in a blank, so ONLINE can follow it directly. A failure does not stop the
  // recovery; it is kept in running and returned at the end.
  if (!online.IsEmpty() && !RunStatement("ALTER DATABASE DATAFILE " + online + "ONLINE", number, text)) {
    Box(text);
    running = Quiet(2);
  }
  for (;;) {
    if (RunStatement(BuildRecoverStatement(), number, text)) break;
    if (text.Find("QMR-01207") >= 0) {
      const int answer = QvxnMsgDlg((Msg(14179) + "\n" + Msg(14180)).GetString()).DoModal(MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) break;
      backupControlFile_ = 1;
      continue;
    }
    if (IsWaitingForLog(number)) {
      QvoResult step = RecoverStepByStep(text);
      // Cause 97 stands for a datafile that the recovery added. It needs the same rename as
      // QMR-01111 below, after which the recovery starts again.
      if (step.GetCause() == 97 && step.Failed()) {
        QvoResult renamed;
        CString recoverError = text;
        if (RenameRecoveredDatafile(recoverError, renamed)) continue;
        return renamed;
      }
      if (step.Failed()) return running;
      break;
    }
    if (text.Find("QMR-01111") >= 0) {
      QvoResult renamed;
      if (RenameRecoveredDatafile(text, renamed)) continue;
      return renamed;
    }
    Show(text);
    return Failure(text, 2);
  }
  OpenDatabase();
  return running;
}

// Asks the server which form of opening applies, lets the user choose an option and passes it to
// OpenDB. It returns nothing: an error is shown but does not change the outcome of the recovery.
// An answer other than the three words ends it without a dialog.
void QvbRecoveryWizard::OpenDatabase() {
  CoWubSes* session = GetSession();
  if (!session) return;
  try {
    Rows rows;
    session->DoDataSQLAction("GetDBOpenWithResetlogs", &rows.set, nullptr, nullptr);
    if (rows.Count() != 1) {
      QmrAssertFailedLine(kSource, __LINE__);
      return;
    }
    const CString v = rows.At(0, 0);
    QvbOpenDatabaseForm form;
    if (v == "REQUIRED")
      form = QVB_RESETLOGS_REQUIRED;
    else if (v == "ALLOWED")
      form = QVB_RESETLOGS_ALLOWED;
    else if (v == "NOT ALLOWED")
      form = QVB_RESETLOGS_NOT_ALLOWED;
    else
      return;
    QvbOpenDatabaseDlg dlg(form, nullptr);
    if (dlg.DoModal() != IDOK) return;
    QveParamSet params;
    params.AddItem(dlg.GetOpenOption().str());
    session->DoVoidSQLAction("OpenDB", &params, nullptr);
    if (QvrDoc* doc = GetCurrentQvrDoc()) {
      // The document's status is refreshed before the views, so that they draw the new state.
      doc->UpdateDatabaseStatus();
      doc->UpdateAllViews(nullptr, 2038, nullptr);
      doc->UpdateAllViews(nullptr, 3003, nullptr);
    }
  } catch (const COleDispatchException& e) {
    Show(CString(e.m_strDescription.c_str()));
  }
}
