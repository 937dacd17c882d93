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

}  // namespace
