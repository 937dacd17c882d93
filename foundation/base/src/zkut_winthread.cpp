#include "zkut_winthread.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct ZKUT_WinThread::State {
  std::mutex mutex;
  std::condition_variable cv;
  unsigned long id = 0;
  bool started = false;
  bool resumed = false;
  bool ended = false;
  unsigned long exitCode = ZKUT_STILL_ACTIVE;
};

ZKUT_WinThread::ZKUT_WinThread(Function function, void* argument)
    : m_state(std::make_shared<State>()), m_function(function), m_argument(argument) {}

ZKUT_WinThread::ZKUT_WinThread() : m_state(std::make_shared<State>()) {}

// The thread keeps its state alive on its own, so the object may go first.
ZKUT_WinThread::~ZKUT_WinThread() = default;

unsigned long ZKUT_WinThread::Run() { return m_function ? m_function(m_argument) : 0; }

unsigned long ZKUT_WinThread::CurrentThreadId() {
  thread_local const unsigned long id = static_cast<unsigned long>(gettid());
  return id;
}

bool ZKUT_WinThread::CreateThread(bool suspended) {
  std::shared_ptr<State> state = m_state;
  {
    std::lock_guard g(state->mutex);
    if (state->started) return false;
    state->resumed = !suspended;
  }
  try {
    Function function = m_function;
    void* argument = m_argument;
    std::thread t([this, state, function, argument] {
      {
        std::unique_lock g(state->mutex);
        state->id = CurrentThreadId();
        state->started = true;
        state->cv.notify_all();
        state->cv.wait(g, [&] { return state->resumed; });
      }
      // The function form does not touch the object, which may be deleted first.
      unsigned long code = function ? function(argument) : Run();
      std::lock_guard g(state->mutex);
      state->exitCode = code;
      state->ended = true;
    });
    t.detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock g(state->mutex);
  state->cv.wait(g, [&] { return state->started; });
  return true;
}

void ZKUT_WinThread::ResumeThread() {
  std::lock_guard g(m_state->mutex);
  m_state->resumed = true;
  m_state->cv.notify_all();
}

unsigned long ZKUT_WinThread::ThreadId() const {
  std::lock_guard g(m_state->mutex);
  return m_state->id;
}

unsigned long ZKUT_WinThread::ExitCode() const {
  std::lock_guard g(m_state->mutex);
  return m_state->ended ? m_state->exitCode : ZKUT_STILL_ACTIVE;
}
