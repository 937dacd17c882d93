#include "plat/keyfile.h"

#include <sys/stat.h>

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
