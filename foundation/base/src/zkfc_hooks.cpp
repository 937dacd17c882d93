/*
 * Gives callers a process-wide lock, message texts, integer settings and message boxes, mostly by
 * forwarding to the workbench or the UI platform. Settings and boxes have fallbacks for when no
 * workbench exists or no box function is set.
 */
#include "zkfc_hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "zkpm_uiplatformmgr.h"
#include "zkut_environment.h"
#include "zkut_workbench.h"

namespace zkfc {
namespace {

// Never destroyed: the messages are released at exit under this lock.
std::recursive_mutex& TheLock() {
  // Recursive, so a thread may lock again while holding it, with one unlock for each lock.
  static auto* m = new std::recursive_mutex;
  return *m;
}

}  // namespace

void ProcessLock() { TheLock().lock(); }

void ProcessUnlock() { TheLock().unlock(); }

bool LoadString(unsigned long number, std::string& text) {
  return ZKUT_Workbench::Environment().LoadString(number, text);
}

long GetEnvInt(const char* name, long default_value) {
  if (ZKUT_Workbench::Exists()) return ZKUT_Workbench::GetEnvInt(ZKST_String(name), default_value);
  std::string v;
  if (ZKUT_Workbench::Environment().FindSetting(name, v)) {
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // Trailing text is accepted, so "12abc" gives 12, while "abc" or an out-of-range number is
    // reported and the default used.
    if (errno == 0 && end != v.c_str()) return n;
    std::fprintf(stderr, "ZK: setting %s is not a number: %s\n", name, v.c_str());
  }
  // Here -999 stands for no default and gives 0.
  return default_value == -999 ? 0 : default_value;
}

int MessageBox(const std::string& text, const std::string& title, unsigned style) {
  if (auto* box = ZKPM_UIPlatformMgr::MessageBoxFunction()) return box(text, title, style);
  // Batch policy: the text goes to standard error and the default button answers.
  std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
  const unsigned buttons = style & 0xF;
  // For example, style 0x104 is button set 4 with the second button as default, so the answer is
  // 7.
  const bool second = (style & 0x100) != 0;
  switch (buttons) {
    case 1: return second ? 2 : 1;  // OK/Cancel
    case 3: return second ? 7 : 6;  // Yes/No/Cancel
    case 4: return second ? 7 : 6;  // Yes/No
    default: return 1;
  }
}

}  // namespace zkfc
