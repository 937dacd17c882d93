// The older backup utility's job object: everything a register, backup or
// restore job of the utility is to do (the user's choices, the utility's
// options, the multiplexed file groups, schedule, name and description) and
// the console job that runs it. At the end it writes the utility's parameter
// file "wvke..." and the Tcl job script "wvkt..." and submits the job; it
// keeps its choices in the console repository as a saved job (blob type 13)
// and records each submitted job there.
//
// The parameter file is written byte for byte with CR LF line ends. Values
// the user typed go between double quotes unescaped, as the utility reads
// them, so a value holding a double quote, CR or LF is refused (shown,
// nothing written): no value can end its quotes and add a keyword.
#pragma once

#include <ctime>
#include <functional>
#include <memory>

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcbuffer.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"
#include "qvrservices.h"

class CoWubSes;
class CWnd;
class QvxcDib;

// Job kinds.
enum { WVK_JOB_REGISTER = 7, WVK_JOB_BACKUP = 8, WVK_JOB_RESTORE = 9 };

// How Backup shows the object.
enum WvkDialogDisplayMode { WVK_DISPLAY_WIZARD = 0, WVK_DISPLAY_MODAL = 1 };

// One datafile of the target with the user's choices.
class WvkDatafileEntry : public CObject {
 public:
  WvkDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace)
      : datafileName_(datafile ? datafile : ""), tablespaceName_(tablespace ? tablespace : "") {}
  ~WvkDatafileEntry() override = default;
  CString GetDatafileName() const { return datafileName_; }
  CString GetTablespaceName() const { return tablespaceName_; }
  CString GetNewName() const { return newName_; }
  void SetNewName(LPCTSTR name) { newName_ = name ? name : ""; }
  int IsSelected() const { return selected_; }
  void SetSelected(int on) { selected_ = on; }
  int HasNewName() const { return hasNewName_; }
  void SetHasNewName(int on) { hasNewName_ = on; }

 private:
  QvxnString datafileName_;
  QvxnString tablespaceName_;
  int selected_ = 0;
  int hasNewName_ = 0;
  QvxnString newName_;
};

class WvkObject : public QvoSessObject, public QvxcBuffer {
 public:
  WvkObject();
  WvkObject(int reopened, LPCTSTR jobName);
  // An object of the kind the user selected in the navigator.
  explicit WvkObject(QvoType type);
  explicit WvkObject(WvkObject* source);
  WvkObject(const WvkObject&) = delete;
  WvkObject& operator=(const WvkObject&) = delete;
  ~WvkObject() override;

  using QvoSessObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // The virtual operations, in slot order.
  virtual int Backup(WvkDialogDisplayMode mode);
  virtual int SaveJob(QvoResult& result);
  virtual int DropJob(LPCTSTR jobName);
  virtual QvoResult AcceptName(LPCTSTR name);
  virtual QvoResult AcceptOwnName();
  virtual void GetDatafileNames(CStringList& list);
  virtual void GetTablespaceNames(CStringList& list);
  virtual void PushVisitedPage(UINT) {}
  virtual void GetSummaryText(QvxnString&) {}

  // Accessors.
  int GetJobKind() const { return jobKind_; }
  void SetJobKind(int kind) { jobKind_ = kind; }
  CString GetJobName() const { return jobName_; }
  void SetJobName(LPCTSTR name) { jobName_ = name ? name : ""; }
  CString GetJobDescription() const { return jobDescription_; }
  void SetJobDescription(LPCTSTR text) { jobDescription_ = text ? text : ""; }
  int GetBackupScope() const { return backupScope_; }
  void SetBackupScope(int scope) { backupScope_ = scope; }
  int GetRestoreScope() const { return restoreScope_; }
  void SetRestoreScope(int scope) { restoreScope_ = scope; }
  int GetDeleteArchivedLogs() const { return deleteArchivedLogs_; }
  void SetDeleteArchivedLogs(int on) { deleteArchivedLogs_ = on; }
  int GetUntilMode() const { return untilMode_; }
  void SetUntilMode(int mode) { untilMode_ = mode; }
  int GetSubmitJob() const { return submitJob_; }
  void SetSubmitJob(int on) { submitJob_ = on; }
  int GetSaveJob() const { return saveJob_; }
  void SetSaveJob(int on) { saveJob_ = on; }
  int IsPropertySheetMode() const { return propertySheetMode_; }
  void SetPropertySheetMode(int on) { propertySheetMode_ = on; }
  int IsBackupJob() const { return backupJob_; }
  void SetBackupJob(int on) { backupJob_ = on; }
  int IsReopened() const { return reopened_; }
  QvxcDib* GetHeadingBitmap() const { return headingBitmap_.get(); }
  CString GetSchedule() const { return job_.GetScheduleText(); }
  void SetSchedule(LPCTSTR schedule) { job_.SetScheduleText(schedule); }
  QvrJob& GetJob() { return job_; }

  // The choices the pages set (plain gets and sets of their fields).
  int GetOffline() const { return offline_; }
  void SetOffline(int on) { offline_ = on; }
  int GetCatalog() const { return catalog_; }
  void SetCatalog(int on) { catalog_ = on; }
  int GetControlFile() const { return controlFile_; }
  void SetControlFile(int on) { controlFile_ = on; }
  int GetParamFileFlag() const { return paramFile_; }
  void SetParamFileFlag(int on) { paramFile_ = on; }
  int GetIncludeArchivedLogs() const { return includeArchivedLogs_; }
  void SetIncludeArchivedLogs(int on) { includeArchivedLogs_ = on; }
  int GetArchiveLogMode() const { return archiveLogMode_; }
  void SetArchiveLogMode(int on) { archiveLogMode_ = on; }
  int GetUseStartLogSequence() const { return useStartLogSequence_; }
  void SetUseStartLogSequence(int on) { useStartLogSequence_ = on; }
  int GetStartLogSequence() const { return startLogSequence_; }
  int GetUseBackupHost() const { return useBackupHost_; }
  CString GetBackupHost() const { return backupHost_; }
  int GetUseToTime() const { return useToTime_; }
  time_t GetToTime() const { return toTime_; }
  time_t GetRecoverTime() const { return recoverTime_; }
  int IsDatabaseStarted() const { return databaseStarted_; }
  int IsDatabaseDown() const { return databaseDown_; }
  void SetStartLogSequence(int use, int sequence) {
    useStartLogSequence_ = use;
    startLogSequence_ = sequence;
  }
  int GetUseArchiveDestination() const { return useArchiveDestination_; }
  void SetUseArchiveDestination(int on) { useArchiveDestination_ = on; }
  CString GetArchiveDestination() const { return archiveDestination_; }
  void SetArchiveDestination(LPCTSTR text) { archiveDestination_ = text ? text : ""; }
  void SetBackupHost(int use, LPCTSTR host) {
    useBackupHost_ = use;
    backupHost_ = host ? host : "";
  }
  void SetToTime(int use, time_t t) {
    useToTime_ = use;
    toTime_ = t;
  }
  int GetRecover() const { return recover_; }
  void SetRecover(int on) { recover_ = on; }
  void SetRecoverTime(int use, time_t t) {
    recoverUntilTime_ = use;
    recoverTime_ = t;
  }
  CString GetUntilText() const { return untilText_; }
  int GetUseUntilText() const { return useUntilText_; }
  void SetUntilText(int use, LPCTSTR text) {
    useUntilText_ = use;
    untilText_ = text ? text : "";
  }
  CString GetInitParamFiles() const { return initParamFiles_; }
  void SetInitParamFiles(LPCTSTR text) { initParamFiles_ = text ? text : ""; }
  int GetMultiplexing() const { return multiplexing_; }
  void SetMultiplexing(int on) { multiplexing_ = on; }
  // A new group of file names (owned by the object).
  void AddMuxGroup(const CStringList& files);
  const CWvkMuxList& GetMuxGroups() const { return muxGroups_; }
  void ClearMuxGroups();
  // Drops the group at index (nothing when there is none).
  void RemoveMuxGroupAt(int index);
  int GetTest() const { return test_; }
  void SetTest(int on) { test_ = on; }
  int GetChecksum() const { return checksum_; }
  void SetChecksum(int on) { checksum_ = on; }
  // The utility's options.
  struct Options {
    int parallel = 1, diskIoSize = 16, tapeIoSize = 32, bufferSize = 128, tapeRetryCount = 100, tapeRetryPeriod = 30,
        diskPriority = 0;
  };
  Options GetOptions() const { return options_; }
  void SetOptions(const Options& o) { options_ = o; }
  int IsDatabaseMounted() const { return databaseMounted_; }
  int IsDatabaseOpen() const { return databaseOpen_; }

  // Other operations.
  // The job name becomes the prefix and the next unique id (four digits at least).
  void MakeJobName(LPCTSTR prefix);
  static void GetJobKindText(int kind, CString& text);
  void BuildDialogCaption(CString& caption);
  // Writes the parameter file and the job script; nonzero when both were written.
  int WriteParamFile();
  int SubmitJob();
  void CheckRepositorySession(QvoResult& result);

  // The texts of the files (the parameter file without its database name
  // line comes from the kind's lines).
  CString GetParamFileText(LPCTSTR databaseName);
  void GetRegisterLines(CString& text);
  void GetBackupLines(CString& text);
  void GetRestoreLines(CString& text);
  // The backup's or restore's object: the database, the quoted tablespaces or
  // datafiles, or (any other scope) nothing.
  void GetScopeLine(CString& text, int scope);
  void GetOptionLines(CString& text);
  void GetMuxLines(CString& text);
  // The script's text (CR LF line ends); catalogVersion decides the debug lines.
  CString GetJobScriptText(BOOL withService, BOOL debug, unsigned catalogVersion);

  // Saved jobs and records.
  QvoResult SaveJobLibInfo();
  QvoResult DropJobLibInfo(LPCTSTR jobName);
  QvoResult CheckSavedJobName();
  int StoreJobBlob();
  void LoadJobBlob(LPCTSTR key);
  int DeleteJobBlob(LPCTSTR key);
  QvoResult InsertBackupsetData();
  void GetNextUniqueID(CString& id);
  CoWubSes* GetRepositorySession();

  // Reading the target.
  void GetArchiveInfo(CString& destination);
  void GetDbName(CString& name);
  void LoadDatafileEntries();
  void RefreshDatabaseState();

  // Datafile entries (owned).
  void AddDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace);
  void ClearDatafileEntries();
  const CObList& GetDatafileEntries() const { return datafileEntries_; }
  void SelectDatafile(LPCTSTR datafile);
  void SelectDatafilesOfTablespace(LPCTSTR tablespace);
  void SelectAllDatafiles();
  void DeselectAllDatafiles();
  void SetDatafileNewName(LPCTSTR datafile, LPCTSTR newName);
  void GetSelectedDatafileRenames(CStringList& list);
  void GetRenamedDatafilePairs(CStringList& list);

  // The job's name lists (no empty names, no repeats).
  void AddDatafile(LPCTSTR name);
  void AddTablespace(LPCTSTR name);
  void RemoveDatafile(LPCTSTR name);
  void RemoveTablespace(LPCTSTR name);
  void GetDatafiles(CStringList& list) const { list.AddTail(datafiles_); }
  void GetTablespaces(CStringList& list) const { list.AddTail(tablespaces_); }
  void AppendDatafiles(CStringList& list) const { list.AddTail(datafiles_); }
  void AppendTablespaces(CStringList& list) const { list.AddTail(tablespaces_); }
  void GetQuotedDatafiles(CString& text);
  void GetQuotedTablespaces(CString& text);
  void GetQuotedArchiveDestinations(CString& text);
  void GetDatafileLines(CString& text) const;
  void GetTablespaceLines(CString& text) const;

  // Summary texts.
  void GetBackupSummaryOptions(CString& text);
  void GetRestoreSummaryOptions(CString& text);
  void GetOptionsSummary(CString& text);

  // Heading bitmap of the pages (from the client home's fenrod/admin).
  void LoadHeadingBitmap(LPCTSTR fileName, CWnd* window);
  int SetHeadingBitmap(std::unique_ptr<QvxcDib> dib, CWnd* window);
  void RealizeHeadingPalette(CWnd* window);

  // Checks for the pages.
  int IsWholeDatabaseAllowed();
  int IsOnlineBackupAllowed();

  void CopyFrom(WvkObject* source);

  // Text helpers.
  static QvxnString FormatNumber(long n);
  static QvxnString GetDirectoryPart(const QvxnString& path);
  static QvxnString GetFileNamePart(const QvxnString& path);
  // The quoted token list of a text: each token between double quotes, joined by ", ".
  static CString QuotedTokenList(const CString& text);

  // The agent's Tcl libraries a register job installs, in order.
  const CWvkStringList& GetScriptLibraries() const { return scriptLibraries_; }

 protected:
  BOOL SaveAll() override;
  BOOL RestoreAll() override;
  // The fields of the saved-job layout (a wizard appends its own).
  BOOL SaveFields();
  BOOL RestoreFields();

 private:
  void SetDefaults();
  int StoreParamFile(const CString& text);
  int WriteJobScript();
  // A quoted list of names.
  CString QuotedList(const CStringList& names);
  // The value between quotes; a value holding '"', CR or LF is refused
  // (shown once, the file not written).
  CString Quoted(const CString& value, const char* what);
  // Refused since the text began; clears the mark.
  BOOL TakeRefusal();
  CString ArchiveSuffix();
  CString ConnectKey();
  // A loaded message keeps its number.
  static void ShowDialog(const QvxnString& text);

  CWvkStringList scriptLibraries_;
  int jobKind_ = 0;
  QvxnString jobName_ = "HXK";
  int backupScope_ = 0;
  CWvkStringList datafiles_;
  CWvkStringList tablespaces_;
  int deleteArchivedLogs_ = 0;
  QvrJob job_;
  int archiveLogMode_ = 0;
  int offline_ = 0;
  int catalog_ = 0;
  int controlFile_ = 1;
  int paramFile_ = 1;
  int includeArchivedLogs_ = 0;
  int useStartLogSequence_ = 0;
  int startLogSequence_ = 0;
  int useArchiveDestination_ = 0;
  QvxnString archiveDestination_;
  int useBackupHost_ = 0;
  QvxnString backupHost_;
  int useToTime_ = 0;
  time_t toTime_ = 0;
  int recover_ = 0;
  int recoverUntilTime_ = 0;
  time_t recoverTime_ = 0;
  Options options_;
  int test_ = 0;
  int checksum_ = 0;
  int reserved1_ = 0, reserved2_ = 0;
  int multiplexing_ = 0;
  CWvkMuxList muxGroups_;
  int saveJob_ = 0;
  int submitJob_ = 1;
  QvxnString jobDescription_;
  CObList datafileEntries_;
  QvxnString initParamFiles_;
  int untilMode_ = 0;
  QvxnString untilText_;
  int useUntilText_ = 0;
  int restoreScope_ = 0;
  int propertySheetMode_ = 1;
  int backupJob_ = 1;
  int reopened_ = 0;
  int databaseStarted_ = 0;
  int databaseDown_ = 0;
  int databaseMounted_ = 0;
  int databaseOpen_ = 0;
  std::unique_ptr<QvxcDib> headingBitmap_;
  BOOL refused_ = FALSE;
  BOOL probing_ = FALSE;
  BOOL rowInserted_ = FALSE;  // SaveJobLibInfo made a new library row  // RestoreFields reads without keeping anything
};
