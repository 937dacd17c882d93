// The console agent: runs one job script in a tclsh child.
//
// The child's command line is only "tclsh <prelude>". Everything else (the
// script, the input files, the client home and the job variables, logons
// included) reaches the prelude on the child's standard input; nothing of it
// is written to a file. The prelude defines the job environment and sources
// the script. The child's standard output and error are the job output.
//
// A small keeper process (a fork of this one) stands between the agent and
// tclsh: it is the subreaper of the run, so that when tclsh ends, or the run
// limit is reached, or this process goes away, it ends every descendant of
// the run, also those that left its process group, and reaps them.
#pragma once

#include "plat/api.h"

#include <atomic>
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
  // The most output kept: its first and last halves, with a line saying how
  // much was left out between them.
  size_t outputLimit = size_t(1) << 20;
  // When set and true, the run is stopped (checked several times a second).
  const std::atomic<bool>* cancel = nullptr;
};

struct PLAT_API AgentResult {
  bool started = false;   // false: tclsh could not be started (output says why)
  bool timedOut = false;  // killed at the run time limit
  bool cancelled = false; // stopped through AgentJob::cancel
  int exitCode = -1;      // the child's exit status; -1 when it did not exit by itself
  std::string output;
  size_t omitted = 0;        // bytes of output left out
  std::vector<size_t> cuts;  // where in output the text was cut (end of the first part, start of the last)
  bool Succeeded() const { return started && !timedOut && !cancelled && exitCode == 0; }
};

class PLAT_API Agent {
 public:
  // agentDir holds prelude.tcl; jobsDir holds the job libraries for qmrjob.
  Agent(std::string tclsh, std::string agentDir, std::string jobsDir);
  AgentResult Run(const AgentJob& job) const;
  // The records the prelude reads on its standard input for this job (up to
  // and with "end"); false, with the reason in error, for a variable name
  // that is not a plain name.
  bool Input(const AgentJob& job, std::string* input, std::string* error) const;
  const std::string& jobsDir() const { return jobsDir_; }

 private:
  std::string tclsh_, agentDir_, jobsDir_;
};

}  // namespace plat::console
