/*
 * Holds the state the views work from: the sessions, the database status, the archive mode, the
 * console link and the open progress dialogs. LaunchLoginDialog obtains a credential and puts it
 * in the document's keeping; OnNewSession reads status and archive mode before it settles the
 * backup method. That method steers the object factory, where tables map an object type to a class
 * name. GetSession has a side effect to watch: a request for the repository session holds for one
 * call. OnCloseDocument takes the links down in order, and the destructor frees what is left.
 */
#include "qvrdoc.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxadlgbasiclogon.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/registry.h"
#include "plat/ui/waitcursor.h"
#include "qvrclassfactory.h"
#include "qvrconsolelogondlg.h"
#include "qvrjob.h"
#include "qvrjobprogressdlg.h"
#include "qvrmessages.h"
#include "qvrsrvritem.h"

IMPLEMENT_DYNCREATE(QvrDoc, CObject)

namespace {

// The document constructed last. A destructor clears it only when it points to the document being
// destroyed, so the end of an older document leaves a newer one current.
QvrDoc* g_current = nullptr;

using plat::reg::Root;

// An absent key and a failed read both give no value, and the caller supplies its default.
std::optional<uint32_t> ReadSetting(const char* name) {
  try {
    auto key = plat::reg::Key::Open(Root::ClassesRoot, kQvrRegistryKey);
    if (!key) return std::nullopt;
    return key->QueryDword(name);
  } catch (const std::exception& e) {
    QmrTrace("QvrDoc: the setting %s cannot be read: %s", name, e.what());
    return std::nullopt;
  }
}

// The unknown-type report of the factory.
QvoSessObject* Unknown(const char* docName) {
  QmrTrace("%s::CreateNewSessObject got an unknown QVO type", docName);
  QmrAssertFailedLine("QVRDOC", __LINE__);
  return nullptr;
}

}  // namespace

QvrDoc* GetCurrentQvrDoc() { return g_current; }

QvrDoc::QvrDoc() { g_current = this; }

// OnCloseDocument sets catalogSession_ to null, so after a regular close the delete does nothing.
// The loop over the client items ends only because an item's destructor takes the item off the
// list; one that stayed on it would be deleted again.
QvrDoc::~QvrDoc() {
  // A document that was not closed still owns its catalog session.
  delete catalogSession_;
  // Its client items go with it (each takes itself off the list).
  while (!clientItems_.empty()) delete clientItems_.back();
  if (g_current == this) g_current = nullptr;
}

// OLE

QvrSrvrItem* QvrDoc::OnGetEmbeddedItem() {
  // A call makes a new item, which the document owns. The list holds pointers, so the address
  // returned stays valid when the list grows.
  serverItems_.push_back(std::make_unique<QvrSrvrItem>(this));
  serverItems_.back()->SetEmbedded(TRUE);
  return serverItems_.back().get();
}

void QvrDoc::Serialize() {
  for (COleClientItem* item : clientItems_) item->Serialize();
}

void QvrDoc::AddClientItem(COleClientItem* item) {
  if (item && std::find(clientItems_.begin(), clientItems_.end(), item) == clientItems_.end())
    clientItems_.push_back(item);
}

COleClientItem* QvrDoc::GetInPlaceActiveItem(CWnd* view) const {
  for (COleClientItem* item : clientItems_)
    if (view && item->IsInPlaceActive() && static_cast<CWnd*>(item->GetActiveView()) == view) return item;
  return nullptr;
}

void QvrDoc::RemoveClientItem(COleClientItem* item) {
  clientItems_.erase(std::remove(clientItems_.begin(), clientItems_.end(), item), clientItems_.end());
}

// Session and logon

void QvrDoc::OnNewSession(QvxaCredential* credential) {
  if (!credential) return;
  CoWubSes* session = credential->GetSession();
  if (!credential->IsRepLogin()) {
    std::string key = credential->GetService().str();
    // The encryption is keyed by the service name up to its first dot, in capitals: "orcl.world"
    // gives "ORCL". A name that begins with a dot is kept whole, as cutting there would leave
    // nothing.
    if (size_t dot = key.find('.'); dot != std::string::npos && dot > 0) key = key.substr(0, dot);
    // The cast is needed because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    cipherReady_ = QvxxUtility::InitializeEncryption(key.c_str());
    // Another role is warned about but not refused. The help button is offered only when there is
    // a main window.
    if (credential->GetRole() != QVXA_ROLE_ADMINISTRATOR) {
      QvxaDBApp* app = QvxaDBApp::Current();
      if (app && app->m_pMainWnd) {
        CString text = GetAppMessage(14096) + "\r" + GetAppMessage(14184);
        AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_HELP, 7513, 14096);
      } else {
        AppMessageBox(GetAppMessage(14096), MB_OK | MB_ICONEXCLAMATION, 0);
      }
    }
    newSessionPending_ = TRUE;
    if (session) {
      // Both are read before the base class handles the session and before EnsureBackupMethod
      // runs, so that those do not start from the previous database's state.
      ReadArchiveMode(session);
      session->DetermineStatus(&status_, nullptr, nullptr);
    }
  }
  QvxaDBDoc::OnNewSession(credential);
  EnsureBackupMethod(session);
}

BOOL QvrDoc::OnNewDocument() {
  if (!QvxaDBDoc::OnNewDocument()) return FALSE;
  // An embedded document does not settle its method here. The catalog depends on the method, so
  // its start comes last.
  if (!IsEmbedded()) EnsureBackupMethod(GetSession());
  CreateNotificationObject();
  if (method_ == QVR_METHOD_PLOV) StartCatalog();
  return TRUE;
}

CoWubSes* QvrDoc::GetSession() {
  CoWubSes* s = nullptr;
  // A repository request tries the repository session, then the console's repository connection,
  // and falls back to the ordinary session.
  if (repositoryNext_) {
    s = GetRepositorySession();
    if (!s) s = GetConsoleRepositoryConnection();
    if (!s) s = QvxaDBDoc::GetSession();
  } else {
    s = QvxaDBDoc::GetSession();
  }
  // The request is used up by this call whichever session was found, so a caller that needs the
  // repository twice must ask twice.
  repositoryNext_ = FALSE;
  return s;
}

// Tries the command line's logon, then a silent logon with the given values, then the dialog, and
// stops when one connects. The pointer arguments may be null. Those given are overwritten on
// success; session and credential are also nulled before the first attempt.
BOOL QvrDoc::LaunchLoginDialog(QvxnString* user, QvxnString* password, QvxnString* service,
                               QvxaCredentialRole* role, CoWubSes** session, QvxaCredential** credential,
                               BOOL fixService, BOOL forcePrompt, int connectFlags) {
  if (!QvrJob::IsConsoleRunning()) {
    AppMessageBox(GetAppMessage(14122), MB_OK | MB_ICONSTOP, 0);
    return FALSE;
  }
  auto isEmpty = [](QvxnString* s) { return !s || s->IsEmpty(); };
  // Without a user or a password the silent attempt is skipped. A missing service alone does not
  // force the prompt.
  BOOL mustPrompt = forcePrompt || isEmpty(user) || isEmpty(password);
  if (session) *session = nullptr;
  if (credential) *credential = nullptr;
  BOOL result = FALSE;
  QvxaCredentialRole inRole = role ? *role : QVXA_ROLE_DEFAULT;

  auto copyBack = [&](QvxaDlgBasicLogon& logon) {
    if (user) *user = logon.GetUsername();
    if (password) *password = logon.GetPassword();
    if (service) *service = logon.GetService();
    if (role) *role = logon.GetRole();
    // The credential moves from the logon object, which is local to this method, into the
    // document's keeping; the session handed out is taken from there.
    QvxaCredential* c = AddCredential(logon.TakeCredential());
    if (session) *session = c ? c->GetSession() : nullptr;
    if (credential) *credential = c;
  };
  auto preset = [&](QvxaDlgBasicLogon& logon) {
    if (user && !user->IsEmpty()) logon.SetUsername(*user);
    if (password && !password->IsEmpty()) logon.SetPassword(*password);
    if (service && !service->IsEmpty()) logon.SetService(*service);
    logon.SetRole(inRole);
    if (fixService) logon.FixService();
  };

  QvxaDBApp* app = QvxaDBApp::Current();
  // The logon the command line named, offered again when it did not connect.
  QvxnString givenUser, givenService;
  if (app && app->m_bCmdLineLogon && !app->GetCommandLine().IsEmpty()) {
    // Cleared before the attempt, so a later logon does not use the command line again even if
    // this one fails.
    app->m_bCmdLineLogon = FALSE;
    QvxaCmdLine cmd(this, app->m_pMainWnd);
    preset(cmd);
    cmd.SetCommandLine(app->GetCommandLine());
    if (!mustPrompt) result = cmd.Connect(connectFlags);
    if (!result) result = cmd.Connect(connectFlags);
    if (result) copyBack(cmd);
    givenUser = cmd.GetUsername();
    givenService = cmd.GetService();
  }
  if (!result) {
    QvrConsoleLogonDlg dlg(this, app ? app->m_pMainWnd : nullptr);
    preset(dlg);
    // The command line's values fill only what the caller left empty, so the values set by preset
    // keep precedence.
    if (isEmpty(user) && !givenUser.IsEmpty()) dlg.SetUsername(givenUser);
    if (isEmpty(service) && !givenService.IsEmpty()) dlg.SetService(givenService);
    if (!mustPrompt) result = dlg.ConnectSilently(connectFlags);
    if (!result) result = dlg.DoModal(connectFlags) == IDOK;
    if (result) copyBack(dlg);
  }
  // A caller that asked for a session gets TRUE only when there is one.
  return result && (!session || *session);
}

// A setting that cannot be written is traced and does not stop the close. The notification object
// is revoked before the progress dialogs close, and the catalog session is released before the
// base class closes the document.
void QvrDoc::OnCloseDocument() {
  try {
    plat::reg::Key key = plat::reg::Key::Create(Root::ClassesRoot, kQvrRegistryKey);
    if (!key.SetDword("UseRecoverCatalog", useCatalog_ ? 1 : 0)) QmrAssertFailedLine("QVRDOC", __LINE__);
  } catch (const std::exception& e) {
    QmrTrace("QvrDoc: UseRecoverCatalog cannot be written: %s", e.what());
    QmrAssertFailedLine("QVRDOC", __LINE__);
  }
  if (notification_) {
    notification_->RevokeNotificationObject();
    notification_.reset();
  }
  CloseProgressDialogs();
  CoWubSes* catalog = catalogSession_;
  ReleaseSession(catalog);
  // Nulled so that the destructor does not delete the released session.
  catalogSession_ = nullptr;
  QvxaDBDoc::OnCloseDocument();
}

void QvrDoc::Refresh() {
  QvxaDBDoc::Refresh();
  UpdateAllViews(nullptr, 2038, nullptr);
}

// Status

void QvrDoc::UpdateDatabaseStatus() {
  // Without a session the last status stays. RefreshDatabaseStatus differs: it starts from 4, so a
  // missing session reads as a database that is down.
  CoWubSes* s = GetSession();
  if (!s) return;
  try {
    s->DetermineStatus(&status_, nullptr, nullptr);
  } catch (const COleDispatchException& e) {
    // A session that lost its server reads as a database that is down.
    QmrTrace("QvrDoc: the database status cannot be read: %s", e.m_strDescription.c_str());
    status_ = 4;
  }
}

void QvrDoc::RefreshDatabaseStatus() {
  status_ = 4;
  if (CoWubSes* s = GetSession()) {
    try {
      s->DetermineStatus(&status_, nullptr, nullptr);
    } catch (const COleDispatchException& e) {
      QmrTrace("QvrDoc: the database status cannot be read: %s", e.m_strDescription.c_str());
      status_ = 4;
    }
    ReadArchiveMode(s);
  }
}

void QvrDoc::ReadArchiveMode(CoWubSes* session) {
  if (!session) return;
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction("DatabasePPInfo", &rows, nullptr, nullptr);
    // The comparison is exact: "NOARCHIVELOG" and an empty answer both give false.
    archiveLogMode_ = rows && rows->NumRows() > 0 && rows->GetItem(0, 0) == "ARCHIVELOG";
  } catch (const COleDispatchException&) {
    // The flag stays as it was.
  }
  delete rows;
}

// Settings

DWORD QvrDoc::GetPLovDebug() const { return ReadSetting("PLovDebug").value_or(0); }

DWORD QvrDoc::GetDeleteScriptFiles() const {
  DWORD v = ReadSetting("DeleteScriptFiles").value_or(1);
  if (method_ == QVR_METHOD_UTILITY && debugMode_) v = 1;
  return v;
}

// Console link

void QvrDoc::CreateNotificationObject() {
  // Several paths call this, so a repeated call must do nothing: the object made first stays
  // registered until the document closes.
  if (notification_) return;
  notification_ = std::make_unique<QvrJob>();
  notification_->RegisterNotificationObject();
  notification_->RegisterWithConsole();
}

void QvrDoc::AddProgressDialog(QvrJobProgressListener* dlg) {
  // A listener entered twice would get its job updates twice, so duplicates are ignored, as is
  // null.
  if (dlg && std::find(progressDialogs_.begin(), progressDialogs_.end(), dlg) == progressDialogs_.end())
    progressDialogs_.push_back(dlg);
}

void QvrDoc::RemoveProgressDialog(QvrJobProgressListener* dlg) {
  progressDialogs_.erase(std::remove(progressDialogs_.begin(), progressDialogs_.end(), dlg), progressDialogs_.end());
}

void QvrDoc::OpenProgressDialog(const QvrJobProgressDlg& prepared) {
  // The prepared dialog lends only its job data; a new modeless one is made on the heap. It is set
  // to delete itself on closing, so this method deletes it only when Create fails. The list holds
  // a plain pointer, which must come off before the dialog goes.
  auto* dlg = new QvrJobProgressDlg;
  dlg->SetJob(prepared.GetJobId(), prepared.GetJobName(), prepared.GetOperation());
  if (!dlg->Create(QVR_IDD_JOB_PROGRESS, nullptr)) {
    delete dlg;
    return;
  }
  dlg->SetDeleteOnClose(TRUE);
  dlg->ShowWindow(SW_SHOW);
  progressDialogs_.push_back(dlg);
}

BOOL QvrDoc::IsProgressDialogOpen(DWORD jobId) const {
  for (QvrJobProgressListener* dlg : progressDialogs_)
    if (dlg->GetJobId() == jobId) return TRUE;
  return FALSE;
}

void QvrDoc::NotifyProgressDialogs(LPARAM hint, QvrJobHint* hintObject) {
  // The loop runs over a copy, because a listener that takes itself off the list during the update
  // would otherwise invalidate the iteration.
  for (QvrJobProgressListener* dlg : std::vector<QvrJobProgressListener*>(progressDialogs_))
    dlg->OnJobUpdate(hint, hintObject);
}

void QvrDoc::CloseProgressDialogs() {
  std::vector<QvrJobProgressListener*> open;
  // The member is emptied before closing starts, so a dialog that removes itself on the way
  // changes the empty list and not the one being walked.
  open.swap(progressDialogs_);
  for (QvrJobProgressListener* dlg : open) dlg->CloseDialog();
}

BOOL QvrDoc::ResolveConsoleTarget(CString name, QvxnString* result) {
  // A stored name answers later calls whatever name they pass, until it is cleared. result is
  // filled only by a fresh lookup; the logon dialog therefore reads the name through
  // GetConsoleTargetName.
  if (consoleTarget_.IsEmpty()) {
    if (!QvrJob::IsConsoleRunning()) {
      AppMessageBox(GetAppMessage(14122), MB_OK | MB_ICONSTOP, 0);
      return FALSE;
    }
    CreateNotificationObject();
    notification_->ResolveTargetName(name, &consoleTarget_);
    if (result) *result = consoleTarget_;
  }
  return !consoleTarget_.IsEmpty();
}

// Object factory

QvoSessObject* QvrDoc::CreateNewSessObject(QvoType type) {
  // A method other than the two named falls to the file copy classes.
  switch (method_) {
    case QVR_METHOD_PLOV: return CreatePlovSessObject(type);
    case QVR_METHOD_UTILITY: return CreateUtilitySessObject(type);
    default: return CreateCopiesSessObject(type);
  }
}

QvoSessObject* QvrDoc::CreateNewSessObject(QvoSessObject* source) {
  switch (method_) {
    case QVR_METHOD_PLOV: return CreatePlovSessObject(source);
    case QVR_METHOD_UTILITY: return CreateUtilitySessObject(source);
    default: return CreateCopiesSessObject(source);
  }
}

namespace {

// By type: the class of each method, or "" when the method has none.
struct TypeRow {
  QvoType type;
  const char* plov;
  const char* copies;
  const char* utility;
  bool noneWhileMounted;
};
const TypeRow kByType[] = {
    {2, "QvrControlfile", "QvrControlfile", "WvkControlfile", false},
    {3, "QvrChannel", "", "", false},
    {4, "QvrJobsFolder", "QvrJobsFolder", "QvrJobsFolder", false},
    {6, "QvrStoredScript", "", "", false},
    {9, "QvrRedoLogGroup", "QvorRedoLogGroup", "WvkRedoLogGroup", false},
    {10, "QvrRedoLogMember", "QvorRedoLogMember", "WvkRedoLogMember", false},
    {12, "QvrArchivedLog", "", "WvkArchivedLog", false},
    {18, "QvrTablespace", "QvrTablespace", "WvkTablespace", true},
    {19, "QvrDatafile", "QvrDatafile", "WvkDatafile", true},
};
// Copying covers fewer types than making by type, and it does not consult the mounted flag: a
// tablespace can be copied while the database is mounted.
const TypeRow kByCopy[] = {
    {3, "QvrChannel", "", "", false},
    {9, "QvrRedoLogGroup", "QvorRedoLogGroup", "WvkRedoLogGroup", false},
    {10, "QvrRedoLogMember", "QvorRedoLogMember", "WvkRedoLogMember", false},
    {18, "QvrTablespace", "QvrTablespace", "WvkTablespace", false},
    {19, "QvrDatafile", "QvrDatafile", "WvkDatafile", false},
};

const char* ClassOf(const TypeRow& row, int method) {
  return method == QVR_METHOD_PLOV ? row.plov : method == QVR_METHOD_UTILITY ? row.utility : row.copies;
}

// Makes the two redo log classes that do not go through the class factory. Without a source the
// object is a fresh one; a source of another class gives null and not a fresh object.
QvoSessObject* MakeOutside(const std::string& name, QvoSessObject* source) {
  if (name == "QvorRedoLogGroup") {
    auto* g = source ? dynamic_cast<QvorRedoLogGroup*>(source) : nullptr;
    return g ? new QvorRedoLogGroup(*g) : source ? nullptr : new QvorRedoLogGroup;
  }
  if (name == "QvorRedoLogMember") {
    auto* m = source ? dynamic_cast<QvorRedoLogMember*>(source) : nullptr;
    return m ? new QvorRedoLogMember(*m) : source ? nullptr : new QvorRedoLogMember;
  }
  return nullptr;
}

}  // namespace

static QvoSessObject* CreateByType(QvrDoc& doc, QvoType type, int method, const char* docName) {
  // The database is handled ahead of the table and gets the repository session whatever the
  // method.
  if (type == QVO_TYPE_DATABASE) {
    auto* db = new QvoiDatabase;
    db->ResetSession(doc.GetRepositorySession());
    return db;
  }
  for (const TypeRow& row : kByType) {
    if (row.type != type) continue;
    const std::string cls = ClassOf(row, method);
    // An empty class name ends in the traced unknown-type report. A tablespace or datafile while
    // mounted is an expected case and returns null without a report.
    if (cls.empty()) break;
    if (row.noneWhileMounted && doc.IsDatabaseMounted()) return nullptr;
    // The prefix decides the maker: "QvorRedoLogGroup" goes to MakeOutside, "QvrRedoLogGroup" to
    // the class factory.
    if (cls.rfind("Qvor", 0) == 0) return MakeOutside(cls, nullptr);
    return QvrClassFactory::Create(cls);
  }
  return Unknown(docName);
}

static QvoSessObject* CreateByCopy(QvrDoc& doc, QvoSessObject* source, int method, const char* docName) {
  if (!source) return Unknown(docName);
  const QvoType type = source->GetType();
  if (type == QVO_TYPE_DATABASE) {
    const char* cls = method == QVR_METHOD_UTILITY ? "WvkDatabase" : "QvrDatabase";
    return QvrClassFactory::CopyFor(cls, source, doc.GetRepositorySession());
  }
  for (const TypeRow& row : kByCopy) {
    if (row.type != type) continue;
    const std::string cls = ClassOf(row, method);
    if (cls.empty()) break;
    if (cls.rfind("Qvor", 0) == 0) return MakeOutside(cls, source);
    return QvrClassFactory::Copy(cls, source);
  }
  return Unknown(docName);
}

// The number is the method by which ClassOf picks the column: 1 must match QVR_METHOD_PLOV and 2
// QVR_METHOD_UTILITY, while 0 falls through to the copies column. The name appears in the
// unknown-type trace.
QvoSessObject* QvrDoc::CreateCopiesSessObject(QvoType type) { return CreateByType(*this, type, 0, "QvbDoc"); }
QvoSessObject* QvrDoc::CreateCopiesSessObject(QvoSessObject* s) { return CreateByCopy(*this, s, 0, "QvbDoc"); }
QvoSessObject* QvrDoc::CreatePlovSessObject(QvoType type) { return CreateByType(*this, type, 1, "QvrDoc"); }
QvoSessObject* QvrDoc::CreatePlovSessObject(QvoSessObject* s) { return CreateByCopy(*this, s, 1, "QvrDoc"); }
QvoSessObject* QvrDoc::CreateUtilitySessObject(QvoType type) { return CreateByType(*this, type, 2, "QvrDoc"); }
QvoSessObject* QvrDoc::CreateUtilitySessObject(QvoSessObject* s) { return CreateByCopy(*this, s, 2, "QvrDoc"); }
