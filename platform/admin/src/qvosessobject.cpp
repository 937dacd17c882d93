/*
 * Gives session-bound objects their common base behaviour, with many operations that simply
 * succeed or do nothing. Initialisation runs from FullInit through Init, which stores the session
 * and flags, sets the name and then marks the object initialised. Session queries and dialogs go
 * through process-wide functions set from outside. These share one mutex and are copied under it,
 * then called after it is released.
 */
#include "plat/admin/qvosessobject.h"

#include <mutex>

#include "plat/ui/trace.h"

namespace plat::admin {
namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
SessionInfo& Info() {
  static SessionInfo i;
  return i;
}
DialogLauncher& Launcher() {
  static DialogLauncher l;
  return l;
}
// Who set the session information (null: no one in particular).
const void*& InfoOwner() {
  static const void* owner = nullptr;
  return owner;
}
}  // namespace
// Without an owner, the information cannot be removed by ClearSessionInfo, only replaced.
void SetSessionInfo(SessionInfo info) { SetSessionInfo(std::move(info), nullptr); }
void SetSessionInfo(SessionInfo info, const void* owner) {
  std::lock_guard<std::mutex> g(Mu());
  Info() = std::move(info);
  InfoOwner() = owner;
}
void ClearSessionInfo(const void* owner) {
  std::lock_guard<std::mutex> g(Mu());
  // Only the latest owner may clear. If A sets the information and then B does, a late clear by A
  // leaves B's in place.
  if (!owner || InfoOwner() != owner) return;
  Info() = {};
  InfoOwner() = nullptr;
}
// The previous launcher is returned so that the caller can put it back.
DialogLauncher SetDialogLauncher(DialogLauncher launcher) {
  std::lock_guard<std::mutex> g(Mu());
  DialogLauncher previous = std::move(Launcher());
  Launcher() = std::move(launcher);
  return previous;
}
}  // namespace plat::admin

using plat::admin::Info;
using plat::admin::Mu;

QvoSessObject::~QvoSessObject() = default;

QvoResult QvoSessObject::FullInit(LPCTSTR name, long flags) { return Init(name, flags); }

// Keeps the session the object already has, which is null if none was set.
QvoResult QvoSessObject::Init(LPCTSTR name, long flags) { return Init(name, session_, flags); }

QvoResult QvoSessObject::Reinit(long) { return QvoResult::SUCCESS; }

QvoResult QvoSessObject::CheckInit() {
  // An object still being created counts as ready, although it has not been initialised from the
  // database.
  if (IsInitialized() || IsCreating()) return QvoResult::SUCCESS;
  QvoResult r;
  r.SetFailure("The object has not been initialised.", 3, 0);
  return r;
}

QvoResult QvoSessObject::Commit() { return QvoResult::SUCCESS; }

QvoResult QvoSessObject::Drop() { return QvoResult::SUCCESS; }

QvoResult QvoSessObject::LaunchDialog(CWnd* parent) {
  plat::admin::DialogLauncher l;
  {
    std::lock_guard<std::mutex> g(Mu());
    // The copy lets the launcher run without the lock. The mutex is not recursive, so a dialog
    // that used these functions under it would block itself.
    l = plat::admin::Launcher();
  }
  if (l) return l(this, parent);
  QvoResult r;
  r.SetFailure("No window system: the object's dialog cannot be shown.", 3, 0);
  return r;
}

QvoResult QvoSessObject::LaunchDialog() { return LaunchDialog(nullptr); }

int QvoSessObject::GetNumPages() { return 0; }

QvoPropertyPage* QvoSessObject::GetPageAt(int) { return nullptr; }

QvoResult QvoSessObject::SetName(LPCTSTR name) {
  SetObjectName(name);
  return QvoResult::SUCCESS;
}

QvoResult QvoSessObject::GetDefinition(CString& definition) {
  definition.Empty();
  return QvoResult::SUCCESS;
}

void QvoSessObject::SetPropertySheet(QvoPropertySheet* sheet) { SetSheet(sheet); }

BOOL QvoSessObject::OnDrop(COleDataObject*, DROPEFFECT) { return FALSE; }

void QvoSessObject::HandleCommandUI(CCmdUI*) {}

BOOL QvoSessObject::HandleCommand(UINT) { return FALSE; }

CString QvoSessObject::GetObjTypeText() { return QvoTypeToString(GetType(), 0); }

QvoResult QvoSessObject::FullInit(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = Init(name, session, flags);
  if (r.Failed()) return r;
  // Init reporting success is not enough here; the object must also be marked as initialised or
  // being created.
  return CheckInit();
}

// The session and flags are stored before the name is set, and they stay even if SetName fails. A
// null name becomes an empty one, and the object is marked initialised only at the end.
QvoResult QvoSessObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  session_ = session;
  flags_ = flags;
  QvoResult r = SetName(name ? name : "");
  if (r.Failed()) return r;
  SetInitialized(TRUE);
  return QvoResult::SUCCESS;
}

QvoResult QvoSessObject::ResetSession(CoWubSes* session) {
  session_ = session;
  return QvoResult::SUCCESS;
}

QvoResult QvoSessObject::References() { return QvoResult::SUCCESS; }
QvoResult QvoSessObject::SysPrivileges() { return QvoResult::SUCCESS; }
QvoResult QvoSessObject::RolePrivileges() { return QvoResult::SUCCESS; }
QvoResult QvoSessObject::ObjPrivileges() { return QvoResult::SUCCESS; }

QvoResult QvoSessObject::SetSchemaName(LPCTSTR schema) {
  schema_ = schema;
  return QvoResult::SUCCESS;
}

// The user name of the session, in upper case, serves as the default schema; without a session or
// a user function the result is empty.
CString QvoSessObject::GetDefaultSchemaName() const {
  std::function<std::string(CoWubSes*)> f;
  {
    std::lock_guard<std::mutex> g(Mu());
    f = Info().user;
  }
  if (!session_ || !f) return CString();
  CString u(f(session_));
  return u.MakeUpper();
}

CString QvoSessObject::GetParentName() const {
  CString n = GetName();
  // The last dot decides: "A.B.C" gives "A.B", and a name without a dot has no parent and gives an
  // empty string.
  int dot = n.ReverseFind('.');
  return dot < 0 ? CString() : n.Left(dot);
}

int QvoSessObject::GetDBVersion() const {
  std::function<int(CoWubSes*)> f;
  {
    std::lock_guard<std::mutex> g(Mu());
    f = Info().version;
  }
  // A result of 0 also covers a missing session or version function, so callers cannot take it as
  // a real version.
  return session_ && f ? f(session_) : 0;
}

CString QvoSessObject::RetrieveConnectString() const {
  std::function<std::string(CoWubSes*)> f;
  {
    std::lock_guard<std::mutex> g(Mu());
    f = Info().connectString;
  }
  if (!session_ || !f) return CString();
  std::string s = f(session_);
  // Never hand out a password: "user/password@service" becomes "user@service".
  size_t slash = s.find('/');
  if (slash != std::string::npos) {
    size_t at = s.find('@', slash);
    s.erase(slash, at == std::string::npos ? std::string::npos : at - slash);
  }
  return CString(s);
}

DROPEFFECT QvoSessObject::OnDragOver(COleDataObject*, DWORD) { return DROPEFFECT_NONE; }
