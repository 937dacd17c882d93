// The process-wide service object of the foundation library: registered
// clients, the language resource library, the client log, the settings
// lookup and the workbench utilities. Every operation is static; the
// workbench itself exists from the first Register to Release.
#pragma once

#include "zkfc_api.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zk_type.h"
#include "zkli_list.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkut_callbacks.h"
#include "zkut_client.h"
#include "zkut_environment.h"
#include "zkut_lock.h"
#include "zkut_logwriter.h"

namespace zkut {
// What Refresh has to do, read without the lock on every rule call: the
// registered clients, the threads marked cancelled, and whether an
// environment other than the stock one is in force.
ZKFC_API extern std::atomic<std::size_t> g_client_count;
ZKFC_API extern std::atomic<long> g_cancelled_entries;
ZKFC_API extern std::atomic<bool> g_environment_replaced;
}  // namespace zkut

class ZKFC_API ZKUT_Workbench {
 public:
  ZKUT_Workbench(const ZKUT_Workbench&) = delete;
  ZKUT_Workbench& operator=(const ZKUT_Workbench&) = delete;

  // The environment in force (settings, message texts, log, cancel);
  // ZKUT_ScopedEnvironment replaces it.
  static ZKUT_Environment& Environment();

  // ---- life cycle and clients ----
  static void Initialize();
  static void Release();
  static void Register(const ZKUT_Client& client);
  static void UnRegister(const ZKST_String& name);
  static void UnRegister(long message);
  static void UnRegister(int message) { UnRegister(static_cast<long>(message)); }
  // The resource library base + language (empty: the current language
  // symbol), else base + "US"; ends the process (exit code 0) when neither loads.
  static void* LoadResourceDLL(const ZKST_String& base, const ZKST_String& language);
  // Asked for every rule call: without clients, with the stock environment
  // and no thread cancelled there is nothing to do (checked here, inline).
  static void Refresh() {
    if (!RefreshIdle()) [[unlikely]]
      RefreshBusy();
  }
  // Whether Refresh has nothing to do (runs nothing of anyone's).
  static bool RefreshIdle() {
    return zkut::g_client_count.load(std::memory_order_acquire) == 0 &&
           !zkut::g_environment_replaced.load(std::memory_order_acquire) &&
           zkut::g_cancelled_entries.load(std::memory_order_acquire) == 0;
  }
  static bool Exists() { return m_wb != nullptr; }
  static ZKUT_Client* Current() { return m_current; }
  // Used slots, and the client of a slot (null outside 0..count-1).
  static long ClientCount();
  static ZKUT_Client* Client(long slot);
  // The registered worker threads, guarded by ZKUT_Lock; null without a workbench.
  static ZKLI_List* ThreadRegistry();

  // ---- log ----
  static void PrintToLog(long message, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                         const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(),
                         const ZKST_Arg& a5 = ZKST_Arg());
  static void PrintToLog(const ZKST_String& format, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                         const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(),
                         const ZKST_Arg& a5 = ZKST_Arg());
  static ZKST_String& StartLog();

  // ---- process handlers ----
  static void ErrorHandler();
  static void TrapCtrlC(int signal);

  // ---- current client and workbench ----
  static ZKST_String& ProductName(ZKST_String& out);
  static ZKST_String& ProductFacility(ZKST_String& out);
  static ZKST_String& ProductVersion(ZKST_String& out);
  static ZKST_String& Symbol(long code, ZKST_String& out);
  static void SetUser(const ZKST_String& user);
  static ZKST_String& GetUser(ZKST_String& out);
  static void SetDebugFlags(const ZKST_String& flags);
  static long ThreadId();
  static void SessionId(long id);
  static long SessionId();
  static void SetWipBatch(long v) { SetWipBit(ZKUT_Client::WIP_BATCH, v); }
  static void SetWipWindow(long v) { SetWipBit(ZKUT_Client::WIP_WINDOW, v); }
  static void SetWipLogFile(long v) { SetWipBit(ZKUT_Client::WIP_LOGFILE, v); }
  static void SetWipLogTable(long v) { SetWipBit(ZKUT_Client::WIP_LOGTABLE, v); }
  static long IsWipBatch() { return TestWip(ZKUT_Client::WIP_BATCH); }
  static long IsWipWindow() { return TestWip(ZKUT_Client::WIP_WINDOW); }
  static long IsWipLogFile() { return TestWip(ZKUT_Client::WIP_LOGFILE); }
  static long IsWipLogTable() { return TestWip(ZKUT_Client::WIP_LOGTABLE); }
  static long IsWipLog() { return TestWip(ZKUT_Client::WIP_LOGFILE | ZKUT_Client::WIP_LOGTABLE); }
  static long IsWipMessages() { return TestWip(15); }
  static long IsShowMessages() { return TestWip(15); }
  static void Sleep(long seconds);
  static void SetCancelCallback(const ZKUT_Cancel& hook);
  static void RemoveCancelCallback();
  static void SetExitCallback(const ZKUT_Exit& hook);
  static void SetDumpCallback(const ZKUT_Dump& hook);
  static void SetRefreshCallback(const ZKUT_Refresh& hook);
  static void SetFatalCallback(const ZKUT_Fatal& hook);

  // ---- settings ----
  static void Getenv(const ZKST_String& name, ZKST_String& out, const ZKST_String& default_value);
  static void Getenv(const ZKST_String& name, long& out, long default_value, long lower, long upper);
  static void Getenv(const ZKST_String& name, double& out, double default_value, double lower, double upper);
  static long GetEnvInt(const ZKST_String& name, long default_value, long lower = -999, long upper = -999);
  static long GetEnvBool(const ZKST_String& name);
  static void Getpath(const ZKST_String& name, ZKST_String& out, const ZKST_String& default_value);
  static long IsDebugFlag(char flag);
  static void ReplaceEnvironment(ZKST_String& text);
  static void SetEnv(const ZKST_String& name, const ZKST_String& value);
  static void SetEnv(const ZKST_String& name, long value);

  // ---- object kinds and utilities ----
  static long MapSymbol(long code);
  static ZKST_String& SymbolName(long code, ZKST_String& out);
  static ZKST_String& GetName(long kind, const ZKST_String& name, ZKST_String& out);
  static ZKST_String& FormatPath(ZKST_String& out, long kind, const ZKST_String& a, const ZKST_String& b,
                                 const ZKST_String& c, const ZKST_String& d);
  static void AtoL(const ZKST_String& text, long& out);
  static void AtoF(const ZKST_String& text, double& out);
  static void AtoED(const ZKST_String& text, long& out);
  static void AtoTF(const ZKST_String& text, long& out);
  static ZKST_String& FormatInteger(ZKST_String& out, long value, long flag = 0);
  static long CompareVersion(const ZKST_String& a, const ZKST_String& b);
  static void StripCarriageReturns(ZKST_String& text);
  static void BuildConnectStr(const ZKST_String& user, const ZKST_String& password, const ZKST_String& service,
                              ZKST_String& out);
  static void SplitConnectStr(const ZKST_String& connect, ZKST_String& user, ZKST_String& password,
                              ZKST_String& service);
  // The connect string as logs and messages may show it: "user@service".
  static ZKST_String& DisplayConnectStr(const ZKST_String& connect, ZKST_String& out);
  // Starts the command as a new process without a shell and without waiting.
  // The command line is split at blanks; double quotes group a word.
  static void InvokeCommand(const ZKST_String& command);

  static inline ZKUT_Workbench* m_wb = nullptr;
  static inline ZKUT_Client* m_current = nullptr;

 private:
  ZKUT_Workbench();
  ~ZKUT_Workbench();
  friend struct ZKUT_WorkbenchAccess;
  friend class ZKUT_Environment;

  static const ZKST_String& HomeKey();
  // The registry, then the environment; 0 when neither holds the setting.
  static long FindSetting(const ZKST_String& name, ZKST_String& text);
  static long LookupRegistry(const ZKST_String& name, ZKST_String& out);
  static long ReadRegistry(const ZKST_String& key, const ZKST_String& value_name, ZKST_String& out);
  [[noreturn]] static void SignalRegistryError(const ZKST_String& name);
  static void WriteRegistry(const ZKST_String& key, const ZKST_String& value_name, const ZKST_String& text);
  static void SetWipBit(long bit, long v);
  static long TestWip(long mask);
  static void WriteLogLine(ZKST_String& text);
  static void HomeCheck(ZKUT_Client& client);
  static void Banner(ZKUT_Client& client, bool library_block);
  // Refresh's walk of the clients, last registered first.
  static void RefreshClients();
  // Refresh with something to do: the clients, then cancel.
  static void RefreshBusy();

  std::vector<ZKUT_Client*> m_slots;
  ZKST_String m_user;
  void* m_resources = nullptr;
  ZKST_String m_log_file_name{"zklib.log"};
  ZKST_String m_root{zkut::kRootKey};
  long m_main_thread = 0;
  ZKLI_List m_threads{ZKLI_CLONE};
};
