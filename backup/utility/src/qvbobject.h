// The job object of the operating-system-copy method: whether the database
// and its tablespaces stay up during the copy, how the files are copied (to a
// tape device, into a directory or by a command of the administrator's), the
// backup definition file and the words the copy job receives. It keeps saved
// copy jobs (blob type 12), records submitted ones, and runs the recovery
// statements of the method over the object's session, step by step when the
// server asks for its logs.
#pragma once

#include "qvrbackupobject.h"

class QvbObject : public QvrBackupObject {
 public:
  QvbObject();
  // Reopened from the saved copy job of that unique name.
  QvbObject(BOOL reopened, LPCTSTR jobName);
  ~QvbObject() override;

  using QvrBackupObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  BOOL SubmitJob() override;
  QvoResult InsertBackupsetData() override;
  BOOL StoreJobBlob() override;
  QvoResult SaveJobLibInfo() override;
  QvoResult GetJobLibInfo() override;
  BOOL LoadJobBlob(LPCTSTR blobName) override;

  // The object's sheet as a wizard: what DoWizard answers.
  virtual int ShowWizard();
  virtual UINT GetSchedulePageId() { return 7052; }

  // Copy settings.
  void SetTablespacesOnline(int on) { tablespacesOnline_ = on; }
  int GetTablespacesOnline() const { return tablespacesOnline_; }
  void SetDatabaseUp(int up) { databaseUp_ = up; }
  int GetDatabaseUp() const { return databaseUp_; }
  void SetTapeDevice(LPCTSTR text) { tapeDevice_ = text; }
  CString GetTapeDevice() const { return tapeDevice_; }
  void SetDirectory(LPCTSTR text) { directory_ = text; }
  CString GetDirectory() const { return directory_; }
  void SetCopyCommand(LPCTSTR text) { copyCommand_ = text; }
  CString GetCopyCommand() const { return copyCommand_; }
  void SetCopyMethod(int method) { copyMethod_ = method; }
  int GetCopyMethod() const { return copyMethod_; }
  void SetDefinitionFile(LPCTSTR path) { definitionFile_ = path; }
  CString GetDefinitionFile() const { return definitionFile_; }
  void SetSaveScript(BOOL on) { saveScript_ = on ? 1 : 0; }
  BOOL GetSaveScript() const { return saveScript_; }
  // The words the job script receives, set by the wizard's commit.
  void SetDatabaseStateWord(LPCTSTR w) { databaseStateWord_ = w; }
  CString GetDatabaseStateWord() const { return databaseStateWord_; }
  void SetTablespaceStateWord(LPCTSTR w) { tablespaceStateWord_ = w; }
  CString GetTablespaceStateWord() const { return tablespaceStateWord_; }
  void SetDestination(LPCTSTR w) { destination_ = w; }
  CString GetDestination() const { return destination_; }
  void SetMethodWord(LPCTSTR w) { methodWord_ = w; }
  CString GetMethodWord() const { return methodWord_; }
  // The recovery wizard's until kind (kept here, not saved).
  void SetUntilKind(int kind) { untilKind_ = kind; }
  int GetUntilKind() const { return untilKind_; }

  // The state and destination lines of the confirmation summary.
  void AppendStateText(CString& text) const;

  // Recovery. The log name the server suggests in its message (empty
  // without the marker of message 12075).
  static CString ExtractLogSuggestion(const CString& message);
  // One statement of a step-by-step recovery: the named log, or the
  // server's default logs when automatic. A server that waits for a further
  // log fills errorText with its message (shown) and fails with cause 2; a
  // datafile the recovery added fails with cause 97.
  QvoResult ApplyRecoveryStep(const CString& logName, CString& errorText, BOOL automatic);
  // Hands a recovery stopped by a missing log to the step-by-step dialog.
  QvoResult RecoverStepByStep(CString& errorText);
  void RecoverTablespace(LPCTSTR name);
  void RecoverDatafile(LPCTSTR name);

  // The value between single quotes, its own quotes doubled.
  static CString QuotedLiteral(const CString& value);

 protected:
  // A failure of that cause that shows nothing (2: the user cancelled).
  static QvoResult Quiet(int cause);
  BOOL SaveAll() override;
  BOOL RestoreAll() override;
  // Runs one statement on the object's session: TRUE when it ran; else the
  // server's error number and text.
  BOOL RunStatement(const CString& sql, int& serverError, CString& errorText);
  CString BlobKey() const;

 private:
  int tablespacesOnline_ = 1;
  int databaseUp_ = 1;
  QvxnString tapeDevice_;
  QvxnString directory_;
  QvxnString copyCommand_;
  int copyMethod_ = 1;
  QvxnString definitionFile_;
  QvxnString databaseStateWord_;
  QvxnString tablespaceStateWord_;
  QvxnString destination_;
  QvxnString methodWord_;
  int saveScript_ = 0;
  int untilKind_ = 0;
  BOOL probing_ = FALSE;
};
