/*
 * Keeps the sessions a document works with and lends them out as raw pointers. Each logon is a
 * QvxaCredential in credentials_, which owns its session; AddCredential appends to that list and
 * the lookups search it. The console's repository session is held apart in consoleRepository_ and
 * opened on demand. The document also initialises session objects for callers and passes view
 * updates to registered listeners. Session pointers go stale when their credential is released or
 * the document closes.
 */
#include "plat/admin/qvxadoc.h"

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnmsgdlg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/ole/bstr.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/ole/objectregistry.h"
#include "plat/ui/cframewnd.h"
#include "plat/sql/cowubses.h"

namespace {

std::string UserOf(CoWubSes* s) {
  if (!s || !s->IsConnected()) return {};
  std::string cs = s->GetConnectString();
  return cs.substr(0, cs.find('@'));
}

// The documents alive: the session information they set is the same for all
// of them, and is cleared when the last one goes.
int g_documents = 0;
// Only the address matters: it marks the documents as the owner, so the last one clears with the
// same key the information was set with.
const char kDocumentsOwner = 0;

}  // namespace

QvxaDoc::QvxaDoc() {
  ++g_documents;
  plat::admin::SessionInfo info;
  info.user = [](CoWubSes* s) { return UserOf(s); };
  info.version = [](CoWubSes* s) { return s && s->IsConnected() ? int(s->GetVersion(nullptr, nullptr, nullptr)) : 0; };
  info.connectString = [](CoWubSes* s) { return s && s->IsConnected() ? s->GetConnectString() : std::string(); };
  plat::admin::SetSessionInfo(std::move(info), &kDocumentsOwner);
}

const UINT QvxaDoc::QVXA_EMBEDDED_LAUNCH = WM_USER + 0x0D01;

QvxaDoc::~QvxaDoc() {
  consoleRepository_.reset();
  credentials_.clear();
  if (--g_documents == 0) plat::admin::ClearSessionInfo(&kDocumentsOwner);
}

BOOL QvxaDoc::OnNewDocument() {
  QvxnString user, password, service;
  QvxaCredentialRole role = QVXA_ROLE_DEFAULT;
  CoWubSes* session = nullptr;
  QvxaCredential* credential = nullptr;
  if (!LaunchLoginDialog(&user, &password, &service, &role, &session, &credential, FALSE, FALSE, 0)) return FALSE;
  return session != nullptr;
}

void QvxaDoc::OnCloseDocument() {
  consoleRepository_.reset();
  credentials_.clear();
}

BOOL QvxaDoc::LaunchLoginDialog(QvxnString*, QvxnString*, QvxnString*, QvxaCredentialRole*, CoWubSes** session,
                                QvxaCredential** credential, BOOL, BOOL, int) {
  if (session) *session = nullptr;
  if (credential) *credential = nullptr;
  return FALSE;
}

// Takes ownership. OnNewSession runs after the credential is in the list, so the session lookups
// already find it there; the returned pointer stays valid until the credential is released.
QvxaCredential* QvxaDoc::AddCredential(std::unique_ptr<QvxaCredential> credential) {
  if (!credential) return nullptr;
  credentials_.push_back(std::move(credential));
  QvxaCredential* c = credentials_.back().get();
  OnNewSession(c);
  return c;
}

void QvxaDoc::OnNewSession(QvxaCredential*) {}

CoWubSes* QvxaDoc::GetSession() {
  // Newest first, so the latest ordinary logon wins; repository logons are left to
  // GetRepositorySession.
  for (auto it = credentials_.rbegin(); it != credentials_.rend(); ++it)
    if (!(*it)->IsRepLogin() && (*it)->GetSession()) return (*it)->GetSession();
  return nullptr;
}

CoWubSes* QvxaDoc::GetSession(LPCTSTR user, LPCTSTR password, LPCTSTR service, int, int, int,
                              QvxaCredentialRole role) {
  // The password is not compared: an open session for the same user and service is reused, and
  // password and role matter only when a new logon is needed.
  if (QvxaCredential* c = FindMatchingCredentialSession(user, service)) return c->GetSession();
  QvxnString u, p, s;
  u = user ? user : "";
  p = password ? password : "";
  s = service ? service : "";
  CoWubSes* session = nullptr;
  QvxaCredential* credential = nullptr;
  if (!LaunchLoginDialog(&u, &p, &s, &role, &session, &credential, TRUE, FALSE, 0)) return nullptr;
  return session;
}

CoWubSes* QvxaDoc::GetRepositorySession() {
  for (auto it = credentials_.rbegin(); it != credentials_.rend(); ++it)
    if ((*it)->IsRepLogin() && (*it)->GetSession()) return (*it)->GetSession();
  return nullptr;
}

namespace {

// Overwrites a text that held a password.
void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

// The logon the running console offers for its repository; false when there
// is no console or it offers none (*why says which).
bool AskConsoleForRepository(std::string* user, std::string* password, std::string* service, std::string* why) {
  CLSID clsid;
  IUnknown* unk = nullptr;
  if (FAILED(CLSIDFromProgID(u"TamberKybRepositoryCtrl", &clsid)) || FAILED(GetActiveObject(clsid, nullptr, &unk)) ||
      !unk) {
    *why = "no console runs";
    return false;
  }
  IDispatch* disp = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  unk->Release();
  if (FAILED(hr) || !disp) {
    *why = "the console's repository control has no dispatch interface";
    return false;
  }
  // TRUE hands the reference to the driver, which releases it on every return below; disp must not
  // be released again.
  COleDispatchDriver control(disp, TRUE);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"GetRepositoryConnection")};
  DISPID id = 0;
  if (FAILED(disp->GetIDsOfNames(IID_NULL, names, 1, 2048, &id))) {
    *why = "the console's repository control does not offer it";
    return false;
  }
  // The callee allocates these strings and this function frees them; they start null because a
  // failed call may leave them unset, and SysFreeString accepts null.
  BSTR u = nullptr, p = nullptr, s = nullptr;
  BOOL ok = FALSE;
  static const BYTE parms[] = VTS_PBSTR VTS_PBSTR VTS_PBSTR;
  try {
    control.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &ok, parms, &u, &p, &s);
  } catch (const std::exception& e) {
    *why = std::string("the console cannot be asked: ") + e.what();
    ok = FALSE;
  }
  if (ok) {
    *user = u ? plat::ole::ToUtf8(u) : std::string();
    *password = p ? plat::ole::ToUtf8(p) : std::string();
    *service = s ? plat::ole::ToUtf8(s) : std::string();
  } else if (why->empty()) {
    *why = "the console offers none";
  }
  // Overwritten before it is freed, since freeing does not clear the memory.
  if (p) std::fill(p, p + SysStringLen(p), u'\0');
  SysFreeString(u);
  SysFreeString(p);
  SysFreeString(s);
  return ok;
}

}  // namespace

// Returns the cached session while it is connected, otherwise asks the console and opens a new
// one. The document keeps ownership; *opened is TRUE only when this call made the connection,
// FALSE for a cached one or a failure.
CoWubSes* QvxaDoc::GetConsoleRepositoryConnection(BOOL* opened) {
  if (opened) *opened = FALSE;
  if (consoleRepository_ && consoleRepository_->IsConnected()) return consoleRepository_.get();
  consoleRepository_.reset();
  std::string user, password, service, why;
  if (!AskConsoleForRepository(&user, &password, &service, &why)) {
    // Traced once per document, so repeated requests without a console do not flood the trace; the
    // flag is shared with the open failure below.
    if (!consoleRepositoryTraced_) QmrTrace("QvxaDoc: no console repository connection: %s", why.c_str());
    consoleRepositoryTraced_ = TRUE;
    return nullptr;
  }
  auto session = std::make_unique<CoWubSes>();
  const short rc = session->OpenSession(user.c_str(), password.c_str(), service.c_str(), 0);
  Wipe(password);
  if (rc == 1 || !session->IsConnected()) {
    std::string error;
    session->GetError(nullptr, nullptr, &error);
    if (!consoleRepositoryTraced_)
      QmrTrace("QvxaDoc: the console's repository connection to %s cannot be opened: %s", service.c_str(),
               error.c_str());
    consoleRepositoryTraced_ = TRUE;
    return nullptr;
  }
  consoleRepository_ = std::move(session);
  if (opened) *opened = TRUE;
  return consoleRepository_.get();
}

QvxaCredential* QvxaDoc::GetCredential(CoWubSes* session) const {
  for (auto& c : credentials_)
    if (session && c->GetSession() == session) return c.get();
  return nullptr;
}

QvxaCredential* QvxaDoc::FindMatchingCredentialSession(LPCTSTR user, LPCTSTR service) const {
  for (auto& c : credentials_)
    if (c->GetSession() && strcasecmp(c->GetUsername(), user ? user : "") == 0 &&
        strcasecmp(c->GetService(), service ? service : "") == 0)
      return c.get();
  return nullptr;
}

// Releasing a session that belongs to a credential erases the whole credential, whose destructor
// closes the session. The caller's pointer is nulled in both cases; other copies of it dangle.
void QvxaDoc::ReleaseSession(CoWubSes*& session) {
  if (!session) return;
  auto it = std::find_if(credentials_.begin(), credentials_.end(),
                         [&](const std::unique_ptr<QvxaCredential>& c) { return c->GetSession() == session; });
  if (it != credentials_.end())
    credentials_.erase(it);
  else
    delete session;  // a session the document did not open through a logon
  session = nullptr;
}

CString QvxaDoc::RetrieveConnectString() {
  CoWubSes* s = GetSession();
  return s && s->IsConnected() ? CString(s->GetConnectString().c_str()) : CString();
}

QvoSessObject* QvxaDoc::CreateNewSessObject(QvoType) { return nullptr; }
QvoSessObject* QvxaDoc::CreateNewSessObject(QvoSessObject*) { return nullptr; }

QvoSessObject* QvxaDoc::GetSessObject(QvoType type, LPCTSTR name, CoWubSes* session, int, long flags, LPCTSTR) {
  std::unique_ptr<QvoSessObject> object(CreateNewSessObject(type));
  if (!object) return nullptr;
  QvoResult r = object->Init(name ? name : "", session ? session : GetSession(), flags);
  if (r.Failed()) {
    // A failure with cause 2 is returned without a message box; in every failure the unique_ptr
    // deletes the object.
    if (r.GetCause() != 2) QvxnMsgDlg(LPCTSTR(r.GetErrorText())).DoModal(0);
    return nullptr;
  }
  return object.release();
}

void QvxaDoc::DestroyObject(QvoSessObject* object, int) { delete object; }

void QvxaDoc::Refresh() {}

int QvxaDoc::AddUpdateListener(UpdateListener listener) {
  // Ids are unique in the process, so an id never names another document's listener.
  static std::atomic<int> next{1};
  const int id = next++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

BOOL QvxaDoc::HasUpdateListener(int id) const {
  for (const auto& l : listeners_)
    if (l.first == id) return TRUE;
  return FALSE;
}

void QvxaDoc::RemoveUpdateListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                   listeners_.end());
}

void QvxaDoc::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // Listeners run from a copy, so one may add or remove listeners meanwhile without breaking the
  // loop. One removed during the round is still called in that round if its turn had not come.
  auto copy = listeners_;
  for (auto& l : copy) l.second(sender, hint, hintObject);
}

const QvxaSelectedNode* QvxaDBDoc::GetNextSelection(int& pos) const {
  // pos counts from 1, and 0 means the end. With three nodes, 1 returns the first node and sets
  // pos to 2, while 3 returns the last and sets pos to 0; a pos out of range returns null.
  if (pos < 1 || size_t(pos) > selection_.treeNodes.size()) {
    pos = 0;
    return nullptr;
  }
  const QvxaSelectedNode* node = &selection_.treeNodes[size_t(pos - 1)];
  pos = size_t(pos) < selection_.treeNodes.size() ? pos + 1 : 0;
  return node;
}
