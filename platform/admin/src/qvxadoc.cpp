#include "plat/admin/qvxadoc.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "plat/admin/qvosessobject.h"
#include "plat/ui/cframewnd.h"
#include "plat/sql/cowubses.h"

namespace {

std::string UserOf(CoWubSes* s) {
  if (!s || !s->IsConnected()) return {};
  std::string cs = s->GetConnectString();
  return cs.substr(0, cs.find('@'));
}

}  // namespace

QvxaDoc::QvxaDoc() {
  plat::admin::SessionInfo info;
  info.user = [](CoWubSes* s) { return UserOf(s); };
  info.version = [](CoWubSes* s) { return s && s->IsConnected() ? int(s->GetVersion(nullptr, nullptr, nullptr)) : 0; };
  info.connectString = [](CoWubSes* s) { return s && s->IsConnected() ? s->GetConnectString() : std::string(); };
  plat::admin::SetSessionInfo(std::move(info));
}

const UINT QvxaDoc::QVXA_EMBEDDED_LAUNCH = WM_USER + 0x0D01;

QvxaDoc::~QvxaDoc() {
  credentials_.clear();
  plat::admin::SetSessionInfo({});
}

BOOL QvxaDoc::OnNewDocument() {
  QvxnString user, password, service;
  QvxaCredentialRole role = QVXA_ROLE_DEFAULT;
  CoWubSes* session = nullptr;
  QvxaCredential* credential = nullptr;
  if (!LaunchLoginDialog(&user, &password, &service, &role, &session, &credential, FALSE, FALSE, 0)) return FALSE;
  return session != nullptr;
}

void QvxaDoc::OnCloseDocument() { credentials_.clear(); }

BOOL QvxaDoc::LaunchLoginDialog(QvxnString*, QvxnString*, QvxnString*, QvxaCredentialRole*, CoWubSes** session,
                                QvxaCredential** credential, BOOL, BOOL, int) {
  if (session) *session = nullptr;
  if (credential) *credential = nullptr;
  return FALSE;
}

QvxaCredential* QvxaDoc::AddCredential(std::unique_ptr<QvxaCredential> credential) {
  if (!credential) return nullptr;
  credentials_.push_back(std::move(credential));
  QvxaCredential* c = credentials_.back().get();
  OnNewSession(c);
  return c;
}

void QvxaDoc::OnNewSession(QvxaCredential*) {}

CoWubSes* QvxaDoc::GetSession() {
  for (auto it = credentials_.rbegin(); it != credentials_.rend(); ++it)
    if (!(*it)->IsRepLogin() && (*it)->GetSession()) return (*it)->GetSession();
  return nullptr;
}

CoWubSes* QvxaDoc::GetSession(LPCTSTR user, LPCTSTR password, LPCTSTR service, int, int, int,
                              QvxaCredentialRole role) {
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

void QvxaDoc::Refresh() {}

int QvxaDoc::AddUpdateListener(UpdateListener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void QvxaDoc::RemoveUpdateListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                   listeners_.end());
}

void QvxaDoc::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  auto copy = listeners_;
  for (auto& l : copy) l.second(sender, hint, hintObject);
}
