// What the library asks of its surroundings and tests may replace: the
// settings lookup, the message texts, the client log and the cancel state.
// The default object is the real behaviour; the workbench holds the one in
// force (ZKUT_Workbench::Environment()).
#pragma once

#include "zkfc_api.h"

#include <string>

class ZKST_String;
class ZKUT_LogWriter;

namespace zkut {
// The registry key under HKEY_LOCAL_MACHINE that holds the settings.
inline constexpr char kRootKey[] = "SOFTWARE\\TAMBER";
}  // namespace zkut

class ZKFC_API ZKUT_Environment {
 public:
  virtual ~ZKUT_Environment();

  // ---- settings ----
  // The text of a setting; false when nothing holds it. Default: with a
  // workbench, the registry keys of the current client, of the library's
  // client and the root (values expanded), then the process environment;
  // without one, the root key, then the process environment.
  virtual bool FindSetting(const std::string& name, std::string& value);

  // ---- message texts ----
  // The text of a message number; false when there is none. Default: the
  // workbench's language resource library while it exists, else "ZKFCUS".
  virtual bool LoadString(unsigned long number, std::string& text);

  // ---- log ----
  // A line for the client log when no workbench is registered. Default: nowhere.
  virtual void PrintToLog(const std::string& line);
  // The current client's work-in-progress flags (1 batch, 2 window, 4 log
  // file, 8 log table). Default: the workbench's, 0 without one.
  virtual long WipFlags();
  // The writer of a client's log. Default: the report writer's log.
  virtual ZKUT_LogWriter* NewLogWriter(const ZKST_String& file_name);

  // ---- cancel (thread 0: the calling thread) ----
  // Default for all four: the thread registry, and the database layer for
  // interrupting a thread's repository and target statements.
  virtual bool IsCancelEnabled(long thread);
  virtual bool CancelPressed(long thread);
  virtual void SetCancelled(long thread);
  virtual void BreakConnections(unsigned long thread);

  // The real behaviour, never destroyed.
  static ZKUT_Environment& Default();
};

// Installs an environment for the lifetime of the guard and puts the
// previous one back in its destructor (also when a test fails).
class ZKFC_API ZKUT_ScopedEnvironment {
 public:
  explicit ZKUT_ScopedEnvironment(ZKUT_Environment& environment);
  ~ZKUT_ScopedEnvironment();
  ZKUT_ScopedEnvironment(const ZKUT_ScopedEnvironment&) = delete;
  ZKUT_ScopedEnvironment& operator=(const ZKUT_ScopedEnvironment&) = delete;

 private:
  ZKUT_Environment* m_previous;
};
