/*
 * The three navigator objects here run their base class's Init or Reinit first and go on to their
 * own LoadInfo only when that did not fail, so a base failure reaches the caller unchanged.
 * GetPageAt makes a new page on each call that names one of the class's own pages, and the indexes
 * it knows have to match the page count the class reports.
 */
#include "qvrinfoobjects.h"

#include "qvrobjectpages.h"

QvrArchivedLog::~QvrArchivedLog() = default;

QvoResult QvrArchivedLog::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSessObject::Init(name, session, flags);
  return r.Failed() ? r : LoadInfo();
}

QvoResult QvrArchivedLog::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  return r.Failed() ? r : LoadInfo();
}

QvoPropertyPage* QvrArchivedLog::GetPageAt(int index) {
  if (index == 0) return new QvrArchivedLogGeneralPg(this);
  if (index == 1) return new QvrArchivedLogDetailPg(this);
  return nullptr;
}

QvrControlfile::~QvrControlfile() = default;

QvoResult QvrControlfile::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSessObject::Init(name, session, flags);
  return r.Failed() ? r : LoadInfo();
}

QvoResult QvrControlfile::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  return r.Failed() ? r : LoadInfo();
}

QvoPropertyPage* QvrControlfile::GetPageAt(int index) {
  return index == 0 ? new QvrControlfileGeneralPg(this) : nullptr;
}

QvrDatabase::~QvrDatabase() = default;

QvoResult QvrDatabase::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoiDatabase::Init(name, session, flags);
  return r.Failed() ? r : LoadInfo();
}

QvoResult QvrDatabase::Reinit(long flags) {
  QvoResult r = QvoiDatabase::Reinit(flags);
  return r.Failed() ? r : LoadInfo();
}

QvoPropertyPage* QvrDatabase::GetPageAt(int index) {
  // Index 2 still gives a page of the base and 3 the archive page; -1 or 4 gives null.
  if (index >= 0 && index < 3) return QvoiDatabase::GetPageAt(index);
  return index == 3 ? new QvrDatabaseArchivePg(this) : nullptr;
}
