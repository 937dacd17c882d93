// The lock that lets one repository run at a time change the repository.
//
// On PostgreSQL the run's session holds an advisory lock, which the server
// gives back when the session ends, however its holder ended. On the
// embedded server the lock is the repository's lock row (KRV_LOCK: host,
// process id, the process's start and the time it took the lock), taken by
// one statement that inserts it only when there is none; a row whose holder
// was a process of this host that no longer runs is taken over.
//
// A run that finds the lock held waits for it up to the setting
// "lock_wait" (seconds, default 60), then refuses with message 26590.
#pragma once

#include <string>

class KRV_RepositoryLock {
 public:
  // Takes the lock on the calling thread's repository connection; throws
  // KRVMGR_K_ERROR after signalling 26590 when it stays held by another run.
  KRV_RepositoryLock();
  // Gives the lock back (a failure to do so is left to the server: the row
  // names a process that has ended, the advisory lock ends with its session).
  ~KRV_RepositoryLock();
  KRV_RepositoryLock(const KRV_RepositoryLock&) = delete;
  KRV_RepositoryLock& operator=(const KRV_RepositoryLock&) = delete;

 private:
  bool TryTake(std::string& holder);
  void Release();

  bool postgres_ = false;
  bool advisory_ = false;  // PostgreSQL: the session's advisory lock is held
  bool row_ = false;       // otherwise: the lock row is this run's
};
