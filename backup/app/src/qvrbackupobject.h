// The base of every backup object: a managed object bound to a console job.
// It carries what every backup, restore, recovery or report request has in
// common (names, description, the submit/save/store choices, the selections
// of tablespaces, datafiles and datafile entries, the database state seen at
// initialisation, wizard or sheet display) and the steps every method shares
// at the end: the recovery tool's command file "hxkr..." in the client home's
// fenrod/temp folder, submitting and committing, the next unique job number,
// long texts of the repository and the pages' heading bitmap.
#pragma once

#include <memory>

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcbuffer.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvrdatafileentry.h"
#include "qvrjob.h"

class CoWubSes;
class CWnd;
class QvrDoc;
class QvxcDib;

// How Backup shows the object.
enum QvrDialogDisplayMode { QVR_DISPLAY_WIZARD = 0, QVR_DISPLAY_MODAL = 1 };

// A wizard page's heading picture: dib drawn over the client area of area
// (nothing when either is missing).
void QvrDrawHeadingPicture(QvxcDib* dib, CWnd* area);

class QvrBackupObject : public QvoSessObject, public QvxcBuffer {
 public:
  QvrBackupObject();
  explicit QvrBackupObject(QvoType type);
  // Reopened from the saved job of that unique name.
  QvrBackupObject(BOOL reopened, LPCTSTR uniqueJobName);
  QvrBackupObject(const QvrBackupObject& other);
  QvrBackupObject& operator=(const QvrBackupObject&) = delete;
  ~QvrBackupObject() override;

  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // The virtual operations, in slot order.
  virtual int Backup(QvrDialogDisplayMode mode);
  virtual BOOL SaveJob(QvoResult& result);
  virtual BOOL DropJob(LPCTSTR jobName);
  virtual BOOL SubmitJob();
  virtual QvoResult InsertBackupsetData();
  virtual BOOL StoreJobBlob();
  virtual QvoResult SaveJobLibInfo();
  virtual QvoResult GetJobLibInfo();
  virtual BOOL LoadJobBlob(LPCTSTR blobName);
  virtual QvoResult LoadChannelParams(LPCTSTR channel);
  virtual QvoResult LoadOwnChannelParams();
  virtual void PopVisitedPage() {}
  virtual void QueryDatafiles(CStringList& list);
  virtual void QueryTablespaces(CStringList&) {}
  virtual void QueryArchivedLogs(CStringList&) {}
  virtual void PushVisitedPage(UINT) {}
  virtual UINT GetPreviousPageId() { return 7001; }
  virtual void GetScriptText(CString&) {}
  virtual UINT GetBackupObjectPageTemplate() { return 7386; }
  virtual UINT GetRestoreObjectPageTemplate() { return 7302; }
  virtual BOOL WriteJobScript() { return TRUE; }

  // Wraps the command list in the run block, writes it, submits and commits.
  // A FALSE step fails with cause 2 (it has shown its own message).
  QvoResult RunScript(LPCTSTR commandList);
  // "run {  " LF, the list, LF, "} " written as WriteScriptFiles does.
  BOOL WriteRunBlock(LPCTSTR commandList);
  // Writes text into a new "hxkr" file of the temporary folder, every LF as
  // CR LF, makes it the job's only input file and writes the job script.
  BOOL WriteScriptFiles(LPCTSTR text);

  // Job.
  QvrJob& GetJob() { return job_; }
  CString GetSchedule() const { return job_.GetScheduleText(); }
  void SetSchedule(LPCTSTR schedule) { job_.SetScheduleText(schedule); }
  // The base name and the unique name made of it and the next unique number.
  void SetJobName(LPCTSTR baseName);
  void SetUniqueJobName(LPCTSTR name) { uniqueJobName_ = name; }
  CString GetUniqueJobName() const { return uniqueJobName_; }
  void SetJobBaseName(LPCTSTR name) { jobBaseName_ = name; }
  CString GetJobBaseName() const { return jobBaseName_; }
  void SetJobDescription(LPCTSTR text) { jobDescription_ = text; }
  CString GetJobDescription() const { return jobDescription_; }
  void SetJobType(int type) { jobType_ = type; }
  int GetJobType() const { return jobType_; }
  void SetSubmitJob(int on) { submitJob_ = on; }
  int GetSubmitJob() const { return submitJob_; }
  void SetStoreAsScript(int on) { storeAsScript_ = on; }
  int GetStoreAsScript() const { return storeAsScript_; }
  void SetSaveInLibrary(int on) { saveInLibrary_ = on; }
  int GetSaveInLibrary() const { return saveInLibrary_; }

  // Wizard and sheet state.
  void SetPropertySheetMode(int mode) { propertySheetMode_ = mode; }
  int IsPropertySheetMode() const { return propertySheetMode_; }
  void SetContinueAfterChannels(int on) { continueAfterChannels_ = on; }
  int GetContinueAfterChannels() const { return continueAfterChannels_; }
  // The sheet flag the wizard pages ask: the pages go on past the channel step.
  void SetSheetMode(int on) { continueAfterChannels_ = on; }
  int GetSheetMode() const { return continueAfterChannels_; }
  void SetNoChannelStep(int on = 1) { noChannelStep_ = on; }
  int GetNoChannelStep() const { return noChannelStep_; }
  void SetCheckChannels(int on) { checkChannels_ = on; }
  int GetCheckChannels() const { return checkChannels_; }
  void SetBackupKind(int kind) { backupKind_ = kind; }
  int GetBackupKind() const { return backupKind_; }
  void SetRecoveryScope(int scope) { recoveryScope_ = scope; }
  int GetRecoveryScope() const { return recoveryScope_; }
  void SetReportObjectKind(int kind) { reportObjectKind_ = kind; }
  int GetReportObjectKind() const { return reportObjectKind_; }
  void SetReportType(int type) { reportType_ = type; }
  int GetReportType() const { return reportType_; }
  void SetRestoreKind(int kind) { restoreKind_ = kind; }
  int GetRestoreScope() const { return restoreKind_; }
  void SetArchiveLogMode(int mode) { archivedLogMode_ = mode; }
  int GetArchiveLogMode() const { return archivedLogMode_; }
  CString GetArchiveLogDestination() const { return archivedLogDestination_; }
  int IsArchiveLogModeOn() const { return archiveLogModeOn_; }
  void SetArchiveLogModeOn(int on) { archiveLogModeOn_ = on; }
  CString GetConnectString() const { return connectString_; }
  int IsReopened() const { return reopened_; }
  int IsDatabaseStarted() const { return databaseStarted_; }
  int IsDatabaseDown() const { return databaseDown_; }
  int IsDatabaseMounted() const { return databaseMounted_; }
  int IsDatabaseOpen() const { return databaseOpen_; }

  // The next unique number as at least four digits; empty without a repository.
  void GetNextUniqueID(CString& id);
  // The long text of that id from the repository; GetLongText gives it.
  QvoResult LoadLongText(LPCTSTR id);
  void GetLongText(CString& text) const { text = longText_; }
  // The heading picture of the object's pages from fenrod/admin.
  void LoadHeadingBitmap(LPCTSTR fileName, CWnd* window);
  QvxcDib* GetHeadingBitmap() const { return headingBitmap_.get(); }
  void RefreshDatabaseState();
  CoWubSes* GetRepositorySession();
  QvoResult CheckRepositorySession();

  // Selections (names compare exactly).
  void AddTablespace(LPCTSTR name);
  void AddDatafile(LPCTSTR name);
  void RemoveTablespace(LPCTSTR name);
  void RemoveDatafile(LPCTSTR name);
  void RemoveAllDatafiles() { datafiles_.RemoveAll(); }
  void GetTablespaces(CStringList& list) const { list.AddTail(tablespaces_); }
  void GetDatafiles(CStringList& list) const { list.AddTail(datafiles_); }
  void CopyTablespacesTo(CStringList& list) const;
  void CopyDatafilesTo(CStringList& list) const;
  // 'A', 'B', 'C (the writer closes the list).
  void GetTablespaceListText(CString& text) const;
  void GetDatafileListText(CString& text) const;
  // A, B followed by one blank.
  void GetTablespaceNamesJoined(CString& text) const;
  // Each name followed by CR LF and a tab.
  void GetTablespaceLinesText(CString& text) const;
  void GetDatafileLinesText(CString& text) const;

  // Datafile entries (owned; deleted only by RemoveAllDatafileEntries).
  void AddDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace);
  void AddDatafileEntryWithStatus(LPCTSTR datafile, LPCTSTR tablespace, LPCTSTR status);
  void RemoveAllDatafileEntries();
  const CObList& GetDatafileEntries() const { return datafileEntries_; }
  void SelectDatafilesOfTablespace(LPCTSTR tablespace);
  void SelectDatafile(LPCTSTR datafile);
  void SelectAllDatafiles();
  void ClearDatafileSelection();
  int CountDatafilesOfTablespace(LPCTSTR tablespace) const;
  void SetDatafileNewName(LPCTSTR datafile, LPCTSTR newName);
  void GetSelectedDatafileRenames(CStringList& list) const;
  void GetRenamedDatafilePairs(CStringList& list) const;
  void GetSelectedOfflineEntries(CObList& list) const;
  void GetDatafilesToBringOnline(CStringList& list) const;
  // 'A', 'B' followed by one blank.
  void GetRenameListsText(CString& oldText, CString& newText) const;
  void GetOnlineDatafileListText(CString& text) const;
  void GetSelectedDatafileListText(CString& text) const;

 protected:
  BOOL SaveAll() override;
  BOOL RestoreAll() override;

 private:
  template <typename Fn>
  void ForEachEntry(Fn fn) const;

  int databaseStarted_ = 0;
  int databaseDown_ = 0;
  int databaseMounted_ = 0;
  int databaseOpen_ = 0;
  QvrJob job_;
  int saveInLibrary_ = 0;
  int submitJob_ = 1;
  int storeAsScript_ = 0;
  QvxnString uniqueJobName_ = "HXK";
  QvxnString jobBaseName_;
  QvxnString jobDescription_;
  int archivedLogMode_ = 2;
  int jobType_ = 0;
  int archiveLogModeOn_ = 0;
  QvxnString connectString_;
  int backupKind_ = 0;
  int recoveryScope_ = 0;
  int reportObjectKind_ = 0;
  int reportType_ = 0;
  QvxnString archivedLogDestination_;
  CObList datafileEntries_;
  int restoreKind_ = 0;
  CStringList tablespaces_;
  CStringList datafiles_;
  CStringList copyFiles_;
  int propertySheetMode_ = 1;
  int continueAfterChannels_ = 1;
  int noChannelStep_ = 0;
  int checkChannels_ = 1;
  int reopened_ = 0;
  QvxnString longText_;
  std::unique_ptr<QvxcDib> headingBitmap_;
};

// The active document of the main window, or null.
QvrDoc* GetCurrentQvrDoc();
// The display text of a job kind (message of "QVR"); kinds without one leave text as it was.
void GetJobTypeText(int code, CString& text);

// Summary lines of a release-8 request: CR LF, six blanks, the text, CR LF.
struct QvrBackupSummary {
  BOOL includeControlfile = FALSE;
  BOOL incrementalSupported = FALSE;  // the session supports option 8
  int incrementalLevel = 0;
  BOOL deleteInput = FALSE;
  BOOL filesPerSetOn = FALSE;
  int filesPerSet = 0;
  int versionCode = 0;
  int setSizeKB = 0;
  CString tag;
};
void QvrAppendBackupSummary(const QvrBackupSummary& summary, CString& text);
void QvrAppendRestoreSummary(BOOL untilOn, LPCTSTR untilText, CString& text);
