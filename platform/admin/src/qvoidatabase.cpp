/*
 * Tracks a database's status through its session and runs startup and shutdown on it. Init ends in
 * Reinit, which reads the status; status_ is 4 without a connected session and after a successful
 * shutdown.
 */
#include "plat/admin/qvoidatabase.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"

// Only the session is replaced; the status is not read again until Reinit runs.
QvoiDatabase::QvoiDatabase(const QvoiDatabase& source, CoWubSes* session) : QvoiDatabase(source) {
  ResetSession(session);
}

QvoiDatabase::~QvoiDatabase() = default;

QvoResult QvoiDatabase::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSessObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!GetSession()) {
    r.SetFailure("The database object has no session.", 3, 0);
    return r;
  }
  return Reinit(flags);
}

QvoResult QvoiDatabase::Reinit(long) {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s || !s->IsConnected()) {
    status_ = 4;
    r.SetFailure("The database object has no session.", 3, 0);
    return r;
  }
  short st = 4;
  s->DetermineStatus(&st, nullptr, nullptr);
  status_ = st;
  return r;
}

namespace {
// A failure is both shown to the user and returned, so callers need not show it again. Only
// dispatch exceptions become a result; others pass to the caller.
QvoResult RunInstanceAction(CoWubSes* s, const char* name) {
  QvoResult r;
  if (!s || !s->IsConnected()) {
    r.SetFailure("The database object has no session.", 3, 0);
    QvxnMsgDlg(LPCTSTR(r.GetErrorText())).DoModal(MB_OK);
    return r;
  }
  try {
    s->DoVoidSQLAction(name, nullptr, nullptr);
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 3, 0);
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(MB_OK);
  }
  return r;
}
}  // namespace

QvoResult QvoiDatabase::DoStartup() {
  QvoResult r = RunInstanceAction(GetSession(), "StartupDatabase");
  // The result of Reinit is dropped, so the caller learns only whether the startup action itself
  // succeeded.
  if (r.Succeeded()) Reinit();
  return r;
}

QvoResult QvoiDatabase::DoShutdown() {
  QvoResult r = RunInstanceAction(GetSession(), "ShutdownDatabase");
  if (r.Succeeded()) status_ = 4;
  return r;
}

QvorRedoLogGroup::~QvorRedoLogGroup() = default;
QvorRedoLogMember::~QvorRedoLogMember() = default;
