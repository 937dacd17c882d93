#include "plat/ui/waitcursor.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace plat::ui {
namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
UiBackend& Backend() {
  static UiBackend b;
  return b;
}
std::atomic<int> g_depth{0};
}  // namespace

int WaitCursorDepth() { return g_depth.load(); }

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
  std::exception_ptr error;
  bool ran = run([&] {
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (!ran) {
    fn();
    return;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace plat::ui

namespace {
void Cursor(bool on) {
  std::function<void(bool)> f;
  {
    std::lock_guard<std::mutex> g(plat::ui::Mu());
    f = plat::ui::Backend().waitCursor;
  }
  if (f) f(on);
}
}  // namespace

CWaitCursor::CWaitCursor() {
  ++plat::ui::g_depth;
  Cursor(true);
}

CWaitCursor::~CWaitCursor() {
  if (active_) {
    --plat::ui::g_depth;
    Cursor(false);
  }
}

void CWaitCursor::Restore() {
  Cursor(false);
  Cursor(true);
}
