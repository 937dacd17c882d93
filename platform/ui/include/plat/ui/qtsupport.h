// Helpers of the window layer that need no window types in their signatures.
#pragma once

#include <functional>

namespace plat::ui {
// True on the GUI thread of a running application object.
bool OnGuiThread();
// Processes window-system events until done() answers true (a GUI-thread
// wait that keeps RunOnUiThread calls from other threads flowing).
void PumpUntil(const std::function<bool()>& done);
}  // namespace plat::ui
