// The process-wide re-entrant lock of the workbench. A holder takes the lock
// for its lifetime, and does nothing before Init and after Release.
#pragma once

#include "zkfc_api.h"

#include <atomic>

class ZKFC_API ZKUT_Lock {
 public:
  ZKUT_Lock();
  ~ZKUT_Lock();
  ZKUT_Lock(const ZKUT_Lock&) : ZKUT_Lock() {}
  ZKUT_Lock& operator=(const ZKUT_Lock&) { return *this; }

  static void Init();
  static void Release();
  static bool IsInitialized() { return m_cs.load() != 0; }

  // Non-zero while the lock exists. The lock itself is the library's process
  // lock, which outlives every holder.
  static std::atomic<int> m_cs;

 private:
  bool m_held = false;
};
