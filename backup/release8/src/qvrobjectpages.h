// The property pages of the navigator objects: information pages that show
// one row of a query, list pages that show a query's rows, and the datafile
// and tablespace pages that change their object at once. Each page takes its
// template and control ids, so the older utility's twins are the same pages
// on their own templates.
#pragma once

#include <memory>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcdatalistwidget.h"

class QvrDatafile;
class QvrTablespace;
class QvoSessObject;

// The style bit of the tree library's lists that the pages create.
inline constexpr DWORD kQvrListStyle = 4;

// The control ids of QvrArchivedLogGeneralPg.
struct QvrArchivedLogGeneralPgIds {
  UINT name = 7064, thread = 7232, sequence = 7233, sizeKb = 7240, backedUp = 7242;
};

class QvrArchivedLogGeneralPg : public QvoPropertyPage {
 public:
  using Ids = QvrArchivedLogGeneralPgIds;
  explicit QvrArchivedLogGeneralPg(QvoSessObject* object, UINT templateId = 7195, Ids ids = {});
  ~QvrArchivedLogGeneralPg() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  // The outcome of the last fill.
  QvoResult GetLoadResult() const { return load_; }

 private:
  QvoSessObject* object_;
  Ids ids_;
  QvoResult load_;
};

// The control ids of QvrArchivedLogDetailPg.
struct QvrArchivedLogDetailPgIds {
  UINT firstChange = 7230, firstTime = 7231, lastChange = 7236, nextTime = 7237;
};

class QvrArchivedLogDetailPg : public QvoPropertyPage {
 public:
  using Ids = QvrArchivedLogDetailPgIds;
  explicit QvrArchivedLogDetailPg(QvoSessObject* object, UINT templateId = 7201, Ids ids = {});
  ~QvrArchivedLogDetailPg() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  QvoResult GetLoadResult() const { return load_; }

 private:
  QvoSessObject* object_;
  Ids ids_;
  QvoResult load_;
};

// The control ids of QvrDatabaseArchivePg.
struct QvrDatabaseArchivePgIds {
  UINT archiveLog = 7163, noArchiveLog = 7164, change = 7276, started = 7076, stopped = 7078, dest = 7274,
       format = 7275;
};

class QvrDatabaseArchivePg : public QvoPropertyPage {
 public:
  using Ids = QvrDatabaseArchivePgIds;
  explicit QvrDatabaseArchivePg(QvoSessObject* object, UINT templateId = 7071, Ids ids = {});
  ~QvrDatabaseArchivePg() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  QvoResult GetLoadResult() const { return load_; }

 private:
  QvoSessObject* object_;
  Ids ids_;
  QvoResult load_;
};

// A page with a list in place of a placeholder control.
class QvrListPage : public QvoPropertyPage {
 public:
  QvrListPage(QvoSessObject* object, UINT templateId, UINT placeholderId, UINT listId);
  ~QvrListPage() override;
  BOOL OnInitDialog() override;
  void SetObject(QvoSessObject* object) override;
  QvxcDataListWidget& GetList() { return list_; }
  QvoResult GetLoadResult() const { return load_; }
  // The query the list was last filled from.
  CString GetListAction() const { return action_; }

 protected:
  // Fills the list from a query with headings; failures give message 12017
  // followed by the server's text, with cause.
  void CreateList();
  void LoadList(const char* action, const std::vector<std::string>& params, BOOL widen, BOOL gauge, int cause);
  QvoSessObject* object_;

 private:
  UINT placeholderId_, listId_;
  QvxcDataListWidget list_;
  QvoResult load_;
  CString action_;
};

class QvrControlfileGeneralPg : public QvrListPage {
 public:
  explicit QvrControlfileGeneralPg(QvoSessObject* object, UINT templateId = 7192, UINT placeholderId = 7101,
                                   UINT listId = 40043);
  ~QvrControlfileGeneralPg() override;
  void InitializeDialog() override;
};

class QvrDatafileBackupPg : public QvrListPage {
 public:
  explicit QvrDatafileBackupPg(QvoSessObject* object);
  ~QvrDatafileBackupPg() override;
  void InitializeDialog() override;
};

// The control ids of QvrDatafileGeneralPg.
struct QvrDatafileGeneralPgIds {
  UINT name = 7136, tablespace = 7154, size = 7062, unit = 7177, online = 7178, offline = 7179;
};

class QvrDatafileGeneralPg : public QvoPropertyPage {
 public:
  using Ids = QvrDatafileGeneralPgIds;
  explicit QvrDatafileGeneralPg(QvrDatafile* object, UINT templateId = 7175, Ids ids = {});
  ~QvrDatafileGeneralPg() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowState();
  QvrDatafile* datafile_;
  Ids ids_;
  bool filling_ = false;
};

// The control ids of QvrTablespaceGeneralPg.
struct QvrTablespaceGeneralPgIds {
  UINT list = 7113, name = 7110, online = 7111, offline = 7112, readOnly = 7180, mode = 7181;
};

class QvrTablespaceGeneralPg : public QvrListPage {
 public:
  using Ids = QvrTablespaceGeneralPgIds;
  explicit QvrTablespaceGeneralPg(QvrTablespace* object, UINT templateId = 7176, Ids ids = {});
  ~QvrTablespaceGeneralPg() override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // The list's query and whether it draws the gauge: by the active
  // document's backup method.
  virtual const char* ListAction() const;
  virtual BOOL DrawsGauge() const { return TRUE; }

 private:
  void ShowOffline();
  void ShowOnline();
  QvrTablespace* tablespace_;
  Ids ids_;
  bool filling_ = false;
};
