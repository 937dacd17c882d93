// Seams through which the base of the library reaches services that the
// workbench provides once it exists (process lock, message texts, settings,
// refresh and cancel points, log, error channel, message box). Each hook has
// a default that works without a workbench; the workbench installs its own.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <string>

class ZKST_String;
class ZKDT_Date;

struct ZKFC_API ZKFC_Hooks {
  // The process-wide re-entrant lock. Default: a recursive mutex of the library.
  void (*lock)() = nullptr;
  void (*unlock)() = nullptr;
  // The string resource of a number; false when there is none.
  // Default: the strings of the resource library "ZKFCUS".
  bool (*loadString)(unsigned long number, std::string& text) = nullptr;
  // A numeric setting; default_value -999 means there is none. Default: the
  // registry value (upper-case name) under HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER",
  // else default_value, else 0 (the workbench's lookup ends the process instead).
  long (*getEnvInt)(const char* name, long default_value) = nullptr;
  // Workbench points called while the pending messages are dumped.
  void (*refresh)() = nullptr;
  void (*clearCancelled)(long thread) = nullptr;
  bool (*cancelPressed)(long thread) = nullptr;
  void (*disableCancel)(long thread) = nullptr;
  void (*enableCancel)(long thread) = nullptr;
  void (*wipMessage)(unsigned long number) = nullptr;
  void (*printToLog)(const std::string& line) = nullptr;
  // The error channel ("%1\n" applied by the caller). Default: standard error.
  void (*printError)(const std::string& text) = nullptr;
  // A message box without owner. style: the button and icon bits
  // (MB_YESNO 4, MB_ICONWARNING 0x30, MB_DEFBUTTON2 0x100). Answers 1 OK,
  // 2 Cancel, 6 Yes, 7 No. Default: the text to standard error, the default button.
  int (*messageBox)(const std::string& text, const std::string& title, unsigned style) = nullptr;
  // The message number of an object-kind code's display text; 0 when unknown.
  unsigned long (*mapSymbol)(long code) = nullptr;
  // Dates: the text of a date in a mask (null: the locale time-stamp text),
  // and a date set from text with a scan mask. Installed by the dates module.
  void (*dateToText)(const ZKDT_Date& date, const char* mask, std::string& text) = nullptr;
  void (*dateFromText)(ZKDT_Date& date, const ZKST_String& text) = nullptr;
};

// The hooks in force. Replace fields of the returned object before other
// threads use the library; a null field means the default.
ZKFC_API ZKFC_Hooks& zkfc_hooks();

namespace zkfc {

// The process lock through the hook (or the default mutex).
ZKFC_API void ProcessLock();
ZKFC_API void ProcessUnlock();
class ZKFC_API ProcessLockGuard {
 public:
  ProcessLockGuard() { ProcessLock(); }
  ~ProcessLockGuard() { ProcessUnlock(); }
  ProcessLockGuard(const ProcessLockGuard&) = delete;
  ProcessLockGuard& operator=(const ProcessLockGuard&) = delete;
};

ZKFC_API bool LoadString(unsigned long number, std::string& text);
ZKFC_API long GetEnvInt(const char* name, long default_value);
ZKFC_API int MessageBox(const std::string& text, const std::string& title, unsigned style);

}  // namespace zkfc
