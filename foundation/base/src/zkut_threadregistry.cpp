#include "zkut_threadregistry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkli_list.h"
#include "zkst_arg.h"
#include "zkut_runtimehooks.h"
#include "zkut_environment.h"
#include "zkut_wiprouter.h"
#include "zkut_internal.h"
#include "zkut_workbench.h"

// Entries marked cancelled, kept with every mark, clear and removal under the
// registry lock: while it is 0 no thread is cancelled and CancelPressed, asked
// for every line a channel reads, answers without the lock and the search.
std::atomic<long> zkut::g_cancelled_entries{0};

namespace {

void Unmark(ZKUT_ThreadEntry& e) {
  if (!e.m_cancelled) return;
  e.m_cancelled = 0;
  zkut::g_cancelled_entries.fetch_sub(1, std::memory_order_release);
}

}  // namespace

namespace {

std::atomic<long> g_interval{60000};
// The monitor's sleep, cut short when the interval is set. Never destroyed:
// the monitor may still sleep when the process exits.
struct MonitorSleep {
  std::mutex mutex;
  std::condition_variable wake;
  unsigned long generation = 0;
};
MonitorSleep& Sleep() {
  static auto* s = new MonitorSleep;
  return *s;
}
// The monitor's thread object; the monitor runs for the registry that holds
// its entry (guarded by the process lock). A released workbench's monitor
// finds its entry gone and ends.
ZKUT_WinThread* g_monitor = nullptr;

bool HoldsMonitor(ZKLI_List& list, const ZKUT_WinThread* monitor) {
  if (!monitor) return false;
  for (ZKEL_Element* e = list.First(); e; e = list.Next())
    if (static_cast<ZKUT_ThreadEntry*>(e)->m_thread == monitor) return true;
  return false;
}

unsigned long Resolve(long id) { return id == 0 ? ZKUT_WinThread::CurrentThreadId() : static_cast<unsigned long>(id); }

template <class F>
void ForEach(ZKLI_List& list, F&& f) {
  std::vector<ZKUT_ThreadEntry*> entries;
  entries.reserve(static_cast<std::size_t>(list.Count()));
  for (ZKEL_Element* e = list.First(); e; e = list.Next()) entries.push_back(static_cast<ZKUT_ThreadEntry*>(e));
  for (ZKUT_ThreadEntry* e : entries)
    if (!f(*e)) break;
}

ZKUT_ThreadEntry* Find(ZKLI_List& list, unsigned long id) {
  ZKUT_ThreadEntry* found = nullptr;
  ForEach(list, [&](ZKUT_ThreadEntry& e) {
    if (e.m_system || e.m_threadId != id) return true;
    found = &e;
    return false;
  });
  return found;
}

// Every entry but the system's that thread_id names (-1: every thread), under
// the process lock; FALSE when there is no registry.
template <class F>
bool ForEachNamed(long thread_id, F&& visit) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return false;
  const bool all = thread_id == -1;
  const unsigned long id = all ? 0 : Resolve(thread_id);
  ForEach(*list, [&](ZKUT_ThreadEntry& e) {
    if (e.m_system || (!all && e.m_threadId != id)) return true;
    visit(e);
    return all;
  });
  return true;
}

}  // namespace

void ZKUT_ThreadRegistry::MonitorInterval(long milliseconds) {
  MonitorSleep& s = Sleep();
  {
    std::lock_guard lk(s.mutex);
    g_interval.store(milliseconds < 1 ? 1 : milliseconds);
    ++s.generation;
  }
  s.wake.notify_all();
}

bool ZKUT_ThreadRegistry::MonitorRunning() {
  zkfc::ProcessLockGuard g;
  return g_monitor != nullptr;
}
long ZKUT_ThreadRegistry::MonitorInterval() { return g_interval.load(); }

// Under the process lock: the monitor is the first thread started for a workbench.
void ZKUT_ThreadRegistry::StartMonitor() {
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list || HoldsMonitor(*list, g_monitor)) return;
  auto* self = new ZKUT_WinThread*(nullptr);
  auto* monitor = new ZKUT_WinThread(CheckThread, self);
  *self = monitor;
  g_monitor = monitor;
  if (!Start(monitor, ZKST_String("CheckThread"), 1)) {
    g_monitor = nullptr;
    delete self;
  }
}

// Appends the entry under the lock, then starts the thread. A thread that
// cannot be created leaves no entry behind.
unsigned long ZKUT_ThreadRegistry::Start(ZKUT_WinThread* thread, const ZKST_String& name, long system) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) {
    delete thread;
    return 0;
  }
  if (!system) StartMonitor();
  if (!thread->CreateThread(true)) {
    delete thread;
    return 0;
  }
  thread->AutoDelete(false);
  ZKUT_ThreadEntry fresh;
  fresh.m_name = name;
  auto* entry = static_cast<ZKUT_ThreadEntry*>(list->Append(&fresh));
  entry->m_thread = thread;
  entry->m_threadId = static_cast<uint32_t>(thread->ThreadId());
  thread->ResumeThread();
  entry->m_system = static_cast<int32_t>(system);
  return entry->m_threadId;
}

unsigned long ZKUT_ThreadRegistry::CreateThread(ZKUT_WinThread::Function function, void* argument,
                                                const ZKST_String& name, long system) {
  if (!ZKUT_Workbench::Exists() || !function) return 0;
  return Start(new ZKUT_WinThread(function, argument), name, system);
}

unsigned long ZKUT_ThreadRegistry::CreateThread(ZKUT_WinThread* (*factory)(), const ZKST_String& name, long system) {
  if (!ZKUT_Workbench::Exists() || !factory) return 0;
  ZKUT_WinThread* thread = factory();
  if (!thread) return 0;
  return Start(thread, name, system);
}

unsigned long ZKUT_ThreadRegistry::CreateThread(ZKUT_WinThread* thread, const ZKST_String& name, long delete_object) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list || !thread) return 0;
  StartMonitor();
  ZKUT_ThreadEntry fresh;
  fresh.m_name = name;
  auto* entry = static_cast<ZKUT_ThreadEntry*>(list->Append(&fresh));
  entry->m_thread = thread;
  entry->m_threadId = static_cast<uint32_t>(thread->ThreadId());
  entry->m_deleteObject = static_cast<int32_t>(delete_object);
  return entry->m_threadId;
}

unsigned long ZKUT_ThreadRegistry::CreateThread(const ZKST_String& name) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return 0;
  ZKUT_ThreadEntry fresh;
  fresh.m_threadId = static_cast<uint32_t>(ZKUT_WinThread::CurrentThreadId());
  fresh.m_name = name;
  list->Append(&fresh);
  return fresh.m_threadId;
}

// Runs until its workbench is released.
unsigned long ZKUT_ThreadRegistry::CheckThread(void* argument) {
  auto* self_slot = static_cast<ZKUT_WinThread**>(argument);
  if (!self_slot) return 0;
  MonitorSleep& s = Sleep();
  ZKUT_WinThread* self = nullptr;
  unsigned long generation = 0;
  bool first = true;
  for (;;) {
    if (!first) {
      std::unique_lock lk(s.mutex);
      s.wake.wait_for(lk, std::chrono::milliseconds(g_interval.load()), [&] { return s.generation != generation; });
    }
    zkfc::ProcessLockGuard g;
    const bool pass = !first;
    if (first) {
      self = *self_slot;
      delete self_slot;
      first = false;
    }
    // The wake count is taken while the registry is known to be alive, so a
    // release after this point always finds the monitor awake or waking.
    {
      std::lock_guard lk(s.mutex);
      generation = s.generation;
    }
    ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
    if (!list || !HoldsMonitor(*list, self)) {
      if (g_monitor == self) g_monitor = nullptr;
      return 0;
    }
    if (pass) CheckPass();
  }
}

void ZKUT_ThreadRegistry::CheckPass() {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return;
  std::vector<ZKUT_ThreadEntry*> ended;
  ForEach(*list, [&](ZKUT_ThreadEntry& e) {
    if (!e.m_system && e.m_thread && e.m_thread->ExitCode() != ZKUT_STILL_ACTIVE) ended.push_back(&e);
    return true;
  });
  for (ZKUT_ThreadEntry* e : ended) {
    if (e->m_deleteObject) delete e->m_thread;
    Unmark(*e);
    list->Delete(static_cast<ZKEL_Element*>(e));
  }
}

void ZKUT_ThreadRegistry::Forget(ZKLI_List& registry) {
  zkfc::ProcessLockGuard g;
  ForEach(registry, [](ZKUT_ThreadEntry& e) {
    if (e.m_deleteObject) delete e.m_thread;
    e.m_thread = nullptr;
    Unmark(e);
    return true;
  });
  registry.Purge();
}

unsigned long ZKUT_ThreadRegistry::ThreadStatus(long thread_id) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  unsigned long status = 7146;
  if (!list) return status;
  const unsigned long id = Resolve(thread_id);
  ForEach(*list, [&](ZKUT_ThreadEntry& e) {
    if (!e.m_system && e.m_threadId == id && e.m_thread) {
      const unsigned long code = e.m_thread->ExitCode();
      status = code == ZKUT_STILL_ACTIVE ? 7147 : code;
    }
    return true;
  });
  return status;
}

void ZKUT_ThreadRegistry::DeleteThread(long thread_id) {
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return;
  const auto id = static_cast<unsigned long>(thread_id);
  ZKUT_ThreadEntry* e = Find(*list, id);
  if (!e) return;
  if (e->m_deleteObject && e->m_thread && id != ZKUT_WinThread::CurrentThreadId()) delete e->m_thread;
  Unmark(*e);
  list->Delete(static_cast<ZKEL_Element*>(e));
}

// Every eligible thread is signalled and its message routed first; then each
// is marked and its statements interrupted. The routing runs without the
// registry lock, so that a progress window delivering the line on a thread
// of its own never waits for it; a routing that raises (the calling thread
// was cancelled already) leaves the threads unmarked.
void ZKUT_ThreadRegistry::SetCancelled(long thread_id) {
  std::vector<std::pair<unsigned long, std::string>> targets;
  if (!ForEachNamed(thread_id, [&](ZKUT_ThreadEntry& e) {
        if (!e.m_cancelled && e.m_cancelEnable >= 1) targets.emplace_back(e.m_threadId, e.m_name.Text());
      }))
    return;
  for (const auto& target : targets) {
    zkex_signal(7011, ZKST_String(target.second));
    ZKUT_WipRouter::WipMessage(7011, ZKST_Arg(target.second), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
  }
  for (const auto& target : targets) {
    {
      zkfc::ProcessLockGuard g;
      ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
      if (!list) return;
      ZKUT_ThreadEntry* e = Find(*list, target.first);
      if (!e || e->m_cancelled || e->m_cancelEnable < 1) continue;
      e->m_cancelled = 1;
      zkut::g_cancelled_entries.fetch_add(1, std::memory_order_release);
    }
    zkut::BreakConnections(target.first);
  }
}

void ZKUT_ThreadRegistry::Change(long thread_id, void (*change)(ZKUT_ThreadEntry&)) {
  ForEachNamed(thread_id, change);
}

void ZKUT_ThreadRegistry::ClearCancelled(long thread_id) {
  Change(thread_id, Unmark);
}
void ZKUT_ThreadRegistry::EnableCancel(long thread_id) {
  Change(thread_id, [](ZKUT_ThreadEntry& e) { ++e.m_cancelEnable; });
}
void ZKUT_ThreadRegistry::DisableCancel(long thread_id) {
  Change(thread_id, [](ZKUT_ThreadEntry& e) { --e.m_cancelEnable; });
}

long ZKUT_ThreadRegistry::IsCancelEnabled(long thread_id) {
  if (!ZKUT_Workbench::Exists()) return 0;
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return 0;
  ZKUT_ThreadEntry* e = Find(*list, Resolve(thread_id));
  return !e || e->m_cancelEnable >= 1 ? 1 : 0;
}

long ZKUT_ThreadRegistry::CancelPressed(long thread_id) {
  if (!ZKUT_Workbench::Exists() || zkut::g_cancelled_entries.load(std::memory_order_acquire) == 0) return 0;
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return 0;
  ZKUT_ThreadEntry* e = Find(*list, Resolve(thread_id));
  return e && e->m_cancelled ? 1 : 0;
}

std::vector<ZKUT_ThreadRegistry::Snapshot> ZKUT_ThreadRegistry::Entries() {
  std::vector<Snapshot> out;
  zkfc::ProcessLockGuard g;
  ZKLI_List* list = ZKUT_Workbench::ThreadRegistry();
  if (!list) return out;
  ForEach(*list, [&](ZKUT_ThreadEntry& e) {
    out.push_back({e.m_threadId, e.m_thread != nullptr, e.m_name.Text(), e.m_cancelled, e.m_cancelEnable, e.m_system,
                   e.m_deleteObject});
    return true;
  });
  return out;
}
