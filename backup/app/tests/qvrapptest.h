// How the window tests start what the program starts before its document: the
// console in the process (due jobs run on its thread, as the program runs
// them), the job class registered, and the application logged on to
// SYSTEM@DEMO with the start-up dialogs turned off.
#pragma once

#include <memory>
#include <string>

#include "plat/console/console.h"
#include "plat/registry.h"
#include "qvrconsolewait.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrstartapp.h"

namespace qvrtest {

inline std::unique_ptr<plat::console::Console> StartConsole(QvrConsoleHost& host) {
  plat::console::ConsoleOptions o;
  RunJobsOnTheConsoleThread(o, host);
  auto console = std::make_unique<plat::console::Console>(o);
  console->Start();
  QvrJob::RegisterServerClass();
  return console;
}

}  // namespace qvrtest
