/*
 * Runs a function through the installed UI backend, or directly on the calling thread when there
 * is no backend or it declines.
 */
#include "plat/ui/runonuithread.h"

#include <exception>
#include <mutex>

#include "uibackend.h"

namespace plat::ui {

std::mutex& Mu() {
  static std::mutex m;
  return m;
}

UiBackend& Backend() {
  static UiBackend b;
  return b;
}

void SetUiBackend(UiBackend backend) {
  std::lock_guard<std::mutex> g(Mu());
  Backend() = std::move(backend);
}

void RunOnUiThreadVoid(const std::function<void()>& fn) {
  std::function<bool(const std::function<void()>&)> run;
  {
    std::lock_guard<std::mutex> g(Mu());
    run = Backend().runOnUiThread;
  }
  if (!run) {
    fn();
    return;
  }
  // An exception is stored here and rethrown on the calling thread, so it never unwinds through
  // the backend.
  std::exception_ptr error;
  bool ran = run([&] {
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
  });
  // A backend may return false only if it did not run the function, or it would run twice.
  if (!ran) {
    fn();
    return;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace plat::ui
