// What the threads, channels and progress routing ask of the workbench and
// the database layer: text settings, the current client's progress flags,
// debug flags, interrupting a thread's statements, the refresh point and
// the client log. Each works without a workbench.
#pragma once

#include "zkfc_api.h"

#include <string>

class ZKST_String;

namespace zkut {
// A text setting; default_value "-999" means there is none. Answers whether
// a value (or the default) was found. With a workbench, a required setting
// found nowhere ends the process (the workbench's lookup).
ZKFC_API bool Getenv(const char* name, const char* default_value, std::string& value);
// The current client's work-in-progress flags (1 batch, 2 window, 4 log
// file, 8 log table), 0 while output is hidden or without a workbench.
ZKFC_API long WipFlags();
// Whether the debug-flag letter is set: the workbench's flags, else the
// letter occurs in the setting "debug_flags".
ZKFC_API bool IsDebugFlag(char letter);
// Interrupts the repository and target statements of a thread.
ZKFC_API void BreakConnections(unsigned long thread_id);
// The workbench refresh point (ZKEX_Warning 7011 when the calling thread is
// cancelled while its cancel is enabled); nothing without a workbench.
ZKFC_API void Refresh();
// A line for the current client's log: the workbench's log, else the environment's.
ZKFC_API void PrintToLog(const ZKST_String& line);
}  // namespace zkut
