/*
 * Tests a key file that is created once, stays private to its owner and is read back unchanged
 * afterwards. The cases cover a fresh key, files that must be refused, several processes racing
 * for one key, and a whole file that must not replace an existing one. Refusals are expected as
 * KeyFileError.
 */
#include "plat/keyfile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "plat/testing/fixture.h"

class KeyFileTest : public plat::testing::TempEnv {};

TEST_F(KeyFileTest, CreatesAPrivateKeyOnceAndReadsItBack) {
  std::string file = path("keys/sub/a.key");
  std::string k1 = plat::LoadOrCreateKeyFile(file, 32);
  ASSERT_EQ(k1.size(), 32u);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(path("keys/sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(plat::LoadOrCreateKeyFile(file, 32), k1);
  EXPECT_NE(plat::LoadOrCreateKeyFile(path("keys/b.key"), 32), k1);
}

TEST_F(KeyFileTest, RefusesFilesThatAreNotPrivateKeysAndLeavesThemAlone) {
  // Each row breaks one rule only: the first has the right 32 bytes but mode 0644, the others have
  // mode 0600 but are one byte short or long.
  struct Case {
    const char* name;
    std::string content;
    mode_t mode;
    const char* why;
  } cases[] = {
      {"open.key", std::string(32, 'k'), 0644, "readable by nobody else"},
      {"short.key", std::string(31, 'k'), 0600, "damaged"},
      {"long.key", std::string(33, 'k'), 0600, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = WriteFile(c.name, c.content);
    chmod(file.c_str(), c.mode);
    try {
      plat::LoadOrCreateKeyFile(file, 32);
      ADD_FAILURE() << "accepted";
    } catch (const plat::KeyFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(file), c.content);
  }
  std::string dir = path("adir.key");
  mkdir(dir.c_str(), 0700);
  EXPECT_THROW(plat::LoadOrCreateKeyFile(dir, 32), plat::KeyFileError);
}

TEST_F(KeyFileTest, ProcessesCreatingOneKeyAtOnceAllGetTheWholeKey) {
  constexpr int kRounds = 60, kProcs = 4, kSize = 32;
  for (int round = 0; round < kRounds; ++round) {
    const std::string file = path("race/" + std::to_string(round) + "/k.key");
    int go[2], back[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(back), 0);
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The parent starts the race by closing its write end, which gives every waiting read end
        // of file. A child that kept its own copy open would block itself and the others.
        close(go[1]);
        char c;
        (void)!read(go[0], &c, 1);  // all start together
        std::string key;
        try {
          key = plat::LoadOrCreateKeyFile(file, kSize);
        } catch (const plat::KeyFileError&) {
          // A failed child still sends 32 bytes, "E" and 31 "!", so the total stays right and the
          // key comparison shows the failure.
          key = std::string(kSize, '!');
          key[0] = 'E';
        }
        // _exit skips the test runner's cleanup, which belongs to the parent. A pipe write this
        // small is atomic, so keys from different children can't mix.
        _exit(write(back[1], key.data(), key.size()) == kSize ? 0 : 1);
      }
      kids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    // While the parent held this end open, the read loop below would never see end of file.
    close(back[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(back[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    close(back[0]);
    for (pid_t k : kids) waitpid(k, nullptr, 0);
    ASSERT_EQ(got.size(), size_t(kProcs * kSize)) << "round " << round;
    const std::string key = plat::LoadOrCreateKeyFile(file, kSize);
    for (int p = 0; p < kProcs; ++p) ASSERT_EQ(got.substr(size_t(p * kSize), kSize), key) << "round " << round;
  }
  // No temporary file is left beside the keys.
  for (auto& e : std::filesystem::recursive_directory_iterator(path("race")))
    if (e.is_regular_file()) {
      EXPECT_EQ(e.path().filename(), "k.key") << e.path();
    }
}

TEST_F(KeyFileTest, AWholeFileIsMadeOnceAndNeverReplaced) {
  std::string file = path("whole");
  EXPECT_TRUE(plat::CreateWholeFile(file, "first\n"));
  EXPECT_FALSE(plat::CreateWholeFile(file, "second\n"));
  EXPECT_EQ(ReadFile(file), "first\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Unlike LoadOrCreateKeyFile, which made keys/sub itself, this call needs an existing folder.
  EXPECT_THROW(plat::CreateWholeFile(path("no/such/folder/x"), "x"), plat::KeyFileError);
}
