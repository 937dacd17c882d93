// The backup program's one document: the logon through the console, the
// database status and archive mode, the backup method of the connection,
// the object factory by method, and the program's registry settings.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "plat/admin/qvoobject.h"
#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cobject.h"
#include "plat/ui/cstring.h"
#include "plat/ui/oleframe.h"

class CoWubSes;
class CWnd;
class QvxcDib;
class QvrJob;
class QvoSessObject;

// The program's registry key (HKEY_CLASSES_ROOT).
inline constexpr const char* kQvrRegistryKey = "TamberKYBConsole\\Applications\\QRMVaultkeeper";

// The hint object of job updates: the id of the job the console notified last.
class QvrJobHint : public CObject {
 public:
  DWORD jobId = 0;
};

// An open job progress dialog: hears hint 4 (a run failed) and hint 3 (a run
// succeeded) with the notified job.
class QvrJobProgressListener {
 public:
  virtual ~QvrJobProgressListener() = default;
  virtual void OnJobUpdate(LPARAM hint, QvrJobHint* job) = 0;
  // The job it follows (0: none in particular).
  virtual DWORD GetJobId() const { return 0; }
  // Destroys its window (the document closes).
  virtual void CloseDialog() {}
};

class QvrJobProgressDlg;
class QvrSrvrItem;
class COleClientItem;
class COleIPFrameWnd;

// Backup methods.
enum { QVR_METHOD_COPIES = 0, QVR_METHOD_PLOV = 1, QVR_METHOD_UTILITY = 2 };

class QvrDoc : public QvxaDBDoc {
 public:
  DECLARE_DYNCREATE(QvrDoc)
  QvrDoc();
  ~QvrDoc() override;

  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  using QvxaDBDoc::GetSession;
  CoWubSes* GetSession() override;
  BOOL LaunchLoginDialog(QvxnString* user, QvxnString* password, QvxnString* service, QvxaCredentialRole* role,
                         CoWubSes** session, QvxaCredential** credential, BOOL fixService, BOOL forcePrompt,
                         int connectFlags) override;
  QvoSessObject* CreateNewSessObject(QvoSessObject* source) override;
  QvoSessObject* CreateNewSessObject(QvoType type) override;
  void OnNewSession(QvxaCredential* credential) override;
  void Refresh() override;

  // OLE: the item through which a container shows this document (a new one,
  // kept until the document goes), and the client items inserted into it.
  QvrSrvrItem* OnGetEmbeddedItem();
  // The document's own data is none; its client items are written with it.
  void Serialize();
  void AddClientItem(COleClientItem* item);
  void RemoveClientItem(COleClientItem* item);
  const std::vector<COleClientItem*>& GetClientItems() const { return clientItems_; }
  // The client item active in place in that view (null when none).
  COleClientItem* GetInPlaceActiveItem(CWnd* view) const;
  // The in-place frame while a container has the document active in place.
  void SetInPlaceFrame(COleIPFrameWnd* frame) { inPlaceFrame_ = frame; }
  COleIPFrameWnd* GetInPlaceFrame() const { return inPlaceFrame_; }

  virtual QvoSessObject* CreateCopiesSessObject(QvoSessObject* source);
  virtual QvoSessObject* CreateCopiesSessObject(QvoType type);
  virtual QvoSessObject* CreatePlovSessObject(QvoSessObject* source);
  virtual QvoSessObject* CreatePlovSessObject(QvoType type);
  virtual QvoSessObject* CreateUtilitySessObject(QvoSessObject* source);
  virtual QvoSessObject* CreateUtilitySessObject(QvoType type);

  // Status: 1 started, 2 mounted, 3 open, 4 or 0 down.
  BOOL IsDatabaseStarted() const { return status_ == 1; }
  BOOL IsDatabaseMounted() const { return status_ == 2; }
  BOOL IsDatabaseOpen() const { return status_ == 3; }
  BOOL IsDatabaseDown() const { return status_ == 4 || status_ == 0; }
  short GetDatabaseStatus() const { return status_; }
  void UpdateDatabaseStatus();
  void RefreshDatabaseStatus();
  BOOL IsArchiveLogMode() const { return archiveLogMode_; }
  void ReadArchiveMode(CoWubSes* session);

  // Backup method of the connection (0 copies, 1 recovery tool, 2 older utility).
  int GetBackupMethod() const { return method_; }
  void EnsureBackupMethod(CoWubSes* session);
  void ChooseBackupMethod(CoWubSes* session);
  void SetStartupDialogMode(DWORD newValue, DWORD* oldValue);
  // The main frame clears it before it changes the database.
  BOOL m_bMethodChosen = FALSE;

  // Settings of the program's key.
  DWORD GetPLovDebug() const;
  DWORD GetDeleteScriptFiles() const;
  BOOL GetDebugMode() const { return debugMode_; }
  void SetDebugMode(BOOL on) { debugMode_ = on; }

  void SetLastNotifiedJob(DWORD job) { lastNotifiedJob_.jobId = job; }
  QvrJobHint* GetLastNotifiedJob() { return &lastNotifiedJob_; }
  // The jobs this document submitted: the only ones whose notifications it takes.
  void NoteSubmittedJob(DWORD job) { submittedJobs_.insert(job); }
  BOOL IsSubmittedJob(DWORD job) const { return submittedJobs_.count(job) != 0; }
  // The open job progress dialogs. Open: a new dialog with the job id and
  // texts of the prepared one, modeless from template 47, shown, listed.
  void OpenProgressDialog(const QvrJobProgressDlg& prepared);
  void AddProgressDialog(QvrJobProgressListener* dlg);
  void RemoveProgressDialog(QvrJobProgressListener* dlg);
  BOOL IsProgressDialogOpen(DWORD jobId) const;
  void NotifyProgressDialogs(LPARAM hint, QvrJobHint* hintObject);
  // Destroys every listed dialog's window and empties the list.
  void CloseProgressDialogs();
  std::vector<QvrJobProgressListener*> GetProgressDialogs() const { return progressDialogs_; }

  // Start-up picture of the start-up dialog.
  BOOL LoadStartupBitmap(LPCTSTR fileName, CWnd* window);
  BOOL SetStartupBitmap(QvxcDib* bitmap, CWnd* window);
  QvxcDib* GetStartupBitmap() const { return startupBitmap_.get(); }
  void RealizeStartupPalette(CWnd* window);

  // Console link.
  void CreateNotificationObject();
  QvrJob* GetNotificationObject() const { return notification_.get(); }
  BOOL ResolveConsoleTarget(CString name, QvxnString* result);
  CString GetConsoleTargetName() const { return consoleTarget_; }
  void ClearConsoleTargetName() { consoleTarget_.Empty(); }
  void UseRepositorySessionOnce() { repositoryNext_ = TRUE; }

  // Recovery catalog. Per target the repository keeps whether a catalog is
  // used ("YES"/"NO") and the catalog's logon, its password encrypted with
  // the document's password cipher.
  virtual BOOL UseRecoveryCatalog() const { return useCatalog_; }
  void SetUseRecoveryCatalog(BOOL on) { useCatalog_ = on; }
  // The stored logon; FALSE when the repository could not be asked (shown).
  BOOL ReadCatalogConnectString(CString& user, CString& password, CString& service, BOOL& found);
  void UpdateCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service);
  void InsertCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service);
  void SaveCatalogConnectString(LPCTSTR user, LPCTSTR password, LPCTSTR service);
  // user/password[@service] of the stored logon (empty when the user name or
  // the password is); FALSE, connect unchanged, without a stored logon.
  virtual BOOL GetCatalogConnectString(CString& connect);
  // TRUE when the target has no entry in the database list yet.
  BOOL ReadDatabaseEntry();
  void WriteDatabaseEntry(LPCTSTR flag, BOOL insert);
  void StartCatalog();
  void OfferCatalog();
  void CatalogLogon(CString& user, CString& password, CString& service, BOOL insert);
  BOOL ConnectStoredCatalog();
  // Opens the catalog session and checks the schema and the registration.
  BOOL ConnectCatalog(LPCTSTR user, LPCTSTR password, LPCTSTR service);
  // 0 registered once, 1 not registered, 2 registered more than once, 3 undetermined.
  int GetRegistrationState(CoWubSes* catalog);
  // Registers the target through a recovery-tool job "register database;".
  void RegisterDatabase(BOOL ask);
  void SetRegisterPending(BOOL on) { registerPending_ = on; }
  BOOL IsRegisterPending() const { return registerPending_; }
  // The idle pass's catalog step: a pending registration runs without asking.
  void RunPendingRegistration();
  CoWubSes* GetCatalogSession() const { return catalogSession_; }
  BOOL IsCatalogReachable() const { return !catalogUnreachable_; }

  // The catalog logon (the main frame's command 40044): the stored logon
  // preset in the catalog logon dialog; OK stores what connected (updated
  // or inserted).
  void OnCatalogConnect();

  // The database commands of the main frame, each on the target session and
  // under the wait cursor: TRUE when its statement ran; a failure's text is
  // shown in the message dialog and answers FALSE, and so does a cancelled
  // dialog (nothing run). Without a session nothing runs (FALSE).
  BOOL ForceCheckpoint();
  BOOL SwitchLogfile();
  // mode: "START", "STOP", "CURRENT", "NEXT", "ALL", "GROUP" or "LOGFILE".
  BOOL ArchiveLog(LPCTSTR mode);
  BOOL RestrictSessions(BOOL restrict);
  // The focused tablespace's backup status: "ACTIVE" (known, active), "NOT
  // ACTIVE" (known, not active), anything else (neither). Outs are written
  // only when given, and not at all when the query failed (FALSE, nothing shown).
  BOOL GetTablespaceBackupState(BOOL* known, BOOL* active);
  BOOL BackupControlfile();
  BOOL BackupControlfileToTrace();
  BOOL ShowArchiveLogList();
  BOOL SetOnlineBackup(BOOL begin);
  BOOL SetTablespaceOnline(BOOL online);
  // Command 45005: the operating-system-copy backup wizard for "<tablespace>".
  void OnCopiesBackupWizard();

  // TRUE between a new target session and the idle pass that handled it.
  BOOL IsNewSessionPending() const { return newSessionPending_; }
  void ClearNewSessionPending() { newSessionPending_ = FALSE; }

 private:
  BOOL debugMode_ = FALSE;
  BOOL repositoryNext_ = FALSE;
  BOOL archiveLogMode_ = FALSE;
  std::unique_ptr<QvrJob> notification_;
  BOOL cipherReady_ = FALSE;
  BOOL newSessionPending_ = FALSE;
  BOOL useCatalog_ = FALSE;
  QvxnString consoleTarget_;
  short status_ = 0;
  QvrJobHint lastNotifiedJob_;
  std::set<DWORD> submittedJobs_;
  std::vector<QvrJobProgressListener*> progressDialogs_;
  std::vector<std::unique_ptr<QvrSrvrItem>> serverItems_;
  std::vector<COleClientItem*> clientItems_;
  COleIPFrameWnd* inPlaceFrame_ = nullptr;
  int method_ = QVR_METHOD_COPIES;
  BOOL registerPending_ = FALSE;
  CoWubSes* catalogSession_ = nullptr;
  std::unique_ptr<QvxcDib> startupBitmap_;
  BOOL catalogUnreachable_ = FALSE;
};

// The document of this process, or null.
QvrDoc* GetCurrentQvrDoc();
