// The older utility's pages of its navigator objects: the release-8 pages on
// the utility's own templates and control ids.
#pragma once

#include "qvrobjectpages.h"
#include "qvrredopages.h"

class WvkArchivedLogGeneralPg : public QvrArchivedLogGeneralPg {
 public:
  explicit WvkArchivedLogGeneralPg(QvoSessObject* object);
};

class WvkArchivedLogDetailPg : public QvrArchivedLogDetailPg {
 public:
  explicit WvkArchivedLogDetailPg(QvoSessObject* object);
};

class WvkControlfileGeneralPg : public QvrControlfileGeneralPg {
 public:
  explicit WvkControlfileGeneralPg(QvoSessObject* object);
};

class WvkDatabaseArchivePg : public QvrDatabaseArchivePg {
 public:
  explicit WvkDatabaseArchivePg(QvoSessObject* object);
};

class WvkDatafileGeneralPg : public QvrDatafileGeneralPg {
 public:
  explicit WvkDatafileGeneralPg(QvrDatafile* object);
};

// Always the datafiles of the tablespace with their backup state, no gauge.
class WvkTablespaceGeneralPg : public QvrTablespaceGeneralPg {
 public:
  explicit WvkTablespaceGeneralPg(QvrTablespace* object);

 protected:
  const char* ListAction() const override { return "DatafileBackupMCWV$PP"; }
  BOOL DrawsGauge() const override { return FALSE; }
};

class WvkRedoLogGroupGeneralPg : public QvrRedoLogGroupGeneralPg {
 public:
  explicit WvkRedoLogGroupGeneralPg(QvrRedoLogGroup* object);
};

class WvkRedoLogMemberGeneralPg : public QvrRedoLogMemberGeneralPg {
 public:
  explicit WvkRedoLogMemberGeneralPg(QvrRedoLogMember* object);
};
