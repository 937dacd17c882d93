// The recovery wizard of the operating-system-copy method: what to recover
// (the database, tablespaces or datafiles), complete or until a point, where
// the archived logs are, new names and the datafiles to bring online. On
// Finish it confirms a summary and runs the recovery statements itself over
// the document's session, asking where the server needs a decision, then
// opens the database. Nothing is saved and no console job is submitted.
#pragma once

#include <memory>

#include "qvbobject.h"

class CUIntArray;

#define QVB_IDD_RCSCOPE_OPEN 12560
#define QVB_IDD_RCSCOPE 12564
#define QVB_IDD_RCCOMPLETE 12561
#define QVB_IDD_RCRENAME 12562
#define QVB_IDD_RCUNTIL 12563
#define QVB_IDD_RCTABLESPACE 12567
#define QVB_IDD_RCDATAFILE 12568
#define QVB_IDD_RCONLINE 12569

class QvbRecoveryWizard : public QvbObject {
 public:
  QvbRecoveryWizard();
  ~QvbRecoveryWizard() override;

  QvoResult Commit() override;
  int GetNumPages() override { return 7; }
  // A new page at every call (the sheet owns it); null above 6.
  QvoPropertyPage* GetPageAt(int index) override;
  using QvbObject::Init;
  // Open and nothing to recover: cause 3 with 14047 and 14048.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // The pages left forward, most recent last. An empty history is reported.
  void PopVisitedPage() override;
  void PushVisitedPage(UINT id) override;
  UINT GetPreviousPageId() override { return GetPreviousPage(); }
  UINT GetPreviousPage();
  size_t GetVisitedPageCount() const;

  // The datafiles and tablespaces that need recovery, appended to list.
  void QueryDatafiles(CStringList& list) override;
  void QueryTablespaces(CStringList& list) override;
  void GetDatafileNames(CStringList& list) { QueryDatafiles(list); }
  void GetTablespaceNames(CStringList& list) { QueryTablespaces(list); }
  void GetScriptText(CString& text) override { text = summary_; }
  void GetSummaryText(CString& text) { text = summary_; }
  void BuildSummaryText();

  int ShowWizard() override;
  UINT GetScopePageId() const { return IsDatabaseOpen() ? QVB_IDD_RCSCOPE_OPEN : QVB_IDD_RCSCOPE; }
  UINT GetDatafilePageId() const { return QVB_IDD_RCDATAFILE; }
  UINT GetTablespacePageId() const { return QVB_IDD_RCTABLESPACE; }
  UINT GetRenamePageId() const { return QVB_IDD_RCRENAME; }

  int IsCompleteRecovery() const { return complete_; }
  void SetCompleteRecovery(int on) { complete_ = on; }
  int DatafilesNeedRecovery() const { return datafilesNeedRecovery_; }
  int TablespacesNeedRecovery() const { return tablespacesNeedRecovery_; }
  int HasOfflineDatafiles() const { return offlineDatafiles_; }
  int UsesBackupControlFile() const { return backupControlFile_; }
  void SetLogSourceLocation(LPCTSTR text) { logSource_ = text; }
  CString GetLogSourceLocation() const { return logSource_; }
  CString GetArchiveDestination() const { return archiveDestination_; }
  void SetUntilTime(LPCTSTR text) { untilTime_ = text; }
  CString GetUntilTime() const { return untilTime_; }
  void SetUntilChange(int change) { untilChange_ = change; }
  int GetUntilChange() const { return untilChange_; }
  // The database's current change into text; the until change becomes it.
  void ReadCurrentChange(CString& text);

  // Steps of the commit.
  QvoResult RenameDatafiles();
  QvoResult Recover();
  CString BuildRecoverStatement() const;
  void OpenDatabase();

 private:
  void CheckControlFileBackup();
  void ReadArchiveDestination();
  void LoadDatafileEntries();
  QvoResult RecoverDatafiles();
  QvoResult RecoverTablespaces();
  QvoResult RecoverDatabase();
  // The rename the recovery asks for after "QMR-01111": TRUE to run the
  // recovery again; else result holds the failure.
  BOOL RenameRecoveredDatafile(const CString& recoverError, QvoResult& result);

  QvxnString summary_;
  QvxnString logSource_;
  QvxnString archiveDestination_;
  std::unique_ptr<CUIntArray> visited_;
  int complete_ = 1;
  int backupControlFile_ = 0;
  int datafilesNeedRecovery_ = 0;
  int tablespacesNeedRecovery_ = 0;
  int offlineDatafiles_ = 0;
  QvxnString untilTime_;
  int untilChange_ = 0;
};
