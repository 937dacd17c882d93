// The job environment the agent gives a script.
#include "plat/console/agent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <plat/testing/fixture.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

class AgentEnv : public plat::testing::TempEnv {
 protected:
  plat::console::AgentResult Run(const std::string& script, std::chrono::milliseconds limit = std::chrono::seconds(30),
                                 size_t outputLimit = size_t(1) << 20) {
    plat::console::Agent agent("tclsh", TAMBER_AGENT_DIR, path("jobs"));
    plat::console::AgentJob job;
    job.script = WriteFile("job.tcl", script);
    job.inputs = {"/in/first file", "/in/second"};
    job.home = path("home");
    job.vars = {{"KYB_USER", "U"}, {"KYB_PASSWORD", "p w$[x]"}, {"KYB_SERVICE", "S"}};
    job.limit = limit;
    job.outputLimit = outputLimit;
    return agent.Run(job);
  }
};

// Whether a process is gone (not even a zombie of ours).
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The pids a script printed, one a line.
std::vector<pid_t> Pids(const std::string& output) {
  std::vector<pid_t> out;
  std::istringstream in(output);
  for (long p; in >> p;) out.push_back(pid_t(p));
  return out;
}

TEST_F(AgentEnv, ScriptsSeeTheJobEnvironment) {
  const std::string home = path("home");
  struct Case {
    const char* script;
    int exit;
    std::string output;
  } cases[] = {
      {"puts [lindex $qmrmsg(qmrinput) 0]|[llength $qmrmsg(qmrinput)]", 0, "/in/first file|2\n"},
      {"puts $qmrmsg(qmrhome)|$env(TAMBER_HOME)", 0, home + "|" + home + "\n"},
      {"puts \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"", 0, "U/p w$[x]@S\n"},
      {"puts [concatname [list /a b plov]]|[NETWORK]", 0, "/a/b/plov|network\n"},
      {"qmrfail {it broke} now", 1, "it broke now\n"},
      {"puts [exec echo plain]", 0, "plain\n"},
      {"qmrjob /tamber/rdbms/backup/nothing", 1, "qmrjob: the agent has no job \"/tamber/rdbms/backup/nothing\"\n"},
      {"qmrjob /tamber/../../etc/x", 1, "qmrjob: \"/tamber/../../etc/x\" is not a job of the agent\n"},
      {"error {bad thing}", 2, "The job script failed: bad thing\n"},
  };
  for (const Case& c : cases) {
    plat::console::AgentResult r = Run(c.script);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, c.exit) << c.script;
    EXPECT_EQ(r.output, c.output) << c.script;
  }
}

TEST_F(AgentEnv, ToolsGetTheirLogonsOnStandardInput) {
  // A tool that shows what it got; it fails, yet the script sees its output.
  std::string tool =
      WriteFile("bin/plov", "#!/bin/sh\necho \"$*\"\ncat\necho \"flag=$TAMBER_ARGS_ON_STDIN\" >&2\nexit 3\n");
  chmod(tool.c_str(), 0700);
  plat::console::AgentResult r =
      Run("set c \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"\nputs [exec " + tool + " target $c cmdfile f]\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "target U/@S cmdfile f\narg 2 11\nU/p w$[x]@S\nend\nflag=1\n");
}

}  // namespace

namespace {

TEST_F(AgentEnv, TheRunLimitHoldsWhateverTheJobDoesWithItsOutput) {
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"closes its output and waits", "close stdout\nclose stderr\nafter 100000000\n"},
      {"waits with its output open", "after 100000000\n"},
      {"loops", "while 1 {}\n"},
  };
  for (const Case& c : cases) {
    plat::console::AgentResult r = Run(c.script, std::chrono::milliseconds(300));
    EXPECT_TRUE(r.started) << c.what;
    EXPECT_TRUE(r.timedOut) << c.what;
    EXPECT_FALSE(r.Succeeded()) << c.what;
    EXPECT_NE(r.output.find("The job was stopped at its run time limit of 0 seconds."), std::string::npos)
        << c.what << ": " << r.output;
  }
}

TEST_F(AgentEnv, AJobEndsWithItsInterpreterAndTakesItsDescendantsAlong) {
  // Each script starts children that would outlive it, prints their pids and ends.
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"in the background, holding the output", "puts [exec sleep 3336 &]\n"},
      {"in a session of its own", "puts [exec setsid sleep 3337 &]\n"},
      {"a daemon, its parent gone",
       "puts [exec sh -c {setsid sleep 3338 >/dev/null 2>&1 </dev/null & echo $!}]\n"},
      {"both, and the job fails", "puts [exec sleep 3339 &]\nputs [exec setsid sleep 3340 &]\nexit 4\n"},
  };
  for (const Case& c : cases) {
    plat::console::AgentResult r = Run(c.script, std::chrono::seconds(60));
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.exitCode, std::string(c.what).find("fails") != std::string::npos ? 4 : 0) << c.what << ": " << r.output;
    std::vector<pid_t> pids = Pids(r.output);
    ASSERT_FALSE(pids.empty()) << c.what << ": " << r.output;
    for (pid_t p : pids) EXPECT_TRUE(Gone(p)) << c.what << ": pid " << p << " outlived the job";
  }
  // Nothing of the runs is left for this process to reap.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(AgentEnv, TheJobEndsWhenTheAgentsProcessDies) {
  const std::string pidFile = path("job.pid");
  pid_t agentProcess = fork();
  if (agentProcess == 0) {
    Run("set f [open " + pidFile + ".tmp w]\nputs $f [pid]\nclose $f\nfile rename " + pidFile + ".tmp " + pidFile +
        "\nafter 100000000\n");
    _exit(0);
  }
  ASSERT_GT(agentProcess, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(pidFile));
  pid_t job = Pids(ReadFile(pidFile)).at(0);
  kill(agentProcess, SIGKILL);
  waitpid(agentProcess, nullptr, 0);
  while (!Gone(job) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Gone(job));
}

TEST_F(AgentEnv, TheJobWritesUtf8WhateverTheLocale) {
  SetEnv("LC_ALL", "C");
  SetEnv("LANG", "C");
  plat::console::AgentResult r = Run("puts \"\\u00e9t\\u00e9\"\nputs stderr \"\\u20ac\"\nputs [encoding system]\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "\xc3\xa9t\xc3\xa9\n\xe2\x82\xac\nutf-8\n");
}

TEST_F(AgentEnv, TheOutputKeepsItsFirstAndLastPartsWithinItsBound) {
  // 20000 numbered lines of 10 bytes: "L0000001\n" and so on.
  plat::console::AgentResult r = Run("for {set i 1} {$i <= 20000} {incr i} { puts [format L%08d $i] }\n",
                                     std::chrono::seconds(60), 1000);
  EXPECT_EQ(r.exitCode, 0);
  const std::string marker = "[... 199000 bytes of output were left out ...]\n";
  EXPECT_EQ(r.omitted, 199000u);
  ASSERT_EQ(r.output.size(), 1000 + marker.size());
  EXPECT_EQ(r.output.substr(0, 20), "L00000001\nL00000002\n");
  EXPECT_EQ(r.output.substr(500, marker.size()), marker);
  EXPECT_EQ(r.output.substr(r.output.size() - 10), "L00020000\n");
  EXPECT_EQ(r.cuts, (std::vector<size_t>{500, 500 + marker.size()}));
  // Within the bound, nothing is left out.
  plat::console::AgentResult small = Run("puts [string repeat x 999]\n", std::chrono::seconds(60), 1000);
  EXPECT_EQ(small.output, std::string(999, 'x') + "\n");
  EXPECT_EQ(small.omitted, 0u);
}

// A cut never splits a UTF-8 character: one that the first part would end
// in or the last part begin with is left out, and counted.
TEST_F(AgentEnv, OutputIsCutBetweenCharacters) {
  const struct {
    const char* hex;
    size_t bytes;
  } cases[] = {{"c3a9", 2}, {"e282ac", 3}, {"f09d849e", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // "a", 5000 characters, "z\n": the first part (500 bytes) and the last
    // (501 bytes) each keep 499 bytes besides the letters.
    plat::console::AgentResult r = Run(std::string("fconfigure stdout -translation binary\nputs -nonewline a\n"
                                                   "puts -nonewline [string repeat [binary format H* ") +
                                           c.hex + "] 5000]\nputs -nonewline z\\n\n",
                                       std::chrono::seconds(60), 1001);
    EXPECT_EQ(r.exitCode, 0);
    std::string ch;
    for (size_t i = 0; c.hex[i]; i += 2) ch.push_back(char(std::stoi(std::string(c.hex + i, 2), nullptr, 16)));
    std::string head = "a", tail;
    for (size_t n = 0; n < 499 / c.bytes; ++n) head += ch, tail += ch;
    tail += "z\n";
    const size_t omitted = 5000 * c.bytes + 3 - head.size() - tail.size();
    EXPECT_EQ(r.omitted, omitted);
    EXPECT_EQ(r.output, head + "\n[... " + std::to_string(omitted) + " bytes of output were left out ...]\n" + tail);
  }
}

}  // namespace
