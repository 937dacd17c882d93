// The wait cursor, and calls onto the GUI thread. Both work without a window
// system: the cursor is then only counted and the call made directly.
#pragma once

#include "plat/api.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class PLAT_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after a box replaced it.
  void Restore();

 private:
  bool active_ = true;
};

namespace plat::ui {

// How many wait cursors are up.
PLAT_API int WaitCursorDepth();

// The window-system side of the wait cursor and of RunOnUiThread.
struct PLAT_API UiBackend {
  std::function<void(bool on)> waitCursor;
  // Runs fn on the GUI thread and waits; false when there is no GUI thread.
  std::function<bool(const std::function<void()>& fn)> runOnUiThread;
};
PLAT_API void SetUiBackend(UiBackend backend);

// Runs fn on the GUI thread and waits for it: directly when called on that
// thread (or when there is none), else as a blocking queued call. Exceptions
// thrown by fn reach the caller.
PLAT_API void RunOnUiThreadVoid(const std::function<void()>& fn);

template <class F>
auto RunOnUiThread(F&& fn) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    RunOnUiThreadVoid([&] { fn(); });
  } else {
    std::optional<R> out;
    RunOnUiThreadVoid([&] { out.emplace(fn()); });
    return std::move(*out);
  }
}

}  // namespace plat::ui
