#include "zkut_runtimehooks.h"

#include "zkut_environment.h"
#include "zkut_workbench.h"

namespace zkut {

bool Getenv(const char* name, const char* default_value, std::string& value) {
  ZKST_String out;
  const ZKST_String no_default("-999");
  if (ZKUT_Workbench::Exists()) {
    // The workbench's lookup ends the process for a required setting found nowhere.
    ZKUT_Workbench::Getenv(ZKST_String(name), out, default_value ? ZKST_String(default_value) : no_default);
    value = out.Text();
    return true;
  }
  if (ZKUT_Workbench::Environment().FindSetting(name, value)) return true;
  if (default_value && std::string_view(default_value) != "-999") {
    value = default_value;
    return true;
  }
  return false;
}

long WipFlags() { return ZKUT_Workbench::Environment().WipFlags(); }

bool IsDebugFlag(char letter) {
  if (ZKUT_Workbench::Exists()) return ZKUT_Workbench::IsDebugFlag(letter) != 0;
  std::string flags;
  if (!Getenv("debug_flags", "", flags)) return false;
  return flags.find(letter) != std::string::npos;
}

void BreakConnections(unsigned long thread_id) { ZKUT_Workbench::Environment().BreakConnections(thread_id); }

void Refresh() {
  if (ZKUT_Workbench::Exists()) ZKUT_Workbench::Refresh();
}

void PrintToLog(const ZKST_String& line) {
  if (ZKUT_Workbench::Exists())
    ZKUT_Workbench::PrintToLog(line);
  else
    ZKUT_Workbench::Environment().PrintToLog(line.Text());
}

}  // namespace zkut
