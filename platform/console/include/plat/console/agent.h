// The console agent: runs one job script in a tclsh child.
//
// The child's command line is only "tclsh <prelude>". Everything else (the
// script, the input files, the client home and the job variables, logons
// included) reaches the prelude on the child's standard input; nothing of it
// is written to a file. The prelude defines the job environment and sources
// the script. The child's standard output and error are the job output.
#pragma once

#include "plat/api.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace plat::console {

struct PLAT_API AgentJob {
  std::string script;
  std::vector<std::string> inputs;          // qmrmsg(qmrinput)
  std::string home;                         // qmrmsg(qmrhome) and env(TAMBER_HOME)
  std::map<std::string, std::string> vars;  // job variables: KYB_USER, KYB_PASSWORD ...
  std::chrono::milliseconds limit{std::chrono::minutes(30)};
};

struct PLAT_API AgentResult {
  bool started = false;   // false: tclsh could not be started (output says why)
  bool timedOut = false;  // killed at the run time limit
  int exitCode = -1;      // the child's exit status; -1 when it did not exit by itself
  std::string output;
  bool Succeeded() const { return started && !timedOut && exitCode == 0; }
};

class PLAT_API Agent {
 public:
  // agentDir holds prelude.tcl; jobsDir holds the job libraries for qmrjob.
  Agent(std::string tclsh, std::string agentDir, std::string jobsDir);
  AgentResult Run(const AgentJob& job) const;
  const std::string& jobsDir() const { return jobsDir_; }

 private:
  std::string tclsh_, agentDir_, jobsDir_;
};

}  // namespace plat::console
