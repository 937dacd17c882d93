// A window's timer: calls its handler on the user-interface thread every
// interval until it is killed or destroyed.
#pragma once

#include <functional>
#include <memory>

#include "plat/api.h"
#include "plat/ui/types.h"

namespace plat::ui {

class PLAT_API WindowTimer {
 public:
  WindowTimer();
  ~WindowTimer();
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;

  // Sets (or resets) the timer; the handler runs once per interval.
  void Set(UINT milliseconds, std::function<void()> handler);
  void Kill();
  bool IsSet() const;
  UINT GetInterval() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat::ui
