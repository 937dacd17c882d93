// The job environment the agent gives a script.
#include "plat/console/agent.h"

#include <gtest/gtest.h>
#include <plat/testing/fixture.h>
#include <sys/stat.h>

namespace {

class AgentEnv : public plat::testing::TempEnv {
 protected:
  plat::console::AgentResult Run(const std::string& script) {
    plat::console::Agent agent("tclsh", TAMBER_AGENT_DIR, path("jobs"));
    plat::console::AgentJob job;
    job.script = WriteFile("job.tcl", script);
    job.inputs = {"/in/first file", "/in/second"};
    job.home = path("home");
    job.vars = {{"KYB_USER", "U"}, {"KYB_PASSWORD", "p w$[x]"}, {"KYB_SERVICE", "S"}};
    job.limit = std::chrono::seconds(30);
    return agent.Run(job);
  }
};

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
