#include "zkut_workbench.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "zkex_exception.h"
#include "zkdb_connection.h"
#include "zkdb_logtable.h"
#include "zkfc_hooks.h"
#include "zkfl_fileservices.h"
#include "zkmm_message.h"
#include "zknlscontext.h"
#include "zkut_internal.h"
#include "zkut_threadregistry.h"
#include "plat/resources.h"

namespace {

[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

ZKST_String Title() {
  ZKST_String t;
  if (ZKUT_Workbench::m_current) t = ZKUT_Workbench::m_current->Name();
  return t;
}

void ShowMessage(const ZKST_String& text) { zkfc::MessageBox(text.Text(), Title().Text(), 0x10); }

long CurrentThread() { return static_cast<long>(::syscall(SYS_gettid)); }

void ReleaseAtExit() { ZKUT_Workbench::Release(); }
void DisconnectAtExit() {
  try {
    ZKDB_Connection::DisconnectRepository();
    ZKDB_Connection::DisconnectTargetAll();
  } catch (...) {
  }
}

// At load: the release of the workbench at process exit.
struct LoadTime {
  LoadTime() { std::atexit(ReleaseAtExit); }
} g_load_time;

thread_local bool t_in_error_handler = false;

void CountClients() {
  zkut::g_client_count.store(static_cast<size_t>(ZKUT_Workbench::ClientCount()), std::memory_order_release);
}

}  // namespace

namespace {
// The loaded language resource library, kept until the end of Release so
// that the exit hooks still find the workbench's texts.
std::atomic<void*> g_resources{nullptr};

}  // namespace

const plat::res::ResourceLibrary* zkut::WorkbenchResources() {
  return static_cast<const plat::res::ResourceLibrary*>(g_resources.load());
}

// ---- life cycle ----

ZKUT_Workbench::ZKUT_Workbench() : m_main_thread(CurrentThread()) { m_slots.reserve(5); }

ZKUT_Workbench::~ZKUT_Workbench() = default;

void ZKUT_Workbench::Initialize() {
  zkfc::ProcessLockGuard guard;
  if (m_wb) return;
  auto* wb = new ZKUT_Workbench;
  ZKUT_Lock::Init();
  wb->m_resources = LoadResourceDLL(ZKST_String("ZKFC"), ZKST_String());
  g_resources.store(wb->m_resources);
  m_wb = wb;
  static bool exit_handler = false;
  if (!exit_handler) {
    std::atexit(DisconnectAtExit);
    exit_handler = true;
  }
  std::set_new_handler(ErrorHandler);
}

void ZKUT_Workbench::Release() {
  ZKUT_Workbench* wb;
  {
    zkfc::ProcessLockGuard guard;
    wb = m_wb;
    if (!wb) return;
    m_wb = nullptr;
    m_current = nullptr;
    CountClients();
    ZKUT_Lock::Release();
  }
  // The thread objects the registry owns are deleted, and the monitor is
  // woken so that it sees the workbench gone and ends.
  ZKUT_ThreadRegistry::Forget(wb->m_threads);
  ZKUT_ThreadRegistry::MonitorInterval(ZKUT_ThreadRegistry::MonitorInterval());
  for (auto it = wb->m_slots.rbegin(); it != wb->m_slots.rend(); ++it) {
    (*it)->Exit();
    delete *it;
  }
  wb->m_slots.clear();
  {
    zkfc::ProcessLockGuard guard;
    if (!m_wb) g_resources.store(nullptr);
  }
  wb->m_resources = nullptr;
  delete wb;
}

void* ZKUT_Workbench::LoadResourceDLL(const ZKST_String& base, const ZKST_String& language) {
  ZKST_String lang = language;
  if (!lang.IsNotEmpty()) lang = ZKNLSContext::LanguageSymbol();
  const std::string first = base.Text() + lang.Text();
  std::string error;
  auto load = [&](const std::string& name) -> const plat::res::ResourceLibrary* {
    try {
      const plat::res::ResourceLibrary* lib = plat::res::LoadResourceLibrary(name);
      if (!lib && error.empty())
        error = "The resource library " + name + " was not found in " + plat::res::ResourceRoot();
      return lib;
    } catch (const std::exception& e) {
      if (error.empty()) error = e.what();
      return nullptr;
    }
  };
  const plat::res::ResourceLibrary* lib = load(first);
  if (!lib && lang.Text() != "US") lib = load(base.Text() + "US");
  if (lib) return const_cast<plat::res::ResourceLibrary*>(lib);
  ZKST_String text;
  std::string t7096;
  if (zkfc::LoadString(7096, t7096))
    text.Format(ZKST_String(t7096), ZKST_Arg(first));
  else
    text.Format(ZKST_String("ZK-%1: Unable to load resource dll : %2"), ZKST_Arg("7096"), ZKST_Arg(first));
  text += "\r\n";
  text += error.c_str();
  zkfc::MessageBox(text.Text(), "ZK", 0x10);
  EndProcess(0);
}

// ---- clients ----

void ZKUT_Workbench::Register(const ZKUT_Client& client) {
  zkfc::ProcessLockGuard guard;
  Initialize();
  ZKUT_Workbench& wb = *m_wb;
  if (wb.m_slots.empty()) {
    auto* lib = new ZKUT_Client;
    lib->Name("ZK workbench");
    lib->Version(ZKST_String("1.5.5"));
    lib->Facility(ZKST_String("ZKLIB"));
    lib->Subkey(ZKST_String("ZKLIB1.5.5"));
    lib->Home(ZKST_String("home"));
    wb.m_slots.push_back(lib);
    CountClients();
  }
  ZKUT_Client& library = *wb.m_slots[0];
  auto* copy = new ZKUT_Client(client);
  wb.m_slots.push_back(copy);
  m_current = copy;
  CountClients();
  ZKUT_Client& current = *copy;

  // The log file.
  ZKST_String log_name = client.LogFile();
  if (!log_name.IsNotEmpty()) Getenv(ZKST_String("startlog"), log_name, ZKST_String("-999"));
  if (!log_name.IsNotEmpty())
    log_name = wb.m_log_file_name;
  else if (client.LogFileArg1().IsNotEmpty())
    log_name.Format(ZKST_String(log_name), ZKST_Arg(client.LogFileArg1()));
  ZKUT_LogWriter* writer = Environment().NewLogWriter(log_name);
  current.Report(writer);

  char host[64] = {};
  ZKST_String computer;
  if (::gethostname(host, sizeof host) == 0 && host[sizeof host - 1] == '\0' && std::strlen(host) < 16)
    computer = host;
  else
    computer.Format(7189UL);
  ZKST_String title, margin, separator;
  title.Format(7170UL);
  margin.Format(7171UL);
  separator.Format(7187UL);
  ZKUT_LogWriter::Pair pairs[3];
  pairs[0].label.Format(7185UL);
  pairs[0].value = computer;
  pairs[1].label.Format(7186UL);
  pairs[1].value = log_name;
  writer->StandardHeader(title, ZKST_String(), margin, pairs, separator);

  try {
    ZKST_String dir;
    ZKFL_FileServices::ExtractFilename(dir, log_name,
                                       ZKFL_FileServices::PART_DRIVE | ZKFL_FileServices::PART_DIRECTORY);
    if (dir.IsNotEmpty()) ::mkdir(dir.c_str(), 0777);
    writer->Open();
  } catch (...) {
    ZKST_String text;
    text.Format(7169UL, ZKST_Arg(log_name), ZKST_Arg(current.Name()));
    ShowMessage(text);
    EndProcess(1);
  }

  writer->Write(ZKST_String());
  writer->Write(ZKST_String());
  current.SetWipLogFile();
  Banner(library, true);
  Banner(current, false);

  const struct {
    const char* name;
    long bit;
  } wip[] = {{"wip_batch", ZKUT_Client::WIP_BATCH},
             {"wip_logfile", ZKUT_Client::WIP_LOGFILE},
             {"wip_logtable", ZKUT_Client::WIP_LOGTABLE},
             {"wip_window", ZKUT_Client::WIP_WINDOW}};
  for (const auto& w : wip) {
    if (GetEnvInt(ZKST_String(w.name), 0))
      current.SetWipFlag(w.bit);
    else
      current.ClearWipFlag(w.bit);
  }

  if (wb.m_threads.Count() == 0) {
    ZKST_String name;
    name.Format(7809UL);
    ZKUT_ThreadRegistry::CreateThread(name);
  }
}

void ZKUT_Workbench::Banner(ZKUT_Client& x, bool library_block) {
  const ZKST_String empty;
  if (library_block) {
    PrintToLog(7174);
    PrintToLog(empty);
  }
  PrintToLog(7172);
  PrintToLog(empty);
  PrintToLog(7178);
  PrintToLog(empty);
  PrintToLog(7182, ZKST_Arg(x.Name()), ZKST_Arg(x.Version()), ZKST_Arg(x.Facility()));
  PrintToLog(7183, ZKST_Arg(x.Subkey()));
  PrintToLog(empty);
  PrintToLog(7175);
  HomeCheck(x);
  PrintToLog(empty);
  PrintToLog(7184, ZKST_Arg(x.Name()));
  PrintToLog(empty);
  PrintToLog(7172);
  PrintToLog(empty);
}

void ZKUT_Workbench::HomeCheck(ZKUT_Client& x) {
  ZKST_String path;
  Getpath(x.Home(), path, ZKST_String("-999"));
  if (path.IsNotEmpty()) {
    PrintToLog(7177, ZKST_Arg(x.Home()), ZKST_Arg(path));
    return;
  }
  ZKST_String text;
  text.Format(7176UL, ZKST_Arg(x.Home()), ZKST_Arg(m_current ? m_current->Name() : ZKST_String()));
  WriteLogLine(text);
  ShowMessage(text);
  if (m_current && m_current->Report()) m_current->Report()->Close();
  EndProcess(1);
}

void ZKUT_Workbench::UnRegister(const ZKST_String& name) {
  ZKUT_Client* removed = nullptr;
  {
    zkfc::ProcessLockGuard guard;
    if (!m_wb) return;
    auto& slots = m_wb->m_slots;
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if ((*it)->Name().Text() == name.Text()) {
        removed = *it;
        slots.erase(it);
        break;
      }
    }
    m_current = slots.empty() ? nullptr : slots.back();
    CountClients();
    if (slots.empty()) Release();
  }
  if (removed) {
    // The client's clean-up is due now: nothing else would run its exit hooks.
    removed->Exit();
    delete removed;
  }
}

void ZKUT_Workbench::UnRegister(long message) {
  ZKST_String name;
  name.Format(static_cast<unsigned long>(message));
  UnRegister(name);
}

long ZKUT_Workbench::ClientCount() {
  ZKUT_Lock lock;
  return m_wb ? static_cast<long>(m_wb->m_slots.size()) : 0;
}

ZKUT_Client* ZKUT_Workbench::Client(long slot) {
  ZKUT_Lock lock;
  if (!m_wb || slot < 0 || slot >= static_cast<long>(m_wb->m_slots.size())) return nullptr;
  return m_wb->m_slots[static_cast<size_t>(slot)];
}

ZKLI_List* ZKUT_Workbench::ThreadRegistry() { return m_wb ? &m_wb->m_threads : nullptr; }

void ZKUT_Workbench::RefreshClients() {
  std::vector<ZKUT_Client*> clients;
  {
    ZKUT_Lock lock;
    if (m_wb) clients = m_wb->m_slots;
  }
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if ((*it)->Refresh(nullptr)) break;
}

// The number of registered clients (the workbench's slots, 0 without one),
// set under the lock with every change: Refresh skips the lock and the copy
// while it is 0.
std::atomic<size_t> zkut::g_client_count{0};

void ZKUT_Workbench::RefreshBusy() {
  if (zkut::g_client_count.load(std::memory_order_acquire) != 0) RefreshClients();
  ZKUT_Environment& env = Environment();
  if (&env == &ZKUT_Environment::Default()) {
    // The registry's answers are plain reads, and the pressed one needs no
    // lock while no thread is cancelled: it is asked first.
    if (ZKUT_ThreadRegistry::CancelPressed(0) && ZKUT_ThreadRegistry::IsCancelEnabled(0)) throw ZKEX_Warning(7011);
    return;
  }
  if (env.IsCancelEnabled(0) && env.CancelPressed(0)) throw ZKEX_Warning(7011);
}

// ---- log ----

long ZKUT_Workbench::TestWip(long mask) {
  if (ZKUT_HideWip::IsHidden()) return 0;
  ZKUT_Lock lock;
  return m_wb && m_current ? m_current->IsWipFlag(mask) : 0;
}

void ZKUT_Workbench::SetWipBit(long bit, long v) {
  ZKUT_Lock lock;
  if (!m_wb || !m_current) return;
  if (v)
    m_current->SetWipFlag(bit);
  else
    m_current->ClearWipFlag(bit);
}

void ZKUT_Workbench::PrintToLog(long message, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                const ZKST_Arg& a4, const ZKST_Arg& a5) {
  if (!IsWipLog()) return;
  ZKST_String format;
  format.LoadMessage(static_cast<unsigned long>(message));
  PrintToLog(format, a1, a2, a3, a4, a5);
}

void ZKUT_Workbench::PrintToLog(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                const ZKST_Arg& a4, const ZKST_Arg& a5) {
  if (!IsWipLog()) return;
  ZKUT_Lock lock;
  ZKST_String text;
  text.Format(format, a1, a2, a3, a4, a5);
  WriteLogLine(text);
}

void ZKUT_Workbench::WriteLogLine(ZKST_String& text) {
  ZKUT_Lock lock;
  if (!m_wb || !m_current) return;
  StripCarriageReturns(text);
  if (text.Text().find('@') != std::string::npos) {
    std::string shown = text.Text();
    zkut::MaskConnectStrings(shown);
    text = std::move(shown);
  }
  if (m_current->IsWipLogFile() && m_current->Report()) m_current->Report()->Write(text);
  ZKDB_LogTable::WipLogTableEntry(text, 0);
}

ZKST_String& ZKUT_Workbench::StartLog() { return m_wb->m_log_file_name; }

// ---- process handlers ----

void ZKUT_Workbench::ErrorHandler() {
  // Making the exception allocates: a failure inside it is a plain bad_alloc.
  if (t_in_error_handler) throw std::bad_alloc();
  t_in_error_handler = true;
  struct Reset {
    ~Reset() { t_in_error_handler = false; }
  } reset;
  throw ZKEX_VirtualMemoryError();
}

void ZKUT_Workbench::TrapCtrlC(int) {
  ZKUT_Environment& env = Environment();
  if (env.IsCancelEnabled(0)) env.SetCancelled(0);
}

// ---- accessors ----

ZKST_String& ZKUT_Workbench::ProductName(ZKST_String& out) {
  ZKUT_Lock lock;
  if (m_wb && m_current) out = m_current->Name();
  return out;
}

ZKST_String& ZKUT_Workbench::ProductFacility(ZKST_String& out) {
  ZKUT_Lock lock;
  if (m_wb && m_current) out = m_current->Facility();
  return out;
}

ZKST_String& ZKUT_Workbench::ProductVersion(ZKST_String& out) {
  ZKUT_Lock lock;
  if (m_wb && m_current) out = m_current->Version();
  return out;
}

ZKST_String& ZKUT_Workbench::Symbol(long code, ZKST_String& out) {
  out.LoadMessage(static_cast<unsigned long>(MapSymbol(code)));
  return out;
}

void ZKUT_Workbench::SetUser(const ZKST_String& user) {
  ZKUT_Lock lock;
  if (m_wb) m_wb->m_user = user;
}

ZKST_String& ZKUT_Workbench::GetUser(ZKST_String& out) {
  ZKUT_Lock lock;
  if (m_wb) out = m_wb->m_user;
  return out;
}

void ZKUT_Workbench::SetDebugFlags(const ZKST_String& flags) {
  ZKUT_Lock lock;
  if (m_wb && m_current) m_current->DebugFlags(flags);
}

long ZKUT_Workbench::ThreadId() { return m_wb ? m_wb->m_main_thread : 0; }

void ZKUT_Workbench::SessionId(long id) {
  ZKUT_Lock lock;
  if (m_wb && m_current) m_current->SessionId(id);
}

long ZKUT_Workbench::SessionId() {
  ZKUT_Lock lock;
  return m_wb && m_current ? m_current->SessionId() : 0;
}

void ZKUT_Workbench::Sleep(long seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 1000));
}

#define ZKUT_CURRENT_CALL(call) \
  ZKUT_Lock lock;               \
  if (m_wb && m_current) m_current->call

void ZKUT_Workbench::SetCancelCallback(const ZKUT_Cancel& hook) { ZKUT_CURRENT_CALL(SetCancelCallback(hook)); }
void ZKUT_Workbench::RemoveCancelCallback() { ZKUT_CURRENT_CALL(RemoveCancelCallback()); }
void ZKUT_Workbench::SetExitCallback(const ZKUT_Exit& hook) { ZKUT_CURRENT_CALL(SetExitCallback(hook)); }
void ZKUT_Workbench::SetDumpCallback(const ZKUT_Dump& hook) { ZKUT_CURRENT_CALL(SetDumpCallback(hook)); }
void ZKUT_Workbench::SetRefreshCallback(const ZKUT_Refresh& hook) { ZKUT_CURRENT_CALL(SetRefreshCallback(hook)); }
void ZKUT_Workbench::SetFatalCallback(const ZKUT_Fatal& hook) { ZKUT_CURRENT_CALL(SetFatalCallback(hook)); }
#undef ZKUT_CURRENT_CALL

const ZKST_String& ZKUT_Workbench::HomeKey() { return m_wb->m_root; }
