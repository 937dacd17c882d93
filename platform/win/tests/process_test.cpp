#include "plat/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "plat/secretline.h"
#include "plat/testing/fixture.h"

using plat::ProcessError;

class ProcessTest : public plat::testing::TempEnv {};

TEST_F(ProcessTest, RunCapturesOutputErrorsAndExitCodeWithoutAShell) {
  auto r = plat::RunProcess({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.succeeded());

  // Arguments reach the program as they are: no shell sees them.
  r = plat::RunProcess({"printf", "%s|", "a b", "$HOME", "; rm -rf x", "*"});
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.out, "a b|$HOME|; rm -rf x|*|");
}

TEST_F(ProcessTest, RunFeedsInputAndCopesWithLargeStreams) {
  std::string big(1 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 100) big[i] = '\n';
  auto r = plat::RunProcess({"/bin/sh", "-c", "cat; cat >&2 </dev/null; echo done >&2"}, big);
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.out, big);
  EXPECT_EQ(r.err, "done\n");

  // Without input the child reads nothing (and does not hang on ours).
  r = plat::RunProcess({"cat"});
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.out, "");

  // A child that reads nothing of a large input does not kill us.
  r = plat::RunProcess({"/bin/sh", "-c", "exit 0"}, big);
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ProcessTest, ReportsSignalsAndStartFailures) {
  auto r = plat::RunProcess({"/bin/sh", "-c", "kill -TERM $$"});
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.signal, SIGTERM);

  for (auto argv : std::vector<std::vector<std::string>>{
           {path("missing-program")}, {"tamber-no-such-program-anywhere"}, {dir()}, {}, {""}}) {
    EXPECT_THROW(plat::RunProcess(argv), ProcessError);
    EXPECT_THROW(plat::StartProcess(argv), ProcessError);
  }
  WriteFile("noexec", "#!/bin/sh\necho hi\n");
  try {
    plat::RunProcess({path("noexec")});
    ADD_FAILURE() << "a file without execute permission started";
  } catch (const ProcessError& e) {
    EXPECT_NE(std::string(e.what()).find(path("noexec")), std::string::npos) << e.what();
  }
}

TEST_F(ProcessTest, ChildrenInheritNoDescriptorsButTheStandardThree) {
  int fd = open(path("registry").c_str(), O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(fd, 0);
  auto r =
      plat::RunProcess({"/bin/sh", "-c", "test -e /proc/$$/fd/" + std::to_string(fd) + " && echo open || echo closed"});
  close(fd);
  EXPECT_EQ(r.out, "closed\n");
}

TEST_F(ProcessTest, StartDoesNotWaitAndLeavesNoChild) {
  std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t pid = plat::StartProcess({"/bin/sh", "-c", "echo $$ > \"$0\"", fifo});
  ASSERT_GT(pid, 0);
  std::ifstream in(fifo);  // blocks until the started program writes
  pid_t reported = 0;
  in >> reported;
  EXPECT_EQ(reported, pid);
  errno = 0;
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, ShellRunsTheCommandAndWaits) {
  std::string file = path("shell-out");
  auto r = plat::RunShell("echo one > '" + file + "'; echo two >> '" + file + "'; exit 5");
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(ReadFile(file), "one\ntwo\n");

  r = plat::RunShell("echo $((6 * 7)); no-such-command-here", true);
  EXPECT_EQ(r.out, "42\n");
  EXPECT_EQ(r.exitCode, 127);
  EXPECT_NE(r.err.find("no-such-command-here"), std::string::npos);
}

// A secret line comes from its descriptor whole, without its line end; an
// over-long one or a read error gives nothing.
TEST(SecretLine, ReadsOneLineWithoutItsEnd) {
  struct Case {
    std::string input;
    bool ok;
    std::string line;
  };
  const Case cases[] = {
      {"s3cret\n", true, "s3cret"},   {"s3cret\r\nnext\n", true, "s3cret"}, {"no end", true, "no end"},
      {"", true, ""},                 {"a\rb\n", true, "a\rb"},             {std::string(5000, 'x'), false, ""},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    ::close(fds[1]);
    std::string out = "old";
    EXPECT_EQ(plat::ReadSecretLine(fds[0], out), c.ok) << c.input.substr(0, 20);
    EXPECT_EQ(out, c.line) << c.input.substr(0, 20);
    ::close(fds[0]);
  }
  std::string out;
  EXPECT_FALSE(plat::ReadSecretLine(-1, out));
}
