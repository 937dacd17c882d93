// Helpers of the window layer that need no window types in their signatures.
#pragma once

#include "plat/api.h"

#include <functional>

namespace plat::ui {
// True on the GUI thread of a running application object.
PLAT_API bool OnGuiThread();
// Processes window-system events until done() answers true (a GUI-thread
// wait that keeps RunOnUiThread calls from other threads flowing).
PLAT_API void PumpUntil(const std::function<bool()>& done);
// Processes the window-system events waiting for the calling thread, once.
PLAT_API void PumpPending();
// True when the environment names a display (X or Wayland) and the
// offscreen platform is not asked for: a program may then show windows.
PLAT_API bool HaveDisplay();
}  // namespace plat::ui
