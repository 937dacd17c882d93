// The database object's own pages (templates 10480 to 10482 of "qvxar"),
// read-only: the instance in general, its tablespaces, its redo log groups.
// Each page reads the server when it is first shown; a failed read leaves the
// page's values empty and shows the server's text in the page's message line.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcdatalistwidget.h"

class QvoiDatabase;

// Templates and control ids.
#define QVOI_IDD_DATABASE_GENERAL 10480
#define QVOI_IDD_DATABASE_TABLESPACES 10481
#define QVOI_IDD_DATABASE_REDOLOGS 10482
#define QVOI_IDC_DB_INSTANCE 10484
#define QVOI_IDC_DB_NAME 10485
#define QVOI_IDC_DB_STATUS 10486
#define QVOI_IDC_DB_RELEASE 10487
#define QVOI_IDC_DB_ARCHIVEMODE 10488
#define QVOI_IDC_DB_MESSAGE 10489
#define QVOI_IDC_DB_LISTFRAME 10490
#define QVOI_IDC_DB_LIST 10491

// Instance name, database name, status, server release and archive mode.
class PLAT_API QvoiDatabaseGeneralPg : public QvoPropertyPage {
 public:
  QvoiDatabaseGeneralPg();
  ~QvoiDatabaseGeneralPg() override;
  void InitializeDialog() override;
  // The result of the last read (cause 3 with the server's text on failure).
  const QvoResult& GetLoadResult() const { return load_; }

  // "Started", "Mounted", "Open" or "Down" for the status codes 1 to 4.
  static CString StatusText(short status);

 private:
  QvoResult load_;
};

// A page that lists one named query's rows with their headings; with gauge,
// column 4 holds a percentage drawn over column 3.
class PLAT_API QvoiDatabaseListPg : public QvoPropertyPage {
 public:
  QvoiDatabaseListPg(UINT templateId, const char* action, BOOL gauge);
  ~QvoiDatabaseListPg() override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  QvxcDataListWidget& GetList() { return list_; }
  const QvoResult& GetLoadResult() const { return load_; }

 private:
  const char* action_;
  BOOL gauge_;
  QvxcDataListWidget list_;
  QvoResult load_;
};

// The tablespaces: name, status, size, used and a gauge of the used share.
class PLAT_API QvoiDatabaseTablespacesPg : public QvoiDatabaseListPg {
 public:
  QvoiDatabaseTablespacesPg() : QvoiDatabaseListPg(QVOI_IDD_DATABASE_TABLESPACES, "TablespaceMCW", TRUE) {}
};

// The redo log groups: group, thread, sequence, size, members, archived, status.
class PLAT_API QvoiDatabaseRedoLogsPg : public QvoiDatabaseListPg {
 public:
  QvoiDatabaseRedoLogsPg() : QvoiDatabaseListPg(QVOI_IDD_DATABASE_REDOLOGS, "RedoLogGroupMCW", FALSE) {}
};
