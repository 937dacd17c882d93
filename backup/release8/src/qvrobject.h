// The base of every release-8 object of the backup program: the channels a
// job allocates with their recorded parameters, every option of the recovery
// tool's commands, the report settings and the stored-script name. It writes
// the tool's commands and the Tcl job script that runs them.
//
// Every value written between single quotes of the command language has its
// quotes doubled, so that no name, tag or path can end the literal and change
// what the tool runs.
#pragma once

#include <ctime>
#include <string>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvrbackupobject.h"

class CoWubSes;

// The value as the inside of a quoted literal of the command language: every
// quote doubled.
CString QvrLiteralInside(const CString& value);

class QvrObject : public QvrBackupObject {
  // The channel object edits the channel record's fields in place.
  friend class QvrChannel;

 public:
  QvrObject();
  explicit QvrObject(QvoType type);
  // Reopened from the saved job of that unique name.
  QvrObject(BOOL reopened, LPCTSTR uniqueJobName);
  QvrObject(const QvrObject& other);
  QvrObject& operator=(const QvrObject&) = delete;
  ~QvrObject() override;

  using QvrBackupObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  BOOL SubmitJob() override;
  QvoResult InsertBackupsetData() override;
  BOOL StoreJobBlob() override;
  QvoResult SaveJobLibInfo() override;
  QvoResult GetJobLibInfo() override;
  BOOL LoadJobBlob(LPCTSTR blobName) override;
  QvoResult LoadChannelParams(LPCTSTR channel) override;
  QvoResult LoadOwnChannelParams() override;
  BOOL WriteJobScript() override;

  // Templates of the shared pages.
  virtual UINT GetChannelsPageId() { return 7191; }
  virtual UINT GetUntilPageId() { return 7189; }
  virtual UINT GetRenamePageId() { return 7194; }
  virtual UINT GetOptionsPageId() { return 7070; }
  virtual UINT GetFilterPageId() { return 7183; }
  virtual UINT GetSchedulePageId() { return 7052; }
  virtual UINT GetTablespacePageId() { return 7387; }
  virtual UINT GetDatafilePageId() { return 7293; }
  virtual UINT GetArchivedLogPageId() { return 7294; }

  // Channels.
  void AddChannel(LPCTSTR name);
  void RemoveChannel(LPCTSTR name);
  void RemoveAllChannels() { channels_.RemoveAll(); }
  const CStringList& GetChannels() const { return channels_; }
  void GetDiskChannelNames(CStringList& list);
  void GetTapeChannelNames(CStringList& list);
  void GetChannelNamesByDevice(LPCTSTR device, CStringList& list);
  QvoResult GetDefaultChannel(CString& name);
  QvoResult GetDefaultChannelDevice(CString& device);
  BOOL IsTapeChannel() const { return tapeChannel_; }
  void SetTapeChannel(int on) { tapeChannel_ = on; }
  BOOL IsChannelListEmpty() const { return channels_.IsEmpty(); }
  void GetChannels(CStringList& list) const { list.AddTail(channels_); }
  // Each selected channel name followed by CR, LF and a tab.
  void GetChannelListText(CString& text) const;

  // Selections and summaries.
  // One datafile entry per row of "Datafile-Tablespace-Names" on the object's
  // session; a failure ends the loading quietly, keeping the rows added.
  void LoadDatafileTablespaceNames();
  // The start of the archived-log range and the until time become now.
  void SetRangeTimesToNow();
  // The new and old names of the renamed entries as an open quoted list.
  void GetRenamedNewNamesText(CString& text) const;
  // The summary lines of the confirmation, from the object's choices.
  void GetBackupSummaryText(CString& text);
  void GetRestoreSummaryText(CString& text) const;

  // Accessors.
  CString GetArchiveLogFromText() const { return archivedLogFromText_; }
  void SetArchiveLogFromText(LPCTSTR text);
  CString GetUntilText() const { return untilText_; }
  void SetUntilText(LPCTSTR text);
  CString GetReportUntilText() const { return reportUntilText_; }
  void SetReportUntilText(LPCTSTR text);
  CString GetReportAtText() const { return reportAtText_; }
  void SetReportAtText(LPCTSTR text);
  time_t GetArchiveLogFromTime() const { return archivedLogFromTime_; }
  void SetArchiveLogFromTime(time_t t) { archivedLogFromTime_ = t; }
  time_t GetArchiveLogUntilTime() const { return untilTime_; }
  void SetArchiveLogUntilTime(time_t t) { untilTime_ = t; }
  time_t GetReportUntilTime() const { return reportUntilTime_; }
  void SetReportUntilTime(time_t t) { reportUntilTime_ = t; }
  time_t GetReportAtTime() const { return reportAtTime_; }
  void SetReportAtTime(time_t t) { reportAtTime_ = t; }
  int GetArchiveLogFromEnabled() const { return archivedLogFromOn_; }
  void SetArchiveLogFromEnabled(int on) { archivedLogFromOn_ = on; }
  void SetUntilEnabled(int on) { untilOn_ = on; }
  int GetUntilMode() const { return untilMode_; }
  void SetUntilMode(int mode) { untilMode_ = mode; }
  int GetWizardDeleteInput() const { return wizardDeleteInput_; }
  void SetWizardDeleteInput(int on) { wizardDeleteInput_ = on; }
  int GetSwitchByTag() const { return switchChoice_; }
  void SetSwitchByTag(int choice) { switchChoice_ = choice; }
  void SetSwitchCopyName(LPCTSTR name) { switchCopyName_ = name ? name : ""; }
  int GetSwitchAfterRestore() const { return switchAfterRestore_; }
  void SetSwitchAfterRestore(int on) { switchAfterRestore_ = on; }
  int GetIncludeControlfile() const { return includeControlfile_; }
  void SetIncludeControlfile(int on) { includeControlfile_ = on; }
  CString GetIncrementalLevel() const { return incrementalLevel_; }
  void SetIncrementalLevel(LPCTSTR level) { incrementalLevel_ = level ? level : ""; }
  CString GetTag() const { return tag_; }
  void SetTag(LPCTSTR tag) { tag_ = tag ? tag : ""; }
  void SetCopyDestination(LPCTSTR file);
  CString GetFilesPerSet() const { return filesPerSet_; }
  void SetFilesPerSet(LPCTSTR value) { filesPerSet_ = value ? value : ""; }
  int GetFilesPerSetEnabled() const { return filesPerSetOn_; }
  void SetFilesPerSetEnabled(int on) { filesPerSetOn_ = on; }
  void SetDeleteInput(int on) { deleteInput_ = on; }
  void SetNoChecksum(int on) { noChecksum_ = on; }
  void SetMaxCorrupt(LPCTSTR value, int on) {
    maxCorrupt_ = value ? value : "";
    maxCorruptOn_ = on;
  }
  void SetBackupParams(LPCTSTR text) { backupParams_ = text ? text : ""; }
  int IsDefaultChannel() const { return defaultChannel_; }
  CString GetFormatPattern() const { return formatPattern_; }
  void SetFormatPattern(LPCTSTR p) { formatPattern_ = p ? p : ""; }
  CString GetFormatDirectory() const { return formatDirectory_; }
  void SetFormatDirectory(LPCTSTR d) { formatDirectory_ = d ? d : ""; }
  CString GetChannelName() const { return channelName_; }
  CString GetDeviceType() const { return deviceType_; }
  CString GetDeviceTypeText() const { return deviceTypeText_; }
  CString GetMaxOpenFiles() const { return maxOpenFiles_; }
  CString GetReadRate() const { return readRate_; }
  CString GetKBytes() const { return kbytes_; }
  int IsCatalogCommand() const { return catalogCommand_; }
  void SetCatalogCommand(int on) { catalogCommand_ = on; }
  int GetReportPointInTime() const { return reportPointInTime_; }
  void SetReportPointInTime(int on) { reportPointInTime_ = on; }
  int GetReportDays() const { return reportDays_; }
  void SetReportDays(int n) { reportDays_ = n; }
  int GetReportIncremental() const { return reportIncremental_; }
  void SetReportIncremental(int n) { reportIncremental_ = n; }
  int GetReportRedundancy() const { return reportRedundancy_; }
  void SetReportRedundancy(int n) { reportRedundancy_ = n; }
  int GetReportUntilScn() const { return reportUntilScn_; }
  int GetReportUntilLogSeq() const { return reportUntilLogSeq_; }
  int GetReportAtScn() const { return reportAtScn_; }
  int GetReportAtLogSeq() const { return reportAtLogSeq_; }
  // What the report pages write.
  void SetReportCriteria(int obsolete, int needBackup) {
    obsoleteCriterion_ = obsolete;
    needBackupCriterion_ = needBackup;
  }
  void SetReportKinds(int untilKind, int atKind) {
    reportUntilKind_ = untilKind;
    reportAtKind_ = atKind;
  }
  int GetObsoleteCriterion() const { return obsoleteCriterion_; }
  int GetNeedBackupCriterion() const { return needBackupCriterion_; }
  int GetReportUntilKind() const { return reportUntilKind_; }
  int GetReportAtKind() const { return reportAtKind_; }
  void SetReportNumbers(int untilScn, int untilLogSeq, int atScn, int atLogSeq) {
    reportUntilScn_ = untilScn;
    reportUntilLogSeq_ = untilLogSeq;
    reportAtScn_ = atScn;
    reportAtLogSeq_ = atLogSeq;
  }
  CString GetStoredScriptName() const { return storedScriptName_; }
  void SetStoredScriptName(LPCTSTR name) { storedScriptName_ = name ? name : ""; }
  CString GetStoredScriptText() const { return storedScriptText_; }
  void SetStoredScriptText(LPCTSTR text) { storedScriptText_ = text ? text : ""; }
  int GetSetSizeEnabled() const { return setSizeOn_; }
  void SetSetSizeEnabled(int on) { setSizeOn_ = on; }
  int GetArchiveLogSetSizeEnabled() const { return archivedLogSetSizeOn_; }
  void SetArchiveLogSetSizeEnabled(int on) { archivedLogSetSizeOn_ = on; }
  void SetSetSize(LPCTSTR text, int megabytes) {
    setSize_ = text ? text : "";
    setSizeInMegabytes_ = megabytes;
  }
  void SetArchiveLogSetSize(LPCTSTR text, int megabytes) {
    archivedLogSetSize_ = text ? text : "";
    archivedLogSetSizeInMegabytes_ = megabytes;
  }
  // In kilobytes: the text's integer value (0 when it is none), times 1000 in megabytes.
  int GetSetSize(CString& text, int& megabytes) const;
  int GetArchiveLogSetSize(CString& text, int& megabytes) const;

  BOOL IsDBVersion7();
  CoWubSes* GetCatalogSession();

  // The recovery tool's commands.
  void GetSetCommandIdCommand(CString& text, int part, int parts);
  int GetAllocateChannelCommands(CString& text);
  void GetBackupCommand(CString& text);
  void GetWizardBackupCommand(CString& text, int kind);
  void GetCopyCommand(CString& text);
  void GetSwitchCommand(CString& text);
  void GetRecoverCommand(CString& text);
  void GetRestoreCommand(CString& text);
  void GetWizardRecoverCommand(CString& text, int scope);
  void GetWizardRestoreCommand(CString& text, int scope);
  void GetReportCommand(CString& text);
  void GetExecuteScriptCommand(CString& text);
  // Stores the command text as the catalog's stored script of that name
  // (every line ended by LF becomes one line of it); 1 stored, 0 not.
  BOOL StoreScriptInCatalog(LPCTSTR scriptName, LPCTSTR commandText);
  // The first twelve lines of every catalog block: the declarations and the
  // target database as the catalog's package knows it, from the row of
  // "GetInfoForSetdatabase" (id, name, reset change, reset time).
  static CString CatalogBlockPreamble(const std::string& dbId, const std::string& dbName, const std::string& resetScn,
                                      const std::string& resetTime);
  // MM/DD/YYYY HH:MI:SS (or with "-") as Mon DD YYYY HH:MI:SS; a month
  // outside 1 to 12 leaves the text as it was.
  static void ConvertDateText(CString& text);

  // The 25 lines of the job script (without line ends).
  static CString JobScriptText(BOOL catalog, BOOL debug);

 protected:
  // The saved job's bytes: the backup layout, or the report layout when the
  // base name is the report wizard's.
  BOOL SaveAll() override;
  BOOL RestoreAll() override;

 private:
  BOOL IsReportLayout() const;
  void Reset();
  // The object's session's version and option answers (0 without one).
  BOOL OptionSupported(short option);
  // 'a', 'b', 'c of the names, each escaped (no closing quote).
  CString OpenList(const CStringList& names) const;
  // The value as the inside of a quoted literal; a value holding CR or LF is
  // refused (shown, not written, the job refused).
  CString Lit(const CString& value, const char* what) const;
  // A whole number from lo to hi, else refused like Lit.
  BOOL CheckNumber(const CString& value, const char* what, long long lo, long long hi) const;
  // The incremental level (when written), maxcorrupt and filesperset.
  BOOL CheckPageNumbers(BOOL incremental) const;
  // The backup command up to its object: full or incremental, its limits and
  // the opening parenthesis.
  void StartBackupCommand(CString& text, BOOL incremental);
  // The restore command's set lines: the datafiles' new names, the archived
  // logs' destination and the until time where asked for. TRUE when a
  // datafile has a new name.
  BOOL StartRestoreCommand(CString& text, BOOL archiveDestination, BOOL untilTime);
  // The chosen range of archived logs restored (with delete input); FALSE,
  // writing nothing, when the logs are not chosen by range.
  BOOL AppendRestoredLogRange(CString& text);
  // Whether a value of the command list was refused since the list began; clears it.
  BOOL TakeRefusal();
  CString TablespaceList() const;
  CString DatafileList() const;
  // The new names of the renamed datafile entries.
  CString RenamedNewNamesList() const;
  // TRUE when the until clause was written.
  BOOL AppendArchivedLogRange(CString& text, BOOL untilNeedsFlag);

  CStringList channels_;
  CString formatDirectory_ = "$TAMBER_HOME\\";
  CString formatPattern_ = "b_%s_%p";
  CString channelName_;
  CString deviceType_ = "DISK";
  CString channelNameOption_;
  CString deviceTypeText_;
  CString channelParams_;
  CString kbytes_, readRate_, maxOpenFiles_;
  // The loaded channel's database: a connect string, or "*" for every database.
  CString channelDatabase_;
  int kbytesOn_ = 0, readRateOn_ = 0, maxOpenFilesOn_ = 0;
  int defaultChannel_ = 0;
  int noChecksum_ = 0;
  int deleteInput_ = 0;
  int maxCorruptOn_ = 0;
  int filesPerSetOn_ = 0;
  int includeControlfile_ = 0;
  int switchAfterRestore_ = 1;
  CString filesPerSet_ = "64";
  CString maxCorrupt_ = "0";
  CString backupParams_;
  CString tag_;
  CString incrementalLevel_ = "0";
  CString copyDestination_;
  int switchChoice_ = 0;
  CString switchCopyName_;
  int untilMode_ = 0;
  CString untilText_;
  CString reportAtText_;
  CString reportUntilText_;
  int untilOn_ = 0;
  CString archivedLogFromText_;
  time_t archivedLogFromTime_ = std::time(nullptr);
  time_t untilTime_ = std::time(nullptr);
  time_t reportAtTime_ = std::time(nullptr);
  time_t reportUntilTime_ = std::time(nullptr);
  int archivedLogFromOn_ = 0;
  int wizardDeleteInput_ = 0;
  int tapeChannel_ = 0;
  int catalogCommand_ = 0;
  int reportUntilKind_ = 0;
  int reportAtKind_ = 0;
  int obsoleteCriterion_ = 0;
  int needBackupCriterion_ = 0;
  int reportUntilScn_ = 0, reportUntilLogSeq_ = 0, reportAtScn_ = 0, reportAtLogSeq_ = 0;
  int reportPointInTime_ = 0;
  int reportDays_ = 1;
  int reportIncremental_ = 0;
  int reportRedundancy_ = 1;
  CString storedScriptName_;
  CString storedScriptText_;
  int setSizeOn_ = 0;
  int archivedLogSetSizeOn_ = 0;
  CString setSize_ = "1000";
  CString archivedLogSetSize_ = "1000";
  int setSizeInMegabytes_ = 1;
  int archivedLogSetSizeInMegabytes_ = 1;
  mutable BOOL refused_ = FALSE;
};
