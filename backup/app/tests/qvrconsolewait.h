// The console of a test fixture started as the program starts its own: due
// jobs run on the console's thread and its notifications reach the document
// on the test's thread, through the program's host (QvrConsoleHost). Tests
// wait for the jobs' ends; none runs a job itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "plat/console/console.h"
#include "plat/console/jobstore.h"
#include "qvrprogram.h"

namespace qvrtest {

inline void RunJobsOnTheConsoleThread(plat::console::ConsoleOptions& o, QvrConsoleHost& host) {
  o.runJobs = true;
  o.tick = std::chrono::milliseconds(50);
  o.post = host.Poster();
}

// Whether the job's last state is a final one (completed, cancelled, ended failed).
inline bool JobEnded(plat::console::Console& console, uint32_t job) {
  const auto states = console.jobs().States(job);
  if (states.empty()) return false;
  const int last = states.back().status;
  namespace st = plat::console::status;
  return last == st::kCompleted || last == st::kCancelled || last == st::kEndedFailed;
}

// Waits until every job the console holds has ended and their notifications
// have reached the document; false when that took longer than the limit.
inline bool WaitForJobsToEnd(QvrConsoleHost& host, plat::console::Console& console,
                             std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  return host.WaitUntil(
      [&] { return console.jobs().UnfinishedJobs().empty() && console.PendingNotifications() == 0; }, limit);
}

// A job's runs as its states tell them: their outputs joined, and whether one succeeded.
struct JobRuns {
  bool succeeded = false;
  std::string output;
};
inline JobRuns RunsOf(plat::console::Console& console, uint32_t job) {
  JobRuns r;
  for (const auto& s : console.jobs().States(job)) {
    r.output += s.output;
    if (s.status == plat::console::status::kRunSucceeded) r.succeeded = true;
  }
  return r;
}

// The number of jobs the console holds (none made: 0).
inline size_t JobCount(plat::console::Console& console) {
  size_t n = 0;
  for (uint32_t id = 1; id < 1000; ++id)
    if (console.jobs().Exists(id)) ++n;
  return n;
}

}  // namespace qvrtest
