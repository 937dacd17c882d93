// The base's process lock, message texts, numeric settings and message box.
// Texts and settings come from the workbench's environment (tests replace it
// with ZKUT_ScopedEnvironment); each works without a workbench.
#pragma once

#include "zkfc_api.h"

#include <string>

namespace zkfc {

// The process-wide re-entrant lock: a recursive mutex of the library.
ZKFC_API void ProcessLock();
ZKFC_API void ProcessUnlock();
class ZKFC_API ProcessLockGuard {
 public:
  ProcessLockGuard() { ProcessLock(); }
  ~ProcessLockGuard() { ProcessUnlock(); }
  ProcessLockGuard(const ProcessLockGuard&) = delete;
  ProcessLockGuard& operator=(const ProcessLockGuard&) = delete;
};

// The string resource of a number; false when there is none.
ZKFC_API bool LoadString(unsigned long number, std::string& text);
// A numeric setting; default_value -999 means there is none. With a
// workbench its lookup (which ends the process for a required setting found
// nowhere); without one the setting's value, else default_value, else 0.
ZKFC_API long GetEnvInt(const char* name, long default_value);
// A message box without owner. style: the button and icon bits
// (MB_YESNO 4, MB_ICONWARNING 0x30, MB_DEFBUTTON2 0x100). Answers 1 OK,
// 2 Cancel, 6 Yes, 7 No. The user-interface library's box when it is loaded
// (ZKPM_UIPlatformMgr::SetMessageBox), else the text to standard error and
// the default button.
ZKFC_API int MessageBox(const std::string& text, const std::string& title, unsigned style);

}  // namespace zkfc
