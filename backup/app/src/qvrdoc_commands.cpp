// The document's database commands: each runs one named statement on the
// target session under the wait cursor and shows a failure's text.
#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvrclassfactory.h"
#include "qvrdbcommanddlgs.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {

CWnd* MainWindow() {
  QvxaDBApp* app = QvxaDBApp::Current();
  return app ? app->m_pMainWnd : nullptr;
}

void Show(const QvxnString& text) { QvxnMsgDlg(text).DoModal(); }

// Runs a statement action with the parameters; FALSE (the server's text
// shown) when it failed or there is no session.
BOOL RunAction(CoWubSes* session, const char* name, std::initializer_list<const char*> params) {
  // Checked here so that the commands can pass GetSession() straight in, null or not.
  if (!session) {
    Show(GetAppMessage(12059));
    return FALSE;
  }
  QveParamSet p;
  for (const char* v : params) p.AddItem(v);
  CWaitCursor wait;
  try {
    session->DoVoidSQLAction(name, &p, nullptr);
    return TRUE;
  } catch (const COleDispatchException& e) {
    Show(QvxnString(e.m_strDescription.c_str()));
    return FALSE;
  }
}

// The first column of the first row of a query ("" without rows); FALSE
// when it failed (shown unless quiet) or there is no session.
BOOL RunQuery(CoWubSes* session, const char* name, std::initializer_list<const char*> params, CString& value,
              bool quiet = false) {
  if (!session) {
    if (!quiet) Show(GetAppMessage(12059));
    return FALSE;
  }
  QveParamSet p;
  for (const char* v : params) p.AddItem(v);
  // Null from the start, because a throwing call may leave it unset and the delete below runs on
  // success and failure alike.
  QveDataSet* rows = nullptr;
  BOOL ok = TRUE;
  CString error;
  {
    // This inner scope takes the wait cursor down before a failure dialog can open.
    CWaitCursor wait;
    try {
      session->DoDataSQLAction(name, &rows, &p, nullptr);
      // Assigned only when the query came back: a null or empty result gives "", while a failed
      // query leaves the caller's value as it was.
      value = rows && rows->NumRows() > 0 ? rows->GetItem(0, 0).c_str() : "";
    } catch (const COleDispatchException& e) {
      error = e.m_strDescription.c_str();
      ok = FALSE;
    }
  }
  delete rows;
  if (!ok && !quiet) Show(QvxnString(error));
  return ok;
}

}  // namespace

BOOL QvrDoc::ForceCheckpoint() {
  if (!RunAction(GetSession(), "RedoLogForceCheckpoint", {})) return FALSE;
  Show(GetAppMessage(12000));
  return TRUE;
}

BOOL QvrDoc::SwitchLogfile() {
  if (!RunAction(GetSession(), "RedoLogSwitch", {})) return FALSE;
  UpdateAllViews(nullptr, 3003, nullptr);
  return TRUE;
}

BOOL QvrDoc::ArchiveLog(LPCTSTR modeText) {
  // A null mode becomes "" and, like anything but START and STOP, goes through the destination
  // dialog. Mode GROUP with focused name 3 sends 3 as the target; LOGFILE with a.log sends 'a.log'
  // in quotes; other modes send an empty target.
  const CString mode = modeText ? modeText : "";
  CString target, destination;
  // Read before the dialog and the statement run, so the final view update names the object that
  // was focused when the command began.
  CObject* focused = GetFocusedObj();
  if (mode == "GROUP") target = GetFocusedObjName();
  if (mode == "LOGFILE") target = CString("'") + GetFocusedObjName() + "'";
  CoWubSes* session = GetSession();
  if (mode != "START" && mode != "STOP") {
    CString current;
    // The current destination is handed to the dialog; if it cannot be read, the error is shown
    // and nothing is archived.
    if (!RunQuery(session, "GetLogArchiveDest", {}, current)) return FALSE;
    QvrArchiveDestDlg dlg(GetAppMessage(12005), GetAppMessage(12006), current, MainWindow());
    if (dlg.DoModal() != IDOK) return FALSE;
    destination = CString("TO '") + dlg.m_destination + "'";
  }
  if (!RunAction(session, "SystemArchiveLog", {mode, target, destination})) return FALSE;
  UpdateAllViews(nullptr, 3003, focused);
  return TRUE;
}

BOOL QvrDoc::RestrictSessions(BOOL restrict) {
  if (!RunAction(GetSession(), restrict ? "SessionDlgRestrict" : "SessionDlgAllowAll", {})) return FALSE;
  Show(GetAppMessage(restrict ? 12001 : 12002));
  return TRUE;
}

BOOL QvrDoc::GetTablespaceBackupState(BOOL* known, BOOL* active) {
  CString status;
  // Quiet, so a failure shows nothing and leaves both outputs untouched. On success ACTIVE gives
  // known and active TRUE, NOT ACTIVE gives known TRUE and active FALSE, and another text, or no
  // row at all, gives FALSE for both.
  if (!RunQuery(GetSession(), "GetTablespaceBackupStatus", {GetFocusedObjName()}, status, true)) return FALSE;
  const BOOL isActive = status == "ACTIVE";
  const BOOL isKnown = isActive || status == "NOT ACTIVE";
  if (known) *known = isKnown;
  if (active) *active = isActive;
  return TRUE;
}

BOOL QvrDoc::BackupControlfile() {
  QvbBackupControlfileDlg dlg(GetAppMessage(12003), GetAppMessage(12004), "", MainWindow());
  if (dlg.DoModal() != IDOK) return FALSE;
  if (dlg.m_mode == "FILE") return RunAction(GetSession(), "BackupControlFile", {dlg.m_fileName});
  if (dlg.m_mode == "TRACE") {
    // Only the two recognised options pass; another value is sent as an empty parameter.
    const CString option =
        dlg.m_logOption == "RESETLOGS" || dlg.m_logOption == "NORESETLOGS" ? CString(dlg.m_logOption) : CString();
    return RunAction(GetSession(), "BackupControlFileToTrace", {option});
  }
  QmrAssertFailedLine("QVRDOC", __LINE__);
  return TRUE;
}

// Same statement as the TRACE choice above, without asking. The braces hold one empty string, so
// the statement still gets its one parameter.
BOOL QvrDoc::BackupControlfileToTrace() { return RunAction(GetSession(), "BackupControlFileToTrace", {""}); }

BOOL QvrDoc::ShowArchiveLogList() {
  // TRUE comes back on every path, a missing session or a failed query included, so the result
  // does not say whether a list was shown.
  CoWubSes* session = GetSession();
  if (!session) {
    Show(GetAppMessage(12059));
    return TRUE;
  }
  QveDataSet* rows = nullptr;
  CString text, error;
  BOOL ok = TRUE;
  {
    CWaitCursor wait;
    try {
      session->DoDataFunctionAction("ArchiveLogList", &rows, nullptr);
      // Rows "a" and "b" become two lines, each ended by CR LF; null rows give an empty text, and
      // the dialog still opens.
      for (int r = 0; rows && r < rows->NumRows(); ++r) text += CString(rows->GetItem(r, 0).c_str()) + "\r\n";
    } catch (const COleDispatchException& e) {
      error = e.m_strDescription.c_str();
      ok = FALSE;
    }
  }
  delete rows;
  if (!ok) {
    Show(QvxnString(error));
    return TRUE;
  }
  QvbArchiveLogListDlg dlg(text, MainWindow());
  dlg.DoModal();
  return TRUE;
}

BOOL QvrDoc::SetOnlineBackup(BOOL begin) {
  if (!RunAction(GetSession(), begin ? "StartOnlineBackup" : "EndOnlineBackup", {GetFocusedObjName()})) return FALSE;
  UpdateAllViews(nullptr, 3003, nullptr);
  return TRUE;
}

BOOL QvrDoc::SetTablespaceOnline(BOOL online) {
  if (!RunAction(GetSession(), "AlterTablespaceStatus", {GetFocusedObjName(), online ? " ONLINE" : " OFFLINE"}))
    return FALSE;
  UpdateAllViews(nullptr, 3003, nullptr);
  return TRUE;
}

void QvrDoc::OnCopiesBackupWizard() {
  std::unique_ptr<QvoSessObject> wizard;
  QvoResult r;
  {
    CWaitCursor wait;
    wizard.reset(QvrClassFactory::Create("QvbBackupWizard"));
    if (!wizard) return;
    r = wizard->Init("<tablespace>", GetSession(), 0);
  }
  // Outside the scope above, so the wait cursor is gone while the wizard runs. Cause 2 ends
  // silently; other failures show their text. The wizard stays owned here and is destroyed on
  // return.
  if (r.Succeeded())
    QvrClassFactory::Run("QvbBackupWizard", wizard.get());
  else if (r.GetCause() != 2)
    Show(QvxnString(r.GetErrorText()));
}
