// Seams through which the threads, channels and progress routing reach the
// workbench's services (current client's progress flags, text settings,
// debug flags) and the database layer (interrupting a thread's statements).
// Each has a default that works without a workbench; the workbench and the
// database layer install their own.
#pragma once

#include "zkfc_api.h"

#include <string>

class ZKST_String;

struct ZKFC_API ZKUT_RuntimeHooks {
  // A text setting; default_value "-999" means there is none. Answers whether
  // a value (or the default) was found. Default: the registry value
  // (upper-case name) under HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER".
  bool (*getEnv)(const char* name, const char* default_value, std::string& value) = nullptr;
  // The current client's work-in-progress flags (1 batch, 2 window, 4 log
  // file, 8 log table), 0 while output is hidden or without a workbench.
  // Read under the process lock. Default: 0.
  long (*wipFlags)() = nullptr;
  // Whether the debug-flag letter is set. Default: the letter occurs in the
  // setting "debug_flags".
  bool (*isDebugFlag)(char letter) = nullptr;
  // Interrupts the repository and target statements of a thread. Default: nothing.
  void (*breakConnections)(unsigned long thread_id) = nullptr;
};

// The hooks in force; a null field means the default.
ZKFC_API ZKUT_RuntimeHooks& zkut_runtime_hooks();

namespace zkut {
ZKFC_API bool Getenv(const char* name, const char* default_value, std::string& value);
ZKFC_API long WipFlags();
ZKFC_API bool IsDebugFlag(char letter);
ZKFC_API void BreakConnections(unsigned long thread_id);
// The workbench refresh point (ZKEX_Warning 7011 when the calling thread is
// cancelled while its cancel is enabled); nothing without a workbench.
ZKFC_API void Refresh();
// A line for the current client's log: the workbench's log, else the base's hook.
ZKFC_API void PrintToLog(const ZKST_String& line);
}  // namespace zkut
