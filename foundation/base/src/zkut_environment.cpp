#include "zkut_environment.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

#include "plat/registry.h"
#include "plat/resources.h"
#include "zkdb_connection.h"
#include "zkut_internal.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"
#include "zkwr_report_log.h"

namespace {

std::atomic<ZKUT_Environment*>& TheEnvironment() {
  static std::atomic<ZKUT_Environment*> current{&ZKUT_Environment::Default()};
  return current;
}

std::string Upper(const std::string& s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

}  // namespace

ZKUT_Environment::~ZKUT_Environment() = default;

ZKUT_Environment& ZKUT_Environment::Default() {
  static auto* environment = new ZKUT_Environment;
  return *environment;
}

bool ZKUT_Environment::FindSetting(const std::string& name, std::string& value) {
  if (ZKUT_Workbench::Exists()) {
    ZKST_String text;
    if (ZKUT_Workbench::LookupRegistry(ZKST_String(name), text)) {
      value = text.Text();
      return true;
    }
  } else {
    try {
      if (auto v = plat::reg::QueryString(plat::reg::Root::LocalMachine, zkut::kRootKey, Upper(name))) {
        value = v->substr(0, v->find('\0'));
        return true;
      }
    } catch (const std::exception& e) {
      zkut::Notice(std::string("ZK: ") + e.what());
    }
  }
  if (const char* e = std::getenv(name.c_str())) {
    value = e;
    return true;
  }
  return false;
}

bool ZKUT_Environment::LoadString(unsigned long number, std::string& text) {
  const plat::res::ResourceLibrary* lib = zkut::WorkbenchResources();
  if (!lib) {
    try {
      lib = plat::res::LoadResourceLibrary("ZKFCUS");
    } catch (const std::exception& e) {
      zkut::Notice(std::string("ZK: ") + e.what());
      return false;
    }
  }
  if (!lib) return false;
  const std::string* s = lib->FindString(static_cast<int>(number));
  if (!s) return false;
  text = *s;
  return true;
}

void ZKUT_Environment::PrintToLog(const std::string&) {}

long ZKUT_Environment::WipFlags() {
  if (!ZKUT_Workbench::Exists()) return 0;
  return (ZKUT_Workbench::IsWipBatch() ? 1 : 0) | (ZKUT_Workbench::IsWipWindow() ? 2 : 0) |
         (ZKUT_Workbench::IsWipLogFile() ? 4 : 0) | (ZKUT_Workbench::IsWipLogTable() ? 8 : 0);
}

ZKUT_LogWriter* ZKUT_Environment::NewLogWriter(const ZKST_String& file_name) { return new ZKWR_ReportLog(file_name); }

bool ZKUT_Environment::IsCancelEnabled(long thread) { return ZKUT_ThreadRegistry::IsCancelEnabled(thread) != 0; }
bool ZKUT_Environment::CancelPressed(long thread) { return ZKUT_ThreadRegistry::CancelPressed(thread) != 0; }
void ZKUT_Environment::SetCancelled(long thread) { ZKUT_ThreadRegistry::SetCancelled(thread); }
void ZKUT_Environment::BreakConnections(unsigned long thread) {
  ZKDB_Connection::BreakTarget(thread);
  ZKDB_Connection::BreakRepository(thread);
}

ZKUT_Environment& ZKUT_Workbench::Environment() { return *TheEnvironment().load(std::memory_order_acquire); }

std::atomic<bool> zkut::g_environment_replaced{false};

ZKUT_ScopedEnvironment::ZKUT_ScopedEnvironment(ZKUT_Environment& environment)
    : m_previous(TheEnvironment().exchange(&environment, std::memory_order_acq_rel)) {
  zkut::g_environment_replaced.store(&environment != &ZKUT_Environment::Default(), std::memory_order_release);
}

ZKUT_ScopedEnvironment::~ZKUT_ScopedEnvironment() {
  TheEnvironment().store(m_previous, std::memory_order_release);
  zkut::g_environment_replaced.store(m_previous != &ZKUT_Environment::Default(), std::memory_order_release);
}
