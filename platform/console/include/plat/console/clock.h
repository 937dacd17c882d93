// The console's clock: the job system asks it for the time, tests set it.
#pragma once

#include "plat/api.h"

#include <ctime>

namespace plat::console {

class PLAT_API Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the epoch.
  virtual std::time_t Now() const = 0;
};

class PLAT_API SystemClock : public Clock {
 public:
  std::time_t Now() const override { return std::time(nullptr); }
};

// A clock that stands still until told to move.
class PLAT_API ManualClock : public Clock {
 public:
  explicit ManualClock(std::time_t start) : now_(start) {}
  std::time_t Now() const override { return now_; }
  void Set(std::time_t t) { now_ = t; }
  void Advance(std::time_t seconds) { now_ += seconds; }

 private:
  std::time_t now_;
};

}  // namespace plat::console
