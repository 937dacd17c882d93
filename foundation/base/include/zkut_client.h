// A program registered with the workbench: its names, registry subkey, home
// setting, log, work-in-progress routing and hooks.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"
#include "zkli_list.h"
#include "zkst_string.h"
#include "zkut_callbacks.h"

class ZKUT_LogWriter;

// Keeps what the workbench knows about one program: texts, output flags, a log writer and hooks.
// Dump, refresh and fatal have one hook each and calls go straight to it, while exit and cancel
// hooks collect in lists. Since the record holds plain pointers, copying and destruction are
// written out instead of left to the defaults.
class ZKFC_API ZKUT_Client : public ZKEL_Element {
 public:
  // Each flag is one bit, so they combine: batch with log file is 1 | 4 = 5.
  enum WipFlags : long { WIP_BATCH = 1, WIP_WINDOW = 2, WIP_LOGFILE = 4, WIP_LOGTABLE = 8 };

  ZKUT_Client();
  ZKUT_Client(const ZKUT_Client& other);
  ZKUT_Client& operator=(const ZKUT_Client& other);
  ~ZKUT_Client() override;
  ZKEL_Element* Clone() const override { return new ZKUT_Client(*this); }

  // The name; with a name message, first replaced by that message's text.
  const ZKST_String& Name();
  // Sets the text only. A name message set earlier stays in m_name_message and still takes
  // precedence when Name() reads.
  void Name(const ZKST_String& name) { m_name = name; }
  // The name message n and the name "ZKCLIENT_<n>".
  void Name(long message);
  // An exact match for int: without it a literal 0 would be ambiguous between the long version and
  // a null const char*.
  void Name(int message) { Name(static_cast<long>(message)); }
  void Name(const char* name) { m_name = name; }
  long NameMessage() const { return m_name_message; }
  static const char* Mask() { return "ZKCLIENT_%1"; }

  const ZKST_String& Facility() const { return m_facility; }
  void Facility(const ZKST_String& text) { m_facility = text; }
  const ZKST_String& Version() const { return m_version; }
  void Version(const ZKST_String& text) { m_version = text; }
  const ZKST_String& Subkey() const { return m_subkey; }
  void Subkey(const ZKST_String& text) { m_subkey = text; }
  const ZKST_String& Home() const { return m_home; }
  void Home(const ZKST_String& text) { m_home = text; }
  const ZKST_String& LogFile() const { return m_log_file; }
  void LogFile(const ZKST_String& text) { m_log_file = text; }
  const ZKST_String& LogFileArg1() const { return m_log_file_arg; }
  void LogFileArg1(const ZKST_String& text) { m_log_file_arg = text; }
  const ZKST_String& DebugFlags() const { return m_debug_flags; }
  void DebugFlags(const ZKST_String& text) { m_debug_flags = text; }

  long SessionId() const { return m_session_id; }
  void SessionId(long id) { m_session_id = id; }

  // The client keeps ownership. The pointer is valid only until another writer is set or the
  // client is destroyed; null means no writer is set.
  ZKUT_LogWriter* Report() const { return m_report; }
  // Deletes the old writer and takes ownership of the new one.
  void Report(ZKUT_LogWriter* writer);

  void SetWipFlag(long mask) { m_wip_flags |= mask; }
  void ClearWipFlag(long mask) { m_wip_flags &= ~mask; }
  // Answers the masked bits, not 1: with flags 5, mask 4 gives 4. Test for nonzero. A mask of
  // several bits succeeds when at least one is set, so mask 12 also gives 4.
  long IsWipFlag(long mask) const { return m_wip_flags & mask; }
  long IsWipBatch() const { return IsWipFlag(WIP_BATCH); }
  void SetWipBatch() { SetWipFlag(WIP_BATCH); }
  void CancelWipBatch() { ClearWipFlag(WIP_BATCH); }
  long IsWipWindow() const { return IsWipFlag(WIP_WINDOW); }
  void SetWipWindow() { SetWipFlag(WIP_WINDOW); }
  void CancelWipWindow() { ClearWipFlag(WIP_WINDOW); }
  long IsWipLogFile() const { return IsWipFlag(WIP_LOGFILE); }
  void SetWipLogFile() { SetWipFlag(WIP_LOGFILE); }
  void CancelWipLogFile() { ClearWipFlag(WIP_LOGFILE); }
  long IsWipLogTable() const { return IsWipFlag(WIP_LOGTABLE); }
  void SetWipLogTable() { SetWipFlag(WIP_LOGTABLE); }
  void CancelWipLogTable() { ClearWipFlag(WIP_LOGTABLE); }
  long IsWipMessages() const { return m_wip_flags; }
  // Nonzero when either log target is on: flags 5 give 4, flags 3 give 0.
  long IsWipLog() const { return m_wip_flags & (WIP_LOGFILE | WIP_LOGTABLE); }

  void SetCancelCallback(const ZKUT_Cancel& hook);
  void RemoveCancelCallback();
  void SetExitCallback(const ZKUT_Exit& hook);
  void SetDumpCallback(const ZKUT_Dump& hook);
  void SetRefreshCallback(const ZKUT_Refresh& hook);
  void SetFatalCallback(const ZKUT_Fatal& hook);
  long CancelCallbackCount() const { return m_cancel_hooks.Count(); }
  long ExitCallbackCount() const { return m_exit_hooks.Count(); }

  // The last cancel hook only.
  void Cancel();
  // Every exit hook, first registered first.
  void Exit();
  // Calls the hook without a null test, as Refresh and Fatal do, so the three pointers must be set
  // for the whole life of the client.
  void Dump(void* a, void* b) { m_dump->Dump(a, b); }
  long Refresh(void* a) { return m_refresh->Refresh(a); }
  void Fatal(const ZKST_String& text) { m_fatal->Fatal(text); }

 private:
  ZKST_String m_name;
  long m_name_message = 0;
  ZKST_String m_facility, m_version, m_subkey, m_home;
  ZKST_String m_debug_flags{"-999"};
  ZKST_String m_log_file, m_log_file_arg;
  ZKUT_LogWriter* m_report = nullptr;
  long m_wip_flags = 0;
  long m_session_id = 0;
  // These three have no initializer, so every constructor, the copy constructor included, must set
  // them before a hook can be called.
  ZKUT_Dump* m_dump;
  ZKUT_Refresh* m_refresh;
  ZKUT_Fatal* m_fatal;
  ZKLI_List m_exit_hooks{ZKLI_CLONE};
  ZKLI_List m_cancel_hooks{ZKLI_CLONE};
};
