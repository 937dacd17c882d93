// A connected session of the SQL access library: named actions on a service.
#pragma once

#include "plat/api.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "plat/sql/sqlerror.h"
#include "plat/sql/worksheet.h"

namespace plat::srv {
class ServerSession;
}
namespace plat::sql {
class WorksheetRun;
struct Action;
}

// The server's release as one ordered code (see GetVersion).
using QveDBVersion = short;

class PLAT_API CoWubSes {
 public:
  CoWubSes();
  virtual ~CoWubSes();
  CoWubSes(const CoWubSes&) = delete;
  CoWubSes& operator=(const CoWubSes&) = delete;

  // 0 connected; 2 connected as an administrator to an instance that is not
  // open; 1 failed (GetError tells why). The flag is kept for the callers'
  // sake and changes nothing.
  short OpenSession(const char* user, const char* password, const char* service, int flag);
  bool IsConnected() const;
  void CloseSession();
  // The last failure: code (0 none, 1 failed), server error number, text.
  void GetError(short* code, short* serverError, std::string* text) const;

  // "USER@SERVICE" without the password: the key of channels and saved jobs.
  virtual std::string GetConnectString() const;
  // The service ("DEMO") and the database's name.
  std::string GetConnectionName() const;
  std::string GetDatabaseName() const;

  // Named actions (params2 is accepted and must be null or empty).
  short DoDataSQLAction(const char* name, QveDataSet** rows, QveParamSet* params, QveParamSet* params2);
  short DoDataSQLAction(const char* name, QveDataSet** rows, QveColumnSet** headings, QveParamSet* params,
                        QveParamSet* params2);
  short DoDataFunctionAction(const char* name, QveDataSet** rows, QveParamSet* params);
  short DoVoidSQLAction(const char* name, QveParamSet* params, QveParamSet* params2);
  // The text DoVoidSQLAction would run with these parameters, without running it.
  short DoSQLActionText(const char* name, std::string* text, QveParamSet* params, QveParamSet* params2);

  // Capabilities of the server.
  // The ordered release code: 1-5 release 7, 6 release 8, 7 release 8 with set sizes.
  QveDBVersion GetVersion(short* major, short* minor, short* patch);
  bool GetDBA() const;
  short IsOptionSupported(short option);
  // status: 1 started, 2 mounted, 3 open, 4 down. Answers 0.
  short DetermineStatus(short* status, void* reserved1, void* reserved2);
  // Archive mode on, automatic archival on, the destination, the oldest
  // online log sequence, the next to archive and the current one.
  short GetArchiveInfo(int* archiveMode, int* automaticArchival, std::string* destination,
                       unsigned long* oldestSequence, unsigned long* nextSequence, unsigned long* currentSequence);
  bool IsDatabaseUp();
  int GetBlockSize();
  int GetUB1Size();
  int GetUB4Size();
  int GetSB2Size();
  int GetAutoCalcFixedOverhead();
  int GetAutoCalcKtBitSize();

  // The server behind the session (explicit statements); null when not connected.
  plat::srv::ServerSession* Server() const { return server_.get(); }
  void SetError(short code, short number, const std::string& text);

  // ---- the worksheet session ----
  // From now on the session reports through these callbacks (context is
  // handed back to each of them).
  short InitializeWorkSheet(WubAsyncEventProc asyncEvent, void* context, WubOutputProc output,
                            WubOutputEndProc outputEnd, WubSpoolStateProc spoolState, WubPromptProc prompt,
                            WubLogonProc logon);
  // Runs text in the worksheet's command language ("connect user@service",
  // "@file", "SPOOL file", "SPOOL OFF", "EXIT", SQL statements ended by ";"
  // or by a line holding only "/", procedural blocks ended by "/"); then
  // calls completion once. The run goes in slices: with an asynchronous-event
  // callback, each slice but the last ends by handing that callback a record
  // (to be kept with StoreAsyncEvent), and the next slice runs from the
  // following ProcessAsyncEvent; without one, the run ends before
  // ExecuteBuffer returns. Answers 1 (and
  // runs nothing) while another run is going on.
  short ExecuteBuffer(std::string_view text, WubCompletionProc completion, void* context);
  void StoreAsyncEvent(void* event);
  short ProcessAsyncEvent();
  // Asks the run going on to stop: at its next slice an open query is closed,
  // "QMR-01013" is shown and the rest of the text is not run; the completion
  // callback is called as for any run.
  void CancelRun();
  // True from ExecuteBuffer until the run ends (before its completion callback).
  bool IsRunning() const;
  // Records an error as the worksheet reports it (1, 1505: logon cancelled).
  void SetError(int32_t code, int32_t number, void* reserved, const char* text);
  int IsLoggedOn() const { return server_ != nullptr; }
  void GetServiceFromWuvcn(std::string* service) const;
  std::string GetBanner() const;
  // The errors the runs of this session have shown so far (a statement, a
  // command or a script that failed; a cancelled run), all runs together.
  uint32_t GetFailureCount() const;
  // The file through which the program runs the text the user typed: an
  // error in it names the line alone ("Error at line N:"), as an error in
  // typed text does, not the file. Empty: none.
  void SetTypedTextFile(const std::string& path);
  // Nonzero while a buffer runs; the worksheet clears it when the run completes.
  int32_t m_nBusy = 0;

 private:
  friend class plat::sql::WorksheetRun;
  short RunQuery(const char* name, QveDataSet** rows, QveColumnSet** headings, QveParamSet* params,
                 QveParamSet* params2, bool function);
  plat::srv::ServerSession& Connected() const;
  // Runs a named action through run: success clears the session's error; a
  // server error is kept as it and, like any other failure, goes on as the
  // session's error. (A template, used in cowubses.cpp alone: the call builds
  // no function object.)
  template <class Run>
  short RunGuarded(const Run& run);
  // No error: what a successful call leaves.
  void ClearError();
  // Drops a run that is going on without its callbacks (the session closes).
  void AbandonWorksheetRun();

  std::unique_ptr<plat::srv::ServerSession> server_;
  // The catalogue's action this session ran last: a caller runs one after another.
  std::atomic<const plat::sql::Action*> lastAction_{nullptr};
  mutable std::mutex errMu_;  // a session may be used from several threads
  short errCode_ = 0;
  short errNumber_ = 0;
  std::string errText_;
  // The worksheet's callbacks and its spool file.
  struct Worksheet;
  std::unique_ptr<Worksheet> ws_;
};
