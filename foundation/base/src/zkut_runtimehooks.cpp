#include "zkut_runtimehooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"

ZKUT_RuntimeHooks& zkut_runtime_hooks() {
  static ZKUT_RuntimeHooks hooks;
  return hooks;
}

namespace zkut {

bool Getenv(const char* name, const char* default_value, std::string& value) {
  auto* f = zkut_runtime_hooks().getEnv;
  if (f) return f(name, default_value, value);
  if (ZKUT_Workbench::Exists()) {
    // The workbench's lookup ends the process for a required setting found nowhere.
    ZKST_String out;
    ZKUT_Workbench::Getenv(ZKST_String(name), out, ZKST_String(default_value ? default_value : "-999"));
    value = out.Text();
    return true;
  }
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  try {
    if (auto v = plat::reg::QueryString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", upper)) {
      value = *v;
      return true;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZK: %s\n", e.what());
  }
  if (default_value && std::string_view(default_value) != "-999") {
    value = default_value;
    return true;
  }
  return false;
}

long WipFlags() {
  if (auto* f = zkut_runtime_hooks().wipFlags) return f();
  if (!ZKUT_Workbench::Exists()) return 0;
  return (ZKUT_Workbench::IsWipBatch() ? 1 : 0) | (ZKUT_Workbench::IsWipWindow() ? 2 : 0) |
         (ZKUT_Workbench::IsWipLogFile() ? 4 : 0) | (ZKUT_Workbench::IsWipLogTable() ? 8 : 0);
}

bool IsDebugFlag(char letter) {
  auto* f = zkut_runtime_hooks().isDebugFlag;
  if (f) return f(letter);
  if (ZKUT_Workbench::Exists()) return ZKUT_Workbench::IsDebugFlag(letter) != 0;
  std::string flags;
  if (!Getenv("debug_flags", "", flags)) return false;
  return flags.find(letter) != std::string::npos;
}

void BreakConnections(unsigned long thread_id) {
  if (auto* f = zkut_runtime_hooks().breakConnections) f(thread_id);
}

void Refresh() {
  if (ZKUT_Workbench::Exists()) ZKUT_Workbench::Refresh();
}

void PrintToLog(const ZKST_String& line) {
  if (ZKUT_Workbench::Exists())
    ZKUT_Workbench::PrintToLog(line);
  else if (auto* f = zkfc_hooks().printToLog)
    f(line.Text());
}

}  // namespace zkut
