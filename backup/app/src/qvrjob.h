// The backup program's handle on one console job: the job script and the
// files it reads, the schedule, the submission to the console's job object
// "TamberKybJob", the record of the job's temporary files in the repository,
// and the console services the program asks for (running objects, whether
// the console runs, target names).
//
// The document keeps one further QvrJob as its notification object: it is
// registered as the running object "qvr.Document", through which the console
// calls "JobNotification" and "EventNotification".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cwvkstringlist.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/ui/collections.h"

class CoWubSes;
class QvrDoc;
class QvrJobDispatch;

// The notification object's automation name.
inline constexpr const char* kQvrNotificationProgId = "qvr.Document";

class QvrJob {
 public:
  QvrJob();
  virtual ~QvrJob();
  QvrJob(const QvrJob&) = delete;
  QvrJob& operator=(const QvrJob&) = delete;

  // The job script and its input files (parallel to their delete flags).
  void SetScriptFile(LPCTSTR name) { scriptFile_ = name ? name : ""; }
  CString GetScriptFile() const { return scriptFile_; }
  // Leaves name as the only input file, to be deleted after the job.
  void SetInputFile(LPCTSTR name);
  void AddInputFile(LPCTSTR name, BOOL deleteAfter);
  void ClearInputFiles() {
    inputFiles_.RemoveAll();
    deleteFlags_.RemoveAll();
  }
  // The job needs the document's stored catalog logon (the older utility's
  // jobs always do), whether or not the document uses a recovery catalog.
  void SetSendCatalogLogon(BOOL on) { sendCatalogLogon_ = on; }
  const CWvkStringList& GetInputFiles() const { return inputFiles_; }
  const CWordArray& GetDeleteFlags() const { return deleteFlags_; }
  CString GetScheduleText() const { return schedule_; }
  void SetScheduleText(LPCTSTR text) { schedule_ = text ? text : ""; }
  CString GetJobName() const { return jobName_; }
  DWORD GetJobId() const { return jobId_; }

  // Describes the job to a new console job object and commits it; TRUE when
  // every call from "SetDestinations" to "Commit" succeeded (then messages
  // 14186 and 14185 are shown and the temporary files recorded).
  BOOL Submit(LPCTSTR jobName, BOOL withInputFiles);
  // Deletes the files recorded for a job (only regular files of the
  // program's temporary folder with its prefixes) and drops the record.
  static void DeleteTempFiles(DWORD jobId);
  // Deletes the script and the delete-flagged input files of a job that was
  // not committed (only the program's own temporary files).
  void DeleteOwnFiles();

  // The running object of that automation name, or null; "CLSIDFromProgID %s"
  // with message 9000 when the name is unknown.
  static std::unique_ptr<COleDispatchDriver> GetRunningObject(const char* progId);
  static void ReleaseRunningObject(std::unique_ptr<COleDispatchDriver> driver) { driver.reset(); }
  // The same without any message.
  static std::unique_ptr<COleDispatchDriver> FindConsoleObject(const char* progId);
  // TRUE when the running object "TamberKYBConsole" can be found.
  static BOOL IsConsoleRunning();
  // The repository session of the active document, or null.
  static CoWubSes* GetRepositorySession();

  // The console's target for the service: the discovered name equal to it,
  // else the one name whose part before the first "." equals it (ignoring
  // case). No or several candidates: message 14142 or 14143, target empty.
  BOOL ResolveTargetName(const CString& service, QvxnString* target);
  const std::vector<std::string>& DiscoveredTargets() const { return targets_; }

  // Makes "qvr.Document" known to the system as the program's automation
  // class (the program's server registration, done once at start).
  static void RegisterServerClass();
  // The notification object ("qvr.Document").
  void RegisterNotificationObject();
  void RegisterWithConsole();
  void RevokeNotificationObject();
  BOOL IsRegistered() const { return registration_ != 0; }
  // The console's calls.
  void JobNotification(const VARIANT& notification);
  void EventNotification(const VARIANT& event);
  // The object's dispatch interface (a reference added when addRef).
  IDispatch* GetIDispatch(BOOL addRef);
  // Whether a target as the console records it (its name from the discovery
  // cache, "DEMO") is the document's: the console's name of the target, or
  // the service of the document's logon, ignoring case and a domain part.
  static BOOL IsTargetOf(QvrDoc& doc, const std::string& target);
  // Records what a submitted job does (its kind text: "Backup", "Restore",
  // "Image copy" ...) with the console's job ("SetKybJobOperation"). Throws
  // as the repository session does.
  static void RecordOperation(CoWubSes& repository, DWORD jobId, const CString& operation);

 private:
  BOOL RefillTargets();
  // Whether the repository records the job for the document's target (a job
  // submitted before this program started).
  static BOOL IsJobOfTarget(QvrDoc& doc, DWORD jobId);
  // A late-bound BOOL call; FALSE is reported through "GetErrorInfo" and 9004.
  template <typename... Args>
  BOOL Call(COleDispatchDriver& object, const char16_t* method, const BYTE* parms, Args... args);
  static void ReportFailure(COleDispatchDriver& object);
  void RecordTempFiles();

  std::unique_ptr<COleDispatchDriver> console_;  // the job object while Submit runs
  CString scriptFile_;
  CWordArray deleteFlags_;
  CWvkStringList inputFiles_;
  DWORD registration_ = 0;
  CString schedule_ = "/R=I";
  CString jobName_;
  DWORD jobId_ = 0;
  BOOL sendCatalogLogon_ = FALSE;
  std::vector<std::string> targets_;
  QvrJobDispatch* dispatch_ = nullptr;  // our reference; its back pointer is cleared when we go
};
