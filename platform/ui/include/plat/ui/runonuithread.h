// Calls onto the GUI thread. Without a window system the call is made directly.
#pragma once

#include "plat/api.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace plat::ui {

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
