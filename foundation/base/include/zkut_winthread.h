// A thread object in the manner of the window framework: created suspended,
// resumed once, with an operating-system id and an exit code that reads 259
// while the thread runs. Subclasses give the thread's body in Run.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <memory>

inline constexpr unsigned long ZKUT_STILL_ACTIVE = 259;

class ZKFC_API ZKUT_WinThread {
 public:
  using Function = unsigned long (*)(void* argument);

  // A thread that runs function(argument).
  ZKUT_WinThread(Function function, void* argument);
  virtual ~ZKUT_WinThread();
  ZKUT_WinThread(const ZKUT_WinThread&) = delete;
  ZKUT_WinThread& operator=(const ZKUT_WinThread&) = delete;

  // Starts the operating-system thread suspended; false when it cannot be
  // created. The id is known once this answers true.
  bool CreateThread(bool suspended = true);
  void ResumeThread();
  unsigned long ThreadId() const;
  // The exit code, or 259 while the thread runs (or was never resumed).
  unsigned long ExitCode() const;
  bool AutoDelete() const { return m_autoDelete; }
  void AutoDelete(bool value) { m_autoDelete = value; }

  // The calling thread's operating-system id.
  static unsigned long CurrentThreadId();

 protected:
  // A thread of a subclass: its body is Run.
  ZKUT_WinThread();
  virtual unsigned long Run();

 private:
  struct State;
  std::shared_ptr<State> m_state;
  Function m_function = nullptr;
  void* m_argument = nullptr;
  bool m_autoDelete = true;
};
