/*
 * Answers questions about the backup catalog by running named SQL actions over one cached session.
 * The logon comes from the current document; OpenSession splits it, connects when first needed and
 * reuses the session until the logon changes. RunTextQuery fetches a single value, and the id
 * lookups build on one another, from the target database's name down to the key that
 * LoadDatafileEntries uses to fill a job. Failures are reported in a message box and reach the
 * caller as an empty text, 0 or null. The dialog at the end collects a user, password and service.
 */
#include "wvkcatalog.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "qvrservices.h"
#include "wvkobject.h"

namespace {

CString Msg(UINT n) { return CString(GetAppMessage(n).GetString()); }

// Overwrites the characters but keeps the length, so a wiped string is not empty; test for
// emptiness before wiping.
void Wipe(CString& s) { std::fill(s.str().begin(), s.str().end(), '\0'); }
void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

bool IsBlank(char c) { return c == ' '; }

// The framework's basic logon controls.
const int kUser = 11100, kPassword = 11101, kService = 11102, kRole = 11104;

}  // namespace

WvkCatalog& GetWvkCatalog() {
  static WvkCatalog catalog;
  return catalog;
}

WvkCatalog::~WvkCatalog() = default;

// Splits at blanks, '/' and '@', so none of the parts can contain these. For "u1 / p1 @ db1" the
// first token has no separator and becomes the user, '/' makes p1 the password and '@' makes db1
// the service. Blanks around a separator are skipped, and a part given twice keeps its last value.
int WvkCatalog::SplitConnectString(const CString& text, CString& user, CString& password, CString& service) {
  std::string u = text.str();
  while (!u.empty() && IsBlank(u.front())) u.erase(0, 1);
  while (!u.empty() && IsBlank(u.back())) u.pop_back();
  std::string p, s, rest = u;
  for (;;) {
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    rest.erase(0, i);
    if (rest.empty()) break;
    char sep = 0;
    if (rest[0] == '/' || rest[0] == '@') {
      sep = rest[0];
      rest.erase(0, 1);
      i = 0;
      while (i < rest.size() && IsBlank(rest[i])) ++i;
      rest.erase(0, i);
    }
    const size_t end = rest.find_first_of(" @/");
    const std::string token = rest.substr(0, end);
    rest.erase(0, token.size());
    if (sep == '/')
      p = token;
    else if (sep == '@')
      s = token;
    else
      u = token;
  }
  user = u.c_str();
  password = p.c_str();
  service = s.c_str();
  Wipe(p);
  Wipe(rest);
  return 1;
}

// An empty result stands for no catalog logon, whether the document is absent or has none to give.
CString WvkCatalog::GetConnectString() {
  CString connect;
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->GetCatalogConnectString(connect)) connect.Empty();
  return connect;
}

// Returns the shared session, which stays owned by the catalog, so callers must not delete it or
// keep it past a later call that may replace it. Returns null after showing the error if the logon
// fails; the next call then tries again.
CoWubSes* WvkCatalog::OpenSession() {
  CString connect = GetConnectString();
  // Keeps a hash in place of the logon text, so a changed logon is noticed although the text is
  // wiped. It has to be taken before the wipe.
  const size_t logon = std::hash<std::string>()(connect.str());
  CString user, password, service;
  SplitConnectString(connect, user, password, service);
  Wipe(connect);
  if (session_ && session_->IsConnected() && logon == sessionLogon_) {
    Wipe(password);
    return session_.get();
  }
  if (session_ && logon != sessionLogon_) {
    // Another catalog logon: what was known of the old catalog goes with it.
    version_ = 0;
    versionWarned_ = 0;
    dbName_.Empty();
  }
  session_.reset();
  auto session = std::make_unique<CoWubSes>();
  const short rc = session->OpenSession(user.GetString(), password.GetString(), service.GetString(), 0);
  Wipe(password);
  if (rc == 0 && session->IsConnected()) {
    session_ = std::move(session);
    sessionLogon_ = logon;
    return session_.get();
  }
  short code = 0, server = 0;
  std::string error;
  session->GetError(&code, &server, &error);
  CString text;
  text.FormatMessage(Msg(13051), error.c_str());
  QvxnMsgDlg(text.GetString()).DoModal();
  return nullptr;
}

void WvkCatalog::Clear() {
  version_ = 0;
  dbName_.Empty();
  versionWarned_ = 0;
  target_ = nullptr;
  session_.reset();
  sessionLogon_ = 0;
}

// Returns the first column of the first row, or an empty text if there is no session, no row or an
// exception. The row set is deleted after the handlers, so it is released on the failing paths
// too.
CString WvkCatalog::RunTextQuery(const char* action, QveParamSet& params) {
  CString result, error;
  CoWubSes* session = OpenSession();
  if (!session) {
    error.FormatMessage(Msg(13014), action);
  } else {
    QveDataSet* rows = nullptr;
    try {
      session->DoDataSQLAction(action, &rows, &params, nullptr);
      if (rows && rows->NumRows() > 0)
        result = rows->GetItem(0, 0).c_str();
      else
        error.FormatMessage(Msg(13015), action, Msg(13017).GetString());
    } catch (const COleDispatchException& e) {
      error.FormatMessage(Msg(13015), action, e.m_strDescription.c_str());
    } catch (const std::exception& e) {
      QmrAssertFailedLine("WvkCatalog", __LINE__);
      error.FormatMessage(Msg(13015), action, e.what());
    }
    delete rows;
  }
  if (!error.IsEmpty() && !quiet_) QvxnMsgDlg(error.GetString()).DoModal();
  // Silence lasts for one query; the next one reports its errors again.
  quiet_ = 0;
  return result;
}

// Empty or non-numeric text becomes 0, so callers cannot tell a failed query from a stored 0.
int WvkCatalog::RunNumberQuery(const char* action, QveParamSet& params) {
  return std::atoi(RunTextQuery(action, params).GetString());
}

// Caches a positive version. 0 means unknown and is asked for again at the next call; without a
// logon no session is tried.
unsigned WvkCatalog::WVKGetVersion() {
  if (version_ != 0) return version_;
  CString connect = GetConnectString();
  const bool none = connect.IsEmpty();
  Wipe(connect);
  if (none) return 0;
  QveParamSet params;
  const int v = RunNumberQuery("WVKGetVersion", params);
  version_ = v > 0 ? unsigned(v) : 0;
  return version_;
}

// Checks once until Clear or a new logon resets the flag. An unknown version, 0, counts as old.
void WvkCatalog::WarnOldVersion() {
  if (versionWarned_) return;
  if (WVKGetVersion() < 5) AppMessageBox(Msg(13011) + Msg(13012), 0, 0, 13011);
  versionWarned_ = 1;
}

// An unregistered database is an expected answer here, so the message is held back. WVKGetDbid
// runs exactly one query, which uses up the flag.
bool WvkCatalog::IsDatabaseRegistered() {
  quiet_ = 1;
  return WVKGetDbid() != 0;
}

int WvkCatalog::WVKGetDbid() {
  QveParamSet params;
  params.AddItem(GetTargetDbName().str());
  return RunNumberQuery("WVKGetDbid", params);
}

CString WvkCatalog::WVKGetDbName() {
  QveParamSet params;
  params.AddItem(FormatNumber(WVKGetDbid()).str());
  dbName_ = RunTextQuery("WVKGetDbName", params);
  return dbName_;
}

int WvkCatalog::WVKGetDbCid() {
  QveParamSet params;
  params.AddItem(FormatNumber(WVKGetDbid()).str());
  return RunNumberQuery("WVKGetDbCid", params);
}

// Runs three queries in a row: name to database id, that id to the second key, and that key to
// this one. The ids are not cached, and a failed step passes 0 on to the next.
int WvkCatalog::WVKGetTsCid() {
  QveParamSet params;
  params.AddItem(FormatNumber(WVKGetDbCid()).str());
  return RunNumberQuery("WVKGetTsCid", params);
}

void WvkCatalog::LoadDatafileEntries(WvkObject& job) {
  // Has to come before OpenSession below, because these queries may replace the session and leave
  // an earlier pointer dangling.
  const int tsCid = WVKGetTsCid();
  CString error;
  CoWubSes* session = OpenSession();
  if (!session) {
    error.FormatMessage(Msg(13014), "WVKDbfileTs");
  } else {
    QveDataSet* rows = nullptr;
    try {
      QveParamSet params;
      params.AddItem(FormatNumber(tsCid).str());
      session->DoDataSQLAction("WVKDbfileTs", &rows, &params, nullptr);
      // Rows are added as they are read, so those added before an exception stay in the job.
      for (int i = 0; rows && i < rows->NumRows(); ++i)
        job.AddDatafileEntry(rows->GetItem(i, 0).c_str(), rows->GetItem(i, 1).c_str());
    } catch (const COleDispatchException& e) {
      error.FormatMessage(Msg(13015), "WVKDbfileTs", e.m_strDescription.c_str());
    } catch (const std::exception& e) {
      QmrAssertFailedLine("WvkCatalog", __LINE__);
      error.FormatMessage(Msg(13015), "WVKDbfileTs", e.what());
    }
    delete rows;
  }
  if (!error.IsEmpty()) QvxnMsgDlg(error.GetString()).DoModal();
}

CoWubSes* WvkCatalog::GetTargetSession() {
  QvrDoc* doc = GetCurrentQvrDoc();
  target_ = doc ? doc->GetSession() : nullptr;
  return target_;
}

CString WvkCatalog::GetTargetDbName() {
  CoWubSes* session = GetTargetSession();
  return session ? CString(session->GetDatabaseName().c_str()) : CString();
}

CString WvkCatalog::FormatNumber(int n) {
  CString s;
  s.Format("%ld", long(n));
  return s;
}

// The logon dialog

WvkCatalogLogonDlg::WvkCatalogLogonDlg(CWnd* parent) : CDialog(11099, parent) {}

WvkCatalogLogonDlg::~WvkCatalogLogonDlg() { Wipe(password_); }

BOOL WvkCatalogLogonDlg::OnInitDialog() {
  SetWindowText(GetAppMessage(13045));
  if (CWnd* role = GetDlgItem(kRole)) role->EnableWindow(FALSE);
  SetDlgItemText(kUser, user_);
  SetDlgItemText(kService, service_);
  // The stored password is not shown again, not even masked: the user types it.
  SetDlgItemText(kPassword, "");
  return CDialog::OnInitDialog();
}

// Reads the fields before the base class ends the dialog. The old password is wiped before it is
// replaced, and the local copy once it has been passed on. The field opens empty, so OK without
// typing passes on an empty password.
void WvkCatalogLogonDlg::OnOK() {
  CString user, password, service;
  GetDlgItemText(kUser, user);
  GetDlgItemText(kPassword, password);
  GetDlgItemText(kService, service);
  SetUsername(user);
  Wipe(password_);
  SetPassword(password);
  SetService(service);
  Wipe(password);
  CDialog::OnOK();
}
