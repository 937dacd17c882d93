// The operations on the workbench's registry of the threads that take part
// in the foundation's work, with their per-thread cancel state, and the
// monitor thread "CheckThread" that forgets ended threads. Without a
// workbench every operation does nothing and answers its no-workbench value.
// Thread ids: 0 is the calling thread, -1 every registered thread (where an
// operation says so). Every walk of the registry holds the process lock.
#pragma once

#include "zkfc_api.h"

#include <string>
#include <vector>

#include "zkut_threadentry.h"
#include "zkut_winthread.h"

class ZKLI_List;

class ZKFC_API ZKUT_ThreadRegistry {
 public:
  // Starts function(argument) and registers it; the first start also starts
  // the monitor. Answers the thread id, 0 without a workbench or when the
  // thread cannot be created.
  static unsigned long CreateThread(ZKUT_WinThread::Function function, void* argument, const ZKST_String& name,
                                    long system);
  // Creates a thread object with the factory, starts it and registers it.
  static unsigned long CreateThread(ZKUT_WinThread* (*factory)(), const ZKST_String& name, long system);
  // Registers a thread object whose thread the caller has created.
  static unsigned long CreateThread(ZKUT_WinThread* thread, const ZKST_String& name, long delete_object);
  // Registers the calling thread by name, without a thread object.
  static unsigned long CreateThread(const ZKST_String& name);

  static void DeleteThread(long thread_id);
  // 7146 when there is no such thread with a thread object, 7147 while it
  // runs, else its exit code.
  static unsigned long ThreadStatus(long thread_id);
  static void SetCancelled(long thread_id);
  static void ClearCancelled(long thread_id);
  static void EnableCancel(long thread_id);
  static void DisableCancel(long thread_id);
  static long IsCancelEnabled(long thread_id);
  static long CancelPressed(long thread_id);

  // The monitor's body and one pass of it.
  static unsigned long CheckThread(void* argument);
  static void CheckPass();
  // The monitor's sleep between passes in milliseconds (60000 unless
  // changed); setting it also wakes the monitor at once.
  static void MonitorInterval(long milliseconds);
  // Whether a monitor runs (it ends at its first wake after its workbench is released).
  static bool MonitorRunning();
  static long MonitorInterval();

  // Forgets every entry of a registry, deleting the thread objects it owns
  // (for the workbench's release).
  static void Forget(ZKLI_List& registry);

  // A copy of the registered entries in order, with their full state.
  struct Snapshot {
    unsigned long threadId;
    bool hasObject;
    std::string name;
    long cancelled, cancelEnable, system, deleteObject;
  };
  static std::vector<Snapshot> Entries();


 private:
  static unsigned long Start(ZKUT_WinThread* thread, const ZKST_String& name, long system);
  static void StartMonitor();
  static void Change(long thread_id, void (*change)(ZKUT_ThreadEntry&));
};
