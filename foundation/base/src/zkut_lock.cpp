#include "zkut_lock.h"

#include "zkfc_hooks.h"

// The lock is the library's process lock (the base's recursive mutex), so a
// holder taken before Release unlocks the same mutex after it.
std::atomic<int> ZKUT_Lock::m_cs{0};

ZKUT_Lock::ZKUT_Lock() {
  if (m_cs.load()) {
    zkfc::ProcessLock();
    m_held = true;
  }
}

ZKUT_Lock::~ZKUT_Lock() {
  if (m_held) zkfc::ProcessUnlock();
}

void ZKUT_Lock::Init() { m_cs.store(1); }

void ZKUT_Lock::Release() { m_cs.store(0); }
