// The navigator objects that only show information through their pages: the
// archived-log folder (type 12), the control-file folder (type 2) and the
// database (the outside database object's type, with an archive page).
#pragma once

#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvosessobject.h"

class QvrArchivedLog : public QvoSessObject {
 public:
  QvrArchivedLog() : QvoSessObject(12) {}
  ~QvrArchivedLog() override;
  QvoResult Reinit(long flags = 0) override;
  int GetNumPages() override { return 2; }
  // 0 general, 1 detail.
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  // Loads nothing: the pages read what they show.
  QvoResult LoadInfo() { return QvoResult::SUCCESS; }
};

class QvrControlfile : public QvoSessObject {
 public:
  QvrControlfile() : QvoSessObject(2) {}
  ~QvrControlfile() override;
  QvoResult Reinit(long flags = 0) override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult LoadInfo() { return QvoResult::SUCCESS; }
};

class QvrDatabase : public QvoiDatabase {
 public:
  QvrDatabase() = default;
  QvrDatabase(const QvoiDatabase& source, CoWubSes* session) : QvoiDatabase(source, session) {}
  ~QvrDatabase() override;
  QvoResult Reinit(long flags = 0) override;
  int GetNumPages() override { return 4; }
  // 0-2 the outside database object's pages, 3 the archive page.
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoiDatabase::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult LoadInfo() { return QvoResult::SUCCESS; }
};
