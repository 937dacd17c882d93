#include "plat/namedmutex.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "plat/testing/fixture.h"

using plat::NamedMutex;

class NamedMutexTest : public plat::testing::TempEnv {};

// Starts a child that takes the mutex, reports whether it got it and then
// waits to be killed.
static pid_t HoldInChild(const std::string& name, bool* got) {
  int p[2];
  if (pipe(p) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    NamedMutex m(name);
    char c = m.owned() ? 'Y' : 'N';
    if (write(p[1], &c, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(p[1]);
  char c = 0;
  *got = read(p[0], &c, 1) == 1 && c == 'Y';
  close(p[0]);
  return pid;
}

TEST_F(NamedMutexTest, SecondProcessIsRefusedUntilTheFirstIsKilled) {
  bool got = false;
  pid_t holder = HoldInChild("KYBBackupStartUpMutex", &got);
  ASSERT_GT(holder, 0);
  ASSERT_TRUE(got);
  {
    NamedMutex second("KYBBackupStartUpMutex");
    EXPECT_TRUE(second.alreadyExisted());
    EXPECT_FALSE(second.owned());
  }
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  NamedMutex after("KYBBackupStartUpMutex");
  EXPECT_TRUE(after.owned());
  EXPECT_FALSE(after.alreadyExisted());
  EXPECT_EQ(after.path(), path("run/tamber-mutex-KYBBackupStartUpMutex.lock"));

  // Held in this process: a second open of the same name is refused too,
  // and gets it once the first lets go.
  NamedMutex again("KYBBackupStartUpMutex");
  EXPECT_TRUE(again.alreadyExisted());
  after.Release();
  EXPECT_TRUE(NamedMutex("KYBBackupStartUpMutex").owned());
}

TEST_F(NamedMutexTest, WithoutRuntimeDirUsesAPrivateFolderInTmp) {
  UnsetEnv("XDG_RUNTIME_DIR");
  std::string name = "tamber-test-" + std::to_string(getpid());
  NamedMutex m(name);
  ASSERT_TRUE(m.owned());
  std::string dir = "/tmp/tamber-" + std::to_string(getuid());
  EXPECT_EQ(m.path(), dir + "/tamber-mutex-" + name + ".lock");
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  m.Release();
  unlink(m.path().c_str());
}

TEST_F(NamedMutexTest, BadNamesAreRefused) {
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) EXPECT_THROW(NamedMutex m(bad), std::invalid_argument) << bad;
}
