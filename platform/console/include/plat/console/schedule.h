// A job's schedule string, as the schedule control writes it.
//
//   "/R=I"                                   run at once
//   "/R=O/SD=YYYYMMDD/ST=HH:MM"              once
//   "/R=D/IN=NN/SD=.../ST=..."               every NN days
//   "/R=H/IN=HH:MM/SD=.../ST=..."            every HH hours and MM minutes
//   "/R=W/DAY=d,d,.../SD=.../ST=..."         on week days (0 Sunday .. 6 Saturday)
//   "/R=M/DAY=n,n,.../SD=.../ST=..."         on days of the month (1 .. 31)
// Every kind but I may add "/ED=YYYYMMDD" (and then "/ET=HH:MM"; without it
// the end is the end of that day) and "/GMT" (the times are GMT, else local).
#pragma once

#include "plat/api.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::console {

class PLAT_API Schedule {
 public:
  enum class Kind { Immediate, Once, Daily, Hourly, Weekly, Monthly };

  // The schedule, or nullopt with the reason in *error.
  static std::optional<Schedule> Parse(std::string_view text, std::string* error);

  Kind kind() const { return kind_; }
  bool repeats() const { return kind_ != Kind::Immediate && kind_ != Kind::Once; }

  // The first run time at or after `from` (for the first run) or strictly
  // after `after` (for later runs); nullopt when no run is left.
  std::optional<std::time_t> FirstRun(std::time_t from) const;
  std::optional<std::time_t> NextRun(std::time_t after) const;

 private:
  std::time_t MakeTime(int y, int mo, int d, int h, int mi) const;
  void Split(std::time_t t, struct std::tm* out) const;
  std::optional<std::time_t> Candidate(std::time_t notBefore, bool strict) const;

  Kind kind_ = Kind::Immediate;
  int startY_ = 0, startMo_ = 0, startD_ = 0, startH_ = 0, startMi_ = 0;
  bool hasEnd_ = false;
  int endY_ = 0, endMo_ = 0, endD_ = 0, endH_ = 23, endMi_ = 59;
  int intervalDays_ = 0, intervalMinutes_ = 0;
  std::vector<int> days_;
  bool gmt_ = false;
};

}  // namespace plat::console
