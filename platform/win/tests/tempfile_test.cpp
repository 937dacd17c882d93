#include "plat/tempfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "plat/testing/fixture.h"

namespace fs = std::filesystem;

class TempFileTest : public plat::testing::TempEnv {};

static mode_t Mode(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(TempFileTest, CreatesPrivateFilesWithPrefixAndSuffixInANewPrivateFolder) {
  std::string dir = path("tamber/fenrod/temp/new/deeper");
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    plat::TempFile f = plat::CreateTempFile(dir, "~QVW", ".sql");
    EXPECT_EQ(f.fd, -1);
    fs::path p(f.path);
    EXPECT_EQ(p.parent_path().string(), dir);
    std::string name = p.filename().string();
    EXPECT_EQ(name.rfind("~QVW", 0), 0u) << name;
    EXPECT_TRUE(name.size() > 8 && name.compare(name.size() - 4, 4, ".sql") == 0) << name;
    EXPECT_TRUE(fs::is_regular_file(p));
    EXPECT_EQ(fs::file_size(p), 0u);
    EXPECT_EQ(Mode(f.path), 0600u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(path("tamber/fenrod/temp/new")), 0700u);
}

TEST_F(TempFileTest, KeepsTheFileOpenWhenAsked) {
  plat::TempFile f = plat::CreateTempFile(dir(), "zktmp", ".tmp", true);
  ASSERT_GE(f.fd, 0);
  ASSERT_EQ(write(f.fd, "abc", 3), 3);
  close(f.fd);
  EXPECT_EQ(ReadFile(f.path), "abc");
}

TEST_F(TempFileTest, RefusesPathsInPrefixOrSuffixAndReportsSystemErrors) {
  EXPECT_THROW(plat::CreateTempFile(dir(), "../hxkr"), std::invalid_argument);
  EXPECT_THROW(plat::CreateTempFile(dir(), "hxkr", "/x"), std::invalid_argument);
  std::string file = WriteFile("plain", "x");
  try {
    plat::CreateTempFile(file, "hxkr");
    ADD_FAILURE() << "a file is no folder";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOTDIR);
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
  }
  if (geteuid() != 0) {
    fs::create_directories(path("locked"));
    fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    try {
      plat::CreateTempFile(path("locked"), "~QVW", ".sql");
      ADD_FAILURE() << "a read-only folder takes no file";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), EACCES);
    }
  }
}

TEST_F(TempFileTest, TempnamCreatesTheFileItNames) {
  std::string dir = path("tamber/fenrod/temp");
  char* name = _tempnam(dir.c_str(), "hxkr");
  ASSERT_NE(name, nullptr);
  std::string n = name;
  free(name);
  EXPECT_EQ(n.rfind(dir + "/hxkr", 0), 0u) << n;
  EXPECT_TRUE(fs::is_regular_file(n));
  EXPECT_EQ(Mode(n), 0600u);

  SetEnv("TMPDIR", path("systmp"));
  name = _tempnam(nullptr, "hxkt");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind(path("systmp") + "/hxkt", 0), 0u) << name;
  free(name);

  std::string file = WriteFile("plain", "x");
  errno = 0;
  EXPECT_EQ(_tempnam(file.c_str(), "hxkr"), nullptr);
  EXPECT_EQ(errno, ENOTDIR);
}
