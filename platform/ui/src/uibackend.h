// The window-system backend the layer was given, and the lock that guards it.
#pragma once

#include <mutex>

#include "plat/ui/runonuithread.h"

namespace plat::ui {
std::mutex& Mu();
UiBackend& Backend();
}  // namespace plat::ui
