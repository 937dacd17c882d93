// The kbl program run as a process: its exit status, its output and its
// error messages for scripts that succeed, fail or cannot be read.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/testing/fixture.h"

namespace {

struct Result {
  int status = -1;  // the exit status, -1 when the program did not exit
  std::string out, err;
};

class Kbl_program : public plat::testing::TempEnv {
 protected:
  // Runs build/bin/kbl in dir() with the arguments; standard input from the
  // text. With no_settings the program sees an empty registry, so every
  // engine setting comes from its own defaults.
  Result Run(std::vector<std::string> args, const std::string& input = "", bool no_settings = true) {
    const std::string in = WriteFile("stdin.txt", input), out = path("stdout.txt"), err = path("stderr.txt");
    args.insert(args.begin(), KBL_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string empty_registry = path("empty-registry");
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir().c_str()) != 0) _exit(126);
      const int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
      for (int i = 0; i < 3; ++i)
        if (fds[i] < 0 || dup2(fds[i], i) < 0) _exit(126);
      if (no_settings) setenv("TAMBER_REGISTRY", empty_registry.c_str(), 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    Result r;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }
};

TEST_F(Kbl_program, ExitStatusOutputAndMessages) {
  WriteFile("sum.kvl",
            "procedure add(a, b) {\n"
            "  return a + b;\n"
            "}\n"
            "int i = 0;\n"
            "int s = 0;\n"
            "zk_str_t t = '';\n"
            "while (i < 10) {\n"
            "  s = add(s, i);\n"
            "  t = concat(t, 'x');\n"
            "  i = i + 1;\n"
            "}\n"
            "printf(\"sum %1 %2\\n\", s, t);\n");
  WriteFile("fails.kvl",
            "procedure ratio(a, b) {\n"
            "  return a / b;\n"
            "}\n"
            "printf(\"before\\n\");\n"
            "int r = ratio(1, 0);\n"
            "printf(\"after\\n\");\n");
  WriteFile("undefined.kvl", "printf(\"first\\n\");\nnosuch();\nprintf(\"second\\n\");\n");
  WriteFile("ends.kvl", "printf(\"one\\n\");\nexit;\nprintf(\"two\\n\");\n");
  WriteFile("folder/inner.kvl", "printf(\"inner\\n\");\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string message;  // in the error output; empty: the error output is empty
  };
  const Case cases[] = {
      {{"sum.kvl"}, 0, "sum 45 xxxxxxxxxx\n", ""},
      {{"sum"}, 0, "sum 45 xxxxxxxxxx\n", ""},  // the source extension by default
      {{"ends.kvl"}, 0, "one\n", ""},
      {{"fails.kvl"}, 1, "before\n", "ZK-08011"},
      {{"undefined.kvl"}, 1, "first\n", "ZK-08022"},
      {{"missing.kvl"}, 1, "", "ZK-07029: missing.kvl: No such file or directory."},
      {{"folder"}, 1, "", "ZK-07029"},
      {{"-C", "printf(\"%1\\n\", 6 * 7);"}, 0, "42.00\n", ""},
      {{"-C", "int x = 1 / 0;"}, 1, "", "ZK-08011"},
      {{"-x"}, 2, "", "kbl: unknown option -x\nusage: kbl"},
      {{"--frobnicate"}, 2, "", "kbl: unknown option --frobnicate\n"},
      {{"-C"}, 2, "", "kbl: -C needs the statements to run\n"},
      {{"-C", "-P"}, 2, "", "kbl: -C needs the statements to run\n"},
      {{"sum.kvl", "extra"}, 1, "", "ZK-08004"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    EXPECT_EQ(r.out, c.out) << shown;
    if (c.message.empty())
      EXPECT_EQ(r.err, "") << shown;
    else
      EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << r.err;
  }
}

// Recursive calls at the top and in a loop as deep as the depth limit
// allows, and one deeper, which ends the script with the call sequence's
// message; and calls deeper than the compact form goes under the default
// limit (not so deep that an instrumented build runs out of stack).
TEST_F(Kbl_program, RecursiveCallsKeepToTheDepthLimit) {
  const std::string down =
      "procedure down(n) {\n"
      "  if (n == 0) return 0;\n"
      "  return down(n - 1) + 1;\n"
      "}\n";
  WriteFile("limit.kvl", down +
                             "int a = down(7);\n"
                             "printf(\"%1\\n\", a);\n"
                             "int k = 0;\n"
                             "int r = 0;\n"
                             "while (k < 2) {\n"
                             "  k++;\n"
                             "  r = r + down(3 * k + 1);\n"
                             "}\n"
                             "printf(\"%1\\n\", r);\n"
                             "int b = down(8);\n"
                             "printf(\"after\\n\");\n");
  WriteFile("deep.kvl", down +
                            "int c = down(150);\n"
                            "int k = 0;\n"
                            "while (k < 3) {\n"
                            "  k++;\n"
                            "  c = c + down(30 * k + 110);\n"
                            "}\n"
                            "printf(\"%1\\n\", c);\n");
  SetEnv("kb_maximum_call_depth", "8");
  const Result limited = Run({"limit.kvl"});
  EXPECT_EQ(limited.status, 1) << limited.err;
  EXPECT_EQ(limited.out, "7\n11\n");
  EXPECT_EQ(limited.err,
            "ZK-08063: The calls are nested too deeply: at most 8 calls can be active at once (calling down).\n"
            "ZK-08064: The error occurred in down at line 3.\n");
  SetEnv("kb_maximum_call_depth", "1000");
  const Result deep = Run({"deep.kvl"});
  EXPECT_EQ(deep.status, 0) << deep.err;
  EXPECT_EQ(deep.out, "660\n");
  EXPECT_EQ(deep.err, "");
}

TEST_F(Kbl_program, WithoutArgumentsReadsStatementsAndGoesOnAfterAnError) {
  // Standard input is a file here: no prompt, and the failed statement makes the exit status 1.
  const Result r = Run({}, "printf(\"a\\n\");\nnosuch();\nprintf(\"b\\n\");\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a\nb\n");
  EXPECT_NE(r.err.find("ZK-08022"), std::string::npos) << r.err;
  const Result clean = Run({}, "printf(\"a\\n\");\nprintf(\"b\\n\");\n");
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "a\nb\n");
  EXPECT_EQ(clean.err, "");
}

TEST_F(Kbl_program, HelpGoesToTheStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const Result r = Run({option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.out.rfind("usage: kbl", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Kbl_program, SettingsOfTheRegistryComeBeforeTheDefaults) {
  // The test registry names ".kbl" as the source extension and
  // tamber/rules as the folder of the scripts.
  WriteFile("tamber/rules/script.kbl", "printf(\"from kbl\\n\");\n");
  WriteFile("script.kvl", "printf(\"from kvl\\n\");\n");
  const Result with = Run({"script"}, "", false);
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, "from kbl\n");
  const Result without = Run({"script"});
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without.out, "from kvl\n");
}


TEST_F(Kbl_program, TheDebuggerStopsAtBreakpointsAndStepsAtTheTerminal) {
  WriteFile("dbg.kvl",
            "procedure inner(n) {\n"
            "  printf(\"inner %1\\n\", n);\n"
            "  return n + 1;\n"
            "}\n"
            "procedure outer() {\n"
            "  int a = 1;\n"
            "  a = inner(a);\n"
            "  printf(\"a is %1\\n\", a);\n"
            "  a = inner(a);\n"
            "  printf(\"end %1\\n\", a);\n"
            "}\n"
            "outer();\n");
  // Each case stops at line 7 first; the typed lines then run at the
  // debugger's prompt.
  struct Case {
    const char* typed;
    const char* out;
  };
  const Case cases[] = {
      // A step runs the call without stopping in it and stops at line 8.
      {"step\nprint a;\ngo\n", "inner 1\na = 2\na is 2\ninner 2\nend 3\n"},
      {"step/over\nprint a;\ngo\n", "inner 1\na = 2\na is 2\ninner 2\nend 3\n"},
      {"step 0\nprint a;\ngo\n", "inner 1\na = 2\na is 2\ninner 2\nend 3\n"},
      {"step -5\nprint a;\ngo\n", "inner 1\na = 2\na is 2\ninner 2\nend 3\n"},
      // The third statement after the stop is line 10; the call's own
      // statements do not count.
      {"step 3\nprint a;\ngo\n", "inner 1\na is 2\ninner 2\na = 3\nend 3\n"},
      {"step/into\nprint n;\ngo\n", "n = 1\ninner 1\na is 2\ninner 2\nend 3\n"},
      // A breakpoint passed while a count runs does not stop.
      {"set break dbg.kvl 8\nstep 2\nprint a;\ngo\n", "inner 1\na is 2\na = 2\ninner 2\nend 3\n"},
      // Into the call, then on to its return, where n is still there.
      {"step/into\nstep/return\nprint n;\ngo\n", "inner 1\nn = 1\na is 2\ninner 2\nend 3\n"},
      {"cancel breaks/all dbg.kvl\ngo\n", "inner 1\na is 2\ninner 2\nend 3\n"},
      {"show breaks\ngo\n",
       "Breakpoints of dbg.kvl:\n   breakpoint at line 7\nBreaks on return:\n\ninner 1\na is 2\ninner 2\nend 3\n"},
      // The end of the input ends the prompt; the program goes on.
      {"", "inner 1\na is 2\ninner 2\nend 3\n"},
  };
  for (const Case& c : cases) {
    const Result r = Run({}, std::string("set break dbg.kvl 7\n@dbg.kvl\n") + c.typed);
    EXPECT_EQ(r.status, 0) << c.typed << r.err;
    EXPECT_EQ(r.out, c.out) << c.typed;
    EXPECT_EQ(r.err, "") << c.typed;
  }
  // The buffer's room for breakpoints (16 here) is a limit.
  std::string many;
  for (int line = 1; line <= 17; ++line) many += "set break dbg.kvl " + std::to_string(line) + "\n";
  const Result full = Run({}, many);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("ZK-08028: At most 16 breakpoints"), std::string::npos) << full.err;
}
}  // namespace
