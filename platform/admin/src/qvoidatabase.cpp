#include "plat/admin/qvoidatabase.h"

#include "plat/sql/cowubses.h"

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

QvorRedoLogGroup::~QvorRedoLogGroup() = default;
QvorRedoLogMember::~QvorRedoLogMember() = default;
