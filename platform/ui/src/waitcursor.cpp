/*
 * Counts live wait cursors and tells the UI backend, if it has a callback, to switch the cursor as
 * CWaitCursor objects come and go.
 */
#include "plat/ui/waitcursor.h"

#include <atomic>
#include <mutex>

#include "uibackend.h"

namespace plat::ui {
namespace {
std::atomic<int> g_depth{0};
}  // namespace

int WaitCursorDepth() { return g_depth.load(); }

}  // namespace plat::ui

namespace {
void Cursor(bool on) {
  std::function<void(bool)> f;
  {
    // The callback is copied under the lock and called after its release.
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

// Switches off and on again without touching the depth.
void CWaitCursor::Restore() {
  Cursor(false);
  Cursor(true);
}
